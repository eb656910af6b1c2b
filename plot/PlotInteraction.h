#pragma once

#include "plot/PlotColour.h"

#include <QPoint>
#include <QString>

namespace plot {

// What a plot shows of its mouse and keyboard: tracking readout, area-selection cursors and the
// middle-button quick move. Its interactor keeps it up to date; the plot paints it. Positions are
// client pixels; -1 means none.
struct PlotInteraction {
    bool readoutOn = true; // mouse tracking mode ("鼠标跟踪")
    int readoutX = -1;
    int readoutY = -1;
    bool cursorBandOn = false; // area selection mode ("区域选择")
    int cursor1X = 0;          // both at plot right - 5 after the layout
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

// The tracking readout as a plot draws it: a cross marks the sample under the readout column at
// `mark`, and `text` (two lines) describes it in `colour`.
struct PlotReadout {
    QPoint mark;
    QString text;
    Colour colour = 0;
};

} // namespace plot
