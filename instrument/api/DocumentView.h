#pragma once

#include <QString>

#include <functional>

namespace api {

// Enabled and check state of a command, filled in by the view that handles it.
struct CommandState {
    bool enabled = true;
    bool checked = false;
};

// What a view did with a file offered to it (DocumentView::openFile).
struct FileOpenResult {
    enum Status {
        NotMine, // not a kind of file the view opens
        Opened,  // shown or loaded
        Refused, // the view's kind, but it cannot open it now or at all: message says why
        Loading, // being loaded; the view calls `done` once it is shown or has failed
    };
    Status status = NotMine;
    QString message; // Refused: the reason, for the user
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

    // A file or folder named on the command line, chosen with "打开", dropped on the window or chosen
    // from the recent-file list (an absolute path). A view that answers Loading calls done(true) once
    // the file is shown, or done(false) when it could not be (after telling the user why, or when the
    // user cancelled); it never calls done otherwise.
    virtual FileOpenResult openFile(const QString& path, std::function<void(bool opened)> done)
    {
        (void)path;
        (void)done;
        return {};
    }
};

} // namespace api
