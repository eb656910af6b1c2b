/*
 * Builds the main window from four owned parts (settings, design model, view workspace and command
 * bars) and wires their signals to the frame's handlers. onCommand sends each command number to
 * plot commands, look changes, view opening, or a file, export, design or window action. Each
 * design dialog edits a clone of the model's filter, and only a filter returned from an accepted
 * dialog becomes the new design. Every action ends by refreshing the derived state (menus, command
 * states, status indicator, title) from the model and the workspace. The destructor cuts the
 * children's connections so nothing reaches parts that are being destroyed.
 */
#include "designer/app/CMainFrame.h"

#include "designer/app/CommandIds.h"

#include "designer/app/CAboutDlg.h"
#include "designer/app/CChildFrame.h"
#include "designer/app/CExportDlg.h"
#include "designer/app/CFileSaveDlg.h"
#include "designer/app/CFirDesignDlg.h"
#include "designer/app/CIirDesignDlg.h"
#include "designer/app/CInfoBar.h"
#include "designer/app/DesignerLook.h"
#include "dsp/filters/CAlgFilter.h"
#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"
#include "platform/core/AppSettings.h"
#include "platform/core/GuideWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>

namespace designer {

namespace {

// Clone returns a CBasicFilter. The static_cast relies on a T's clone being a T, because each
// dialog constructor takes its concrete filter type.
template <typename T> std::unique_ptr<T> cloneAs(const T& filter)
{
    std::unique_ptr<dsp::CBasicFilter> copy = filter.Clone();
    return std::unique_ptr<T>(static_cast<T*>(copy.release()));
}

// Runs a design dialog on a copy of `filter`; only a design that succeeded comes back, so a
// cancelled dialog changes nothing.
template <typename Dialog, typename Filter>
std::unique_ptr<Filter> runDesignDialog(QWidget* parent, const Filter& filter,
                                        std::unique_ptr<Filter> (Dialog::*take)())
{
    // The clone's type picks the dialog constructor: a CAlgFilter clone selects CIirDesignDlg's
    // analogue constructor, and a CIirFilter clone selects the IIR one.
    Dialog dlg(cloneAs(filter), parent);
    if (dlg.exec() != QDialog::Accepted)
        return nullptr;
    // The member pointer names the take method that matches the filter the dialog was built with.
    return (dlg.*take)();
}

} // namespace

// The initializer list can build m_model from *m_settings only because m_settings is declared
// first, and members are built in declaration order.
CMainFrame::CMainFrame(const QString& ipcSuffix, QWidget* parent)
    : QMainWindow(parent), m_settings(std::make_unique<platform::AppSettings>(QStringLiteral("Sorvane"))),
      m_model(std::make_unique<DesignModel>(*m_settings, ipcSuffix))
{
    setObjectName(QStringLiteral("CMainFrame"));
    setWindowIcon(QIcon(QStringLiteral(":/designer/sorvane.png")));
    // The workspace needs the frame and the model, so it is created in the body after both exist.
    m_views = std::make_unique<ViewWorkspace>(*this, *m_model);
    connect(m_views.get(), &ViewWorkspace::activeViewChanged, this, [this] {
        updateCommandStates();
        updateTitle();
    });
    connect(m_views.get(), &ViewWorkspace::viewClosed, this, &CMainFrame::onViewClosed);
    connect(m_views.get(), &ViewWorkspace::interactionChanged, this, &CMainFrame::updateCommandStates);

    m_commands = std::make_unique<CommandBars>(*this);
    connect(m_commands.get(), &CommandBars::commandTriggered, this, &CMainFrame::onCommand);
    connect(m_commands.get(), &CommandBars::recentFileChosen, this, &CMainFrame::openRecentFile);
    connect(m_commands.get(), &CommandBars::windowListRequested, m_views.get(),
            &ViewWorkspace::fillWindowList);
    // Menus and tool bars come before the status bar and the pane. The updateCommandStates call at
    // the end needs the actions, and it dereferences m_filterIndicator without a check.
    m_commands->createMenus();
    m_commands->createToolBars();
    createStatusBar();
    createInfoBar();
    connect(m_model.get(), &DesignModel::recentFilesChanged, this,
            [this] { m_commands->updateRecentFiles(m_model->recentFiles()); });

    // setLook touches m_views, m_commands and m_settings, so it must run after all three exist.
    setLook(m_settings->applicationLook());
    m_commands->updateRecentFiles(m_model->recentFiles());
    updateMenus();
    updateCommandStates();
    updateTitle();
    resize(1280, 800);
}

CMainFrame::~CMainFrame()
{
    // Views go before the filters they were drawn from.
    m_views->closeAll();
    // The parts go before the window's own children (workspace, pane, actions): nothing those
    // report while they are taken down may reach the frame or a part any more.
    const QObject* receivers[] = {this, m_model.get(), m_views.get(), m_commands.get()};
    // findChildren searches recursively by default, so grandchildren such as the workspace's
    // subwindows and widgets are disconnected too. The list is taken once, before anything is torn
    // down.
    const auto children = findChildren<QObject*>();
    for (QObject* child : children) {
        for (const QObject* receiver : receivers)
            QObject::disconnect(child, nullptr, receiver, nullptr);
    }
}

void CMainFrame::createStatusBar()
{
    // This label is the permanent status-bar field that updateCommandStates rewrites with the
    // current filter's kind.
    m_filterIndicator = new QLabel(this);
    m_filterIndicator->setObjectName(QStringLiteral("filterIndicator"));
    m_filterIndicator->setMinimumWidth(140);
    statusBar()->addPermanentWidget(m_filterIndicator);
    statusBar()->showMessage(QStringLiteral("就绪"));
}

void CMainFrame::createInfoBar()
{
    m_infoBar = new CInfoBar(this);
    // The object name is "pane" followed by the command number, in the same number-based naming
    // the controls use.
    m_infoBar->setObjectName(QStringLiteral("pane%1").arg(cmd::FloatingPane));
    // Floated at the screen rectangle (300, 200)-(500, 400), shown from the start.
    m_infoBar->setGeometry(300, 200, 200, 200);
    // Any show or hide, including one from the pane's own close button, refreshes the pane
    // command's checked state.
    connect(m_infoBar, &CInfoBar::visibilityChanged, this, [this] { updateCommandStates(); });
}

// ---- commands ---------------------------------------------------------------------------------

void CMainFrame::onCommand(int command)
{
    // Dispatch order matters. Plot commands and the look range are claimed first, then the
    // view-opening commands from kViewKinds; the switch sees only what is left, and unknown
    // numbers fall to default and do nothing.
    if (CommandBars::isZoomOrMoveCommand(command)) {
        m_views->runPlotCommand(command);
        return;
    }
    if (command >= DesignerLook::kFirst && command <= DesignerLook::kLast) {
        setLook(command);
        return;
    }
    for (const ViewKindInfo& info : kViewKinds) {
        if (info.command == command) {
            openView(info.kind);
            return;
        }
    }
    switch (command) {
    case cmd::Open:
        onOpen();
        break;
    case cmd::Save:
        onSave();
        break;
    case cmd::ExportCoefficients:
        onExport();
        break;
    case cmd::QuantisedResponse:
        applyQuantisedOverlay();
        break;
    case cmd::Exit:
        close();
        break;
    case cmd::Guide:
        platform::GuideWindow::open(this, QStringLiteral("Sorvane 使用说明"), QStringLiteral("sorvane.md"));
        break;
    case cmd::About:
        onAbout();
        break;
    case cmd::FirDesign:
        designFir();
        break;
    case cmd::IirDesign:
        designIir();
        break;
    case cmd::AnalogDesign:
        designAnalog();
        break;
    case cmd::Cascade:
        m_views->cascade();
        break;
    case cmd::TileOneAboveAnother:
        m_views->tileOneAboveAnother();
        break;
    case cmd::TileSideBySide:
        m_views->tileSideBySide();
        break;
    case cmd::ArrangeIcons:
        m_views->arrangeIcons();
        break;
    case cmd::FloatingPane:
        toggleParameterPane();
        break;
    case cmd::Tracking:
    case cmd::AreaSelection:
        toggleInteraction(command);
        break;
    case cmd::StatusBarToggle:
        // The status bar follows the action's checked state instead of flipping its own
        // visibility, so the two cannot drift apart.
        statusBar()->setVisible(action(cmd::StatusBarToggle)->isChecked());
        break;
    default:
        break;
    }
}

// ---- designs ----------------------------------------------------------------------------------

void CMainFrame::designFir()
{
    // A null result means the dialog was cancelled. Then the model keeps its filter and only the
    // command states are refreshed.
    if (auto filter = runDesignDialog(this, m_model->firFilter(), &CFirDesignDlg::takeFilter)) {
        m_model->setDesign(std::move(filter));
        showNewFilter();
        statusBar()->showMessage(QStringLiteral("设计完成"), 4000);
    }
    updateCommandStates();
}

void CMainFrame::designIir()
{
    // Same flow as designFir; the IIR clone selects the IIR dialog, and takeIirFilter hands back
    // the designed filter.
    if (auto filter = runDesignDialog(this, m_model->iirFilter(), &CIirDesignDlg::takeIirFilter)) {
        m_model->setDesign(std::move(filter));
        showNewFilter();
        statusBar()->showMessage(QStringLiteral("设计完成"), 4000);
    }
    updateCommandStates();
}

void CMainFrame::designAnalog()
{
    // Same flow again; the analogue clone makes the dialog run without the transform method and
    // the sample rate.
    if (auto filter = runDesignDialog(this, m_model->analogFilter(), &CIirDesignDlg::takeAnalogFilter)) {
        m_model->setDesign(std::move(filter));
        showNewFilter();
        statusBar()->showMessage(QStringLiteral("设计完成"), 4000);
    }
    updateCommandStates();
}

void CMainFrame::showNewFilter()
{
    // Views are opened first, so the later updateMenus call already sees open views and shows the
    // view menus.
    m_views->openAllViews();
    m_infoBar->setParameterText(m_model->parameterText());
    updateMenus();
    updateCommandStates();
}

// ---- views ------------------------------------------------------------------------------------

void CMainFrame::openView(ViewKind kind)
{
    // The menus change only when a view was actually opened. The command states are refreshed
    // either way.
    if (m_views->openView(kind))
        updateMenus();
    updateCommandStates();
}

void CMainFrame::onViewClosed()
{
    updateMenus();
    updateCommandStates();
    updateTitle();
}

void CMainFrame::toggleParameterPane()
{
    // Hiding or showing goes through CInfoBar's events, which emit visibilityChanged as well.
    m_infoBar->setVisible(!m_infoBar->isVisible());
    updateCommandStates();
}

void CMainFrame::toggleInteraction(int command)
{
    m_views->toggleInteraction(command);
    updateCommandStates();
}

void CMainFrame::applyQuantisedOverlay(std::optional<dsp::CoefficientExport::NumberType> chosen)
{
    // The export dialog's fixed-point type while it is open, else the "量化" switch.
    using NumberType = dsp::CoefficientExport::NumberType;
    // An explicit choice wins. Otherwise a checked "量化" switch overlays Q15, and an unchecked one
    // gives Double, which means no overlay.
    m_views->setQuantisedOverlay(
        chosen ? *chosen
               : (action(cmd::QuantisedResponse)->isChecked() ? NumberType::Q15 : NumberType::Double));
}

// ---- looks ------------------------------------------------------------------------------------

void CMainFrame::setLook(int look)
{
    // The value is normalised once, so the applied look, the stored setting and the checked menu
    // item all agree.
    m_look = DesignerLook::normalized(look);
    DesignerLook::apply(m_look);
    m_views->setBackground(DesignerLook::workspaceBrush(m_look));
    m_settings->setApplicationLook(m_look);
    m_commands->checkLook(m_look);
    update();
}

// ---- files ------------------------------------------------------------------------------------

void CMainFrame::onOpen()
{
    QFileDialog dlg(this, QStringLiteral("选择文件"), m_model->lastFolder(),
                    QStringLiteral("filter Files (*.fdd)"));
    dlg.setObjectName(QStringLiteral("dlgFileOpen"));
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    // Cancelling or an empty selection leaves the current design as it is.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    openFilterFile(dlg.selectedFiles().first());
}

bool CMainFrame::openFilterFile(const QString& path)
{
    // On failure the model's error text is shown, and the views and pane keep the previous filter.
    const DesignModel::FileResult result = m_model->openFile(path);
    if (!result.ok) {
        message(result.error);
        return false;
    }
    showNewFilter();
    statusBar()->showMessage(QStringLiteral("已打开 %1").arg(QDir::toNativeSeparators(path)), 4000);
    return true;
}

void CMainFrame::openRecentFile(int index)
{
    const QStringList files = m_model->recentFiles();
    // An index past the end of the freshly read list does nothing, for example index 5 when only
    // three files remain.
    if (index < files.size())
        openFilterFile(files[index]);
}

void CMainFrame::onSave()
{
    // Saving needs a design; the model's canSave decides whether one exists.
    if (!m_model->canSave()) {
        message(QStringLiteral("请先设计滤波器！"));
        return;
    }
    const QString folder = m_model->lastFolder();
    CFileSaveDlg dlg(folder, m_model->suggestedFileName(folder), this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const QString path = dlg.chosenPath();
    const QString suffix = QFileInfo(path).suffix();
    // The chosen file's suffix picks the writer: "a.fdd" saves the filter file, "a.txt" exports
    // coefficient text, bmp, png or svg save pictures, and any other suffix only shows a message.
    if (suffix == QLatin1String("fdd")) {
        saveFilterFile(path);
    } else if (suffix == QLatin1String("txt")) {
        // Format index 0 gives fixed notation ('f'); any other index gives exponent notation
        // ('e').
        exportCoefficientText(path, dlg.fieldWidth(), dlg.precision(), dlg.formatIndex() == 0 ? 'f' : 'e',
                              dlg.multiplier());
    } else if (suffix == QLatin1String("bmp") || suffix == QLatin1String("png") ||
               suffix == QLatin1String("svg")) {
        saveViewPictures(path, dlg.saveAllImages());
    } else {
        message(QStringLiteral("该版本不支持保存txt和bmp格式文件！"));
    }
}

bool CMainFrame::saveFilterFile(const QString& path)
{
    const DesignModel::FileResult result = m_model->saveFile(path);
    if (!result.ok) {
        message(result.error);
        return false;
    }
    const QString shown = QDir::toNativeSeparators(result.path);
    // The status text says whether the saved file was also handed over to the instrument.
    statusBar()->showMessage(result.handedOver ? QStringLiteral("已保存 %1，已通知示波器").arg(shown)
                                               : QStringLiteral("已保存 %1").arg(shown),
                             5000);
    return true;
}

bool CMainFrame::exportCoefficientText(const QString& path, int width, int precision, char format,
                                       int multiplier)
{
    const DesignModel::FileResult result = m_model->exportText(path, width, precision, format, multiplier);
    if (!result.ok) {
        message(result.error);
        return false;
    }
    statusBar()->showMessage(QStringLiteral("已导出系数 %1").arg(QDir::toNativeSeparators(result.path)),
                             5000);
    return true;
}

bool CMainFrame::saveViewPictures(const QString& path, bool allViews)
{
    QString written;
    QString error;
    // savePictures fills written with the path it wrote, or error with the reason it failed.
    if (!m_views->savePictures(path, allViews, written, error)) {
        message(error);
        return false;
    }
    statusBar()->showMessage(QStringLiteral("已保存图 %1").arg(QDir::toNativeSeparators(written)), 5000);
    return true;
}

void CMainFrame::onExport()
{
    if (!m_model->currentFilter()) {
        message(QStringLiteral("请先设计滤波器！"));
        return;
    }
    CExportDlg dlg(*m_model->currentFilter(), this);
    // While the dialog is open, each quantisation change previews its overlay in the dB view.
    connect(&dlg, &CExportDlg::quantisationChanged, this,
            [this](dsp::CoefficientExport::NumberType type) { applyQuantisedOverlay(type); });
    const bool accepted = dlg.exec() == QDialog::Accepted;
    // This runs before the early return, so a cancelled dialog does not leave the preview behind;
    // the overlay falls back to the switch's state.
    applyQuantisedOverlay();
    if (!accepted)
        return;
    const QString folder = m_model->lastFolder();
    // The file dialog's filter, default suffix and suggested name all come from the format chosen
    // in the export dialog.
    QFileDialog files(this, QStringLiteral("导出系数"), folder, dlg.fileFilter());
    files.setObjectName(QStringLiteral("dlgExportFile"));
    files.setOption(QFileDialog::DontUseNativeDialog, true);
    files.setAcceptMode(QFileDialog::AcceptSave);
    files.setDefaultSuffix(dlg.extension());
    // The suggested base name, a dot and the export dialog's extension form the preselected file
    // name.
    files.selectFile(m_model->suggestedFileName(folder) + QLatin1Char('.') + dlg.extension());
    if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty())
        return;
    exportCoefficients(files.selectedFiles().first(), dlg.format(), dlg.numberType());
}

bool CMainFrame::exportCoefficients(const QString& path, dsp::CoefficientExport::Format format,
                                    dsp::CoefficientExport::NumberType type)
{
    const DesignModel::FileResult result = m_model->exportCoefficients(path, format, type);
    if (!result.ok) {
        message(result.error);
        return false;
    }
    statusBar()->showMessage(QStringLiteral("已导出系数 %1").arg(QDir::toNativeSeparators(result.path)),
                             5000);
    return true;
}

void CMainFrame::onAbout()
{
    CAboutDlg dlg(this);
    dlg.exec();
}

// ---- state ------------------------------------------------------------------------------------

void CMainFrame::updateMenus()
{
    // The view menus are shown only while at least one view is open.
    m_commands->showViewMenus(m_views->openViews() != 0);
}

void CMainFrame::updateCommandStates()
{
    CommandBars::States states;
    states.current = m_model->current();
    states.openViews = m_views->openViews();
    states.trackingOn = m_views->isInteractionOn(cmd::Tracking);
    states.selectionOn = m_views->isInteractionOn(cmd::AreaSelection);
    // m_infoBar is checked because this can be called before createInfoBar has built the pane.
    states.parameterPane = m_infoBar && m_infoBar->isVisible();
    m_commands->updateStates(states);

    // The table is indexed by Current's underlying value. Current::None is handled before the
    // lookup and never indexes it.
    static const char* const kKinds[] = {"", "FIR 滤波器", "IIR 滤波器", "模拟滤波器"};
    m_filterIndicator->setText(states.current == Current::None
                                   ? QStringLiteral("未设计滤波器")
                                   : QString::fromUtf8(kKinds[static_cast<int>(states.current)]));
}

void CMainFrame::updateTitle()
{
    QMdiSubWindow* active = m_views->area()->activeSubWindow();
    // The active subwindow's title is added in brackets; with no active view the title is just the
    // program name.
    setWindowTitle(active ? QStringLiteral("Sorvane - [%1]").arg(active->windowTitle())
                          : QStringLiteral("Sorvane"));
}

void CMainFrame::message(const QString& text)
{
    QMessageBox::warning(this, QStringLiteral("Sorvane"), text, QMessageBox::Ok);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The question is asked only when the design is unsaved and confirmation is on. The default
    // answer is No, so pressing Enter keeps the window open.
    if (m_model->hasUnsavedDesign() && m_confirmDiscard) {
        const auto answer = QMessageBox::question(
            this, QStringLiteral("Sorvane"), QStringLiteral("当前设计的滤波器还没有保存，是否放弃它并退出？"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            event->ignore();
            return;
        }
    }
    // The pane is a separate tool window, so it is hidden along with the views before the close is
    // accepted.
    m_infoBar->hide();
    m_views->closeAll();
    event->accept();
}

} // namespace designer
