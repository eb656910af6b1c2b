#pragma once

#include "plot/PlotOperation.h"

#include <optional>

// Command numbers of the designer's menus and tool bars. The numbers are fixed: the frame, the
// views' table and the tests refer to commands by them. The texts and icons of the plot commands
// (zoom, move, tracking readout, area selection) are in the command table (CommandBars.cpp).
namespace designer::cmd {

// Files.
constexpr int Open = 57601;               // "打开(&O)...\tCtrl+O"
constexpr int Save = 32786;               // "保存(&S)\tCtrl+S"
constexpr int FirstRecent = 57616;        // the four recent files follow
constexpr int ExportCoefficients = 32950; // "导出系数..." (C headers, CSV, coefficient text)
constexpr int QuantisedResponse = 32951;  // "量化(Q15)": the dB view shows the Q15 response too
constexpr int Exit = 57665;
constexpr int About = 57664; // "关于 Sorvane(&A)..."
constexpr int Guide = 57670; // "使用说明" (F1): the user guide

// Designs.
constexpr int FirDesign = 32774;    // "FIR滤波器设计"
constexpr int IirDesign = 32788;    // "IIR滤波器设计"
constexpr int AnalogDesign = 32810; // tool bar only

// The seven views.
constexpr int ViewMagnitude = 32790;   // "幅频图"
constexpr int ViewMagnitudeDb = 32791; // "幅频图(dB)"
constexpr int ViewPhase = 32792;       // "相频图"
constexpr int ViewStep = 32793;        // "单位阶跃响应"
constexpr int ViewImpulse = 32794;     // "单位脉冲响应"
constexpr int ViewGroupDelay = 32795;  // "群时延图"
constexpr int ViewPoleZero = 32796;    // "零级点图"

// Windows and panes.
constexpr int Cascade = 32776;             // "层叠(&C)"
constexpr int TileOneAboveAnother = 32777; // "垂直平铺(&T)"
constexpr int TileSideBySide = 32779;      // "水平平铺"
constexpr int ArrangeIcons = 57649;        // "排列图标(&A)"
constexpr int FloatingPane = 32877;        // "浮动显示"
constexpr int Tracking = 32875;            // "鼠标跟踪"
constexpr int AreaSelection = 32876;       // "区域选择"
constexpr int ToolBarToggle = 59392;
constexpr int StatusBarToggle = 59393;

// Plot commands, carried out on the plot of the active view (tracking and area selection: on every
// view). Up and down, tracking and area selection are numbered differently from the instrument.
constexpr int ZoomArea = 32858;          // "区域放大"
constexpr int ZoomInHorizontal = 32860;  // "水平放大"
constexpr int ZoomOutHorizontal = 32865; // "水平缩小"
constexpr int ZoomInVertical = 32867;    // "竖直放大"
constexpr int ZoomOutVertical = 32870;   // "竖直缩小"
constexpr int MoveLeft = 32871;          // "左移"
constexpr int MoveRight = 32872;         // "右移"
constexpr int MoveUp = 32873;            // "上移"
constexpr int MoveDown = 32874;          // "下移"

// The plot operation of a plot command (Tracking and AreaSelection included); none for every other
// command.
constexpr std::optional<plot::PlotOperation> plotOperation(int command)
{
    using Op = plot::PlotOperation;
    switch (command) {
    case ZoomArea:
        return Op::ZoomToCursors;
    case ZoomInHorizontal:
        return Op::ZoomXIn;
    case ZoomOutHorizontal:
        return Op::ZoomXOut;
    case ZoomInVertical:
        return Op::ZoomYIn;
    case ZoomOutVertical:
        return Op::ZoomYOut;
    case MoveLeft:
        return Op::MoveLeft;
    case MoveRight:
        return Op::MoveRight;
    case MoveUp:
        return Op::MoveUp;
    case MoveDown:
        return Op::MoveDown;
    case Tracking:
        return Op::ToggleReadout;
    case AreaSelection:
        return Op::ToggleAreaSelect;
    default:
        return std::nullopt;
    }
}

} // namespace designer::cmd
