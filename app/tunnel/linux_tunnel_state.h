#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

// What the Linux tunnel service tells about itself, in its root-only state directory: its pid,
// its stage and everything it created (interface, routes, rules, DNS, sysctls), recorded before
// the next step so that whoever finds the service dead can remove what it left.
struct LinuxTunnelState {
    qint64 pid = 0;
    QString stage;        // "connecting", "connected", "disconnecting"
    QString interfaceName;
    QJsonArray created;   // records in creation order; removal goes in reverse

    static constexpr const char *kServiceProgram = "velmora-tunneld";

    // $VELMORA_TUNNEL_STATE_DIR, else /run/velmora/tunnel.
    static QString defaultDir();
    // Creates the directory 0700 and checks that it is a real directory owned by this user and
    // closed to others. Throws std::runtime_error.
    static void ensureDir(const QString &dir);

    static QString stateFile(const QString &dir, const QString &interfaceName);
    static QString descriptionFile(const QString &dir, const QString &interfaceName);
    static QString logFile(const QString &dir);

    // nullopt when the file is absent or unreadable.
    static std::optional<LinuxTunnelState> read(const QString &file);
    // Atomic replace, mode 0600.
    bool write(const QString &file) const;

    // True when pid is a live (not zombie) process whose program name is `program`.
    static bool processAlive(qint64 pid, const QString &program = QString::fromLatin1(kServiceProgram));

    // Removes what the records describe, newest first; every step is attempted, failures are
    // passed to log. Records of a kind or value it does not know are skipped.
    static void undo(const QJsonArray &created, const std::function<void(const QString &)> &log = {});

    static bool validInterfaceName(const QString &name);

    // True when a userspace WireGuard answers on the control socket of interfaceName. A stale
    // socket (nobody answers) is removed.
    static bool uapiSocketLive(const QString &interfaceName);
};
