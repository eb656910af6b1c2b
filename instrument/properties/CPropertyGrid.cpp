/*
 * Builds a two-column tree over a wrapping description label and owns the properties added to it.
 * addProperty makes the row item, takes ownership and calls attach, which puts the editor in the
 * value column. Changing the current row shows that row's name and description. Properties report
 * through notifyChanged and notifyCheckBoxClicked, which emit the grid's signals. They show bound
 * messages through showMessage.
 */
#include "instrument/properties/CPropertyGrid.h"

#include "instrument/properties/CProperty.h"

#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace props {

namespace {
const QColor kBackground(228, 243, 254);
const QColor kGroupBackground(200, 236, 209);
const QColor kGroupText(33, 102, 49);
const QColor kDescriptionBackground(255, 229, 216);
const QColor kDescriptionText(128, 0, 0);
const QColor kLines(159, 159, 255);
} // namespace

CPropertyGrid::CPropertyGrid(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    // The one-pixel margin leaves room for the frame that paintEvent draws on the widget's edge.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    m_tree = new QTreeWidget(this);
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
    m_tree->setRootIsDecorated(true);
    m_tree->setIndentation(12);
    m_tree->setUniformRowHeights(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_tree->header()->setStretchLastSection(true);
    m_tree->setColumnWidth(0, 110);
    // m_text is set by its member initialiser before the body runs, so the style sheet can use it.
    m_tree->setStyleSheet(
        QStringLiteral("QTreeWidget { background: %1; color: %2; border: 1px solid %3; }"
                       "QTreeWidget::item { border-bottom: 1px solid %3; border-right: 1px solid %3; }")
            .arg(kBackground.name(), m_text.name(), kLines.name()));
    layout->addWidget(m_tree, 1);

    m_description = new QLabel(this);
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_description->setMinimumHeight(72);
    m_description->setMargin(4);
    m_description->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %3; }")
            .arg(kDescriptionBackground.name(), kDescriptionText.name(), kLines.name()));
    layout->addWidget(m_description);

    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { showDescription(current); });
}

CPropertyGrid::~CPropertyGrid() = default;

QTreeWidgetItem* CPropertyGrid::addGroup(const QString& name)
{
    auto* group = new QTreeWidgetItem(m_tree, {name});
    // Group rows span both columns, lack the editable flag and start expanded.
    group->setFirstColumnSpanned(true);
    group->setBackground(0, kGroupBackground);
    group->setForeground(0, kGroupText);
    QFont font = group->font(0);
    font.setBold(true);
    group->setFont(0, font);
    group->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    group->setExpanded(true);
    return group;
}

CProperty* CPropertyGrid::addProperty(QTreeWidgetItem* group, std::unique_ptr<CProperty> property)
{
    auto* item = new QTreeWidgetItem(group, {property->name()});
    item->setForeground(0, m_text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    CProperty* raw = property.get();
    // Ownership moves before attach. The raw pointer stays valid because only the unique_ptr
    // moves, not the property.
    m_properties.push_back(std::move(property));
    raw->attach(this, item);
    group->setExpanded(true);
    return raw;
}

CProperty* CPropertyGrid::findByData(int data) const
{
    // Linear search. When several properties share a data number, the first one added wins.
    for (const auto& p : m_properties) {
        if (p->data() == data)
            return p.get();
    }
    return nullptr;
}

QString CPropertyGrid::descriptionText() const
{
    return m_description->text();
}

void CPropertyGrid::showDescription(QTreeWidgetItem* item)
{
    // A property row shows its name and description, both HTML-escaped, with line breaks turned
    // into <br>. A group row shows only its name, and no current row clears the text.
    for (const auto& p : m_properties) {
        if (p->item() == item) {
            m_description->setText(
                QStringLiteral("<b>%1</b><br>%2")
                    .arg(p->name().toHtmlEscaped(), p->description().toHtmlEscaped().replace(
                                                        QLatin1Char('\n'), QStringLiteral("<br>"))));
            return;
        }
    }
    m_description->setText(item ? QStringLiteral("<b>%1</b>").arg(item->text(0).toHtmlEscaped()) : QString());
}

void CPropertyGrid::showMessage(const QString& text)
{
    // The flag stays set while the sink or the modal box runs. A property check that comes
    // meanwhile, such as a focus loss caused by the box, reads it and accepts without a second
    // message.
    m_messageOpen = true;
    if (m_messageSink)
        m_messageSink(text);
    else
        QMessageBox::warning(window(), window()->windowTitle(), text, QMessageBox::Ok);
    m_messageOpen = false;
}

void CPropertyGrid::notifyCheckBoxClicked(CProperty* property)
{
    emit checkBoxClicked(property->data(), property);
}

void CPropertyGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::Shadow));
    // The rectangle is shrunk by one pixel so its right and bottom lines fall inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace props
