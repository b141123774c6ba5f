#pragma once

#include "cli/cli_command.h"

// Each command lives in cmd_<area>.cpp. Add the declaration here and the row in main.cpp.
int runVersion(const QStringList &args);
int runTranslate(const QStringList &args);
int runLogin(const QStringList &args);
int runLogout(const QStringList &args);
int runStatus(const QStringList &args);
int runOrgs(const QStringList &args);
int runSwitch(const QStringList &args);
int runConnect(const QStringList &args);
int runDisconnect(const QStringList &args);
int runVcom(const QStringList &args);
int runProbe(const QStringList &args);
int runDoctor(const QStringList &args);
int runResources(const QStringList &args);
int runSupportBundle(const QStringList &args);
