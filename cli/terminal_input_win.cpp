/*
 * Reads one line from standard input with console echo switched off, and tells whether standard
 * input is a character device.
 */
#include "cli/terminal_input.h"

#include <iostream>
#include <windows.h>

namespace terminal {

bool stdinIsTerminal()
{
    return GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_CHAR;
}

std::optional<std::string> readLineHidden()
{
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    // False for redirected input, where GetConsoleMode fails, so nothing is restored after the
    // read.
    const bool restore = GetConsoleMode(in, &mode) && SetConsoleMode(in, mode & ~ENABLE_ECHO_INPUT);
    std::string line;
    const bool ok = static_cast<bool>(std::getline(std::cin, line));
    if (restore)
        SetConsoleMode(in, mode);
    if (!ok)
        return std::nullopt;
    return line;
}

} // namespace terminal
