#pragma once

#include <QByteArray>
#include <QPoint>
#include <QSize>
#include <QString>

#include <vector>

namespace plot {

class PlotBase;

// Plots saved as SVG: a vector picture drawn by the plots' own painting (PlotBase::paintPicture)
// through Qt's SVG generator, so lines, texts and curves stay lines, texts and curves.
class PlotSvg
{
public:
    // A plot and where its top left corner lies in the picture.
    struct Part {
        PlotBase* plot = nullptr;
        QPoint offset;
    };

    // The SVG document of the parts on a picture of `size` pixels.
    static QByteArray render(const std::vector<Part>& parts, QSize size, const QString& title);
    // One plot on a picture of its own size.
    static QByteArray render(PlotBase* plot, const QString& title);
    // Writes the document to path, whole or not at all (beside it first, then renamed over it);
    // false with the message for the user in `error`.
    static bool save(const QByteArray& svg, const QString& path, QString& error);
};

} // namespace plot
