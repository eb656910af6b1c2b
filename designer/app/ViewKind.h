#pragma once

#include <array>

namespace designer {

// The seven response views, in the order of their document templates.
enum class ViewKind { Fupin, FupindB, Xiangpin, Maichong, Jieyue, Qunshiyan, Lingjidian };

struct ViewKindInfo
{
    ViewKind kind;
    int command;          // menu command that opens the view
    const char* menuText; // menu item and window caption
    unsigned openBit;     // bit in the main window's set of open views
};

inline constexpr std::array<ViewKindInfo, 7> kViewKinds = {{
    {ViewKind::Fupin, 32790, "幅频图", 0x01},
    {ViewKind::FupindB, 32791, "幅频图(dB)", 0x40},
    {ViewKind::Xiangpin, 32792, "相频图", 0x02},
    {ViewKind::Maichong, 32794, "单位脉冲响应", 0x04},
    {ViewKind::Jieyue, 32793, "单位阶跃响应", 0x08},
    {ViewKind::Qunshiyan, 32795, "群时延图", 0x10},
    {ViewKind::Lingjidian, 32796, "零级点图", 0x20},
}};

// The order in which a design or an opened file opens the views that are not open yet.
inline constexpr std::array<ViewKind, 7> kOpenAllOrder = {ViewKind::Fupin, ViewKind::Xiangpin, ViewKind::Qunshiyan,
    ViewKind::Maichong, ViewKind::Jieyue, ViewKind::Lingjidian, ViewKind::FupindB};

constexpr const ViewKindInfo& viewKindInfo(ViewKind kind)
{
    return kViewKinds[static_cast<std::size_t>(kind)];
}

} // namespace designer
