#include "host/platform_host.h"

#include <QtGlobal>

#include <cstring>

std::optional<int> platform_host::runBeforeQt()
{
    return std::nullopt;
}

void platform_host::decorateWindow(QWidget &) {}

bool platform_host::hasWindowSystem(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0)
            return true;
    }
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}
