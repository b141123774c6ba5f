#pragma once

// A desktop of a GUI test's own that a screen reader can read: an X server (Xvfb), a private
// session bus (dbus-daemon), the accessibility bus (at-spi-bus-launcher, which starts its bus and
// the registry), and the environment that makes Qt's AT-SPI bridge talk to them
// (QT_LINUX_ACCESSIBILITY_ALWAYS_ON, the xcb platform). Make it in main() before the QApplication.
// readTree() reads the test program's own tree from another process (tests/support/atspi_tree.py,
// pyatspi) while this one answers on its event loop, the way a screen reader reads it.
//
// Everything started here is stopped when the object goes; after a crash the X server and the
// session bus get SIGTERM from the kernel, and the launcher, its bus and the registry end with the
// session bus.

#include "tests/support/x_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

class AtspiDesktop {
public:
    AtspiDesktop();
    ~AtspiDesktop();
    AtspiDesktop(const AtspiDesktop &) = delete;
    AtspiDesktop &operator=(const AtspiDesktop &) = delete;

    // Empty once everything answers; else why not.
    QString error() const { return m_error; }

    // The tree of this process as the AT-SPI registry shows it: one object per element with "role"
    // (AT-SPI's role name: "page tab", "check box", "list item", ...), "name", "description",
    // "parent" (index, -1 for the application), "depth" and the states "showing", "visible",
    // "selected", "checked", "focusable", "focused", "selectable", "defunct". Empty with *error
    // set when it cannot be read.
    QJsonArray readTree(QString *error);

private:
    bool startSessionBus();
    bool startAccessibilityBus();

    XServer m_x;
    QTemporaryDir m_runtime;
    QString m_error;
    pid_t m_sessionBus = -1;
};

namespace atspi {

// The names of node and of its ancestors, innermost first, for messages.
QString pathOf(const QJsonArray &tree, int node);
// True when node or one of its ancestors lacks "showing": a screen reader does not reach it.
bool underHidden(const QJsonArray &tree, int node);

} // namespace atspi
