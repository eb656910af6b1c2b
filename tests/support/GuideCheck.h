#pragma once

// Checks of a user guide as its window shows it, shared by the tests of both programs.
// Header-only; the test links platform_core and the guides' resources (resources_guide).
#include "platform/core/GuideWindow.h"

#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QWidget>

namespace testsupport {

// The headings of the document shown, in order.
inline QStringList guideHeadings(const QTextDocument& document)
{
    QStringList texts;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() > 0)
            texts.append(block.text().trimmed());
    }
    return texts;
}

// What is wrong with the guide window as shown (empty when nothing): it must be visible and not
// modal, show the document `document` ("ka1.md"), contain every heading of `headings` in that
// order, list the same headings in its contents, and draw every picture it names (a picture that
// does not load is drawn as a broken-image sign).
inline QString guideProblem(const platform::GuideWindow* window, const QString& document,
                            const QStringList& headings)
{
    if (!window || !window->isVisible())
        return QStringLiteral("the guide window is not shown");
    if (window->isModal())
        return QStringLiteral("the guide window is modal");
    const QTextBrowser* browser = window->browser();
    if (!browser->source().path().endsWith(QLatin1Char('/') + document))
        return QStringLiteral("the guide shows %1").arg(browser->source().toString());
    const QTextDocument& text = *browser->document();
    const QStringList shown = guideHeadings(text);
    qsizetype from = 0;
    for (const QString& heading : headings) {
        from = shown.indexOf(heading, from);
        if (from < 0)
            return QStringLiteral("heading \"%1\" missing or out of order in: %2")
                .arg(heading, shown.join(u" | "));
    }
    // The guides use heading levels 1 to 3, which the contents list all.
    if (window->headings() != shown)
        return QStringLiteral("the contents list differs from the headings: %1")
            .arg(window->headings().join(u" | "));
    int pictures = 0;
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            ++pictures;
            const QString name = format.toImageFormat().name();
            const QVariant resource = text.resource(QTextDocument::ImageResource, QUrl(name));
            QImage image;
            if (resource.canConvert<QImage>())
                image = resource.value<QImage>();
            if (image.isNull() && resource.canConvert<QPixmap>())
                image = resource.value<QPixmap>().toImage();
            if (image.isNull() && resource.canConvert<QByteArray>())
                image = QImage::fromData(resource.toByteArray());
            if (image.isNull())
                return QStringLiteral("picture \"%1\" does not load").arg(name);
        }
    }
    if (pictures == 0)
        return QStringLiteral("the guide shows no pictures");
    return {};
}

} // namespace testsupport
