#pragma once

#include <QString>

namespace api {

// Enabled and check state of a command, filled in by the view that handles it.
struct CommandState {
    bool enabled = true;
    bool checked = false;
};

// Implemented by the view of each document tab (a QWidget). The frame calls it; the view reaches the
// frame through the ShellFrame it was made with.
class DocumentView
{
public:
    virtual ~DocumentView() = default;

    // The view's tab became the active one (also the first time, at start-up). The generator view calls
    // ShellFrame::ShowGeneratorPanes here, the oscilloscope view ShellFrame::ShowScopePanes.
    virtual void onViewActivated() = 0;

    // A menu or tool-bar command that belongs to the view's document type (for the oscilloscope:
    // cmd::OpenDataFile, cmd::LoadImage, cmd::SaveImage, cmd::UnloadImage, cmd::SingleDisplay,
    // cmd::SplitTopBottom, cmd::SplitLeftRight, cmd::AutoRange). Returns false when the view does not
    // handle `command`.
    virtual bool handleCommand(int command)
    {
        (void)command;
        return false;
    }

    // State of a command the view handles; returns false when it does not handle it, and the frame
    // then shows the command disabled while this view is active.
    virtual bool commandState(int command, CommandState& state) const
    {
        (void)command;
        (void)state;
        return false;
    }

    // A file named on the command line, chosen with "打开" or from the recent-file list. Returns true
    // when the view took it.
    virtual bool openFile(const QString& path)
    {
        (void)path;
        return false;
    }
};

} // namespace api
