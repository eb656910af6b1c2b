/*
 * Paints plots into an SVG document held in memory, each part by its own paintPicture moved to its
 * offset. It writes such a document to a file through QSaveFile, which replaces the target only on
 * commit.
 */
#include "plot/PlotSvg.h"

#include "plot/PlotBase.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace plot {

QByteArray PlotSvg::render(const std::vector<Part>& parts, QSize size, const QString& title)
{
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(title);
    // One unit a screen pixel at the usual 96 dots per inch.
    generator.setResolution(96);
    QPainter painter(&generator);
    for (const Part& part : parts) {
        if (!part.plot)
            continue;
        // Save and restore keep one part's translation and pen from carrying into the next.
        painter.save();
        painter.translate(part.offset);
        part.plot->paintPicture(painter);
        painter.restore();
    }
    // Ending the painter finishes the document before the buffer is returned.
    painter.end();
    return svg;
}

QByteArray PlotSvg::render(PlotBase* plot, const QString& title)
{
    return render({Part{plot, QPoint()}}, plot->size(), title);
}

bool PlotSvg::save(const QByteArray& svg, const QString& path, QString& error)
{
    QSaveFile file(path);
    // An empty document is caught first, so its message names that cause rather than a file error.
    if (svg.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(svg) != svg.size() ||
        !file.commit()) {
        error = QStringLiteral("无法保存图像 %1：%2")
                    .arg(QDir::toNativeSeparators(path),
                         svg.isEmpty() ? QStringLiteral("没有可以保存的图") : file.errorString());
        return false;
    }
    return true;
}

} // namespace plot
