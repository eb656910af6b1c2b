#pragma once

#include <QDialog>
#include <QLocale>
#include <QUrl>

class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform {

// The user guide of a program in a window of its own beside the main window (not modal): the
// contents on the left, built from the guide's headings, and the guide on the right with its
// pictures. Links to another guide open it in the same window (back and forward as in a browser);
// links to web pages open in the desktop's browser.
//
// The guides are Markdown files in the resources, one folder per language:
// ":/guide/<language>/<document>" with their pictures beside them (docs/guide/ in the source tree).
// A language without its own copy of a guide gets the Chinese one.
class GuideWindow : public QDialog
{
    Q_OBJECT
public:
    // title: the window's title until the guide names it by its first heading; document: the guide's
    // file name, for example "ka1.md".
    GuideWindow(const QString& title, const QString& document, QWidget* parent = nullptr);

    QTextBrowser* browser() const { return m_browser; }
    QTreeWidget* contents() const { return m_contents; }
    // The guide's headings as the contents list shows them, in order.
    QStringList headings() const;

    // The resource of the guide `document` in the language of `locale` ("qrc:/guide/zh/ka1.md").
    static QUrl sourceFor(const QString& document, const QLocale& locale = QLocale());
    // The two-letter folder of a locale's language ("zh", "en").
    static QString languageFolder(const QLocale& locale);

    // The guide window of `owner` (its child, so it goes with it): made on the first call, then
    // shown, raised and activated on each call, where the reader left it.
    static GuideWindow* open(QWidget* owner, const QString& title, const QString& document);

private:
    void fillContents();
    void goToHeading(QTreeWidgetItem* item);

    QTextBrowser* m_browser;
    QTreeWidget* m_contents;
    QUrl m_home;
};

} // namespace platform
