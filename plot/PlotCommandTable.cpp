/*
 * Resolves a program's command number to a plot operation, and back, by a linear search over one
 * of two fixed tables. It then either carries the operation out on a plot or reports a mode's
 * check mark. The tables are static arrays that the spans point into, so the references that
 * instrument() and designer() return stay valid for the whole run.
 */
#include "plot/PlotCommandTable.h"

namespace plot {

namespace {

using Op = PlotBase::Command;

constexpr PlotCommandTable::Entry kInstrument[] = {
    {32858, Op::ZoomToCursors}, {32860, Op::ZoomXIn},          {32865, Op::ZoomXOut},
    {32867, Op::ZoomYIn},       {32870, Op::ZoomYOut},         {32871, Op::MoveLeft},
    {32872, Op::MoveRight},     {32882, Op::MoveUp},           {32883, Op::MoveDown},
    {32899, Op::ToggleReadout}, {32900, Op::ToggleAreaSelect},
};

constexpr PlotCommandTable::Entry kDesigner[] = {
    {32858, Op::ZoomToCursors}, {32860, Op::ZoomXIn},          {32865, Op::ZoomXOut},
    {32867, Op::ZoomYIn},       {32870, Op::ZoomYOut},         {32871, Op::MoveLeft},
    {32872, Op::MoveRight},     {32873, Op::MoveUp},           {32874, Op::MoveDown},
    {32875, Op::ToggleReadout}, {32876, Op::ToggleAreaSelect},
};

constexpr PlotCommandTable kInstrumentTable{kInstrument};
constexpr PlotCommandTable kDesignerTable{kDesigner};

} // namespace

const PlotCommandTable& PlotCommandTable::instrument()
{
    return kInstrumentTable;
}

const PlotCommandTable& PlotCommandTable::designer()
{
    return kDesignerTable;
}

std::optional<PlotBase::Command> PlotCommandTable::operation(int command) const
{
    // The first match wins, so a duplicated number always resolves to its earlier entry; an
    // unknown number gives nullopt.
    for (const Entry& e : m_entries) {
        if (e.command == command)
            return e.operation;
    }
    return std::nullopt;
}

int PlotCommandTable::command(PlotBase::Command operation) const
{
    for (const Entry& e : m_entries) {
        if (e.operation == operation)
            return e.command;
    }
    // 0 stands for no command, and neither table uses it.
    return 0;
}

bool PlotCommandTable::isModeToggle(PlotBase::Command operation)
{
    return operation == Op::ToggleReadout || operation == Op::ToggleAreaSelect;
}

bool PlotCommandTable::run(PlotBase& plot, int command) const
{
    const std::optional<Op> op = operation(command);
    if (!op)
        return false;
    plot.runCommand(*op);
    return true;
}

bool PlotCommandTable::isChecked(const PlotBase& plot, int command) const
{
    // An unknown command falls back to ZoomXIn, which lands in default and reports unchecked, like
    // any one-shot operation.
    switch (operation(command).value_or(Op::ZoomXIn)) {
    case Op::ToggleReadout:
        return plot.readoutOn();
    case Op::ToggleAreaSelect:
        return plot.areaSelectionOn();
    default:
        return false;
    }
}

} // namespace plot
