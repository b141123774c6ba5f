/*
 * Reads one line from standard input with terminal echo switched off, and tells whether standard
 * input is a terminal at all.
 */
#include "cli/terminal_input.h"

#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace terminal {

bool stdinIsTerminal()
{
    return isatty(STDIN_FILENO);
}

std::optional<std::string> readLineHidden()
{
    termios old{};
    // False for a pipe or a file; the line is then read with no terminal settings changed or
    // restored.
    const bool restore = tcgetattr(STDIN_FILENO, &old) == 0;
    if (restore) {
        termios quiet = old;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool ok = static_cast<bool>(std::getline(std::cin, line));
    if (restore)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
    if (!ok)
        return std::nullopt;
    return line;
}

} // namespace terminal
