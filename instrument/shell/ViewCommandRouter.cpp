#include "instrument/shell/ViewCommandRouter.h"

#include "instrument/shell/api/CommandIds.h"
#include "instrument/shell/api/DocumentView.h"
#include "instrument/shell/api/PlotCommandTarget.h"
#include "plot/PlotCommandTable.h"

#include <QAction>
#include <QWidget>

namespace shell {

namespace {

// Commands the active view carries out itself; disabled when the view does not take them.
constexpr int kViewCommands[] = {
    cmd::OpenDataFile,   cmd::LoadImage,      cmd::SaveImage, cmd::UnloadImage,    cmd::SingleDisplay,
    cmd::SplitTopBottom, cmd::SplitLeftRight, cmd::AutoRange, cmd::StartRecording, cmd::StopRecording,
    cmd::LoadData,       cmd::UnloadData,     cmd::FileSave,  cmd::FilePrint};

bool isPlotCommand(int command)
{
    return plot::PlotCommandTable::instrument().contains(command);
}

bool isDocumentCommand(int command)
{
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
        if (auto* target = dynamic_cast<PlotCommandTarget*>(view))
            target->routePlotCommand(command);
        return true;
    }
    auto* document = dynamic_cast<DocumentView*>(view);
    return isDocumentCommand(command) && document && document->handleCommand(command);
}

void ViewCommandRouter::updateState(QWidget* view, int command, QAction& action)
{
    if (isPlotCommand(command)) {
        const auto* target = dynamic_cast<const PlotCommandTarget*>(view);
        action.setEnabled(view != nullptr);
        if (action.isCheckable())
            action.setChecked(target && target->isPlotCommandChecked(command));
        return;
    }
    if (!isDocumentCommand(command))
        return;
    const auto* document = dynamic_cast<const DocumentView*>(view);
    CommandState state;
    if (document && document->commandState(command, state)) {
        action.setEnabled(state.enabled);
        if (action.isCheckable())
            action.setChecked(state.checked);
    } else {
        action.setEnabled(command == cmd::FilePrint && view != nullptr);
        if (action.isCheckable())
            action.setChecked(false);
    }
}

} // namespace shell
