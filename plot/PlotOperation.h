#pragma once

namespace plot {

// The operations of the plot menus, tool bars and context menus, carried out by PlotBase::run on the
// plot a view chooses. Each program numbers its own commands and maps them onto these.
enum class PlotOperation {
    ZoomToCursors,    // "区域放大"
    ZoomXIn,          // "水平放大"
    ZoomXOut,         // "水平缩小"
    ZoomYIn,          // "竖直放大" (right axis while Shift is held)
    ZoomYOut,         // "竖直缩小"
    MoveLeft,         // "左移", one step
    MoveRight,        // "右移", one step
    MoveUp,           // "上移", one division
    MoveDown,         // "下移", one division
    ToggleReadout,    // "鼠标跟踪"
    ToggleAreaSelect, // "区域选择"
};

// True for the two modes that are switched on and off (tracking and area selection) and carry a check
// mark; false for the one-shot zoom and move operations.
constexpr bool isModeToggle(PlotOperation operation)
{
    return operation == PlotOperation::ToggleReadout || operation == PlotOperation::ToggleAreaSelect;
}

} // namespace plot
