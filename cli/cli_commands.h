#pragma once

#include "cli/cli_command.h"

// Each command lives in cmd_<area>.cpp. Add the declaration here and the row in main.cpp.
int runVersion(const QStringList &args);
int runTranslate(const QStringList &args);
