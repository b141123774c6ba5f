/*
 * Prints the client's version; any operand gives a usage error and exit code 2.
 */
#include "cli/cli_commands.h"

int runVersion(const CliArgs &args)
{
    if (!args.operands().isEmpty()) {
        cliErr() << cliUsage("version");
        return 2;
    }
    cliOut() << VELMORA_VERSION << "\n";
    return 0;
}
