#include "designer/app/CMainFrame.h"

#include "designer/app/CommandIds.h"

#include "designer/app/CAboutDlg.h"
#include "designer/app/CChildFrame.h"
#include "designer/app/CExportDlg.h"
#include "designer/app/CFileSaveDlg.h"
#include "designer/app/CFirDesignDlg.h"
#include "designer/app/CFupinView.h"
#include "designer/app/CFupindBView.h"
#include "designer/app/CIirDesignDlg.h"
#include "designer/app/CInfoBar.h"
#include "designer/app/CjieyueView.h"
#include "designer/app/ClingjidianView.h"
#include "designer/app/CmaichongView.h"
#include "designer/app/CqunshiyanView.h"
#include "designer/app/CxiangpinView.h"
#include "designer/app/DesignerLook.h"
#include "dsp/filters/CAlgFilter.h"
#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"
#include "platform/core/AppSettings.h"
#include "platform/core/HandoverPublisher.h"
#include "plot/CPfxPlot.h"
#include "plot/PlotCommandTable.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QSaveFile>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <cmath>

namespace designer {

namespace {

// Command numbers (CommandIds.h) under the names the frame uses.
constexpr int kOpen = cmd::Open;
constexpr int kSave = cmd::Save;
constexpr int kExport = cmd::ExportCoefficients;
constexpr int kQuantised = cmd::QuantisedResponse;
constexpr int kExit = cmd::Exit;
constexpr int kAbout = cmd::About;
constexpr int kFirstRecent = cmd::FirstRecent;
constexpr int kFirDesign = cmd::FirDesign;
constexpr int kIirDesign = cmd::IirDesign;
constexpr int kAnalogDesign = cmd::AnalogDesign;
constexpr int kCascade = cmd::Cascade;
constexpr int kTileOneAboveAnother = cmd::TileOneAboveAnother;
constexpr int kTileSideBySide = cmd::TileSideBySide;
constexpr int kArrangeIcons = cmd::ArrangeIcons;
constexpr int kFloatingPane = cmd::FloatingPane;
constexpr int kTracking = cmd::Tracking;
constexpr int kAreaSelection = cmd::AreaSelection;
constexpr int kToolBarToggle = cmd::ToolBarToggle;
constexpr int kStatusBarToggle = cmd::StatusBarToggle;

struct PlotCommand {
    int command;
    const char* text;
    const char* icon;
};

constexpr PlotCommand kZoomCommands[] = {
    {32858, "区域放大", "zoom-area"}, {32860, "水平放大", "zoom-x-in"},  {32865, "水平缩小", "zoom-x-out"},
    {32867, "竖直放大", "zoom-y-in"}, {32870, "竖直缩小", "zoom-y-out"},
};
constexpr PlotCommand kMoveCommands[] = {
    {32871, "左移", "move-left"},
    {32872, "右移", "move-right"},
    {32873, "上移", "move-up"},
    {32874, "下移", "move-down"},
};

// Calls `f` for every zoom command and then every move command.
template <typename F> void forEachPlotCommand(F f)
{
    for (const PlotCommand& c : kZoomCommands)
        f(c);
    for (const PlotCommand& c : kMoveCommands)
        f(c);
}

template <typename T> std::unique_ptr<T> cloneAs(const T& filter)
{
    std::unique_ptr<dsp::CBasicFilter> copy = filter.Clone();
    return std::unique_ptr<T>(static_cast<T*>(copy.release()));
}

// Runs a design dialog on a copy of `filter`; only a design that succeeded replaces it, so a
// cancelled dialog changes nothing.
template <typename Dialog, typename Filter>
bool runDesignDialog(QWidget* parent, std::unique_ptr<Filter>& filter,
                     std::unique_ptr<Filter> (Dialog::*take)())
{
    Dialog dlg(cloneAs(*filter), parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    filter = (dlg.*take)();
    return true;
}

} // namespace

CMainFrame::CMainFrame(const QString& ipcSuffix, QWidget* parent)
    : QMainWindow(parent), m_settings(std::make_unique<platform::AppSettings>(QStringLiteral("Sorvane"))),
      m_ipcSuffix(ipcSuffix), m_fir(std::make_unique<dsp::CFirFilter>()),
      m_iir(std::make_unique<dsp::CIirFilter>()), m_alg(std::make_unique<dsp::CAlgFilter>())
{
    setObjectName(QStringLiteral("CMainFrame"));
    setWindowIcon(QIcon(QStringLiteral(":/designer/sorvane.png")));
    m_workspace = new QMdiArea(this);
    m_workspace->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_workspace->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_workspace);
    connect(m_workspace, &QMdiArea::subWindowActivated, this, [this] {
        updateCommandStates();
        updateTitle();
    });

    createActions();
    createMenus();
    createToolBars();
    createStatusBar();
    createInfoBar();

    setLook(m_settings->applicationLook());
    updateRecentFileActions();
    updateMenus();
    updateCommandStates();
    updateTitle();
    resize(1280, 800);
}

CMainFrame::~CMainFrame()
{
    // Views go before the filters they were drawn from.
    m_workspace->closeAllSubWindows();
}

// ---- commands, menus, tool bars -------------------------------------------------------------

QAction* CMainFrame::addCommand(int command, const QString& text, const QString& icon)
{
    auto* act = new QAction(text, this);
    act->setObjectName(QStringLiteral("cmd%1").arg(command));
    act->setData(command);
    if (!icon.isEmpty())
        act->setIcon(QIcon(QStringLiteral(":/designer/%1.png").arg(icon)));
    m_actions.insert(command, act);
    return act;
}

QAction* CMainFrame::action(int command) const
{
    return m_actions.value(command);
}

QMenu* CMainFrame::menu(const QString& title) const
{
    for (QMenu* m : {m_fileMenu, m_viewMenu, m_filterMenu, m_toolsMenu, m_windowMenu, m_helpMenu}) {
        if (m->title() == title)
            return m;
    }
    return nullptr;
}

QToolBar* CMainFrame::toolBar(int resource) const
{
    return m_toolBars.value(resource);
}

void CMainFrame::createActions()
{
    QAction* open = addCommand(kOpen, QStringLiteral("打开(&O)...\tCtrl+O"), QStringLiteral("open"));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    open->setIconText(QStringLiteral("打开"));
    open->setStatusTip(QStringLiteral("打开滤波器文件"));
    connect(open, &QAction::triggered, this, &CMainFrame::onOpen);
    QAction* save = addCommand(kSave, QStringLiteral("保存(&S)\tCtrl+S"), QStringLiteral("save"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    save->setIconText(QStringLiteral("保存"));
    save->setStatusTip(QStringLiteral("保存当前滤波器"));
    connect(save, &QAction::triggered, this, &CMainFrame::onSave);
    QAction* exportAct = addCommand(kExport, QStringLiteral("导出系数..."), QStringLiteral("export"));
    exportAct->setIconText(QStringLiteral("导出"));
    exportAct->setStatusTip(QStringLiteral("把当前滤波器的系数导出为C头文件、CSV或系数文本"));
    connect(exportAct, &QAction::triggered, this, &CMainFrame::onExport);
    QAction* quantised = addCommand(kQuantised, QStringLiteral("量化(Q15)"));
    quantised->setCheckable(true);
    quantised->setStatusTip(QStringLiteral("幅频图(dB)同时显示系数量化为Q15后的响应"));
    connect(quantised, &QAction::toggled, this, [this](bool) { applyQuantisedOverlay(); });
    QAction* exitAct = addCommand(kExit, QStringLiteral("退出(&X)"));
    exitAct->setStatusTip(QStringLiteral("退出程序"));
    connect(exitAct, &QAction::triggered, this, &QWidget::close);
    QAction* about = addCommand(kAbout, QStringLiteral("关于 Sorvane(&A)..."), QStringLiteral("about"));
    about->setIconText(QStringLiteral("关于"));
    about->setStatusTip(QStringLiteral("显示程序信息和版本号"));
    connect(about, &QAction::triggered, this, &CMainFrame::onAbout);
    for (int i = 0; i < platform::AppSettings::kRecentFileCount; ++i) {
        QAction* recent = addCommand(kFirstRecent + i, QString());
        connect(recent, &QAction::triggered, this, [this, i] { openRecentFile(i); });
        m_recentActions.append(recent);
    }

    QAction* fir = addCommand(kFirDesign, QStringLiteral("FIR滤波器设计"), QStringLiteral("design-fir"));
    fir->setCheckable(true);
    fir->setStatusTip(QStringLiteral("用窗函数法设计FIR滤波器"));
    connect(fir, &QAction::triggered, this, &CMainFrame::designFir);
    QAction* iir = addCommand(kIirDesign, QStringLiteral("IIR滤波器设计"), QStringLiteral("design-iir"));
    iir->setCheckable(true);
    iir->setStatusTip(QStringLiteral("由模拟原型设计IIR滤波器"));
    connect(iir, &QAction::triggered, this, &CMainFrame::designIir);
    QAction* analog =
        addCommand(kAnalogDesign, QStringLiteral("模拟滤波器设计"), QStringLiteral("design-analog"));
    analog->setCheckable(true);
    analog->setStatusTip(QStringLiteral("设计模拟原型滤波器"));
    connect(analog, &QAction::triggered, this, &CMainFrame::designAnalog);

    for (const ViewKindInfo& info : kViewKinds) {
        QAction* act =
            addCommand(info.command, QString::fromUtf8(info.menuText), QString::fromLatin1(info.icon));
        act->setCheckable(true);
        act->setStatusTip(QStringLiteral("打开%1").arg(QString::fromUtf8(info.menuText)));
        const ViewKind kind = info.kind;
        connect(act, &QAction::triggered, this, [this, kind] { openView(kind); });
    }

    connect(addCommand(kCascade, QStringLiteral("层叠(&C)"), QStringLiteral("cascade")), &QAction::triggered,
            this, &CMainFrame::cascade);
    connect(addCommand(kTileOneAboveAnother, QStringLiteral("垂直平铺(&T)"), QStringLiteral("tile-rows")),
            &QAction::triggered, this, &CMainFrame::tileOneAboveAnother);
    connect(addCommand(kTileSideBySide, QStringLiteral("水平平铺"), QStringLiteral("tile-columns")),
            &QAction::triggered, this, &CMainFrame::tileSideBySide);
    connect(addCommand(kArrangeIcons, QStringLiteral("排列图标(&A)")), &QAction::triggered, this,
            &CMainFrame::arrangeIcons);

    QAction* floating = addCommand(kFloatingPane, QStringLiteral("浮动显示"), QStringLiteral("parameters"));
    floating->setCheckable(true);
    floating->setStatusTip(QStringLiteral("显示或隐藏滤波器参数"));
    connect(floating, &QAction::triggered, this, [this] {
        m_infoBar->setVisible(!m_infoBar->isVisible());
        updateCommandStates();
    });

    forEachPlotCommand([this](const PlotCommand& c) {
        const int command = c.command;
        connect(addCommand(c.command, QString::fromUtf8(c.text), QString::fromLatin1(c.icon)),
                &QAction::triggered, this, [this, command] { plotCommand(command); });
    });
    QAction* tracking = addCommand(kTracking, QStringLiteral("鼠标跟踪"), QStringLiteral("tracking"));
    tracking->setCheckable(true);
    connect(tracking, &QAction::triggered, this, [this] { toggleInteraction(true); });
    QAction* selection = addCommand(kAreaSelection, QStringLiteral("区域选择"), QStringLiteral("selection"));
    selection->setCheckable(true);
    connect(selection, &QAction::triggered, this, [this] { toggleInteraction(false); });

    m_lookGroup = new QActionGroup(this);
    for (int look = DesignerLook::kFirst; look <= DesignerLook::kLast; ++look) {
        QAction* act = addCommand(look, QString::fromUtf8(DesignerLook::name(look)));
        act->setCheckable(true);
        m_lookGroup->addAction(act);
        connect(act, &QAction::triggered, this, [this, look] { setLook(look); });
    }
}

void CMainFrame::createMenus()
{
    // One menu bar for both states: the items of the views' menu (resource 130) appear only
    // while a view is open; without views it is the plain menu (resource 128).
    m_fileMenu = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    m_fileMenu->addAction(action(kOpen));
    // The tool bar always shows the save button (disabled without a filter to save); the menu
    // item exists only in the views' menu, so it is a separate item triggering the same command.
    m_saveMenuItem = m_fileMenu->addAction(action(kSave)->text());
    m_saveMenuItem->setObjectName(QStringLiteral("menuSave"));
    connect(m_saveMenuItem, &QAction::triggered, action(kSave), &QAction::trigger);
    m_fileMenu->addAction(action(kExport));
    m_recentSeparator = m_fileMenu->addSeparator();
    for (QAction* recent : m_recentActions)
        m_fileMenu->addAction(recent);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(action(kExit));

    m_viewMenu = menuBar()->addMenu(QStringLiteral("视图(&V)"));
    QMenu* bars = m_viewMenu->addMenu(QStringLiteral("工具栏(&T)"));
    bars->setObjectName(QStringLiteral("menuToolBars"));
    QAction* statusToggle = addCommand(kStatusBarToggle, QStringLiteral("状态栏(&S)"));
    statusToggle->setCheckable(true);
    statusToggle->setChecked(true);
    connect(statusToggle, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });
    m_viewMenu->addAction(statusToggle);
    QMenu* looks = m_viewMenu->addMenu(QStringLiteral("应用程序外观(&A)"));
    for (int look = DesignerLook::kFirst; look <= DesignerLook::kLast; ++look)
        looks->addAction(action(look));
    m_viewMenu->addSeparator();
    m_graphMenu = m_viewMenu->addMenu(QStringLiteral("图"));
    for (const ViewKindInfo& info : kViewKinds)
        m_graphMenu->addAction(action(info.command));
    m_viewMenu->addAction(action(kFloatingPane));
    m_viewMenu->addAction(action(kQuantised));

    m_filterMenu = menuBar()->addMenu(QStringLiteral("滤波器"));
    m_filterMenu->addAction(action(kFirDesign));
    m_filterMenu->addAction(action(kIirDesign));

    m_toolsMenu = menuBar()->addMenu(QStringLiteral("工具(&T)"));
    m_toolsMenu->addAction(action(kTracking));
    m_toolsMenu->addAction(action(kAreaSelection));
    m_toolsMenu->addSeparator();
    QMenu* zoom = m_toolsMenu->addMenu(QStringLiteral("缩放"));
    for (const PlotCommand& c : kZoomCommands)
        zoom->addAction(action(c.command));
    QMenu* move = m_toolsMenu->addMenu(QStringLiteral("移动"));
    for (const PlotCommand& c : kMoveCommands)
        move->addAction(action(c.command));

    m_windowMenu = menuBar()->addMenu(QStringLiteral("窗口(&W)"));
    m_windowMenu->addAction(action(kCascade));
    m_windowMenu->addAction(action(kTileOneAboveAnother));
    m_windowMenu->addAction(action(kTileSideBySide));
    m_windowMenu->addAction(action(kArrangeIcons));
    // The open child windows, numbered, below the arrangement items; the active one checked.
    connect(m_windowMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* item : m_windowMenu->actions()) {
            if (item->property("windowListItem").toBool()) {
                m_windowMenu->removeAction(item);
                item->deleteLater();
            }
        }
        const QList<QMdiSubWindow*> windows = m_workspace->subWindowList(QMdiArea::CreationOrder);
        if (windows.isEmpty())
            return;
        QAction* separator = m_windowMenu->addSeparator();
        separator->setProperty("windowListItem", true);
        for (int i = 0; i < windows.size(); ++i) {
            QPointer<QMdiSubWindow> sub = windows[i];
            QAction* item =
                m_windowMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(sub->windowTitle()));
            item->setProperty("windowListItem", true);
            item->setCheckable(true);
            item->setChecked(sub == m_workspace->activeSubWindow());
            connect(item, &QAction::triggered, this, [this, sub] {
                if (sub)
                    m_workspace->setActiveSubWindow(sub);
            });
        }
    });

    m_helpMenu = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    m_helpMenu->addAction(action(kAbout));
}

void CMainFrame::createToolBars()
{
    auto addBar = [this](int resource, const QString& title, std::initializer_list<int> commands) {
        QToolBar* bar = addToolBar(title);
        bar->setObjectName(QStringLiteral("toolBar%1").arg(resource));
        bar->setIconSize(QSize(20, 20));
        for (int command : commands) {
            if (command == 0)
                bar->addSeparator();
            else
                bar->addAction(action(command));
        }
        m_toolBars.insert(resource, bar);
        if (QMenu* bars = m_viewMenu->findChild<QMenu*>(QStringLiteral("menuToolBars")))
            bars->addAction(bar->toggleViewAction());
        return bar;
    };
    QToolBar* standard = addBar(128, QStringLiteral("标准"), {kOpen, kSave, kExport, 0, kAbout});
    standard->toggleViewAction()->setObjectName(QStringLiteral("cmd%1").arg(kToolBarToggle));
    addBar(322, QStringLiteral("滤波器设计类型"), {kFirDesign, kIirDesign, kAnalogDesign});
    addBar(331, QStringLiteral("窗口的分布"),
           {kCascade, kTileOneAboveAnother, kTileSideBySide, 0, 32790, 32791, 32792, 32794, 32793, 32795,
            32796, 0, kFloatingPane});
    addBar(336, QStringLiteral("缩放和移动"),
           {32858, 32860, 32865, 32867, 32870, 0, 32871, 32872, 32873, 32874});
    addBar(337, QStringLiteral("跟踪和区域选择"), {kTracking, kAreaSelection});
}

void CMainFrame::createStatusBar()
{
    m_filterIndicator = new QLabel(this);
    m_filterIndicator->setObjectName(QStringLiteral("filterIndicator"));
    m_filterIndicator->setMinimumWidth(140);
    statusBar()->addPermanentWidget(m_filterIndicator);
    statusBar()->showMessage(QStringLiteral("就绪"));
}

void CMainFrame::createInfoBar()
{
    m_infoBar = new CInfoBar(this);
    m_infoBar->setObjectName(QStringLiteral("pane%1").arg(kFloatingPane));
    // Floated at the screen rectangle (300, 200)-(500, 400), shown from the start.
    m_infoBar->setGeometry(300, 200, 200, 200);
    connect(m_infoBar, &CInfoBar::visibilityChanged, this, [this] { updateCommandStates(); });
}

// ---- designs ----------------------------------------------------------------------------------

void CMainFrame::designFir()
{
    if (runDesignDialog(this, m_fir, &CFirDesignDlg::takeFilter))
        onDesigned(Current::Fir);
    updateCommandStates();
}

void CMainFrame::designIir()
{
    if (runDesignDialog(this, m_iir, &CIirDesignDlg::takeIirFilter))
        onDesigned(Current::Iir);
    updateCommandStates();
}

void CMainFrame::designAnalog()
{
    if (runDesignDialog(this, m_alg, &CIirDesignDlg::takeAnalogFilter))
        onDesigned(Current::Analog);
    updateCommandStates();
}

void CMainFrame::onDesigned(Current which)
{
    m_current = which;
    m_unsaved = which != Current::Analog;
    openAllViews();
    refreshParameterText();
    updateMenus();
    updateCommandStates();
    statusBar()->showMessage(QStringLiteral("设计完成"), 4000);
}

const dsp::CBasicFilter* CMainFrame::currentFilter() const
{
    switch (m_current) {
    case Current::Fir:
        return m_fir.get();
    case Current::Iir:
        return m_iir.get();
    case Current::Analog:
        return m_alg.get();
    case Current::None:
        break;
    }
    return nullptr;
}

void CMainFrame::refreshParameterText()
{
    const dsp::CBasicFilter* filter = currentFilter();
    m_parameterText = filter ? QString::fromStdString(filter->Describe()) : QString();
    m_infoBar->setParameterText(m_parameterText);
}

// ---- views ------------------------------------------------------------------------------------

CChildFrame* CMainFrame::childFrame(ViewKind kind) const
{
    for (QMdiSubWindow* sub : m_workspace->subWindowList()) {
        auto* frame = qobject_cast<CChildFrame*>(sub);
        if (frame && frame->kind() == kind)
            return frame;
    }
    return nullptr;
}

CResponseView* CMainFrame::view(ViewKind kind) const
{
    CChildFrame* frame = childFrame(kind);
    return frame ? frame->view() : nullptr;
}

CChildFrame* CMainFrame::createView(ViewKind kind)
{
    CResponseView* v = nullptr;
    switch (kind) {
    case ViewKind::Fupin:
        v = new CFupinView;
        break;
    case ViewKind::FupindB:
        v = new CFupindBView;
        break;
    case ViewKind::Xiangpin:
        v = new CxiangpinView;
        break;
    case ViewKind::Maichong:
        v = new CmaichongView;
        break;
    case ViewKind::Jieyue:
        v = new CjieyueView;
        break;
    case ViewKind::Qunshiyan:
        v = new CqunshiyanView;
        break;
    case ViewKind::Lingjidian:
        v = new ClingjidianView;
        break;
    }
    auto* frame = new CChildFrame(v);
    m_workspace->addSubWindow(frame);
    connect(frame, &CChildFrame::closing, this, &CMainFrame::viewClosed);
    connect(v->plot(), &plot::PlotBase::interactionModeChanged, this, &CMainFrame::updateCommandStates);
    m_openViews |= viewKindInfo(kind).openBit;
    frame->show();
    return frame;
}

void CMainFrame::openView(ViewKind kind)
{
    if (m_openViews & viewKindInfo(kind).openBit) {
        if (CChildFrame* frame = childFrame(kind))
            m_workspace->setActiveSubWindow(frame);
        updateCommandStates();
        return;
    }
    CChildFrame* frame = createView(kind);
    tileSideBySide();
    drawView(frame->view());
    updateMenus();
    updateCommandStates();
}

void CMainFrame::openAllViews()
{
    for (ViewKind kind : kOpenAllOrder) {
        if (kind == ViewKind::Qunshiyan && m_current == Current::Analog)
            continue;
        if (!(m_openViews & viewKindInfo(kind).openBit))
            createView(kind);
    }
    tileSideBySide();
    drawAllViews();
}

void CMainFrame::drawView(CResponseView* v)
{
    if (auto* db = qobject_cast<CFupindBView*>(v))
        db->setQuantisation(m_overlay);
    if (const dsp::CBasicFilter* filter = currentFilter())
        v->drawFilter(*filter);
}

void CMainFrame::applyQuantisedOverlay(std::optional<dsp::CoefficientExport::NumberType> chosen)
{
    // The export dialog's fixed-point type while it is open, else the "量化" switch.
    using NumberType = dsp::CoefficientExport::NumberType;
    m_overlay = chosen ? *chosen : (action(kQuantised)->isChecked() ? NumberType::Q15 : NumberType::Double);
    if (auto* db = qobject_cast<CFupindBView*>(view(ViewKind::FupindB)))
        db->setQuantisation(m_overlay);
}

void CMainFrame::onExport()
{
    const dsp::CBasicFilter* filter = currentFilter();
    if (!filter) {
        message(QStringLiteral("请先设计滤波器！"));
        return;
    }
    const auto kind = m_current == Current::Fir   ? CExportDlg::FilterKind::Fir
                      : m_current == Current::Iir ? CExportDlg::FilterKind::Iir
                                                  : CExportDlg::FilterKind::Analog;
    CExportDlg dlg(kind, this);
    connect(&dlg, &CExportDlg::quantisationChanged, this,
            [this](dsp::CoefficientExport::NumberType type) { applyQuantisedOverlay(type); });
    const bool accepted = dlg.exec() == QDialog::Accepted;
    applyQuantisedOverlay();
    if (!accepted)
        return;
    const QString folder = lastFolder();
    const QString hint = QDir(folder).filePath(QStringLiteral("x.fdd"));
    const QString suggested =
        QString::fromStdString(filter->DefaultFileName(QFile::encodeName(hint).toStdString()));
    QFileDialog files(this, QStringLiteral("导出系数"), folder, dlg.fileFilter());
    files.setObjectName(QStringLiteral("dlgExportFile"));
    files.setOption(QFileDialog::DontUseNativeDialog, true);
    files.setAcceptMode(QFileDialog::AcceptSave);
    files.setDefaultSuffix(dlg.extension());
    files.selectFile(suggested + QLatin1Char('.') + dlg.extension());
    if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty())
        return;
    exportCoefficients(files.selectedFiles().first(), dlg.format(), dlg.numberType());
}

bool CMainFrame::exportCoefficients(const QString& path, dsp::CoefficientExport::Format format,
                                    dsp::CoefficientExport::NumberType type)
{
    const dsp::CBasicFilter* current = currentFilter();
    if (!current) {
        message(QStringLiteral("请先设计滤波器！"));
        return false;
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // The C names come from the file's title; nothing is handed over to the instrument.
    std::unique_ptr<dsp::CBasicFilter> filter = current->Clone();
    filter->SetName(QFileInfo(absolute).completeBaseName().toStdString());
    std::string error;
    if (!dsp::CoefficientExport::write(*filter, format, type, QFile::encodeName(absolute).toStdString(),
                                       error)) {
        message(QStringLiteral("无法导出系数 %1！%2")
                    .arg(QDir::toNativeSeparators(absolute), QString::fromStdString(error)));
        return false;
    }
    m_settings->setValue(QStringLiteral("LastFolder"), QFileInfo(absolute).absolutePath());
    statusBar()->showMessage(QStringLiteral("已导出系数 %1").arg(QDir::toNativeSeparators(absolute)), 5000);
    return true;
}

void CMainFrame::drawAllViews()
{
    for (const ViewKindInfo& info : kViewKinds) {
        if (CResponseView* v = view(info.kind))
            drawView(v);
    }
}

void CMainFrame::viewClosed(ViewKind kind)
{
    m_openViews &= ~viewKindInfo(kind).openBit;
    updateMenus();
    updateCommandStates();
    updateTitle();
}

bool CMainFrame::waitForBackgroundWork(int timeoutMs)
{
    if (auto* roots = static_cast<ClingjidianView*>(view(ViewKind::Lingjidian)))
        return roots->waitForRoots(timeoutMs);
    return true;
}

// ---- arrangement ------------------------------------------------------------------------------

void CMainFrame::tileSideBySide()
{
    tile(true);
}

void CMainFrame::tileOneAboveAnother()
{
    tile(false);
}

QList<QMdiSubWindow*> CMainFrame::arrangedWindows() const
{
    // Hidden, minimised and disabled windows keep their place.
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : m_workspace->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->isVisible() && !sub->isMinimized() && sub->isEnabled())
            windows.append(sub);
    }
    return windows;
}

void CMainFrame::cascade()
{
    // Each window one title bar lower and further right than the one before, all of the same
    // size, so that the last one still ends inside the workspace.
    const QList<QMdiSubWindow*> windows = arrangedWindows();
    if (windows.isEmpty())
        return;
    const QRect area = m_workspace->viewport()->rect();
    const int step =
        std::max(16, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.first()) + 4);
    const int n = static_cast<int>(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* sub = windows[i];
        if (sub->isMaximized())
            sub->showNormal();
        const QSize size = QSize(area.width() - step * (n - 1), area.height() - step * (n - 1))
                               .expandedTo(sub->minimumSize())
                               .expandedTo(QSize(area.width() * 2 / 3, area.height() * 2 / 3))
                               .boundedTo(area.size());
        const QPoint corner(std::min(i * step, std::max(0, area.width() - size.width())),
                            std::min(i * step, std::max(0, area.height() - size.height())));
        sub->setGeometry(QRect(corner, size));
        sub->raise();
    }
    m_workspace->setActiveSubWindow(windows.last());
}

void CMainFrame::tile(bool sideBySide)
{
    const QList<QMdiSubWindow*> windows = arrangedWindows();
    const int n = static_cast<int>(windows.size());
    if (n == 0)
        return;
    // Side by side: columns, each column split into rows when there are more than three
    // windows (the later columns take the extra rows). One above another is the transpose.
    const int lines = n <= 3 ? n : static_cast<int>(std::ceil(std::sqrt(double(n))));
    const int base = n / lines;
    const int extra = n % lines;
    const QRect area = m_workspace->viewport()->rect();
    int index = 0;
    for (int line = 0; line < lines; ++line) {
        const int cells = base + (line >= lines - extra ? 1 : 0);
        for (int cell = 0; cell < cells && index < n; ++cell, ++index) {
            QRect r;
            if (sideBySide) {
                const int x0 = area.width() * line / lines;
                const int x1 = area.width() * (line + 1) / lines;
                const int y0 = area.height() * cell / cells;
                const int y1 = area.height() * (cell + 1) / cells;
                r = QRect(x0, y0, x1 - x0, y1 - y0);
            } else {
                const int y0 = area.height() * line / lines;
                const int y1 = area.height() * (line + 1) / lines;
                const int x0 = area.width() * cell / cells;
                const int x1 = area.width() * (cell + 1) / cells;
                r = QRect(x0, y0, x1 - x0, y1 - y0);
            }
            QMdiSubWindow* sub = windows[index];
            if (sub->isMaximized())
                sub->showNormal();
            sub->setGeometry(r);
        }
    }
}

void CMainFrame::arrangeIcons()
{
    // Minimised windows in a row along the bottom of the workspace.
    const QRect area = m_workspace->viewport()->rect();
    int x = 0;
    for (QMdiSubWindow* sub : m_workspace->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isMinimized())
            continue;
        const QSize size = sub->size();
        if (x + size.width() > area.width())
            x = 0;
        sub->move(x, area.height() - size.height());
        x += size.width();
    }
}

// ---- plot commands ------------------------------------------------------------------------------

void CMainFrame::plotCommand(int command)
{
    if (auto* frame = qobject_cast<CChildFrame*>(m_workspace->activeSubWindow()))
        plot::PlotCommandTable::designer().run(*frame->view()->plot(), command);
}

void CMainFrame::toggleInteraction(bool readout)
{
    // The view kinds in template order; the visit stops at the first kind with no open view.
    for (const ViewKindInfo& info : kViewKinds) {
        CResponseView* v = view(info.kind);
        if (!v)
            break;
        plot::PlotCommandTable::designer().run(*v->plot(), readout ? kTracking : kAreaSelection);
    }
    updateCommandStates();
}

// ---- looks ------------------------------------------------------------------------------------

void CMainFrame::setLook(int look)
{
    m_look = DesignerLook::normalized(look);
    DesignerLook::apply(m_look);
    m_workspace->setBackground(DesignerLook::workspaceBrush(m_look));
    m_settings->setApplicationLook(m_look);
    if (QAction* act = action(m_look))
        act->setChecked(true);
    update();
}

// ---- files ------------------------------------------------------------------------------------

QString CMainFrame::lastFolder() const
{
    const QString folder = m_settings->value(QStringLiteral("LastFolder")).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::currentPath();
}

void CMainFrame::onOpen()
{
    QFileDialog dlg(this, QStringLiteral("选择文件"), lastFolder(), QStringLiteral("filter Files (*.fdd)"));
    dlg.setObjectName(QStringLiteral("dlgFileOpen"));
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    openFilterFile(dlg.selectedFiles().first());
}

bool CMainFrame::openFilterFile(const QString& path)
{
    // The whole file is read (without blocking: a pipe or a device is refused at once) and
    // checked into a new object; only a file read in full replaces the filter of its kind.
    std::string error;
    std::unique_ptr<dsp::CBasicFilter> loaded =
        dsp::CBasicFilter::LoadFile(QFile::encodeName(path).toStdString(), error);
    if (!loaded) {
        message(error.empty() ? QString::fromUtf8(dsp::CBasicFilter::kFileFormatError)
                              : QString::fromStdString(error));
        return false;
    }
    if (auto* f = dynamic_cast<dsp::CFirFilter*>(loaded.get())) {
        loaded.release();
        m_fir.reset(f);
        m_current = Current::Fir;
    } else if (auto* i = dynamic_cast<dsp::CIirFilter*>(loaded.get())) {
        loaded.release();
        m_iir.reset(i);
        m_current = Current::Iir;
    } else {
        message(QString::fromUtf8(dsp::CBasicFilter::kFileFormatError));
        return false;
    }
    m_unsaved = false;
    m_settings->setValue(QStringLiteral("LastFolder"), QFileInfo(path).absolutePath());
    addRecentFile(QFileInfo(path).absoluteFilePath());
    openAllViews();
    refreshParameterText();
    updateMenus();
    updateCommandStates();
    statusBar()->showMessage(QStringLiteral("已打开 %1").arg(QDir::toNativeSeparators(path)), 4000);
    return true;
}

void CMainFrame::onSave()
{
    if (m_current != Current::Fir && m_current != Current::Iir) {
        message(QStringLiteral("请先设计滤波器！"));
        return;
    }
    const dsp::CBasicFilter& filter = *currentFilter();
    const QString folder = lastFolder();
    const QString hint = QDir(folder).filePath(QStringLiteral("x.fdd"));
    const QString suggested =
        QString::fromStdString(filter.DefaultFileName(QFile::encodeName(hint).toStdString()));
    CFileSaveDlg dlg(folder, suggested, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const QString path = dlg.chosenPath();
    const QString suffix = QFileInfo(path).suffix();
    if (suffix == QLatin1String("fdd")) {
        saveFilterFile(path);
    } else if (suffix == QLatin1String("txt")) {
        exportCoefficientText(path, dlg.fieldWidth(), dlg.precision(), dlg.formatIndex() == 0 ? 'f' : 'e',
                              dlg.multiplier());
    } else if (suffix == QLatin1String("bmp") || suffix == QLatin1String("png")) {
        saveViewPictures(path, dlg.saveAllImages());
    } else {
        message(QStringLiteral("该版本不支持保存txt和bmp格式文件！"));
    }
}

bool CMainFrame::exportCoefficientText(const QString& path, int width, int precision, char format,
                                       int multiplier)
{
    const dsp::CBasicFilter* filter = currentFilter();
    if (!filter || m_current == Current::Analog) {
        message(QStringLiteral("请先设计滤波器！"));
        return false;
    }
    // The coefficient text goes to a file of its own: nothing is handed over to the instrument.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!filter->ExportText(QFile::encodeName(absolute).toStdString(), width, precision, format,
                            multiplier)) {
        message(QStringLiteral("无法保存文件 %1！").arg(QDir::toNativeSeparators(absolute)));
        return false;
    }
    m_settings->setValue(QStringLiteral("LastFolder"), QFileInfo(absolute).absolutePath());
    statusBar()->showMessage(QStringLiteral("已导出系数 %1").arg(QDir::toNativeSeparators(absolute)), 5000);
    return true;
}

bool CMainFrame::saveViewPictures(const QString& path, bool allViews)
{
    // The active view, or every open view with its name added to the file name; the picture's
    // format follows the extension (bmp or png), its size is the plot's.
    std::vector<std::pair<CResponseView*, QString>> targets;
    const QFileInfo info(path);
    if (allViews) {
        for (const ViewKindInfo& kind : kViewKinds)
            if (CResponseView* v = view(kind.kind))
                targets.emplace_back(v, info.dir().filePath(info.completeBaseName() + QLatin1Char('_') +
                                                            QString::fromUtf8(kind.menuText) +
                                                            QLatin1Char('.') + info.suffix()));
    } else if (auto* frame = qobject_cast<CChildFrame*>(m_workspace->activeSubWindow())) {
        targets.emplace_back(frame->view(), info.absoluteFilePath());
    }
    if (targets.empty()) {
        message(QStringLiteral("没有可以保存的图！"));
        return false;
    }
    const QByteArray format = info.suffix() == QLatin1String("png") ? "PNG" : "BMP";
    for (const auto& [v, file] : targets) {
        // Written beside the target and renamed into place: a failed write leaves no half picture.
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || !v->plot()->grab().save(&out, format.constData()) ||
            !out.commit()) {
            message(QStringLiteral("无法保存文件 %1！").arg(QDir::toNativeSeparators(file)));
            return false;
        }
    }
    statusBar()->showMessage(
        QStringLiteral("已保存图 %1").arg(QDir::toNativeSeparators(targets.front().second)), 5000);
    return true;
}

bool CMainFrame::saveFilterFile(const QString& path)
{
    dsp::CBasicFilter* filter = m_current == Current::Fir   ? static_cast<dsp::CBasicFilter*>(m_fir.get())
                                : m_current == Current::Iir ? static_cast<dsp::CBasicFilter*>(m_iir.get())
                                                            : nullptr;
    if (!filter) {
        message(QStringLiteral("请先设计滤波器！"));
        return false;
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // A file that cannot be written is reported and nothing is handed over.
    if (!filter->WriteFile(QFile::encodeName(absolute).toStdString())) {
        const QString reason = QString::fromStdString(filter->errorText());
        message(QStringLiteral("无法保存文件 %1！%2").arg(QDir::toNativeSeparators(absolute), reason));
        return false;
    }
    m_unsaved = false;
    m_settings->setValue(QStringLiteral("LastFolder"), QFileInfo(absolute).absolutePath());
    addRecentFile(absolute);
    // With an instrument running, it loads the file; without one nothing more happens.
    const auto handed = platform::HandoverPublisher(m_ipcSuffix).publish(absolute);
    statusBar()->showMessage(
        handed == platform::HandoverPublisher::Result::Delivered
            ? QStringLiteral("已保存 %1，已通知示波器").arg(QDir::toNativeSeparators(absolute))
            : QStringLiteral("已保存 %1").arg(QDir::toNativeSeparators(absolute)),
        5000);
    return true;
}

void CMainFrame::addRecentFile(const QString& path)
{
    m_settings->addRecentFile(path);
    updateRecentFileActions();
}

void CMainFrame::openRecentFile(int index)
{
    const QStringList files = m_settings->recentFiles();
    if (index < files.size())
        openFilterFile(files[index]);
}

void CMainFrame::updateRecentFileActions()
{
    const QStringList files = m_settings->recentFiles();
    for (int i = 0; i < m_recentActions.size(); ++i) {
        QAction* act = m_recentActions[i];
        if (i < files.size()) {
            act->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(files[i])));
            act->setVisible(true);
        } else {
            act->setVisible(false);
        }
    }
    m_recentSeparator->setVisible(!files.isEmpty());
}

void CMainFrame::onAbout()
{
    CAboutDlg dlg(this);
    dlg.exec();
}

// ---- state ------------------------------------------------------------------------------------

void CMainFrame::updateMenus()
{
    const bool views = m_openViews != 0;
    m_saveMenuItem->setVisible(views);
    m_graphMenu->menuAction()->setVisible(views);
    action(kFloatingPane)->setVisible(views);
    m_toolsMenu->menuAction()->setVisible(views);
    m_windowMenu->menuAction()->setVisible(views);
}

void CMainFrame::updateCommandStates()
{
    action(kFirDesign)->setChecked(m_current == Current::Fir);
    action(kIirDesign)->setChecked(m_current == Current::Iir);
    action(kAnalogDesign)->setChecked(m_current == Current::Analog);
    action(kSave)->setEnabled(m_current == Current::Fir || m_current == Current::Iir);
    m_saveMenuItem->setEnabled(action(kSave)->isEnabled());
    action(kExport)->setEnabled(m_current != Current::None);
    action(kQuantised)->setEnabled(m_current == Current::Fir || m_current == Current::Iir);
    // The views show the current filter: without one they would open empty plots.
    for (const ViewKindInfo& info : kViewKinds) {
        action(info.command)->setEnabled(m_current != Current::None);
        action(info.command)->setChecked((m_openViews & info.openBit) != 0);
    }
    const bool anyView = m_openViews != 0;
    forEachPlotCommand([this, anyView](const PlotCommand& c) { action(c.command)->setEnabled(anyView); });
    for (int command : {kCascade, kTileOneAboveAnother, kTileSideBySide, kArrangeIcons})
        action(command)->setEnabled(anyView);
    auto* frame = qobject_cast<CChildFrame*>(m_workspace->activeSubWindow());
    action(kTracking)->setEnabled(anyView);
    action(kAreaSelection)->setEnabled(anyView);
    for (int command : {kTracking, kAreaSelection})
        action(command)->setChecked(
            frame && plot::PlotCommandTable::designer().isChecked(*frame->view()->plot(), command));
    action(kFloatingPane)->setChecked(m_infoBar && m_infoBar->isVisible());

    static const char* const kKinds[] = {"", "FIR 滤波器", "IIR 滤波器", "模拟滤波器"};
    m_filterIndicator->setText(m_current == Current::None
                                   ? QStringLiteral("未设计滤波器")
                                   : QString::fromUtf8(kKinds[static_cast<int>(m_current)]));
}

void CMainFrame::updateTitle()
{
    QMdiSubWindow* active = m_workspace->activeSubWindow();
    setWindowTitle(active ? QStringLiteral("Sorvane - [%1]").arg(active->windowTitle())
                          : QStringLiteral("Sorvane"));
}

void CMainFrame::message(const QString& text)
{
    QMessageBox::warning(this, QStringLiteral("Sorvane"), text, QMessageBox::Ok);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_unsaved && m_confirmDiscard) {
        const auto answer = QMessageBox::question(
            this, QStringLiteral("Sorvane"), QStringLiteral("当前设计的滤波器还没有保存，是否放弃它并退出？"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            event->ignore();
            return;
        }
    }
    m_infoBar->hide();
    m_workspace->closeAllSubWindows();
    event->accept();
}

} // namespace designer
