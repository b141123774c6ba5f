#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

// What the Linux tunnel service records about one tunnel, in its root-only state directory: the
// service's pid, the tunnel's stage, owner and start, and everything it created (interface,
// routes, rules, DNS, sysctls, processes), recorded before the next step so that a service started
// later can adopt the tunnel or remove exactly what it left.
struct LinuxTunnelState {
    qint64 pid = 0;
    QString stage; // "connecting", "connected", "disconnecting"
    QString interfaceName;
    qint64 ownerUid = -1; // the user that brought the tunnel up
    qint64 upSinceMs = 0; // when the tunnel came up, ms since the epoch (UTC)
    QJsonArray created;   // records in creation order; removal goes in reverse

    static constexpr const char *kServiceProgram = "velmora-tunneld";

    // /run/velmora/tunnel.
    static QString defaultDir();
    // Creates the directory 0700 when it is missing, then checks it: a real directory owned by
    // this user with mode 0700, under parents that belong to root or this user and that nobody
    // else can write (a sticky parent such as /tmp counts as closed: others cannot rename or
    // remove what is ours in it). An existing folder is never chmodded. Throws std::runtime_error.
    static void ensureDir(const QString &dir);

    static QString stateFile(const QString &dir, const QString &interfaceName);

    // nullopt when the file is absent or unreadable.
    static std::optional<LinuxTunnelState> read(const QString &file);
    // Atomic replace, mode 0600.
    bool write(const QString &file) const;

    // True when pid is a live (not zombie) process whose program name is `program`.
    static bool processAlive(qint64 pid, const QString &program = QString::fromLatin1(kServiceProgram));
    // The start time of pid (clock ticks after boot, from /proc/PID/stat), 0 when unknown.
    static quint64 processStartTime(qint64 pid);
    // True when the recorded process still runs: its pid, program name and start time all match.
    static bool processMatches(qint64 pid, const QString &program, quint64 startTime);
    // True when a network interface of this name exists here.
    static bool interfacePresent(const QString &interfaceName);

    // Removes what the records describe, newest first; every step is attempted, failures are
    // passed to log. Records of a kind or value it does not know are skipped.
    static void undo(const QJsonArray &created, const std::function<void(const QString &)> &log = {});

    // True when a userspace WireGuard answers on the control socket of interfaceName. A stale
    // socket (nobody answers) is removed.
    static bool uapiSocketLive(const QString &interfaceName);
};
