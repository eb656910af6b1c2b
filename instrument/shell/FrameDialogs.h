#pragma once

#include <QString>

class QWidget;

namespace shell {

// The small modal boxes of the main window: messages, the About box, the choice of "新建", printing.
class FrameDialogs
{
public:
    // A warning with the title "Tavrix" and one button "确定".
    static void warn(QWidget* parent, const QString& text);
    // The About box with the program's version.
    static void showAbout(QWidget* parent);
    // "新建": which document to bring up; 0 generator, 1 oscilloscope, -1 cancelled.
    static int askDocumentKind(QWidget* parent);
    // Prints a picture of `view` scaled to the page, after the print dialog.
    static void printPicture(QWidget* view, const QString& documentName, QWidget* parent);
};

} // namespace shell
