#include "cli/cli_commands.h"

int runVersion(const QStringList &args)
{
    if (!args.isEmpty()) {
        cliErr() << cliUsage("version");
        return 2;
    }
    cliOut() << VELMORA_VERSION << "\n";
    return 0;
}
