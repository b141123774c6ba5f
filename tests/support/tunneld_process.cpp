/*
 * Runs the tunnel service as a child process and talks to it over its Unix socket. TunneldProcess
 * creates a folder, starts the program in it and polls the socket until a connection succeeds; its
 * folder outlives stop() and kill(), so the same object can start the service again on the same
 * state. TunneldPeer speaks the line protocol with blocking calls: one JSON object per line, the
 * hello first, and received bytes kept in a buffer until a newline completes a reply.
 */
#include "tests/support/tunneld_process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLocalSocket>

#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

TunneldProcess::TunneldProcess(gid_t group, QStringList extraArgs) : m_group(group), m_extra(std::move(extraArgs))
{
    // mkdtemp() replaces the six X characters in this array itself, so the name is read back from
    // it afterwards. On failure m_folder stays empty and start() refuses to run.
    QByteArray tmpl = QDir::tempPath().toLocal8Bit() + "/velmora-tunneld-XXXXXX";
    if (::mkdtemp(tmpl.data())) {
        m_folder = QString::fromLocal8Bit(tmpl);
        ::chmod(tmpl.constData(), 0755);
    }
}

TunneldProcess::~TunneldProcess()
{
    // The process has to end before its folder goes, since its socket, state and log are in there.
    stop();
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
}

QString TunneldProcess::program()
{
    return QStringLiteral(VELMORA_BINARY_DIR "/tunneld/velmora-tunneld");
}

bool TunneldProcess::start(QString *error)
{
    if (m_folder.isEmpty()) {
        *error = QStringLiteral("no folder for the service");
        return false;
    }
    m_process.setProgram(program());
    m_process.setArguments(QStringList{QStringLiteral("serve"), QStringLiteral("--socket"), socketPath(),
                                       QStringLiteral("--state-dir"), stateDir(), QStringLiteral("--group"),
                                       QString::number(m_group), QStringLiteral("--verbose")} +
                           m_extra);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Appending keeps the output of earlier runs, so log() after a restart shows them all.
    m_process.setStandardOutputFile(logFile(), QIODevice::Append);
    m_process.start();
    if (!m_process.waitForStarted(10000)) {
        *error = m_process.errorString();
        return false;
    }
    // A started process is not yet a listening one. Each round tries a fresh connection until one
    // succeeds, the process ends or 20 seconds pass.
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (m_process.state() == QProcess::NotRunning) {
            *error = QStringLiteral("the service ended: ") + log();
            return false;
        }
        QLocalSocket probe;
        probe.connectToServer(socketPath());
        if (probe.waitForConnected(200))
            return true;
        // Also notices a service that ended at once.
        m_process.waitForFinished(20);
    }
    *error = QStringLiteral("the service did not listen: ") + log();
    return false;
}

bool TunneldProcess::stop()
{
    // With nothing running, the answer comes from how the last run ended, so a crash before stop()
    // is still reported as false.
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    m_process.terminate();
    if (!m_process.waitForFinished(30000)) {
        // A service that ignores SIGTERM for 30 seconds is killed, and that counts as a failed
        // stop whatever its exit code.
        m_process.kill();
        m_process.waitForFinished(5000);
        return false;
    }
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

void TunneldProcess::kill()
{
    m_process.kill();
    m_process.waitForFinished(10000);
}

QString TunneldProcess::log() const
{
    QFile f(logFile());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

int TunneldProcess::exitCode() const
{
    if (m_process.state() != QProcess::NotRunning || m_process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process.exitCode();
}

QByteArray TunneldPeer::hello()
{
    return QByteArrayLiteral("{\"op\":\"hello\",\"version\":1}\n");
}

TunneldPeer::TunneldPeer(const QString &socketPath)
{
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray p = socketPath.toLocal8Bit();
    // At most one byte less than the array is copied. As addr starts zeroed, the path stays
    // terminated.
    std::memcpy(addr.sun_path, p.constData(), std::min(sizeof(addr.sun_path) - 1, static_cast<size_t>(p.size())));
    if (m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

TunneldPeer::~TunneldPeer()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void TunneldPeer::send(const QByteArray &data)
{
    qsizetype sent = 0;
    while (m_fd >= 0 && sent < data.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE would end the test process.
        const ssize_t n = ::send(m_fd, data.constData() + sent, static_cast<size_t>(data.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        // A stream socket may take only part of the data, so the loop goes on from the first
        // unsent byte.
        sent += n;
    }
}

QJsonObject TunneldPeer::reply()
{
    // One read may bring several lines or part of one. If the hello's reply and the next arrive
    // together, the second waits in m_buffer and the next call returns it without reading.
    while (m_fd >= 0 && !m_buffer.contains('\n')) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 20000) <= 0)
            return {};
        char chunk[4096];
        const ssize_t n = ::recv(m_fd, chunk, sizeof(chunk), 0);
        if (n <= 0)
            return {};
        m_buffer.append(chunk, n);
    }
    const qsizetype nl = m_buffer.indexOf('\n');
    if (nl < 0)
        return {};
    const QByteArray line = m_buffer.left(nl);
    m_buffer.remove(0, nl + 1);
    return QJsonDocument::fromJson(line).object();
}

bool TunneldPeer::closedByService()
{
    if (m_fd < 0)
        return true;
    // The end of a connection also makes the socket readable, so poll() wakes for it. A byte that
    // arrives instead is consumed and gives false.
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, 20000) <= 0)
        return false;
    // Closed with our request unread, the service's end resets the connection: closed too.
    char c;
    return ::recv(m_fd, &c, 1, 0) <= 0;
}

QJsonObject TunneldPeer::ask(const QString &socketPath, const QJsonObject &request)
{
    TunneldPeer peer(socketPath);
    peer.send(hello() + QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    const QJsonObject hello = peer.reply();
    // A refused hello is returned as the result, so the caller sees the reason instead of waiting
    // for a second reply.
    if (hello.value(QLatin1String("ok")) != QJsonValue(true))
        return hello;
    return peer.reply();
}
