#pragma once

#include <functional>

class QObject;

// Calls onEnd when the desktop session ends, while context lives. Windows: WM_ENDSESSION for an
// ending session, after the tunnel's service was stopped there and then (Windows does not wait for
// the event loop). Linux: SIGTERM or SIGHUP, which the end of a login session sends its processes.
void watchSessionEnd(QObject *context, std::function<void()> onEnd);
