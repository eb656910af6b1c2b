#pragma once

class QAction;
class QWidget;

namespace shell {

// The commands that belong to the active view rather than to the frame: the plot commands (zoom, move,
// tracking, area selection; api::PlotCommandTarget), the commands the oscilloscope carries out itself, "保存"
// and "打印" (api::DocumentView). Their states follow the active view: a command the view does not take is
// disabled, except "打印", which the frame then carries out with a picture of the view.
class ViewCommandRouter
{
public:
    static bool isViewCommand(int command);

    // Hands `command` to `view` (null when no document is active). Returns false when the view did not
    // take it, so the frame may carry it out itself; a plot command counts as taken even with no plot
    // to act on.
    static bool route(QWidget* view, int command);

    // Sets the enabled and check state of `action`, the action of `command`, from `view`. Leaves the
    // actions of other commands alone.
    static void updateState(QWidget* view, int command, QAction& action);
};

} // namespace shell
