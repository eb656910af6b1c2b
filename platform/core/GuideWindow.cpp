#include "platform/core/GuideWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace platform {

namespace {

constexpr int kPositionRole = Qt::UserRole; // the heading's position in the document
constexpr int kDeepestListedHeading = 3;    // headings below level 3 stay out of the contents

QToolButton* navigationButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& text,
                              const QString& name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setText(text);
    button->setToolTip(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

} // namespace

GuideWindow::GuideWindow(const QString& title, const QString& document, QWidget* parent)
    : QDialog(parent), m_browser(new QTextBrowser(this)), m_contents(new QTreeWidget(this)),
      m_home(sourceFor(document))
{
    setObjectName(QStringLiteral("GuideWindow"));
    setWindowTitle(title);
    setModal(false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    setSizeGripEnabled(true);
    resize(1180, 780);

    auto* back = navigationButton(this, QStyle::SP_ArrowBack, QStringLiteral("后退"), QStringLiteral("back"));
    auto* forward =
        navigationButton(this, QStyle::SP_ArrowForward, QStringLiteral("前进"), QStringLiteral("forward"));
    auto* home =
        navigationButton(this, QStyle::SP_DirHomeIcon, QStringLiteral("首页"), QStringLiteral("home"));
    back->setEnabled(false);
    forward->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addWidget(home);
    buttons->addStretch(1);

    m_contents->setObjectName(QStringLiteral("contents"));
    m_contents->setHeaderLabel(QStringLiteral("目录"));
    m_contents->header()->setSectionsClickable(false);
    m_browser->setObjectName(QStringLiteral("guideBrowser"));
    m_browser->setOpenExternalLinks(true);
    m_browser->setOpenLinks(true);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_contents);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({180, 1000});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);

    connect(back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(home, &QToolButton::clicked, this, [this] { m_browser->setSource(m_home); });
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &GuideWindow::fillContents);
    connect(m_contents, &QTreeWidget::itemClicked, this, &GuideWindow::goToHeading);
    connect(m_contents, &QTreeWidget::itemActivated, this, &GuideWindow::goToHeading);

    m_browser->setSource(m_home, QTextDocument::MarkdownResource);
    fillContents();
}

QString GuideWindow::languageFolder(const QLocale& locale)
{
    const QString name = locale.name(); // "zh_CN", "en_US"
    return name.section(QLatin1Char('_'), 0, 0);
}

QUrl GuideWindow::sourceFor(const QString& document, const QLocale& locale)
{
    const QString own = QStringLiteral("/guide/%1/%2").arg(languageFolder(locale), document);
    const QString path =
        QFile::exists(QLatin1Char(':') + own) ? own : QStringLiteral("/guide/zh/") + document;
    QUrl url;
    url.setScheme(QStringLiteral("qrc"));
    url.setPath(path);
    return url;
}

GuideWindow* GuideWindow::open(QWidget* owner, const QString& title, const QString& document)
{
    auto* window = owner->findChild<GuideWindow*>(QStringLiteral("GuideWindow"), Qt::FindDirectChildrenOnly);
    if (!window)
        window = new GuideWindow(title, document, owner);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QStringList GuideWindow::headings() const
{
    QStringList texts;
    for (QTreeWidgetItemIterator it(m_contents); *it; ++it)
        texts.append((*it)->text(0));
    return texts;
}

// The contents follow the document shown: level-1 headings at the top, the levels below them
// nested under the heading before.
void GuideWindow::fillContents()
{
    m_contents->clear();
    QList<QTreeWidgetItem*> parents; // the last item of each level
    for (QTextBlock block = m_browser->document()->begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level < 1 || level > kDeepestListedHeading)
            continue;
        while (parents.size() >= level)
            parents.removeLast();
        QTreeWidgetItem* item =
            parents.isEmpty() ? new QTreeWidgetItem(m_contents) : new QTreeWidgetItem(parents.last());
        item->setText(0, block.text().trimmed());
        item->setData(0, kPositionRole, block.position());
        while (parents.size() < level - 1)
            parents.append(item); // a skipped level nests under this heading too
        parents.append(item);
    }
    m_contents->expandAll();
    // The window is named after the guide it shows (its first heading).
    if (QTreeWidgetItem* first = m_contents->topLevelItem(0))
        setWindowTitle(first->text(0));
}

void GuideWindow::goToHeading(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QTextBlock block = m_browser->document()->findBlock(item->data(0, kPositionRole).toInt());
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    m_browser->setTextCursor(cursor);
    const QRectF where = m_browser->document()->documentLayout()->blockBoundingRect(block);
    m_browser->verticalScrollBar()->setValue(int(where.top()));
}

} // namespace platform
