#pragma once

#include "instrument/api/DocumentView.h"
#include "instrument/shell/ShellDocument.h"
#include "instrument/shell/ViewFactory.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QIcon;
class QMainWindow;
class QMenu;
class QTabWidget;
class QWidget;

namespace api {
class GeneratorLink;
class ShellFrame;
} // namespace api

namespace shell {

class CFilterView;

// The documents of the main window as tabs ("函数发生器", "数字存储示波器", "滤波器设计"): opening them
// with their views, which one is active, the window title that follows it, and the launcher tab, whose
// selection starts the designer instead of showing a view. The tab widget is the window's central
// widget; documents and views belong to the window.
class DocumentManager : public QObject
{
    Q_OBJECT
public:
    using ViewMaker =
        std::function<QWidget*(ShellDocument::Kind kind, api::ShellFrame& frame, QWidget* parent)>;

    // Puts the tab row into `window`; the views are made with `frame`. Both must outlive this.
    DocumentManager(QMainWindow& window, api::ShellFrame& frame);

    // Makes the views of the generator and oscilloscope documents; the default is ViewFactory.
    void setViewMaker(ViewMaker maker) { m_viewMaker = std::move(maker); }
    // What ViewFactory tells the views it makes (the command line's values).
    void setViewSettings(const ViewFactory::Settings& settings) { m_viewSettings = settings; }
    // Where the designer program is looked for; empty is the instrument's own folder.
    void setDesignerFolder(const QString& folder) { m_designerFolder = folder; }
    int designerTabActivations() const { return m_designerTabActivations; }

    // Opens one document of each kind: generator, oscilloscope, launcher.
    void openInitialDocuments();
    // Deletes the views, before the frame they refer to comes apart; nothing is activated any more.
    void closeAll();

    QTabWidget* tabs() const { return m_tabs; }
    ShellDocument* documentAt(int tabIndex) const;
    QWidget* activeView() const { return m_activePage; }
    ShellDocument* activeDocument() const;
    // Makes the document of that kind the active one (not the launcher: that starts the designer).
    bool activateDocument(ShellDocument::Kind kind);
    // The generator view, when it takes part in demonstration mode.
    api::GeneratorLink* generatorLink() const;

    // Offers a file to the views, the active one first, until one knows its kind; that view becomes
    // active when it opens the file (or starts loading it). `done` is the view's report of a load.
    api::FileOpenResult offerFile(const QString& path, const std::function<void(bool opened)>& done);
    // "下一个窗口" and "上一个窗口": the next tab to the right or left, passing over the launcher.
    void stepDocument(int step);
    // The documents as checkable items; choosing one activates it.
    void fillDocumentListMenu(QMenu* menu);
    void showWindowList();
    // "新建": both documents are open for good, so the chosen one is brought up.
    void newDocument();
    // "打印" for a view that does not print itself: a picture of it.
    void printActiveView();
    // The drop-down arrow of the document list at the right end of the tab row.
    void setListButtonIcon(const QIcon& icon);
    // "Tavrix", followed by the active document's title.
    void updateTitle();

signals:
    // Another document became the active one; its view is told next.
    void activeDocumentChanged();
    // The active view has been told of its activation.
    void viewActivated();
    // The designer could not be started (system error number); the message box follows.
    void designerStartFailed(int error);
    void designerStarted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openDocument(ShellDocument::Kind kind);
    void onCurrentTabChanged(int index);
    void activatePage(QWidget* page);
    void passOnActivation();
    void selectPage(QWidget* page);
    void startDesigner();

    QMainWindow& m_window;
    api::ShellFrame& m_frame;
    QTabWidget* m_tabs = nullptr;
    QHash<QWidget*, ShellDocument*> m_documents;
    ViewMaker m_viewMaker;
    ViewFactory::Settings m_viewSettings;
    QPointer<QWidget> m_activePage;
    QPointer<QWidget> m_lastPage; // the last active page other than the launcher
    CFilterView* m_launcher = nullptr;
    bool m_switchingTabs = false;
    // Activations of the launcher tab let through: the one during start-up. Later ones start the designer.
    int m_designerTabActivations = 0;
    QString m_designerFolder;
};

} // namespace shell
