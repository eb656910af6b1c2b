#pragma once

#include "dsp/filters/CoefficientExport.h"

#include <optional>

#include "designer/app/ViewKind.h"
#include "plot/PlotBase.h"

#include <QHash>
#include <QMainWindow>

#include <memory>

class QAction;
class QActionGroup;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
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

// The designer's main window. It holds the three filters (FIR, IIR, analog) and which of them is
// current, runs the design dialogs, opens and arranges the seven response views in child windows
// of its workspace, routes the plot commands to them, shows the parameter pane and carries out
// the file commands, handing every saved filter to a running instrument.
//
// Commands are actions found by their command numbers (action(32774)).
class CMainFrame : public QMainWindow
{
    Q_OBJECT

public:
    enum class Current { None, Fir, Iir, Analog };

    // ipcSuffix: appended to the hand-over names (--ipc-suffix).
    explicit CMainFrame(const QString& ipcSuffix = QString(), QWidget* parent = nullptr);
    ~CMainFrame() override;

    QAction* action(int command) const;
    QMenu* menu(const QString& title) const; // top-level menu by its text, e.g. "工具(&T)"
    QToolBar* toolBar(int resource) const;   // 128, 322, 331, 336, 337

    Current current() const { return m_current; }
    const dsp::CBasicFilter* currentFilter() const;
    const dsp::CFirFilter& firFilter() const { return *m_fir; }
    const dsp::CIirFilter& iirFilter() const { return *m_iir; }
    const dsp::CAlgFilter& analogFilter() const { return *m_alg; }

    unsigned openViews() const { return m_openViews; }
    CResponseView* view(ViewKind kind) const;
    CChildFrame* childFrame(ViewKind kind) const;
    QMdiArea* workspace() const { return m_workspace; }
    CInfoBar* infoBar() const { return m_infoBar; }
    QString parameterText() const { return m_parameterText; }
    bool hasUnsavedDesign() const { return m_unsaved; }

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
    dsp::CoefficientExport::NumberType quantisedOverlay() const { return m_overlay; }

    // Quitting with an unsaved design asks first; screenshot runs and tests switch it off.
    void setConfirmDiscard(bool on) { m_confirmDiscard = on; }
    // Waits (processing events) until the pole-zero roots are shown; false on timeout.
    bool waitForBackgroundWork(int timeoutMs);

    // The arrangements of the window menu.
    void tileSideBySide();
    void tileOneAboveAnother();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* addCommand(int command, const QString& text, const QString& icon = QString());
    void createActions();
    void createMenus();
    void createToolBars();
    void createStatusBar();
    void createInfoBar();

    void designFir();
    void designIir();
    void designAnalog();
    void onDesigned(Current which);
    void openAllViews();
    void openView(ViewKind kind);
    CChildFrame* createView(ViewKind kind);
    void drawView(CResponseView* view);
    void drawAllViews();
    void viewClosed(ViewKind kind);
    void refreshParameterText();

    // Runs a zoom or move operation in the active view's plot.
    void plotCommand(int command);
    void toggleInteraction(bool readout);
    void setLook(int look);
    void arrangeIcons();
    void tile(bool sideBySide);
    void cascade();
    QList<QMdiSubWindow*> arrangedWindows() const;

    void onOpen();
    void onSave();
    void onExport();
    void applyQuantisedOverlay(std::optional<dsp::CoefficientExport::NumberType> chosen = std::nullopt);
    void onAbout();
    void openRecentFile(int index);
    void addRecentFile(const QString& path);
    void updateRecentFileActions();
    QString lastFolder() const;

    void updateMenus();
    void updateCommandStates();
    void updateTitle();
    void message(const QString& text);

    std::unique_ptr<platform::AppSettings> m_settings;
    QString m_ipcSuffix;

    std::unique_ptr<dsp::CFirFilter> m_fir;
    std::unique_ptr<dsp::CIirFilter> m_iir;
    std::unique_ptr<dsp::CAlgFilter> m_alg;
    Current m_current = Current::None;
    unsigned m_openViews = 0;
    QString m_parameterText;
    bool m_unsaved = false;
    dsp::CoefficientExport::NumberType m_overlay = dsp::CoefficientExport::NumberType::Double;
    bool m_confirmDiscard = true;
    int m_look = 217;

    QMdiArea* m_workspace = nullptr;
    CInfoBar* m_infoBar = nullptr;
    QLabel* m_filterIndicator = nullptr;
    QHash<int, QAction*> m_actions;
    QHash<int, QToolBar*> m_toolBars;
    QList<QAction*> m_recentActions;
    QAction* m_recentSeparator = nullptr;
    QAction* m_saveMenuItem = nullptr;
    QActionGroup* m_lookGroup = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_graphMenu = nullptr;
    QMenu* m_filterMenu = nullptr;
    QMenu* m_toolsMenu = nullptr;
    QMenu* m_windowMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
};

} // namespace designer
