/*
 * The oscilloscope view's processing pane: a tree of time-domain operations, analyses, the
 * frequency window, loaded filters, two channel filter lists and data or image commands, over a
 * hidden filter parameter grid in a vertical splitter, with a note label below. Clicks on
 * analyses, windows and filter choices go to the CAnalysisTarget set through setTarget, and data
 * items run commands on the DocumentView set through setCommandTarget, whose states a timer polls.
 * Filter items mirror CFilterLibrary: its changed signal rebuilds them in showLibrary, and an
 * optional HandoverReceiver queues received paths into loadFilterFile. Choices are written to the
 * application settings when keeping() allows, and restoreSettings replays them through the same
 * handlers.
 */
#include "instrument/scope/CSbqTreeCtrl.h"

#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"
#include "instrument/api/CommandIds.h"
#include "instrument/api/DocumentView.h"
#include "instrument/properties/CPropertyGrid.h"
#include "instrument/scope/CAnalysisTarget.h"
#include "instrument/scope/CDropListCombo.h"
#include "instrument/scope/CTextProp.h"
#include "instrument/scope/engine/CFilterRate.h"
#include "platform/core/AppSettings.h"
#include "platform/core/HandoverReceiver.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace scope {

namespace {

using Item = CAnalysisSelection::Item;

// Enabled text and widget colour; refreshDataItems switches disabled data items to kGreyedText,
// and kGap is both the splitter handle width and the height taken off the grid in applyShare.
const QColor kText(33, 102, 49);
const QColor kGreyedText(150, 160, 150);
const QColor kBackground(228, 243, 254);
constexpr int kGap = 7;

// Roles of the tree's items: the item's text (widget items draw their own), what it is, which data
// command it runs and which filter it shows (the filter's key).
constexpr int kTextRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole + 1;
constexpr int kDataRole = Qt::UserRole + 2;
constexpr int kKeyRole = Qt::UserRole + 3;
// Stored under kKindRole; onItemClicked dispatches on it, and buttons and lists count as
// PlainKind.
enum ItemKind { PlainKind = 0, GroupKind, FilterKind, DataKind };

// Combo index to window type: the first two entries both give type 0, so index 3 passes type 2 to
// the selection and the target.
const QStringList kWindows{QStringLiteral("不加窗"), QStringLiteral("矩形窗"), QStringLiteral("三角窗"),
                           QStringLiteral("汉宁窗"), QStringLiteral("海明窗"), QStringLiteral("布莱克曼窗")};
constexpr int kWindowTypes[] = {0, 0, 1, 2, 3, 4};

// Labels of the two channel lists, indexed by channel.
const char* const kChannelLists[] = {"KA1滤波", "CH2滤波"};
// The analysis items' names in the settings, by CAnalysisSelection::Item.
const char* const kItemNames[] = {"LinearSpectrum",   "DbSpectrum",   "PhaseSpectrum",
                                  "AutoLinearPower",  "AutoDbPower",  "AutoCorrelation",
                                  "CrossLinearPower", "CrossDbPower", "CrossCorrelation"};
// restoreAnalysis turns a name's position in this table into an Item, so the order must follow the
// enum.
static_assert(std::size(kItemNames) == Item::ItemCount);
// The ids buildTree gives the time-domain buttons; 3 is not one, and restoreSettings rejects any
// kept value not listed here.
constexpr int kTimeOps[] = {0, 1, 2, 4};
// Indexed by DataItem: buildTree stores the index under kDataRole, and entries from SaveImage to
// UnloadImage go under the image group.
const char* const kDataItems[] = {"开始记录", "停止记录", "载入数据",  "卸除数据", "保存图像",
                                  "载入图像", "卸除图像", "导出数据…", "复制数据"};
static_assert(std::size(kDataItems) == CSbqTreeCtrl::DataItemCount);

QString u(const std::string& s)
{
    // Filter names come from the library as std::string; fromStdString reads them as UTF-8.
    return QString::fromStdString(s);
}

QString hz(int value)
{
    // Frequencies and rates are shown as whole numbers without a unit.
    return QString::number(value);
}

} // namespace

CSbqTreeCtrl::CSbqTreeCtrl(const QString& handoverSuffix, bool listen, QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("波形处理"));
    setObjectName(QStringLiteral("CSbqTreeCtrl"));
    // Both channels start on the "no filter loaded" choice with empty keys, which is what marks a
    // channel as unfiltered.
    m_choice[0] = m_choice[1] = QString::fromUtf8(CFilterSlots::kNoFilterLoaded);

    // The tree above the filter parameters; the boundary between them is dragged with the mouse.
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("analysisSplitter"));
    m_splitter->setHandleWidth(kGap);
    // Dragging the boundary can never collapse the tree or the grid to nothing.
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setOpaqueResize(true); // the tree and the grid follow the mouse

    m_tree = new QTreeWidget(m_splitter);
    m_tree->setObjectName(QStringLiteral("analysisTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setIndentation(16);
    // Right clicks go to showContextMenu instead of a default menu.
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setStyleSheet(
        QStringLiteral("QTreeWidget { background: %1; color: %2; border: 1px solid #9f9fff; }"
                       "QTreeWidget QRadioButton, QTreeWidget QCheckBox, QTreeWidget QLabel"
                       " { color: %2; background: transparent; }")
            .arg(kBackground.name(), kText.name()));
    // The filter catches the Delete key on the tree (see eventFilter).
    m_tree->installEventFilter(this);
    // The tree is filled before its click signals are connected, so setting the initial marks runs
    // no handler.
    buildTree();
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { onItemClicked(item); });
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this, &CSbqTreeCtrl::showContextMenu);

    m_grid = new props::CPropertyGrid(m_splitter);
    m_grid->setObjectName(QStringLiteral("filterParameters"));
    buildGrid();
    // The grid stays hidden until a filter item is clicked or a filter is opened.
    m_grid->hide();
    // Only the share limits (0.05 … 0.95) bound the boundary, not the children's own minimum sizes.
    m_tree->setMinimumHeight(1);
    m_grid->setMinimumHeight(1);
    m_splitter->addWidget(m_tree);
    m_splitter->addWidget(m_grid);
    // The boundary shows the pane's background, without a grip.
    m_splitter->handle(1)->installEventFilter(this);
    // A drag outside the share limits is undone in onBoundaryMoved.
    connect(m_splitter, &QSplitter::splitterMoved, this, &CSbqTreeCtrl::onBoundaryMoved);

    // Every library change rebuilds the filter items; a reload of a file already loaded also
    // updates channels that run its filter.
    connect(&m_library, &CFilterLibrary::changed, this, &CSbqTreeCtrl::showLibrary);
    connect(&m_library, &CFilterLibrary::reloaded, this, &CSbqTreeCtrl::onFilterReloaded);

    // The note sits under the splitter and shows only while its text is not empty (setNote).
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("handoverNote"));
    m_note->setWordWrap(true);
    m_note->setStyleSheet(QStringLiteral("QLabel { background: #fff4d6; color: #804000; padding: 3px; }"));
    m_note->hide();

    // Without listening there is no receiver, no handover note and nothing to stop on destruction.
    if (listen) {
        m_receiver = std::make_unique<platform::HandoverReceiver>(handoverSuffix);
        // The receiving thread only reads the path; loading runs here, on this thread.
        connect(m_receiver.get(), &platform::HandoverReceiver::pathReceived, this,
                &CSbqTreeCtrl::loadFilterFile, Qt::QueuedConnection);
        // start reports whether this window took the receiving role; state tells another owner
        // apart from a failure.
        const bool owned = m_receiver->start();
        using State = platform::HandoverReceiver::State;
        // Kept in m_handoverNote so that a later successful load puts this note back in place of
        // any other.
        if (m_receiver->state() == State::OwnedElsewhere) {
            m_handoverNote = QStringLiteral("另一个KA1正在接收滤波器设计程序保存的滤波器，"
                                            "本窗口不会自动载入新设计的滤波器。");
        } else if (!owned || !m_receiver->isListening()) {
            const QString reason = m_receiver->errorText();
            m_handoverNote = QStringLiteral("启动线程失败！  %1").arg(reason);
        }
        // An empty note, when the receiver started normally, leaves the label hidden.
        setNote(m_handoverNote);
    }
    // The pane places its children itself rather than with a layout, so geometry is set here and
    // on every resize.
    layoutChildren();
}

CSbqTreeCtrl::~CSbqTreeCtrl()
{
    // The receiver is stopped before its owner's members are torn down.
    if (m_receiver)
        m_receiver->stop();
}

// ---- building ---------------------------------------------------------------------------------

QTreeWidgetItem* CSbqTreeCtrl::addGroup(QTreeWidgetItem* parent, const QString& text)
{
    // A null parent makes a top-level item; kTextRole keeps the text for findItem and filterItem.
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    item->setText(0, text);
    item->setData(0, kTextRole, text);
    item->setData(0, kKindRole, GroupKind);
    QFont font = item->font(0);
    font.setBold(true);
    item->setFont(0, font);
    item->setForeground(0, kText);
    return item;
}

QTreeWidgetItem* CSbqTreeCtrl::addPlain(QTreeWidgetItem* parent, const QString& text)
{
    // Plain items always hang under a parent.
    auto* item = new QTreeWidgetItem(parent);
    item->setText(0, text);
    item->setData(0, kTextRole, text);
    item->setData(0, kKindRole, PlainKind);
    item->setForeground(0, kText);
    return item;
}

QAbstractButton* CSbqTreeCtrl::addButton(QTreeWidgetItem* parent, const QString& text, bool radio)
{
    // The item has no text of its own because the button widget draws it; kTextRole still names it
    // for findItem and marked.
    auto* item = new QTreeWidgetItem(parent);
    item->setData(0, kTextRole, text);
    item->setData(0, kKindRole, PlainKind);
    QAbstractButton* button = radio ? static_cast<QAbstractButton*>(new QRadioButton(text))
                                    : static_cast<QAbstractButton*>(new QCheckBox(text));
    button->setObjectName(text);
    // Radio buttons sharing the tree's viewport would otherwise untick one another; analysis marks
    // come from refreshMarks instead, and the time-domain buttons switch exclusivity back on.
    button->setAutoExclusive(false);
    m_tree->setItemWidget(item, 0, button);
    return button;
}

QComboBox* CSbqTreeCtrl::addList(QTreeWidgetItem* parent, const QString& text, QComboBox* combo)
{
    // The label and the combo share a holder widget; the combo is reparented into it and returned
    // for the caller to fill.
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    item->setData(0, kTextRole, text);
    item->setData(0, kKindRole, PlainKind);
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 2, 0);
    layout->setSpacing(6);
    auto* label = new QLabel(text);
    // Only a top-level list gets a bold label, matching addGroup.
    if (!parent) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    layout->addWidget(label);
    combo->setObjectName(text);
    combo->setParent(holder);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    layout->addWidget(combo);
    layout->addStretch(1);
    m_tree->setItemWidget(item, 0, holder);
    return combo;
}

void CSbqTreeCtrl::buildTree()
{
    // Four top-level groups in this order: time domain, frequency domain, filters and data
    // operations.
    QTreeWidgetItem* time = addGroup(nullptr, QStringLiteral("时域分析"));
    m_timeOps = new QButtonGroup(this);
    // The ids are the operation codes passed to the target, which is why 3 is skipped.
    const std::pair<const char*, int> ops[] = {
        {"示波特性", 0}, {"波形相加", 1}, {"波形相减", 2}, {"波形相乘", 4}};
    for (const auto& [text, op] : ops) {
        QAbstractButton* b = addButton(time, QString::fromUtf8(text), true);
        b->setAutoExclusive(true);
        m_timeOps->addButton(b, op);
        // The plain oscilloscope view starts chosen.
        b->setChecked(op == 0);
    }
    connect(m_timeOps, &QButtonGroup::idClicked, this, &CSbqTreeCtrl::chooseTimeOp);

    // Radio buttons always report a choice when clicked; check boxes report their new state, so
    // unticking one unmarks its analysis.
    auto analysisButton = [this](QTreeWidgetItem* parent, const char* text, Item item, bool radio) {
        QAbstractButton* b = addButton(parent, QString::fromUtf8(text), radio);
        // Kept by item so refreshMarks can set every button from the selection.
        m_analysisButtons[item] = b;
        connect(b, &QAbstractButton::clicked, this,
                [this, item, radio](bool checked) { chooseAnalysis(item, radio ? true : checked); });
    };
    QTreeWidgetItem* correlation = addGroup(time, QStringLiteral("相关性分析"));
    analysisButton(correlation, "自相关分析", Item::AutoCorrelation, true);
    analysisButton(correlation, "互相关分析", Item::CrossCorrelation, true);

    // addList gives back the combo, not its item; as the newest top-level item it is fetched next
    // to hang the spectrum groups under it.
    m_window = addList(nullptr, QStringLiteral("频域分析"), new QComboBox);
    m_window->addItems(kWindows);
    connect(m_window, &QComboBox::activated, this, &CSbqTreeCtrl::chooseWindow);
    QTreeWidgetItem* frequency = m_tree->topLevelItem(m_tree->topLevelItemCount() - 1);
    QTreeWidgetItem* spectra = addGroup(frequency, QStringLiteral("频谱分析"));
    analysisButton(spectra, "线性频谱", Item::LinearSpectrum, false);
    analysisButton(spectra, "对数频谱", Item::DbSpectrum, false);
    analysisButton(spectra, "相频频谱", Item::PhaseSpectrum, false);
    QTreeWidgetItem* autoPower = addGroup(frequency, QStringLiteral("自功率谱"));
    analysisButton(autoPower, "线性自功率谱", Item::AutoLinearPower, true);
    analysisButton(autoPower, "对数自功率谱", Item::AutoDbPower, true);
    QTreeWidgetItem* crossPower = addGroup(frequency, QStringLiteral("互功率谱"));
    analysisButton(crossPower, "线性互功率谱", Item::CrossLinearPower, true);
    analysisButton(crossPower, "对数互功率谱", Item::CrossDbPower, true);

    QTreeWidgetItem* filters = addGroup(nullptr, QStringLiteral("滤波器"));
    // One child per library entry, filled by showLibrary.
    m_filterGroup = addGroup(filters, QStringLiteral("已设计滤波器"));
    // A false radio flag makes addButton create a QCheckBox, so this cast holds.
    m_filtering = static_cast<QCheckBox*>(addButton(filters, QStringLiteral("滤波处理"), false));
    connect(m_filtering, &QCheckBox::clicked, this, &CSbqTreeCtrl::setFilteringChecked);
    // The check box's tree item is the group's latest child; the two channel lists go under it.
    QTreeWidgetItem* filteringItem = filters->child(filters->childCount() - 1);
    for (int channel = 0; channel < 2; ++channel) {
        auto* list = new CDropListCombo;
        m_lists[channel] = list;
        addList(filteringItem, QString::fromUtf8(kChannelLists[channel]), list);
        // Each entry's data is the choice text, so showChoice can find it by data whatever mark
        // its text carries.
        list->addItem(m_choice[channel], m_choice[channel]);
        // The list is rebuilt from the library each time it is about to drop down.
        connect(list, &CDropListCombo::aboutToShowPopup, this, [this, channel] { openChannelList(channel); });
        // An entry's data is the choice it stands for; its text may carry a filter's rate mark.
        connect(list, &QComboBox::activated, this, [this, channel, list](int index) {
            chooseChannelFilter(channel, list->itemData(index).toString());
        });
    }

    QTreeWidgetItem* data = addGroup(nullptr, QStringLiteral("数据操作"));
    QTreeWidgetItem* records = addGroup(data, QStringLiteral("数据"));
    QTreeWidgetItem* images = addGroup(data, QStringLiteral("图像"));
    for (int i = 0; i < DataItemCount; ++i) {
        // DataItem values between SaveImage and UnloadImage inclusive are image commands; the rest
        // are data commands.
        const bool image = i >= SaveImage && i <= UnloadImage;
        QTreeWidgetItem* item = addPlain(image ? images : records, QString::fromUtf8(kDataItems[i]));
        item->setData(0, kKindRole, DataKind);
        item->setData(0, kDataRole, i);
        m_dataItems[i] = item;
    }
    m_tree->expandAll();
    // Marks start from the selection's initial state; data items stay greyed until a command
    // target is set.
    refreshMarks();
    refreshDataItems();
}

void CSbqTreeCtrl::buildGrid()
{
    // Every parameter has a row, hidden until showFilterParameters shows the ones that apply to a
    // filter.
    QTreeWidgetItem* group = m_grid->addGroup(QStringLiteral("滤波器参数"));
    struct Row {
        int number;
        const char* label;
        const char* description; // empty: "滤波器的" + the label without "(Hz)"
    };
    const Row rows[] = {
        {1, "滤波器名字", "滤波器的名字"},    {2, "滤波器类型", "选择设计滤波器的类型"},
        {20, "变换方法", "滤波器的变换方法"}, {3, "采样率(Hz)", "滤波器的采样率"},
        {6, "通带截止频率(Hz)", ""},          {7, "阻带截止频率(Hz)", ""},
        {8, "阻带下限频率(Hz)", ""},          {9, "通带上限频率(Hz)", ""},
        {10, "带通下限频率(Hz)", ""},         {11, "带通上限频率(Hz)", ""},
        {12, "下阻带截止频率(Hz)", ""},       {13, "上阻带截止频率(Hz)", ""},
        {14, "阻带下限频率(Hz)", ""},         {15, "阻带上限频率(Hz)", ""},
        {16, "下通带截止频率(Hz)", ""},       {17, "上通带截止频率(Hz)", ""},
        {4, "窗类型", "滤波器的窗类型"},      {5, "窗的长度", "滤波器的窗的长度"},
        {18, "类型", "滤波器的类型"},         {19, "阶数", "滤波器的阶数"},
    };
    for (const Row& row : rows) {
        const QString label = QString::fromUtf8(row.label);
        QString description = QString::fromUtf8(row.description);
        // For example, "通带截止频率(Hz)" gets "滤波器的通带截止频率" as its description.
        if (description.isEmpty())
            description = QStringLiteral("滤波器的") + QString(label).remove(QStringLiteral("(Hz)"));
        // Rows are found by number; showFilterParameters uses at(), so every number it shows must
        // be added here.
        m_parameters[row.number] = static_cast<CTextProp*>(
            m_grid->addProperty(group, std::make_unique<CTextProp>(label, description, row.number)));
    }
    m_grid->tree()->expandAll();
}

// ---- lookups ----------------------------------------------------------------------------------

QTreeWidgetItem* CSbqTreeCtrl::findItem(const QString& text) const
{
    // Depth-first over every item, buttons and lists included, by kTextRole; the first match wins,
    // and null when none matches.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, kTextRole).toString() == text)
            return *it;
    return nullptr;
}

QTreeWidgetItem* CSbqTreeCtrl::filterItem(const QString& label) const
{
    // Searches only the loaded filters, by label without the rate mark.
    for (int i = 0; i < m_filterGroup->childCount(); ++i)
        if (m_filterGroup->child(i)->data(0, kTextRole).toString() == label)
            return m_filterGroup->child(i);
    return nullptr;
}

QTreeWidgetItem* CSbqTreeCtrl::filterItemForPath(const QString& key) const
{
    // Filter items are keyed by the library entry's path.
    for (int i = 0; i < m_filterGroup->childCount(); ++i)
        if (m_filterGroup->child(i)->data(0, kKeyRole).toString() == key)
            return m_filterGroup->child(i);
    return nullptr;
}

QStringList CSbqTreeCtrl::filterItemNames() const
{
    QStringList names;
    for (int i = 0; i < m_filterGroup->childCount(); ++i)
        names << m_filterGroup->child(i)->data(0, kTextRole).toString();
    return names;
}

bool CSbqTreeCtrl::filteringChecked() const
{
    return m_filtering->isChecked();
}

bool CSbqTreeCtrl::marked(const QString& itemText) const
{
    // True only for an item whose widget is a checked button; plain items and lists give false.
    QTreeWidgetItem* item = findItem(itemText);
    auto* button = item ? qobject_cast<QAbstractButton*>(m_tree->itemWidget(item, 0)) : nullptr;
    return button && button->isChecked();
}

CTextProp* CSbqTreeCtrl::parameter(int number) const
{
    // Null for a number with no row.
    const auto it = m_parameters.find(number);
    return it == m_parameters.end() ? nullptr : it->second;
}

bool CSbqTreeCtrl::gridShown() const
{
    return !m_grid->isHidden();
}

QString CSbqTreeCtrl::note() const
{
    // A hidden note counts as no note, whatever text it still holds.
    return m_note->isHidden() ? QString() : m_note->text();
}

// ---- analyses and time-domain processing ------------------------------------------------------

void CSbqTreeCtrl::chooseTimeOp(int op)
{
    // Any choice other than a filter click closes the parameter grid.
    hideGrid();
    // Checking the button here serves calls from restoreSettings, where no click did it.
    if (QAbstractButton* b = m_timeOps->button(op))
        b->setChecked(true);
    if (m_target)
        m_target->setTimeOp(op);
    if (keeping())
        platform::AppSettings().setInt(QString::fromLatin1(kTimeOpKey), op);
}

void CSbqTreeCtrl::chooseAnalysis(Item item, bool checked)
{
    hideGrid();
    // The selection decides which other items a choice clears; refreshMarks then makes every
    // button agree, as a radio click may unmark items in other groups.
    m_selection.select(item, checked, {});
    refreshMarks();
    if (m_target)
        m_target->selectAnalysis(item, checked);
    keepAnalysis();
}

void CSbqTreeCtrl::chooseWindow(int index)
{
    hideGrid();
    // Out-of-range indices, such as -1 from an empty activation, change nothing.
    if (index < 0 || index >= int(std::size(kWindowTypes)))
        return;
    // Restored choices arrive without a combo activation, so the combo is set here too.
    m_window->setCurrentIndex(index);
    m_selection.setWindowType(kWindowTypes[index]);
    if (m_target)
        m_target->setWindowType(kWindowTypes[index]);
    if (keeping())
        platform::AppSettings().setInt(QString::fromLatin1(kWindowKey), index);
}

void CSbqTreeCtrl::refreshMarks()
{
    // Used after every selection change so buttons never differ from m_selection.
    for (const auto& [item, button] : m_analysisButtons)
        button->setChecked(m_selection.marked(Item(item)));
}

// ---- filters ----------------------------------------------------------------------------------

void CSbqTreeCtrl::addFilterFromDialog()
{
    // m_chooseFile, when set, stands in for the file dialog.
    const QString path =
        m_chooseFile ? m_chooseFile()
                     : QFileDialog::getOpenFileName(this, QStringLiteral("选择滤波器文件"), QString(),
                                                    QStringLiteral("Filter Files (*.fdd);;All files (*.*)"));
    // Cancelled dialogs and any file not ending in .fdd, in any letter case, are ignored.
    if (path.isEmpty() || QFileInfo(path).suffix().compare(QLatin1String("fdd"), Qt::CaseInsensitive) != 0)
        return;
    // A full library still allows reloading a filter that is already in it.
    if (m_library.isFull() && m_library.find(path).isEmpty()) {
        message(QStringLiteral("最多只能有10个滤波器！"));
        return;
    }
    loadFilterFile(path);
}

void CSbqTreeCtrl::loadFilterFile(const QString& path)
{
    // A question box runs a nested event loop: paths announced meanwhile wait their turn.
    if (m_loading) {
        // Queued paths are taken one at a time after the current load ends.
        m_pendingPaths << path;
        return;
    }
    m_loading = true;
    // Already loaded means the library knows this path; reloading it is asked first.
    const bool loaded = !m_library.find(path).isEmpty();
    if (!loaded || ask(QStringLiteral("该滤波器已加载，是否重新加载！"))) {
        // A full library with a new path can only arrive from the receiver, since
        // addFilterFromDialog refuses it before calling here.
        if (!loaded && m_library.isFull()) {
            // The designer saved a filter with every place taken: tell the user, without a box.
            setNote(QStringLiteral("已有10个滤波器，新设计的滤波器“%1”没有载入。请先删除不用的滤波器。")
                        .arg(u(CFilterSlots::NameForPath(path.toStdString()))));
        } else {
            // The items follow the library's change (showLibrary).
            const CFilterLibrary::LoadOutcome outcome = m_library.load(path);
            // A successful load puts back the handover note, clearing any earlier "library full"
            // note.
            if (!outcome.loaded)
                message(outcome.error);
            else
                setNote(m_handoverNote);
        }
    }
    m_loading = false;
    // Each load drains one queued path, which in turn drains the next, until the queue is empty.
    loadPendingPaths();
}

void CSbqTreeCtrl::loadPendingPaths()
{
    if (!m_pendingPaths.isEmpty())
        loadFilterFile(m_pendingPaths.takeFirst());
}

bool CSbqTreeCtrl::openFilterFile(const QString& path, QString& error)
{
    // Unlike loadFilterFile this refuses at once instead of queuing, and reports through error
    // rather than a box.
    if (m_loading) {
        error = QStringLiteral("正在载入另一个滤波器，请稍后再试。");
        return false;
    }
    const bool loaded = !m_library.find(path).isEmpty();
    if (!loaded && m_library.isFull()) {
        error = QStringLiteral("最多只能有10个滤波器！");
        return false;
    }
    m_loading = true;
    bool ok = true;
    // Declining the reload counts as success: the filter already loaded is selected and shown.
    if (!loaded || ask(QStringLiteral("该滤波器已加载，是否重新加载！"))) {
        const CFilterLibrary::LoadOutcome outcome = m_library.load(path);
        ok = outcome.loaded;
        if (ok)
            setNote(m_handoverNote);
        else
            error = outcome.error;
    }
    m_loading = false;
    if (ok) {
        // The user sees where the filter went.
        const QString key = m_library.find(path);
        if (QTreeWidgetItem* item = filterItemForPath(key)) {
            m_tree->setCurrentItem(item);
            m_tree->scrollToItem(item);
            showFilterParameters(key);
        }
    }
    // Paths that arrived during the reload question are loaded now.
    loadPendingPaths();
    return ok;
}

void CSbqTreeCtrl::showLibrary()
{
    // Filter items are kept in step with the library: missing ones removed, new ones added, and
    // all relabelled.
    const QList<CFilterLibrary::Entry> entries = m_library.entries();
    auto listed = [&entries](const QString& key) {
        return std::any_of(entries.begin(), entries.end(),
                           [&key](const CFilterLibrary::Entry& e) { return e.path == key; });
    };
    // Walking backwards keeps the remaining indices valid while children are taken out.
    for (int i = m_filterGroup->childCount() - 1; i >= 0; --i) {
        const QString key = m_filterGroup->child(i)->data(0, kKeyRole).toString();
        if (listed(key))
            continue;
        // The grid must not keep showing a filter that is gone.
        if (key == m_gridKey)
            hideGrid();
        delete m_filterGroup->takeChild(i);
    }
    bool added = false;
    for (const CFilterLibrary::Entry& entry : entries) {
        QTreeWidgetItem* item = filterItemForPath(entry.path);
        if (!item) {
            item = addPlain(m_filterGroup, entry.label);
            item->setData(0, kKindRole, FilterKind);
            item->setData(0, kKeyRole, entry.path);
            added = true;
        }
        showFilterEntry(item, entry);
    }
    if (added)
        m_filterGroup->setExpanded(true);
    // Channel choices may have lost their filter or changed label.
    for (int channel = 0; channel < 2; ++channel)
        followChoice(channel);
    emit filtersChanged();
}

void CSbqTreeCtrl::showFilterEntry(QTreeWidgetItem* item, const CFilterLibrary::Entry& entry)
{
    // The label tells filters of one name apart; the tip gives the whole path. A filter designed
    // for another rate than the channels run at carries its design rate after the label.
    const QString mark = rateMark(entry.path);
    // For example a label "lp" with a mark "M" reads "lp  M", while kTextRole keeps "lp" so
    // lookups by label still match.
    item->setText(0, mark.isEmpty() ? entry.label : entry.label + QStringLiteral("  ") + mark);
    item->setData(0, kTextRole, entry.label);
    item->setToolTip(0, mark.isEmpty() ? entry.path : entry.path + QLatin1Char('\n') + mark);
}

QString CSbqTreeCtrl::rateMark(const QString& key) const
{
    const dsp::CBasicFilter* filter = m_library.filter(key);
    // No target or an unknown rate (0 or below) gives no mark, as does a filter that fits the
    // rate.
    const int rate = m_target ? m_target->sampleRate() : 0;
    if (!filter || rate <= 0 || CFilterRate::Fits(*filter, rate))
        return QString();
    return QString::fromStdString(CFilterRate::Mark(filter->GetSampleRate()));
}

void CSbqTreeCtrl::showRateMarks()
{
    // Called when the target or its rate changes, since every mark depends on the rate.
    for (const CFilterLibrary::Entry& entry : m_library.entries())
        if (QTreeWidgetItem* item = filterItemForPath(entry.path))
            showFilterEntry(item, entry);
    for (int channel = 0; channel < 2; ++channel)
        showChoice(channel, m_choice[channel]);
}

void CSbqTreeCtrl::setTarget(CAnalysisTarget* target)
{
    m_target = target;
    // Marks are recomputed against the new target's rate, or removed when the target is null.
    showRateMarks();
}

// A filter that fits the channels' rate runs without a word; one designed for another rate runs
// only when the user agrees, as its band edges move with the rate.
bool CSbqTreeCtrl::agreeToRate(const QString& key)
{
    const dsp::CBasicFilter* filter = m_library.filter(key);
    // Without a target or a known rate there is nothing to compare, and the filter is accepted
    // without a question.
    const int rate = m_target ? m_target->sampleRate() : 0;
    if (!filter || rate <= 0 || CFilterRate::Fits(*filter, rate))
        return true;
    return ask(QString::fromStdString(CFilterRate::Question(*filter, rate)));
}

void CSbqTreeCtrl::followSampleRate(bool chosen)
{
    // Only when the rate was chosen, and filtering is on, is the user asked about each channel's
    // filter; a refusal switches that channel off.
    showRateMarks();
    if (!chosen || !filteringChecked())
        return;
    for (int channel = 0; channel < 2; ++channel)
        if (!m_choiceKey[channel].isEmpty() && !agreeToRate(m_choiceKey[channel]))
            chooseChannelFilter(channel, QString::fromUtf8(CFilterSlots::kNoFiltering));
}

// The closed list of a channel shows its choice, with the rate mark of the filter it names.
void CSbqTreeCtrl::showChoice(int channel, const QString& choice)
{
    CDropListCombo* list = m_lists[channel];
    if (!list)
        return;
    // Special choices such as no filtering name no filter, get no key and so no mark.
    const QString key =
        CFilterSlots::ChoiceNamesFilter(choice.toStdString()) ? m_library.keyForLabel(choice) : QString();
    const QString mark = key.isEmpty() ? QString() : rateMark(key);
    const QString text = mark.isEmpty() ? choice : choice + QStringLiteral("  ") + mark;
    // Blocked so that setting the current index does not run chooseChannelFilter again.
    const QSignalBlocker block(list);
    int index = list->findData(choice);
    // A choice not in the closed list yet is added with itself as its data.
    if (index < 0) {
        list->addItem(text, choice);
        index = list->count() - 1;
    }
    list->setItemText(index, text);
    list->setCurrentIndex(index);
}

void CSbqTreeCtrl::followChoice(int channel)
{
    const QString& key = m_choiceKey[channel];
    if (key.isEmpty())
        return;
    // Its filter left the library, so the channel is switched off as if chosen by hand.
    if (!m_library.filter(key)) {
        // Its filter left the library: the channel is no longer filtered.
        chooseChannelFilter(channel, QString::fromUtf8(CFilterSlots::kNoFiltering));
        return;
    }
    // A label changes when a filter of the same name comes or goes.
    const QString label = m_library.label(key);
    // Labels change when a filter of the same name comes or goes; an unchanged label needs no
    // work.
    if (label == m_choice[channel])
        return;
    m_choice[channel] = label;
    {
        // Stale entries with the old label go; the list is refilled on its next drop-down.
        const QSignalBlocker block(m_lists[channel]);
        m_lists[channel]->clear();
    }
    showChoice(channel, label);
}

void CSbqTreeCtrl::onFilterReloaded(const QString& key)
{
    // A channel filtering through the file's filter takes the new one (asking again when its
    // design rate no longer fits).
    for (int channel = 0; channel < 2; ++channel) {
        // Only channels running this file's filter while filtering is on take the reloaded one.
        if (m_choiceKey[channel] != key || !filteringChecked())
            continue;
        if (agreeToRate(key))
            applyChannelFilter(channel);
        else
            chooseChannelFilter(channel, QString::fromUtf8(CFilterSlots::kNoFiltering));
    }
    // A grid showing this filter is refreshed with the reloaded parameters.
    if (m_gridKey == key && gridShown())
        showFilterParameters(key);
}

void CSbqTreeCtrl::deleteFilter(QTreeWidgetItem* item)
{
    // Delete keys and menus on other items, or an empty library, do nothing.
    if (!item || item->data(0, kKindRole).toInt() != FilterKind || m_library.isEmpty())
        return;
    const QString key = item->data(0, kKeyRole).toString();
    // Exactly the filter a channel uses is kept; another of the same name goes.
    if (m_choiceKey[0] == key || m_choiceKey[1] == key) {
        message(QStringLiteral(
            "你正在使用该滤波器滤波处理，请先关闭滤波或选择别的滤波器滤波处理！然后再删除该滤波器。"));
        return;
    }
    hideGrid();
    // Removing from the library fires its change, and showLibrary then drops the item.
    m_library.remove(key); // its item goes with the library's change
}

QStringList CSbqTreeCtrl::openChannelList(int channel)
{
    // The list offers the library's entries, special choices included, each with its rate mark in
    // its text.
    const QStringList entries = m_library.listEntries();
    CDropListCombo* list = m_lists[channel];
    const QSignalBlocker block(list);
    list->clear();
    // Each entry's data is the choice; a filter designed for another rate shows its mark.
    for (const QString& entry : entries) {
        const QString key =
            CFilterSlots::ChoiceNamesFilter(entry.toStdString()) ? m_library.keyForLabel(entry) : QString();
        const QString mark = key.isEmpty() ? QString() : rateMark(key);
        list->addItem(mark.isEmpty() ? entry : entry + QStringLiteral("  ") + mark, entry);
    }
    // indexOf gives -1 when the current choice is not offered; the list then falls back to its
    // first entry.
    list->setCurrentIndex(std::max<int>(0, int(entries.indexOf(m_choice[channel]))));
    return entries;
}

void CSbqTreeCtrl::chooseChannelFilter(int channel, const QString& choice)
{
    // Only channels 0 and 1 exist.
    if (channel < 0 || channel > 1)
        return;
    hideGrid();
    const bool namesFilter = CFilterSlots::ChoiceNamesFilter(choice.toStdString());
    const QString key = namesFilter ? m_library.keyForLabel(choice) : QString();
    // A label with no loaded filter leaves the channel as it was.
    if (namesFilter && key.isEmpty())
        return; // no loaded filter is listed under this text
    if (!key.isEmpty() && !agreeToRate(key)) {
        showChoice(channel, m_choice[channel]); // the list goes back to what runs
        return;
    }
    // The choice and its key change together; an empty key is what marks the channel unfiltered
    // from here on.
    m_choice[channel] = choice;
    m_choiceKey[channel] = key;
    showChoice(channel, choice);
    if (key.isEmpty()) {
        // This channel is no longer filtered; with neither channel naming a filter the
        // filtering is off altogether.
        if (m_target)
            m_target->switchChannelFilterOff(channel);
        // For example, clearing channel 0 while channel 1 still names a filter leaves the check
        // box ticked.
        if (m_choiceKey[1 - channel].isEmpty())
            m_filtering->setChecked(false);
        keepChannelFilters();
        return;
    }
    // A named filter turns filtering on, even if the check box was off.
    applyChannelFilter(channel);
    m_filtering->setChecked(true);
    keepChannelFilters();
}

void CSbqTreeCtrl::applyChannelFilter(int channel)
{
    // Nothing is sent without a filter for the key or without a target.
    const dsp::CBasicFilter* filter = m_library.filter(m_choiceKey[channel]);
    if (filter && m_target)
        m_target->setChannelFilter(channel, *filter);
}

void CSbqTreeCtrl::setFilteringChecked(bool checked)
{
    hideGrid();
    // A click has already toggled the box; restoreSettings calls this without a click.
    m_filtering->setChecked(checked);
    // Unticking keeps both channel choices, so ticking again reapplies them.
    if (!checked) {
        if (m_target) {
            m_target->switchChannelFilterOff(0);
            m_target->switchChannelFilterOff(1);
        }
        keepChannelFilters();
        return;
    }
    // Ticking with no channel naming a filter is refused and undone.
    if (m_choiceKey[0].isEmpty() && m_choiceKey[1].isEmpty()) {
        message(QStringLiteral("你还没有选择滤波器或设计了但是没有选择，无法启动滤波处理！"));
        m_filtering->setChecked(false);
        return;
    }
    for (int channel = 0; channel < 2; ++channel) {
        if (m_choiceKey[channel].isEmpty())
            continue;
        // Each channel is asked again about its rate, as the rate may have changed while filtering
        // was off.
        if (agreeToRate(m_choiceKey[channel]))
            applyChannelFilter(channel);
        else
            chooseChannelFilter(channel, QString::fromUtf8(CFilterSlots::kNoFiltering));
    }
    keepChannelFilters();
}

// ---- choices kept between runs ----------------------------------------------------------------

void CSbqTreeCtrl::restoreSettings()
{
    // Reading the settings also turns on keeping choices, and m_restoring stays set until every
    // kept choice is replayed.
    m_remember = true;
    m_restoring = true;
    const platform::AppSettings settings;
    // The analysis first: choosing one shows the analysis plot, and the time-domain processing
    // after it brings the screen back, as at every start.
    const QVariant analysis = settings.value(QString::fromLatin1(kAnalysisKey));
    // Only a kept string is parsed; anything else counts as no analysis chosen.
    const bool chosen =
        analysis.isValid() && analysis.typeId() == QMetaType::QString && restoreAnalysis(analysis.toString());
    // Only a kept index within the window list is applied.
    if (const std::optional<int> index =
            settings.intValue(QString::fromLatin1(kWindowKey), 0, int(std::size(kWindowTypes)) - 1))
        chooseWindow(*index);
    const std::optional<int> op = settings.intValue(QString::fromLatin1(kTimeOpKey), 0, 4);
    // A kept value of 3 passes the range check but names no button, and is ignored.
    if (op && std::find(std::begin(kTimeOps), std::end(kTimeOps), *op) != std::end(kTimeOps))
        chooseTimeOp(*op);
    else if (chosen)
        chooseTimeOp(0);

    // Each channel's filter, read again from its file if that is still there.
    for (int channel = 0; channel < 2; ++channel) {
        // The kept value is the channel's library key, the filter file's path, as
        // keepChannelFilters writes it.
        const QString path = settings.value(QString::fromLatin1(kFilterKeys[channel])).toString();
        if (path.isEmpty() || !QFileInfo(path).isFile())
            continue;
        QString key = m_library.find(path);
        // A filter not yet loaded is read again only while the library has room.
        if (key.isEmpty() && !m_library.isFull()) {
            const CFilterLibrary::LoadOutcome outcome = m_library.load(path);
            if (outcome.loaded)
                key = outcome.path;
        }
        // Choosing by label runs the rate question and ticks filtering, as a user's choice would.
        if (!key.isEmpty())
            chooseChannelFilter(channel, m_library.label(key));
    }
    const std::optional<bool> filtering = settings.boolValue(QString::fromLatin1(kFilteringKey));
    // Only an explicit kept false unticks; choosing the filters above may have ticked the box.
    if (filtering == false && filteringChecked())
        setFilteringChecked(false);
    m_restoring = false;
}

// Marks the kept items as clicks would, from the tree's first state (the linear spectrum); false
// when nothing was chosen. A kept text with an unknown name, or with items that cannot be marked
// together, changes nothing.
bool CSbqTreeCtrl::restoreAnalysis(const QString& kept)
{
    // Any unknown name makes the whole kept text change nothing, since parsing ends before any
    // choice.
    std::vector<Item> items;
    if (!kept.isEmpty()) {
        for (const QString& name : kept.split(QLatin1Char('+'))) {
            const auto* found = std::find_if(std::begin(kItemNames), std::end(kItemNames),
                                             [&name](const char* n) { return name == QLatin1String(n); });
            if (found == std::end(kItemNames))
                return false;
            items.push_back(Item(found - std::begin(kItemNames)));
        }
    }
    auto has = [&items](Item item) { return std::find(items.begin(), items.end(), item) != items.end(); };
    const auto spectra =
        std::count_if(items.begin(), items.end(), [](Item i) { return i <= Item::PhaseSpectrum; });
    const auto others = std::ssize(items) - spectra;
    // Refused: two stand-alone items, one with spectra, or the linear and dB spectra together.
    if (others > 1 || (others == 1 && spectra > 0) || (has(Item::LinearSpectrum) && has(Item::DbSpectrum)))
        return false;
    if (others == 1) {
        chooseAnalysis(items.front(), true);
        return true;
    }
    bool chosen = false;
    // The tree starts with the linear spectrum marked. "DbSpectrum+PhaseSpectrum" marks dB, then
    // phase; "LinearSpectrum" alone changes nothing and gives false; an empty text unmarks the
    // linear spectrum and gives true.
    if (has(Item::DbSpectrum) || !has(Item::LinearSpectrum)) {
        chooseAnalysis(has(Item::DbSpectrum) ? Item::DbSpectrum : Item::LinearSpectrum,
                       has(Item::DbSpectrum));
        chosen = true;
    }
    if (has(Item::PhaseSpectrum)) {
        chooseAnalysis(Item::PhaseSpectrum, true);
        chosen = true;
    }
    return chosen;
}

void CSbqTreeCtrl::keepAnalysis()
{
    if (!keeping())
        return;
    QStringList marked;
    // Names of all marked items joined with '+', the form restoreAnalysis reads; empty when
    // nothing is marked.
    for (int item = 0; item < Item::ItemCount; ++item)
        if (m_selection.marked(Item(item)))
            marked << QString::fromLatin1(kItemNames[item]);
    platform::AppSettings().setValue(QString::fromLatin1(kAnalysisKey), marked.join(QLatin1Char('+')));
}

void CSbqTreeCtrl::keepChannelFilters()
{
    if (!keeping())
        return;
    platform::AppSettings settings;
    for (int channel = 0; channel < 2; ++channel) {
        const QString key = QString::fromLatin1(kFilterKeys[channel]);
        // An unfiltered channel's key is removed, so restoreSettings skips it.
        if (m_choiceKey[channel].isEmpty())
            settings.remove(key);
        else
            settings.setValue(key, m_choiceKey[channel]);
    }
    settings.setBool(QString::fromLatin1(kFilteringKey), filteringChecked());
}

// ---- the parameter grid -----------------------------------------------------------------------

void CSbqTreeCtrl::showFilterParameters(const QString& key)
{
    const dsp::CBasicFilter* filter = m_library.filter(key);
    // An unknown key leaves the grid as it is.
    if (!filter)
        return;
    const dsp::CBasicFilter& f = *filter;
    // Remembered so a reload or removal of this filter can refresh or hide the grid.
    m_gridKey = key;
    // Indexed by the filter's type, variant and method; an index outside a list gives an empty
    // value.
    static const QStringList types{QStringLiteral("低通"), QStringLiteral("高通"), QStringLiteral("带通"),
                                   QStringLiteral("带阻")};
    static const QStringList windows{QStringLiteral("矩形窗"),     QStringLiteral("三角窗"),
                                     QStringLiteral("汉宁窗"),     QStringLiteral("海明窗"),
                                     QStringLiteral("布莱克曼窗"), QStringLiteral("凯塞窗")};
    static const QStringList prototypes{QStringLiteral("巴特沃斯"), QStringLiteral("切比雪夫I"),
                                        QStringLiteral("切比雪夫II"), QStringLiteral(" 椭圆"),
                                        QStringLiteral("贝塞尔")};
    static const QStringList methods{QStringLiteral("脉冲响应不变法"), QStringLiteral("双线性变换法")};
    auto text = [](const QStringList& list, int i) {
        return i >= 0 && i < list.size() ? list.at(i) : QString();
    };

    // Every row is hidden first, so only the rows for this filter remain.
    for (auto& [number, prop] : m_parameters)
        prop->item()->setHidden(true);
    auto show = [this](int number, const QString& value) {
        CTextProp* prop = m_parameters.at(number);
        prop->setValue(value);
        prop->item()->setHidden(false);
    };
    show(1, u(f.GetName()));
    show(2, text(types, f.GetType()));
    show(3, hz(f.GetSampleRate()));
    // Row by filter type, column by F1 to F4, 0 for none. A type 0 filter shows F1 in row 6 and F3
    // in row 7; type 2 shows all four in rows 10 to 13.
    const int edges[4][4] = {{6, 0, 7, 0}, {8, 0, 9, 0}, {10, 11, 12, 13}, {14, 15, 16, 17}};
    const int values[4] = {f.GetF1(), f.GetF2(), f.GetF3(), f.GetF4()};
    if (f.GetType() >= 0 && f.GetType() < 4)
        for (int i = 0; i < 4; ++i)
            if (edges[f.GetType()][i] != 0)
                show(edges[f.GetType()][i], hz(values[i]));
    // FIR filters show window and length; the others show prototype, order and transform method.
    if (dynamic_cast<const dsp::CFirFilter*>(&f)) {
        show(4, text(windows, f.GetVariant()));
        show(5, QString::number(f.GetLength()));
    } else {
        show(18, text(prototypes, f.GetVariant()));
        show(19, QString::number(f.GetLength()));
        show(20, text(methods, f.GetMethod()));
    }
    m_grid->show();
    // Showing the grid switches the pane to the split layout.
    layoutChildren();
}

void CSbqTreeCtrl::hideGrid()
{
    if (m_grid->isHidden())
        return;
    m_grid->hide();
    // Cleared so that showLibrary and onFilterReloaded no longer treat a filter as shown.
    m_gridKey.clear();
    layoutChildren();
}

// ---- clicks, menu, keys -----------------------------------------------------------------------

void CSbqTreeCtrl::onItemClicked(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // Filter items open their parameters, data items run their command, and any other item closes
    // the grid.
    switch (item->data(0, kKindRole).toInt()) {
    case FilterKind:
        showFilterParameters(item->data(0, kKeyRole).toString());
        return;
    case DataKind: {
        hideGrid();
        const auto data = DataItem(item->data(0, kDataRole).toInt());
        // Listeners hear of the command before it runs.
        emit dataCommand(data);
        runDataCommand(data);
        return;
    }
    default:
        hideGrid();
        return;
    }
}

// ---- data and image commands ------------------------------------------------------------------

int CSbqTreeCtrl::commandOf(DataItem item)
{
    // Maps each data item to the view command it stands for; DataItemCount maps to 0.
    switch (item) {
    case StartRecording:
        return api::cmd::StartRecording;
    case StopRecording:
        return api::cmd::StopRecording;
    case LoadData:
        return api::cmd::LoadData;
    case UnloadData:
        return api::cmd::UnloadData;
    case SaveImage:
        return api::cmd::SaveImage;
    case LoadImage:
        return api::cmd::LoadImage;
    case UnloadImage:
        return api::cmd::UnloadImage;
    case ExportData:
        return api::cmd::ExportData;
    case CopyData:
        return api::cmd::CopyData;
    case DataItemCount:
        break;
    }
    return 0;
}

void CSbqTreeCtrl::setCommandTarget(api::DocumentView* view)
{
    m_commandTarget = view;
    // The items follow the target's command states by polling every 250 ms while a target is set;
    // clearing the target stops the timer.
    if (view && !m_dataRefresh) {
        m_dataRefresh = new QTimer(this);
        connect(m_dataRefresh, &QTimer::timeout, this, &CSbqTreeCtrl::refreshDataItems);
    }
    if (m_dataRefresh) {
        if (view)
            m_dataRefresh->start(250);
        else
            m_dataRefresh->stop();
    }
    // Without a target every data item is greyed at once.
    refreshDataItems();
}

bool CSbqTreeCtrl::dataItemEnabled(DataItem item) const
{
    // An item is enabled only when the target handles its command and reports it enabled.
    if (!m_commandTarget)
        return false;
    api::CommandState state;
    return m_commandTarget->commandState(commandOf(item), state) && state.enabled;
}

void CSbqTreeCtrl::refreshDataItems()
{
    for (int i = 0; i < DataItemCount; ++i) {
        QTreeWidgetItem* item = m_dataItems[i];
        if (!item)
            continue;
        const bool enabled = dataItemEnabled(DataItem(i));
        // Unchanged items are left alone, so the 250 ms poll does no repainting.
        if (enabled == item->flags().testFlag(Qt::ItemIsEnabled))
            continue;
        item->setFlags(enabled ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled);
        // The item's own colour would hide the greyed look.
        item->setForeground(0, enabled ? kText : kGreyedText);
    }
}

bool CSbqTreeCtrl::runDataCommand(DataItem item)
{
    // Checked again here because states may have changed since the last poll.
    const bool run = dataItemEnabled(item);
    // The command may show a message box or a dialog; the items show its outcome afterwards.
    if (run)
        m_commandTarget->handleCommand(commandOf(item));
    refreshDataItems();
    return run;
}

void CSbqTreeCtrl::showContextMenu(const QPoint& pos)
{
    // The item under the cursor is taken before the menu runs, and deleteFilter checks it again.
    QTreeWidgetItem* item = m_tree->itemAt(pos);
    const bool onFilter = item && item->data(0, kKindRole).toInt() == FilterKind;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("analysisTreeMenu"));
    // Adding a filter is always offered; deleting only on a filter item.
    QAction* add = menu.addAction(QStringLiteral("添加滤波器"));
    add->setData(kMenuAddFilter);
    QAction* remove = nullptr;
    if (onFilter) {
        remove = menu.addAction(QStringLiteral("删除"));
        remove->setData(kMenuDelete);
    }
    QAction* chosen = menu.exec(m_tree->viewport()->mapToGlobal(pos));
    if (chosen == add)
        addFilterFromDialog();
    else if (chosen && chosen == remove)
        deleteFilter(item);
}

bool CSbqTreeCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // Swallowing the handle's paint events leaves no grip drawn.
    if (watched == m_splitter->handle(1) && event->type() == QEvent::Paint)
        return true; // the pane's background shows through
    if (watched == m_tree && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // Delete is consumed on any item; deleteFilter ignores items that are not filters.
        deleteFilter(m_tree->currentItem());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- layout and the boundary above the grid ---------------------------------------------------

void CSbqTreeCtrl::setShare(double share)
{
    // Written as a negated range test so NaN is refused as well.
    if (!(share >= 0.05 && share <= 0.95))
        return;
    m_share = share;
    layoutChildren();
}

void CSbqTreeCtrl::layoutChildren()
{
    // The note is placed first, at the bottom, with the height its wrapped text needs; the
    // splitter gets what remains.
    const int w = width();
    int h = height();
    if (!m_note->isHidden()) {
        const int noteHeight = m_note->heightForWidth(w);
        m_note->setGeometry(0, h - noteHeight, w, noteHeight);
        h -= noteHeight;
    }
    if (m_grid->isHidden()) {
        // The tree alone fills the pane less a one-pixel margin.
        m_splitter->setGeometry(1, 1, std::max(w - 2, 0), std::max(h - 2, 0));
        return;
    }
    // With the grid shown the splitter takes the whole remaining area and the tree's share is
    // reapplied.
    m_splitter->setGeometry(0, 0, w, h);
    applyShare();
}

void CSbqTreeCtrl::applyShare()
{
    const int h = m_splitter->height();
    // For example, h 400 and share 0.6 give the tree 240 pixels and the grid 400 - 240 - 7 = 153.
    const int treeHeight = int(h * m_share);
    // The handle of a grid just shown counts at once, not after the splitter's posted layout.
    m_splitter->refresh();
    // A grid size below zero on a very short pane is held at 0.
    m_splitter->setSizes({treeHeight, std::max(h - treeHeight - kGap, 0)});
}

void CSbqTreeCtrl::onBoundaryMoved(int position)
{
    const int h = m_splitter->height();
    // The handle's position is the tree's height, so for h 400 a position of 10 gives 0.025, which
    // is refused.
    const double share = h > 0 ? double(position) / h : 0;
    if (share >= 0.05 && share <= 0.95)
        m_share = share;
    else
        applyShare(); // refused: the boundary goes back
}

void CSbqTreeCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The children are placed by hand, so every resize redoes it.
    layoutChildren();
}

// ---- messages ---------------------------------------------------------------------------------

void CSbqTreeCtrl::setNote(const QString& text)
{
    m_note->setText(text);
    // An empty text hides the note and gives its room back to the splitter.
    m_note->setVisible(!text.isEmpty());
    layoutChildren();
}

void CSbqTreeCtrl::message(const QString& text)
{
    // m_message, when set, replaces the warning box.
    if (m_message) {
        m_message(text);
        return;
    }
    QMessageBox::warning(window(), QStringLiteral("KA1"), text, QMessageBox::Ok);
}

bool CSbqTreeCtrl::ask(const QString& text)
{
    // m_question, when set, replaces the question box; the box's nested event loop is why loads
    // guard with m_loading.
    if (m_question)
        return m_question(text);
    return QMessageBox::question(window(), QStringLiteral("KA1"), text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

} // namespace scope
