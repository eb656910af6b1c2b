#pragma once

#include <QString>

class QWidget;

namespace api {
class ShellFrame;
}

namespace shell {

// The one place that makes the views of the generator and oscilloscope documents and fills the
// docking panes they use. A view returned here is a QWidget that implements api::DocumentView (and
// api::PlotCommandTarget when it has plots); it sets its own title with setWindowTitle().
class ViewFactory
{
public:
    // What the command line tells the views (parsed once in main()).
    struct Settings {
        // The USB module's port named with --usb-port; empty: the setting "UsbModulePort", else the
        // module is found by its USB ids.
        QString usbPort;
        // --ipc-suffix: hand-over names of their own (tests run beside another instrument with it).
        QString ipcSuffix;
    };

    // The generator view and the contents of the generator settings pane.
    static QWidget* createGeneratorView(api::ShellFrame& frame, QWidget* parent);
    // The oscilloscope view and the contents of the analysis tree pane and the scope settings pane.
    static QWidget* createScopeView(api::ShellFrame& frame, QWidget* parent, const Settings& settings = {});
};

} // namespace shell
