#pragma once

namespace api {

// Implemented by the views whose plots take the zoom, move, tracking and selection commands
// (cmd::ZoomArea ... cmd::AreaSelection in CommandIds.h). The frame finds the active view and hands
// the command on; a view without plots simply does not implement this.
//
// On the oscilloscope the command goes to the plot that holds the keyboard focus (the screen or the
// analysis plot), else to the one chosen last, else to the shown one (the screen first); on the
// generator it goes to its plot.
class PlotCommandTarget
{
public:
    virtual ~PlotCommandTarget() = default;

    // Carries out one plot command. Left and right moves go one step; vertical zoom and moves act on
    // the left axis unless the plot's right-axis mode is on.
    virtual void routePlotCommand(int command) = 0;

    // The check mark of cmd::MouseTracking and cmd::AreaSelection: the mode of the oscilloscope screen
    // (or of the generator's plot). False for every other command.
    virtual bool isPlotCommandChecked(int command) const = 0;
};

} // namespace api
