#pragma once

#include "plot/PlotOperation.h"

#include <optional>

// Command numbers of the instrument's menus, tool bars and context menus. The numbers are fixed:
// views, panes and the frame refer to commands by them.
namespace api::cmd {

// Frame commands.
constexpr int Customize = 126;  // tool bars and shortcuts dialog
constexpr int WindowList = 131; // list of the open documents
constexpr int LookFirst = 210;  // 210-214: older looks, accepted but not offered in the menus
constexpr int LookBlue = 215;   // "蓝色月光"
constexpr int LookBlack = 216;  // "黑耀石"
constexpr int LookSilver = 217; // "银色" (the default)
constexpr int LookAqua = 218;   // "流体"
constexpr int LookLast = 218;
constexpr int FullScreen = 32830;
constexpr int ScopeSettingsPane = 32845;     // shows/hides the oscilloscope settings pane
constexpr int AnalysisTreePane = 32846;      // shows/hides the analysis tree pane
constexpr int DisplayToolBar = 32847;        // shows/hides the tool bar "窗口的显示"
constexpr int GeneratorSettingsPane = 32848; // shows/hides the generator settings pane
constexpr int MeasurePane = 32849;           // shows/hides the oscilloscope's measurement pane "测量"

// Plot commands, routed to the active view (PlotCommandTarget), which carries out their plot operation
// (plotOperation below) on one of its plots.
constexpr int ZoomArea = 32858;
constexpr int ZoomInHorizontal = 32860;
constexpr int ZoomOutHorizontal = 32865;
constexpr int ZoomInVertical = 32867;
constexpr int ZoomOutVertical = 32870;
constexpr int MoveLeft = 32871;
constexpr int MoveRight = 32872;
constexpr int MoveUp = 32882;
constexpr int MoveDown = 32883;
constexpr int MouseTracking = 32899; // checkable
constexpr int AreaSelection = 32900; // checkable

// Commands the oscilloscope view carries out itself (DocumentView::handleCommand).
constexpr int OpenDataFile = 32771;
constexpr int LoadImage = 32800;
constexpr int SaveImage = 32802;
constexpr int SingleDisplay = 32808;
constexpr int SplitTopBottom = 32809;
constexpr int SplitLeftRight = 32810;
constexpr int StartRecording = 32818; // also the analysis tree's "开始记录" … "卸除数据"
constexpr int StopRecording = 32819;
constexpr int LoadData = 32820;
constexpr int UnloadData = 32821;
constexpr int UnloadImage = 32822;
constexpr int ExportData = 32823; // "导出数据…": the plot's span or analysis as a CSV file
constexpr int CopyData = 32824;   // "复制数据": the same table on the clipboard
constexpr int AutoRange = 32857;
constexpr int Calibrate = 32920; // "校准...": a channel's full scale from a known signal

// Standard commands.
constexpr int FileNew = 57600;
constexpr int FileOpen = 57601;
constexpr int FileSave = 57603;
constexpr int FilePrint = 57607;
constexpr int RecentFileFirst = 57616; // 57616-57619: the four recent files
constexpr int About = 57664;
constexpr int Guide = 57670; // "使用说明" (F1): the user guide
constexpr int Exit = 57665;
constexpr int NextWindow = 57680;
constexpr int PreviousWindow = 57681;
constexpr int StatusBar = 59393;

// The plot operation of a plot command; none for every other command.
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
    case MouseTracking:
        return Op::ToggleReadout;
    case AreaSelection:
        return Op::ToggleAreaSelect;
    default:
        return std::nullopt;
    }
}

} // namespace api::cmd
