#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QString>

namespace shell {

// The program's looks as colour schemes on Qt's Fusion style. The numbers are the look commands:
// 215 "蓝色月光", 216 "黑耀石", 217 "银色" (default), 218 "流体"; 210-214 (older looks that no menu
// offers) give the style's plain palette. Any other number keeps the default scheme.
class LookScheme
{
public:
    struct Colours {
        QColor window; // frame, tool bars, dialogs
        QColor base;   // edit fields, lists
        QColor text;   // text on window and base
        QColor button;
        QColor highlight;   // selection, checked tool buttons
        QColor barTop;      // tool bar and menu bar gradient, top
        QColor barBottom;   // and bottom
        QColor border;      // lines between bars and panes
        QColor tabSelected; // the active document tab
    };

    static bool isLook(int look) { return look >= 210 && look <= 218; }
    static QString name(int look);
    static Colours colours(int look);
    static QPalette palette(int look);
    static QString styleSheet(int look);

    // A small drop-down arrow in `ink` (with a bar above it for the tool bars' customisation button).
    static QIcon dropDownIcon(const QColor& ink, bool withBar);

    // Puts the look on the whole application (style, palette, style sheet).
    static void apply(int look);
};

} // namespace shell
