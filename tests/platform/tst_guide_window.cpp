// The user guides in the resources and their window: every picture and link a guide names is
// there, languages without a guide of their own get the Chinese one, and the window shows a guide
// with its pictures, lists its headings, jumps to a heading and follows a link to the other guide.
#include "tests/support/GuideCheck.h"

#include "platform/core/GuideWindow.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QTreeWidget>

using platform::GuideWindow;

namespace {

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestGuideWindow : public QObject
{
    Q_OBJECT
private slots:
    // Read from the Markdown text itself, apart from the viewer: "![text](target)" and
    // "[text](target)" name files relative to the guide's folder; web links and anchors are left
    // out. Every picture in a language's folder is used by one of its guides.
    void everyPictureAndLinkIsInTheResources()
    {
        static const QRegularExpression link(QStringLiteral("\\]\\(([^)\\s]+)\\)"));
        const QStringList languages = QDir(QStringLiteral(":/guide")).entryList(QDir::Dirs);
        QVERIFY(languages.contains(QStringLiteral("zh")));
        for (const QString& language : languages) {
            const QString folder = QStringLiteral(":/guide/") + language;
            QStringList named;
            const QStringList guides = QDir(folder).entryList({QStringLiteral("*.md")}, QDir::Files);
            QCOMPARE(guides, (QStringList{QStringLiteral("ka1.md"), QStringLiteral("sorvane.md")}));
            for (const QString& guide : guides) {
                const QString text = readText(folder + QLatin1Char('/') + guide);
                QVERIFY(!text.isEmpty());
                for (auto it = link.globalMatch(text); it.hasNext();) {
                    const QString target = it.next().captured(1);
                    if (target.startsWith(QLatin1String("http")) || target.startsWith(QLatin1Char('#')))
                        continue;
                    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + target);
                    QVERIFY2(QFile::exists(path), qPrintable(guide + QStringLiteral(": ") + target));
                    if (target.endsWith(QLatin1String(".png")))
                        QVERIFY2(!QImage(path).isNull(), qPrintable(path));
                    named.append(path);
                }
            }
            for (QDirIterator it(folder + QStringLiteral("/images"), QDir::Files); it.hasNext();) {
                const QString picture = it.next();
                QVERIFY2(named.contains(picture), qPrintable(picture + QStringLiteral(" is not used")));
            }
        }
    }

    void languageFolders()
    {
        QCOMPARE(GuideWindow::languageFolder(QLocale(QLocale::Chinese, QLocale::China)),
                 QStringLiteral("zh"));
        QCOMPARE(GuideWindow::languageFolder(QLocale(QLocale::English, QLocale::UnitedStates)),
                 QStringLiteral("en"));
        QCOMPARE(GuideWindow::sourceFor(QStringLiteral("ka1.md"), QLocale(QLocale::Chinese, QLocale::China)),
                 QUrl(QStringLiteral("qrc:/guide/zh/ka1.md")));
        // A language with no guide of its own reads the Chinese one.
        QCOMPARE(
            GuideWindow::sourceFor(QStringLiteral("sorvane.md"), QLocale(QLocale::Swahili, QLocale::Kenya)),
            QUrl(QStringLiteral("qrc:/guide/zh/sorvane.md")));
    }

    void showsJumpsAndFollowsLinks()
    {
        QWidget owner;
        owner.show();
        GuideWindow* window =
            GuideWindow::open(&owner, QStringLiteral("KA1 使用说明"), QStringLiteral("ka1.md"));
        QCOMPARE(window->parentWidget(), &owner);
        QCOMPARE(window->windowTitle(), QStringLiteral("KA1 使用说明"));
        const QString problem = testsupport::guideProblem(
            window, QStringLiteral("ka1.md"), {QStringLiteral("KA1 使用说明"), QStringLiteral("命令行")});
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // Opening again raises the same window.
        QCOMPARE(GuideWindow::open(&owner, QStringLiteral("KA1 使用说明"), QStringLiteral("ka1.md")), window);

        // Choosing the last heading scrolls the guide to it.
        QTextBrowser* browser = window->browser();
        window->resize(700, 400);
        QTest::qWait(0);
        QCOMPARE(browser->verticalScrollBar()->value(), 0);
        QTreeWidget* contents = window->contents();
        QTreeWidgetItem* last = contents->topLevelItem(0);
        while (last->childCount() > 0)
            last = last->child(last->childCount() - 1);
        QCOMPARE(last->text(0), QStringLiteral("命令行"));
        emit contents->itemClicked(last, 0);
        QVERIFY(browser->verticalScrollBar()->value() > 0);
        QCOMPARE(browser->textCursor().block().text(), QStringLiteral("命令行"));

        // A click on the link to the other guide opens it in the same window; back returns.
        browser->verticalScrollBar()->setValue(0);
        QTextCursor link;
        for (QTextBlock block = browser->document()->begin(); block.isValid() && link.isNull();
             block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (it.fragment().charFormat().anchorHref() == QLatin1String("sorvane.md")) {
                    link = QTextCursor(browser->document());
                    link.setPosition(it.fragment().position() + 1);
                    break;
                }
            }
        }
        QVERIFY(!link.isNull());
        const QPoint onLink = browser->cursorRect(link).center() + QPoint(2, 0);
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, onLink);
        const QString other =
            testsupport::guideProblem(window, QStringLiteral("sorvane.md"),
                                      {QStringLiteral("Sorvane 使用说明"), QStringLiteral("七种图")});
        QVERIFY2(other.isEmpty(), qPrintable(other));
        QCOMPARE(window->windowTitle(), QStringLiteral("Sorvane 使用说明"));
        auto* back = window->findChild<QToolButton*>(QStringLiteral("back"));
        QVERIFY(back && back->isEnabled());
        back->click();
        QVERIFY(browser->source().path().endsWith(QLatin1String("/ka1.md")));
        QCOMPARE(window->headings().first(), QStringLiteral("KA1 使用说明"));
    }
};

QTEST_MAIN(TestGuideWindow)
#include "tst_guide_window.moc"
