#pragma once

#include "cli/cli_command.h"

// Each command lives in cmd_<area>.cpp. Add the declaration here and the row in main.cpp.
int runVersion(const CliArgs &args);
int runTranslate(const CliArgs &args);
int runLogin(const CliArgs &args);
int runLogout(const CliArgs &args);
int runStatus(const CliArgs &args);
int runOrgs(const CliArgs &args);
int runSwitch(const CliArgs &args);
int runConnect(const CliArgs &args);
int runDisconnect(const CliArgs &args);
int runVcom(const CliArgs &args);
int runProbe(const CliArgs &args);
int runDoctor(const CliArgs &args);
int runResources(const CliArgs &args);
int runSupportBundle(const CliArgs &args);
