#pragma once

#include "plot/PlotColour.h"

namespace plot {

// Mouse and keyboard state of a plot: tracking readout, area-selection cursors and the middle-button
// quick move. Positions are client pixels; -1 means none.
struct PlotInteraction {
    bool readoutOn = true; // mouse tracking mode ("鼠标跟踪")
    bool readoutDragging = false;
    int readoutX = -1;
    int readoutY = -1;
    bool cursorBandOn = false; // area selection mode ("区域选择")
    bool cursorDragging = false;
    int cursor1X = 0; // both at plot right - 5 after the layout
    int cursor2X = 0;
    Colour cursorColour = 0x00FFFF;
    Colour bandColour = 0x127A0A;
    bool quickMoveOn = false;
    int anchorX = -1;
    int anchorY = -1;
    int currentX = -1;
    int currentY = -1;
    bool movingLeft = false;
    bool movingRight = false;
    bool rightAxisKey = false; // Shift held: vertical commands act on the right axis
    Colour readoutColour = 0xFFFFFF;
    Colour readoutPenColour = 0x6D64FF;
    int readoutHeight = 15;
};

} // namespace plot
