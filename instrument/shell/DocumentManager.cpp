/*
 * Owns the main window's central tab widget, with one tab per document view, and maps each view
 * widget to its ShellDocument in m_documents. It tracks m_activePage, the active view, and
 * m_lastPage, the last tab selected other than the launcher. After start-up, choosing the launcher
 * tab starts the external designer and puts back the previous tab. A view's window title reaches
 * its document through eventFilter, and the document's titleChanged then updates the tab text and
 * the window title. Tab changes the manager makes itself are wrapped in m_switchingTabs, so that
 * onCurrentTabChanged ignores them.
 */
#include "instrument/shell/DocumentManager.h"

#include "instrument/api/DocumentView.h"
#include "instrument/api/GeneratorLink.h"
#include "instrument/shell/CCH2Doc.h"
#include "instrument/shell/CFilterView.h"
#include "instrument/shell/CKA1Doc.h"
#include "instrument/shell/DesignerLauncher.h"
#include "instrument/shell/FrameDialogs.h"
#include "instrument/shell/ViewFactory.h"
#include "instrument/shell/WindowListDialog.h"

#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace shell {

DocumentManager::DocumentManager(QMainWindow& window, api::ShellFrame& frame)
    : m_window(window), m_frame(frame)
{
    m_tabs = new QTabWidget(&m_window);
    m_tabs->setObjectName(QStringLiteral("DocumentTabs"));
    m_tabs->setTabPosition(QTabWidget::North);
    m_tabs->setTabsClosable(false);
    m_tabs->setMovable(true);
    m_tabs->setDocumentMode(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->tabBar()->setExpanding(false);
    // The document list at the right end of the tab row.
    auto* listButton = new QToolButton(m_tabs);
    listButton->setObjectName(QStringLiteral("DocumentListButton"));
    listButton->setToolTip(QStringLiteral("文档列表"));
    listButton->setAutoRaise(true);
    listButton->setPopupMode(QToolButton::InstantPopup);
    auto* listMenu = new QMenu(listButton);
    // Rebuilds the menu each time it opens, so it follows the current tab order, titles and active
    // page.
    connect(listMenu, &QMenu::aboutToShow, this, [this, listMenu] {
        listMenu->clear();
        fillDocumentListMenu(listMenu);
    });
    listButton->setMenu(listMenu);
    m_tabs->setCornerWidget(listButton, Qt::TopRightCorner);
    // Connected before any tab exists, so adding the first tab already runs onCurrentTabChanged
    // and activates it.
    connect(m_tabs, &QTabWidget::currentChanged, this, &DocumentManager::onCurrentTabChanged);
    m_window.setCentralWidget(m_tabs);
}

void DocumentManager::openInitialDocuments()
{
    // Opens the documents in this order. The launcher comes last, so the generator and scope pages
    // are already there, and m_lastPage is set, when its start-up activation hands control on.
    openDocument(ShellDocument::Kind::Generator);
    openDocument(ShellDocument::Kind::Scope);
    openDocument(ShellDocument::Kind::Launcher);
}

void DocumentManager::openDocument(ShellDocument::Kind kind)
{
    ShellDocument* doc = nullptr;
    QWidget* view = nullptr;
    QString templateTitle;
    switch (kind) {
    case ShellDocument::Kind::Generator:
        doc = new CKA1Doc(&m_window);
        templateTitle = QStringLiteral("函数发生器");
        // m_viewMaker, when set, replaces ViewFactory for the generator and scope views. The
        // launcher view below is always a CFilterView.
        view = m_viewMaker ? m_viewMaker(kind, m_frame, m_tabs)
                           : ViewFactory::createGeneratorView(m_frame, m_tabs);
        break;
    case ShellDocument::Kind::Scope:
        doc = new CCH2Doc(kind, &m_window);
        templateTitle = QStringLiteral("示波器");
        view = m_viewMaker ? m_viewMaker(kind, m_frame, m_tabs)
                           : ViewFactory::createScopeView(m_frame, m_tabs, m_viewSettings);
        break;
    case ShellDocument::Kind::Launcher:
        doc = new CCH2Doc(kind, &m_window);
        templateTitle = QStringLiteral("示波器");
        m_launcher = new CFilterView(m_tabs);
        // The direct connection runs passOnActivation inside the launcher's emit, so the next
        // document is active before the current tab change finishes.
        connect(m_launcher, &CFilterView::activateNextDocument, this, &DocumentManager::passOnActivation,
                Qt::DirectConnection);
        view = m_launcher;
        break;
    }
    // Uses the view's own window title if it has one, otherwise the kind's default name.
    doc->setTitle(view->windowTitle().isEmpty() ? templateTitle : view->windowTitle());
    m_documents.insert(view, doc);
    // The filter lets later window-title changes of the view reach the document through
    // eventFilter.
    view->installEventFilter(this);
    connect(doc, &ShellDocument::titleChanged, this, [this, view](const QString& title) {
        // Looks the index up on each change rather than capturing it, because tabs are movable.
        const int index = m_tabs->indexOf(view);
        if (index >= 0)
            m_tabs->setTabText(index, title);
        updateTitle();
    });
    // A newly opened document becomes the active one (the first tab does so by being added).
    const int index = m_tabs->addTab(view, doc->title());
    // Adding the first tab makes it current by itself. Later tabs need setCurrentIndex to become
    // active.
    if (m_tabs->currentIndex() != index)
        m_tabs->setCurrentIndex(index);
}

void DocumentManager::closeAll()
{
    // The flag is left set, so that removing tabs one by one never activates the remaining pages
    // while they are closed.
    m_switchingTabs = true;
    const auto pages = m_documents.keys();
    for (QWidget* page : pages)
        page->removeEventFilter(this);
    while (m_tabs->count() > 0) {
        QWidget* page = m_tabs->widget(0);
        m_tabs->removeTab(0);
        // Each page is deleted only after removeTab has taken it out of the tab widget.
        delete page;
    }
}

ShellDocument* DocumentManager::documentAt(int tabIndex) const
{
    // Gives null for an index out of range or a page without a document.
    return m_documents.value(m_tabs->widget(tabIndex));
}

ShellDocument* DocumentManager::activeDocument() const
{
    return m_documents.value(m_activePage);
}

bool DocumentManager::activateDocument(ShellDocument::Kind kind)
{
    // The launcher cannot be activated by kind, so this path never starts the designer.
    if (kind == ShellDocument::Kind::Launcher)
        return false;
    for (auto it = m_documents.cbegin(); it != m_documents.cend(); ++it) {
        if (it.value()->kind() == kind) {
            m_tabs->setCurrentWidget(it.key());
            return true;
        }
    }
    return false;
}

api::GeneratorLink* DocumentManager::generatorLink() const
{
    for (auto it = m_documents.cbegin(); it != m_documents.cend(); ++it) {
        if (it.value()->kind() == ShellDocument::Kind::Generator) {
            // Returns the generator's view only if that view also implements api::GeneratorLink. A
            // view from m_viewMaker that does not implement it gives null.
            if (auto* link = dynamic_cast<api::GeneratorLink*>(it.key()))
                return link;
        }
    }
    return nullptr;
}

void DocumentManager::onCurrentTabChanged(int index)
{
    // An index of -1 means the tab widget has become empty.
    if (m_switchingTabs || index < 0)
        return;
    QWidget* page = m_tabs->widget(index);
    // The launcher is known by its document, not by its place: the user may drag the tabs around.
    if (page == m_launcher) {
        if (m_designerTabActivations < 1) {
            // The activation while the documents are opened at start-up goes through; the launcher
            // view then hands activation on at once.
            ++m_designerTabActivations;
            activatePage(page);
        } else {
            // Every later selection starts a designer and leaves the previous tab active.
            selectPage(m_lastPage);
            startDesigner();
        }
        return;
    }
    // Remembers the page only when it is not the launcher. passOnActivation and the return from
    // the launcher rely on this.
    m_lastPage = page;
    activatePage(page);
}

void DocumentManager::selectPage(QWidget* page)
{
    if (!page)
        return;
    // While the flag is set, the currentChanged this call causes returns early, so nothing is
    // activated twice and the launcher logic does not run.
    m_switchingTabs = true;
    m_tabs->setCurrentWidget(page);
    m_switchingTabs = false;
}

void DocumentManager::activatePage(QWidget* page)
{
    // The order matters: the page is recorded first, so that the title update and the signal
    // handlers already see the new active document through activeDocument().
    m_activePage = page;
    updateTitle();
    emit activeDocumentChanged();
    if (auto* view = dynamic_cast<api::DocumentView*>(page))
        view->onViewActivated();
    emit viewActivated();
}

// The launcher view asks for the next document: the one that was active before it, or else the
// first other tab.
void DocumentManager::passOnActivation()
{
    QWidget* next = m_lastPage;
    for (int i = 0; !next && i < m_tabs->count(); ++i) {
        if (m_tabs->widget(i) != m_launcher)
            next = m_tabs->widget(i);
    }
    if (!next)
        return;
    m_lastPage = next;
    // selectPage suppresses the tab handler, so the page has to be activated explicitly here.
    selectPage(next);
    activatePage(next);
}

void DocumentManager::stepDocument(int step)
{
    const int count = m_tabs->count();
    if (count == 0)
        return;
    int index = m_tabs->currentIndex();
    // Stepping passes over the launcher tab: only a deliberate choice of it starts the designer.
    for (int i = 0; i < count; ++i) {
        // Wraps around in both directions. With 3 tabs, stepping +1 from index 2 gives 0, and
        // stepping -1 from 0 gives (0 - 1 + 3) % 3 = 2. If every tab were the launcher, nothing
        // changes.
        index = (index + step + count) % count;
        if (m_tabs->widget(index) != m_launcher) {
            m_tabs->setCurrentIndex(index);
            return;
        }
    }
}

void DocumentManager::startDesigner()
{
    // Passes this instance's IPC suffix, so the designer hands its filters back to this instance.
    // A non-zero result is a system error number.
    const int error = DesignerLauncher(m_designerFolder, m_viewSettings.ipcSuffix).start();
    if (error == 0) {
        emit designerStarted();
        return;
    }
    emit designerStartFailed(error);
    // Shown once the tab row has settled: the click that got here is still being handled.
    const QString text = QString::asprintf("启动滤波器设计软件失败！ (%d)\n", error);
    // Deferring the warning with a zero-delay timer keeps its modal loop out of the tab click that
    // is still being handled.
    QTimer::singleShot(0, this, [this, text] { FrameDialogs::warn(&m_window, text); });
}

api::FileOpenResult DocumentManager::offerFile(const QString& path,
                                               const std::function<void(bool opened)>& done)
{
    // Offers the file to the active page first, then to the other tabs in tab order. A null active
    // page, like any page that is not a DocumentView or is the launcher, is skipped.
    QList<QWidget*> pages{m_activePage};
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (m_tabs->widget(i) != m_activePage)
            pages.append(m_tabs->widget(i));
    }
    for (QWidget* page : pages) {
        auto* view = dynamic_cast<api::DocumentView*>(page);
        if (!view || page == m_launcher)
            continue;
        const api::FileOpenResult result = view->openFile(path, done);
        if (result.status == api::FileOpenResult::NotMine)
            continue;
        // The first view that does not answer NotMine ends the search, and its tab is brought
        // forward unless it refused the file. If no view claims the file, a default FileOpenResult
        // is returned.
        if (result.status != api::FileOpenResult::Refused)
            m_tabs->setCurrentWidget(page);
        return result;
    }
    return {};
}

void DocumentManager::fillDocumentListMenu(QMenu* menu)
{
    for (int i = 0; i < m_tabs->count(); ++i) {
        QWidget* page = m_tabs->widget(i);
        QAction* action = menu->addAction(m_tabs->tabText(i));
        action->setCheckable(true);
        action->setChecked(page == m_activePage);
        // Captures the page pointer, not the index, so the entry stays right even if tabs are
        // moved before it is clicked.
        connect(action, &QAction::triggered, this, [this, page] { m_tabs->setCurrentWidget(page); });
    }
}

void DocumentManager::showWindowList()
{
    QStringList titles;
    for (int i = 0; i < m_tabs->count(); ++i)
        titles.append(m_tabs->tabText(i));
    // Preselects the active tab. An index from the dialog is applied directly, and
    // onCurrentTabChanged then handles it like any other tab change.
    WindowListDialog dialog(titles, m_tabs->indexOf(m_activePage), &m_window);
    connect(&dialog, &WindowListDialog::activateRequested, this,
            [this](int index) { m_tabs->setCurrentIndex(index); });
    dialog.exec();
}

void DocumentManager::newDocument()
{
    // A negative answer means the user cancelled. 0 chooses the generator and any other value the
    // scope. No new document is created: the existing one is activated.
    const int kind = FrameDialogs::askDocumentKind(&m_window);
    if (kind >= 0)
        activateDocument(kind == 0 ? ShellDocument::Kind::Generator : ShellDocument::Kind::Scope);
}

void DocumentManager::printActiveView()
{
    if (m_activePage)
        FrameDialogs::printPicture(
            m_activePage, activeDocument() ? activeDocument()->title() : QStringLiteral("KA1"), &m_window);
}

void DocumentManager::setListButtonIcon(const QIcon& icon)
{
    // Finds the corner button by the object name given in the constructor.
    if (auto* button = m_tabs->findChild<QToolButton*>(QStringLiteral("DocumentListButton")))
        button->setIcon(icon);
}

void DocumentManager::updateTitle()
{
    const ShellDocument* doc = activeDocument();
    // Sets the title to the application name followed by " - " and the document title. The bare
    // name is shown when there is no active document or its title is empty.
    m_window.setWindowTitle(doc && !doc->title().isEmpty() ? QStringLiteral("Tavrix - %1").arg(doc->title())
                                                           : QStringLiteral("Tavrix"));
}

bool DocumentManager::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowTitleChange) {
        // Only views registered in m_documents are updated. setTitle then emits titleChanged,
        // which updates the tab text.
        if (ShellDocument* doc = m_documents.value(qobject_cast<QWidget*>(watched)))
            doc->setTitle(static_cast<QWidget*>(watched)->windowTitle());
    }
    // The event is never consumed, so the view still processes its own title change.
    return QObject::eventFilter(watched, event);
}

} // namespace shell
