#pragma once

#include <optional>
#include <string>

// The terminal behind standard input, for secrets typed by the person.
namespace terminal {

// True when standard input is a terminal (a console on Windows), so a prompt can be answered.
bool stdinIsTerminal();

// One line from standard input with the terminal's echo off while it is typed (the line as
// typed when standard input is no terminal); nullopt at the end of the input.
std::optional<std::string> readLineHidden();

} // namespace terminal
