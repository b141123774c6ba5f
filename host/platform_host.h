#pragma once

#include <optional>

class QWidget;

// What the program does on its platform before Qt starts and around its window.
namespace platform_host {

// Windows: when started by the service manager as the tunnel's service
// (velmora.exe -config-file="…"), runs the tunnel and returns its exit code; otherwise attaches to
// the parent's console (or, under a debugger, opens one) and returns nothing. Linux: nothing.
std::optional<int> runBeforeQt();

// Whether Qt will find a window system to draw on (Qt aborts without one). Linux: an X11 or Wayland
// display, or a platform chosen with QT_QPA_PLATFORM or -platform. Windows: always.
bool hasWindowSystem(int argc, char **argv);

// Windows: the dark title bar when the user's apps use the dark theme ("AppsUseLightTheme" is 0),
// applied again whenever the colours change. Linux: the desktop draws the frame; nothing to do.
void decorateWindow(QWidget &window);

} // namespace platform_host
