#pragma once

#include "plot/PlotBase.h"

#include <optional>
#include <span>

namespace plot {

// Maps the menu and tool-bar command numbers of a program to the plot operations they stand for
// (zoom, move, mouse tracking, area selection), so that every view carries out a plot command the
// same way. The instrument and the designer number some of the commands differently; each has its
// own table over the same operations.
class PlotCommandTable
{
public:
    struct Entry {
        int command;
        PlotBase::Command operation;
    };

    constexpr explicit PlotCommandTable(std::span<const Entry> entries) : m_entries(entries) {}

    // The instrument: 32858, 32860, 32865, 32867, 32870 zoom; 32871, 32872, 32882, 32883 move;
    // 32899 tracking; 32900 area selection.
    static const PlotCommandTable& instrument();
    // The designer: the same zoom and left/right numbers; 32873, 32874 move up and down; 32875
    // tracking; 32876 area selection.
    static const PlotCommandTable& designer();

    std::span<const Entry> entries() const { return m_entries; }
    bool contains(int command) const { return operation(command).has_value(); }
    std::optional<PlotBase::Command> operation(int command) const;
    // The program's number of `operation`, 0 when the table has none.
    int command(PlotBase::Command operation) const;

    // True for the two modes that are switched on and off (tracking and area selection) and carry a
    // check mark; false for the one-shot zoom and move operations.
    static bool isModeToggle(PlotBase::Command operation);

    // Carries out `command` on `plot`. Returns false, and leaves the plot alone, when `command` is
    // not a plot command of this table.
    bool run(PlotBase& plot, int command) const;
    // The check mark of a mode command: whether the mode is on in `plot`. False for the other commands.
    bool isChecked(const PlotBase& plot, int command) const;

private:
    std::span<const Entry> m_entries;
};

} // namespace plot
