#pragma once

#include <QHash>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "shared/tunneld_protocol.h"
#include "tunneld/tunnel_daemon_linux.h"
#include <chrono>
#include <map>
#include <memory>
#include <sys/types.h>

// velmora-tunneld serve: the one root service of the machine that runs the tunnels. It listens on
// a Unix stream socket (mode 0660, group `group`), lets root and the group's members in (by the
// peer's credentials, SO_PEERCRED and SO_PEERGROUPS), speaks the line protocol of
// TunneldProtocol, and keeps each tunnel when the client that asked for it ends. At start it
// adopts the tunnels its records say are still up and removes what the others left.
class LinuxTunnelServer : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString socketPath;
        gid_t group = 0;
        QString stateDir;
        QStringList tunnels; // the interface names the service runs; any other is refused
        int maxPeers = 32;
        std::chrono::milliseconds requestTimeout{10000};
        std::chrono::milliseconds checkInterval{1000};
    };

    static constexpr const char *kDefaultSocket = "/run/velmora/tunneld.sock";
    static constexpr const char *kDefaultGroup = "velmora";
    // How long a refused peer's connection stays open for the peer to read why, and how many
    // such connections are kept at once.
    static constexpr std::chrono::milliseconds kLinger{1000};
    static constexpr int kMaxLingering = 64;

    explicit LinuxTunnelServer(Options options, QObject *parent = nullptr);
    ~LinuxTunnelServer() override;

    // Checks the state folder, takes its lock, adopts or cleans up the recorded tunnels and
    // listens. On failure *error says why and nothing is left listening.
    bool start(QString *error);
    // Stops listening, brings every tunnel down and removes the socket.
    void stop();

    int peerCount() const { return static_cast<int>(m_peers.size()); }

private:
    struct Peer;

    void accept();
    void readFrom(int fd);
    void handle(Peer &peer, const QByteArray &line);
    void reply(Peer &peer, const QJsonObject &o);
    // Sends the error and ends the connection once the peer has closed its end (or after kLinger).
    void refuse(Peer &peer, TunneldProtocol::Error e, const QString &message);
    // Reads and drops what a refused peer sends; ends the connection at its end of file, or when
    // it sends more than one request's worth at once (unless drainOnly).
    void discardFrom(Peer &peer, bool drainOnly = false);
    void drop(int fd);
    void armDeadline(Peer &peer);
    // Whether the peer gets one of the slots (maxPeers in all, a quarter of them per user; root
    // and a tunnel's owner get their quarter even when all are taken).
    bool hasSlotFor(const Peer &peer) const;
    int perUserPeers() const;
    void noteBusy(const Peer &peer);

    void up(Peer &peer, const TunneldProtocol::Request &r);
    void down(Peer &peer, const TunneldProtocol::Request &r);
    void status(Peer &peer, const TunneldProtocol::Request &r);
    QJsonObject statusFields(const QString &tunnel);
    // Tunnels whose interface went away are removed from the records, with the reason kept.
    void checkTunnels();
    void adoptRecorded();
    bool listenOnSocket(QString *error);

    Options m_options;
    int m_listenFd = -1;
    int m_lockFd = -1;
    std::unique_ptr<QSocketNotifier> m_acceptNotifier;
    std::map<int, std::unique_ptr<Peer>> m_peers;
    std::map<QString, std::unique_ptr<LinuxTunnelDaemon>> m_tunnels;
    QHash<QString, QString> m_lastError; // per tunnel: why it failed to start or was lost
    QTimer m_check;
    QTimer m_busyBurst; // runs while peers are being turned away
    int m_busyRefused = 0;
};
