/*
 * Decides which commands belong to the active view, hands them to it, and sets their actions'
 * states from it. A command is a plot command when api::cmd::plotOperation gives it an operation,
 * and a document command when kViewCommands lists it. Plot commands reach the view as
 * api::PlotCommandTarget and document commands as api::DocumentView, each found by dynamic_cast,
 * so a view without that interface is treated like no view. route and updateState test the plot
 * case first, so a command of both kinds is handled as a plot command.
 */
#include "instrument/shell/ViewCommandRouter.h"

#include "instrument/api/CommandIds.h"
#include "instrument/api/DocumentView.h"
#include "instrument/api/PlotCommandTarget.h"

#include <QAction>
#include <QWidget>

namespace shell {

namespace {

// Commands the active view carries out itself; disabled when the view does not take them.
constexpr int kViewCommands[] = {api::cmd::OpenDataFile,   api::cmd::LoadImage,     api::cmd::SaveImage,
                                 api::cmd::UnloadImage,    api::cmd::SingleDisplay, api::cmd::SplitTopBottom,
                                 api::cmd::SplitLeftRight, api::cmd::AutoRange,     api::cmd::StartRecording,
                                 api::cmd::StopRecording,  api::cmd::LoadData,      api::cmd::UnloadData,
                                 api::cmd::FileSave,       api::cmd::FilePrint,     api::cmd::ExportData,
                                 api::cmd::CopyData,       api::cmd::Calibrate};

bool isPlotCommand(int command)
{
    return api::cmd::plotOperation(command).has_value();
}

bool isDocumentCommand(int command)
{
    // A plain linear search over the table; a command missing from it is never routed to a
    // DocumentView.
    for (int c : kViewCommands) {
        if (c == command)
            return true;
    }
    return false;
}

} // namespace

bool ViewCommandRouter::isViewCommand(int command)
{
    return isPlotCommand(command) || isDocumentCommand(command);
}

bool ViewCommandRouter::route(QWidget* view, int command)
{
    if (isPlotCommand(command)) {
        if (auto* target = dynamic_cast<api::PlotCommandTarget*>(view))
            target->routePlotCommand(command);
        // True even when view is null or not a PlotCommandTarget, so the frame never carries out a
        // plot command itself.
        return true;
    }
    auto* document = dynamic_cast<api::DocumentView*>(view);
    // False when the command is not listed, the view is null or not a DocumentView, or
    // handleCommand declines; the frame may then act itself.
    return isDocumentCommand(command) && document && document->handleCommand(command);
}

void ViewCommandRouter::updateState(QWidget* view, int command, QAction& action)
{
    if (isPlotCommand(command)) {
        const auto* target = dynamic_cast<const api::PlotCommandTarget*>(view);
        // Enabled for any view, even one with no plots; checked only when a target reports it.
        action.setEnabled(view != nullptr);
        if (action.isCheckable())
            action.setChecked(target && target->isPlotCommandChecked(command));
        return;
    }
    // Commands of neither kind leave the action untouched.
    if (!isDocumentCommand(command))
        return;
    const auto* document = dynamic_cast<const api::DocumentView*>(view);
    api::CommandState state;
    if (document && document->commandState(command, state)) {
        action.setEnabled(state.enabled);
        if (action.isCheckable())
            action.setChecked(state.checked);
    } else {
        // With no reported state only FilePrint stays enabled, and only with a view, because the
        // frame prints a picture of the view. For example, FileSave on a view that is not a
        // DocumentView is disabled and unchecked.
        action.setEnabled(command == api::cmd::FilePrint && view != nullptr);
        if (action.isCheckable())
            action.setChecked(false);
    }
}

} // namespace shell
