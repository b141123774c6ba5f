#include "pairctl/command_line.h"

#include <cstring>

namespace pairctl {

std::string commandLine(int argc, const char *const *argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        const std::size_t length = std::strlen(arg);
        const bool quoted = std::strpbrk(arg, " \t") != nullptr;
        if (line.size() + length + (quoted ? 4 : 2) > kCommandLineCapacity)
            break;
        line += ' ';
        if (quoted)
            line += '"';
        line.append(arg, length);
        if (quoted)
            line += '"';
    }
    return line;
}

} // namespace pairctl
