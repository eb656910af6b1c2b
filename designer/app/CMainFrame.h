#pragma once

#include "designer/app/CommandBars.h"
#include "designer/app/DesignModel.h"
#include "designer/app/ViewKind.h"
#include "designer/app/ViewWorkspace.h"
#include "dsp/filters/CoefficientExport.h"

#include <QMainWindow>

#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

namespace dsp {
class CAlgFilter;
class CBasicFilter;
class CFirFilter;
class CIirFilter;
} // namespace dsp
namespace platform {
class AppSettings;
}

namespace designer {

class CChildFrame;
class CInfoBar;
class CResponseView;

// The designer's main window. It owns and wires its parts: the design (DesignModel: the three
// filters, the current one, its files and the hand-over to a running instrument), the commands
// with the menu bar and the five tool bars (CommandBars) and the workspace of the seven response
// views (ViewWorkspace). It carries the commands out: it runs the design, file and export dialogs,
// shows what the model's operations report, keeps the parameter pane, the status bar, the look
// and the window title, and asks before an unsaved design is thrown away.
//
// Commands are actions found by their command numbers (action(32774)).
class CMainFrame : public QMainWindow
{
    Q_OBJECT

public:
    using Current = DesignModel::Current;

    // ipcSuffix: appended to the hand-over names (--ipc-suffix).
    explicit CMainFrame(const QString& ipcSuffix = QString(), QWidget* parent = nullptr);
    ~CMainFrame() override;

    DesignModel& model() const { return *m_model; }
    ViewWorkspace& views() const { return *m_views; }
    CommandBars& commands() const { return *m_commands; }

    QAction* action(int command) const { return m_commands->action(command); }
    // A top-level menu by its text, e.g. "工具(&T)".
    QMenu* menu(const QString& title) const { return m_commands->menu(title); }
    QToolBar* toolBar(int resource) const { return m_commands->toolBar(resource); } // 128, 322, 331, 336, 337

    Current current() const { return m_model->current(); }
    const dsp::CBasicFilter* currentFilter() const { return m_model->currentFilter(); }
    const dsp::CFirFilter& firFilter() const { return m_model->firFilter(); }
    const dsp::CIirFilter& iirFilter() const { return m_model->iirFilter(); }
    const dsp::CAlgFilter& analogFilter() const { return m_model->analogFilter(); }

    unsigned openViews() const { return m_views->openViews(); }
    CResponseView* view(ViewKind kind) const { return m_views->view(kind); }
    CChildFrame* childFrame(ViewKind kind) const { return m_views->childFrame(kind); }
    QMdiArea* workspace() const { return m_views->area(); }
    CInfoBar* infoBar() const { return m_infoBar; }
    QString parameterText() const { return m_model->parameterText(); }
    bool hasUnsavedDesign() const { return m_model->hasUnsavedDesign(); }

    // Opens a filter file as the open command does after its dialog; false (with its message
    // shown) when the file is refused.
    bool openFilterFile(const QString& path);
    // Saves the current filter to path and hands it over, as the save command does after its
    // dialog and its checks; false (with its message shown) when the file cannot be written.
    bool saveFilterFile(const QString& path);
    // The save dialog's other two types: the coefficient text of the current FIR or IIR filter
    // (ExportText, GBK), and a picture (bmp or png by the extension) of the active view or of
    // every open view. Neither hands anything over; false (with its message shown) on failure.
    bool exportCoefficientText(const QString& path, int width, int precision, char format, int multiplier);
    bool saveViewPictures(const QString& path, bool allViews);
    // The coefficient export of "导出系数..." after its dialogs; false (with its message shown) on
    // failure. The C names come from the file's title.
    bool exportCoefficients(const QString& path, dsp::CoefficientExport::Format format,
                            dsp::CoefficientExport::NumberType type);
    // The number type whose response the dB view overlays (Double: none).
    dsp::CoefficientExport::NumberType quantisedOverlay() const { return m_views->quantisedOverlay(); }

    // Quitting with an unsaved design asks first; screenshot runs and tests switch it off.
    void setConfirmDiscard(bool on) { m_confirmDiscard = on; }
    // Waits (processing events) until the pole-zero roots are shown; false on timeout.
    bool waitForBackgroundWork(int timeoutMs) { return m_views->waitForBackgroundWork(timeoutMs); }

    // The arrangements of the window menu.
    void tileSideBySide() { m_views->tileSideBySide(); }
    void tileOneAboveAnother() { m_views->tileOneAboveAnother(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createStatusBar();
    void createInfoBar();

    void onCommand(int command);
    void designFir();
    void designIir();
    void designAnalog();
    // A new current filter (designed or opened): every view shows it, the parameter pane describes it.
    void showNewFilter();
    void openView(ViewKind kind);
    void onViewClosed();
    void toggleParameterPane();
    void toggleInteraction(int command);
    void setLook(int look);

    void onOpen();
    void onSave();
    void onExport();
    void applyQuantisedOverlay(std::optional<dsp::CoefficientExport::NumberType> chosen = std::nullopt);
    void onAbout();
    void openRecentFile(int index);

    void updateMenus();
    void updateCommandStates();
    void updateTitle();
    void message(const QString& text);

    std::unique_ptr<platform::AppSettings> m_settings;
    std::unique_ptr<DesignModel> m_model;
    std::unique_ptr<ViewWorkspace> m_views;
    std::unique_ptr<CommandBars> m_commands;

    bool m_confirmDiscard = true;
    int m_look = 217;
    CInfoBar* m_infoBar = nullptr;
    QLabel* m_filterIndicator = nullptr;
};

} // namespace designer
