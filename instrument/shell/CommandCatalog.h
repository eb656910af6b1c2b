#pragma once

#include <QKeySequence>
#include <QString>

#include <vector>

namespace shell {

// Text, tool tip, status-bar help, icon and default shortcut of every command of the instrument's
// menus and tool bars (numbers in CommandIds.h).
struct CommandInfo {
    int id = 0;
    QString text;      // menu text with its "&" mnemonic
    QString toolTip;   // tool-bar tool tip
    QString statusTip; // help shown in the status bar while the command is under the mouse
    QString icon;      // resource path of the icon, empty for none
    QKeySequence shortcut;
    bool checkable = false;
};

class CommandCatalog
{
public:
    static const std::vector<CommandInfo>& all();
    // Null for an unknown number.
    static const CommandInfo* find(int id);
};

} // namespace shell
