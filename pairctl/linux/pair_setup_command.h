#pragma once

#include <string>
#include <vector>

namespace pair_setup {

// What the setup library was asked to do, read from the command line pairctl hands over:
// [--silent] [--wait N] [--output FILE] install N PortName=COM{k} - | remove N
// and, from install only, keep N PortName=COM{k}: the keeper of pair n (it runs until removed).
struct Command {
    enum class Action { None, Install, Remove, Keep };
    Action action = Action::None;
    int pair = -1;
    std::string com;     // install, keep: the name of the visible side
    int waitSeconds = 0; // how long to wait for a pair to appear or go away
    bool silent = false;
    std::string output; // where messages go ("" = standard error)
    std::string error;  // set when the line cannot be understood
};

// Splits on blanks and tabs; double quotes group (they are not part of the word).
std::vector<std::string> splitCommandLine(const std::string &line);

Command parseCommand(const std::string &line);

} // namespace pair_setup
