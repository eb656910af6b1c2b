#pragma once

#include "designer/app/CommandIds.h"

#include <array>

namespace designer {

// The seven response views, in the order of their document templates.
enum class ViewKind { Fupin, FupindB, Xiangpin, Maichong, Jieyue, Qunshiyan, Lingjidian };

struct ViewKindInfo {
    ViewKind kind;
    int command;          // menu command that opens the view
    const char* menuText; // menu item and window caption
    unsigned openBit;     // bit in the main window's set of open views
    const char* icon;     // image ":/designer/<icon>.png" of the menu item and the window
};

inline constexpr std::array<ViewKindInfo, 7> kViewKinds = {{
    {ViewKind::Fupin, cmd::ViewMagnitude, "幅频图", 0x01, "view-magnitude"},
    {ViewKind::FupindB, cmd::ViewMagnitudeDb, "幅频图(dB)", 0x40, "view-magnitude-db"},
    {ViewKind::Xiangpin, cmd::ViewPhase, "相频图", 0x02, "view-phase"},
    {ViewKind::Maichong, cmd::ViewImpulse, "单位脉冲响应", 0x04, "view-impulse"},
    {ViewKind::Jieyue, cmd::ViewStep, "单位阶跃响应", 0x08, "view-step"},
    {ViewKind::Qunshiyan, cmd::ViewGroupDelay, "群时延图", 0x10, "view-group-delay"},
    {ViewKind::Lingjidian, cmd::ViewPoleZero, "零级点图", 0x20, "view-pole-zero"},
}};

// The order in which a design or an opened file opens the views that are not open yet.
inline constexpr std::array<ViewKind, 7> kOpenAllOrder = {
    ViewKind::Fupin,  ViewKind::Xiangpin,   ViewKind::Qunshiyan, ViewKind::Maichong,
    ViewKind::Jieyue, ViewKind::Lingjidian, ViewKind::FupindB};

constexpr const ViewKindInfo& viewKindInfo(ViewKind kind)
{
    return kViewKinds[static_cast<std::size_t>(kind)];
}

} // namespace designer
