#pragma once

#include <QBrush>
#include <QPalette>

namespace designer {

// The four looks of the designer (commands 215–218) as colour schemes on the Fusion style:
// 215 "蓝色月光", 216 "黑耀石", 217 "银色" (the default), 218 "流体".
class DesignerLook
{
public:
    static constexpr int kFirst = 215;
    static constexpr int kLast = 218;
    static constexpr int kDefault = 217;

    // A look number the menus offer; anything else becomes the default.
    static int normalized(int look);
    static const char* name(int look);
    static QPalette palette(int look);
    // The workspace background behind the child windows.
    static QBrush workspaceBrush(int look);
    // Sets the Fusion style (once) and the look's palette on the whole application.
    static void apply(int look);
};

} // namespace designer
