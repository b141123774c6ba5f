#pragma once

#include <string>

namespace pairctl {

// The launcher's buffer for the command line handed to the setup library, in characters.
inline constexpr std::size_t kCommandLineCapacity = 2048;

// The arguments after the program name joined back into one command line: each one after a blank,
// in double quotes when it holds a blank or a tab (quotes inside are not escaped). An argument that
// would overflow the buffer ends the line: it and every later one are dropped.
std::string commandLine(int argc, const char *const *argv);

} // namespace pairctl
