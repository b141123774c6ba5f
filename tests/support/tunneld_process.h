#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// The real tunnel service for a test: `velmora-tunneld serve` with its socket, state folder and
// log in a folder of its own (mode 0755, so that unprivileged peers can reach the socket), the
// group `group`. Stopped (SIGTERM) by stop() or the destructor; the folder is removed with it.
class TunneldProcess {
public:
    explicit TunneldProcess(gid_t group, QStringList extraArgs = {});
    ~TunneldProcess();

    TunneldProcess(const TunneldProcess &) = delete;
    TunneldProcess &operator=(const TunneldProcess &) = delete;

    // Starts the service and waits until its socket answers. On failure *error holds its output.
    bool start(QString *error);
    // SIGTERM and wait: the service brings its tunnels down. True when it ended with 0.
    bool stop();
    // SIGKILL and wait: the tunnels and the records stay for the next start.
    void kill();
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    qint64 pid() const { return m_process.processId(); }

    QString folder() const { return m_folder; }
    QString socketPath() const { return m_folder + QStringLiteral("/tunneld.sock"); }
    QString stateDir() const { return m_folder + QStringLiteral("/state"); }
    QString logFile() const { return m_folder + QStringLiteral("/tunneld.log"); }
    // What the service printed so far.
    QString log() const;
    // Exit code of the last run; -1 while running or after a crash.
    int exitCode() const;

    static QString program();

private:
    QProcess m_process;
    QString m_folder;
    gid_t m_group;
    QStringList m_extra;
};

// A raw connection to the service, as any local program could open one.
class TunneldPeer {
public:
    explicit TunneldPeer(const QString &socketPath);
    ~TunneldPeer();
    TunneldPeer(const TunneldPeer &) = delete;
    TunneldPeer &operator=(const TunneldPeer &) = delete;

    bool connected() const { return m_fd >= 0; }
    void send(const QByteArray &data);
    // The next reply line as an object; empty when the service closed or said nothing in 20 s.
    QJsonObject reply();
    // True once the service has closed the connection (nothing more to read).
    bool closedByService();

    // One request after the hello, on a fresh connection: the request's reply.
    static QJsonObject ask(const QString &socketPath, const QJsonObject &request);

    // The hello line of this protocol version.
    static QByteArray hello();

private:
    int m_fd = -1;
    QByteArray m_buffer;
};
