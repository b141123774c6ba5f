#include "host/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QThread>

Q_DECLARE_LOGGING_CATEGORY(lcHost)

namespace {

constexpr int kConnectWaitMs = 2000;
constexpr int kConnectAttempts = 10;

QByteArray requestLine(SingleInstance::Request request)
{
    return request == SingleInstance::Request::quit ? QByteArrayLiteral("quit\n") : QByteArrayLiteral("raise\n");
}

// Sends request to the program listening on name; true when written. tries × the wait: a program
// that is still starting gets its moment.
bool tell(const QString &name, SingleInstance::Request request, int tries)
{
    for (int attempt = 0; attempt < tries; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(kConnectWaitMs / kConnectAttempts)) {
            socket.write(requestLine(request));
            const bool sent = socket.waitForBytesWritten(kConnectWaitMs);
            socket.disconnectFromServer();
            return sent;
        }
        if (attempt + 1 < tries)
            QThread::msleep(kConnectWaitMs / kConnectAttempts);
    }
    return false;
}

QString hashedName(const QString &prefix, const QString &key)
{
    return prefix +
           QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
}

} // namespace

SingleInstance::SingleInstance(const QString &dataDir, QObject *parent) : QObject(parent), m_dataDir(dataDir)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_userServer.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] { readRequest(m_server); });
    connect(&m_userServer, &QLocalServer::newConnection, this, [this] { readRequest(m_userServer); });
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName(const QString &dataDir)
{
    return hashedName(QStringLiteral("velmora-"), QDir(dataDir).absolutePath());
}

QString SingleInstance::userServerName()
{
    return hashedName(QStringLiteral("velmora-user-"), QDir::homePath());
}

bool SingleInstance::tellRunning(const QString &dataDir, Request request)
{
    return tell(serverName(dataDir), request, 1) || tell(userServerName(), request, 1);
}

bool SingleInstance::heldElsewhere(const QString &dataDir)
{
    QLockFile lock(QDir(dataDir).filePath(QStringLiteral("velmora.lock")));
    lock.setStaleLockTime(0);
    if (lock.tryLock(0)) {
        lock.unlock();
        return false;
    }
    return lock.error() == QLockFile::LockFailedError;
}

bool SingleInstance::claim(Request request, bool *delivered)
{
    if (delivered)
        *delivered = false;
    QDir().mkpath(m_dataDir);
    m_lock = std::make_unique<QLockFile>(QDir(m_dataDir).filePath(QStringLiteral("velmora.lock")));
    // A lock is stale only when its process is gone, never because it is old.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return listen();

    m_lock.reset();
    // The running program may still be starting: its socket comes right after its lock.
    if (tell(serverName(m_dataDir), request, kConnectAttempts)) {
        if (delivered)
            *delivered = true;
        return false;
    }
    qCWarning(lcHost, "another velmora holds the lock but does not answer");
    return false;
}

bool SingleInstance::listen()
{
    const QString name = serverName(m_dataDir);
    if (!m_server.listen(name)) {
        // We hold the lock, so a socket of that name is left from a program that died.
        QLocalServer::removeServer(name);
        if (!m_server.listen(name))
            qCWarning(lcHost, "cannot listen for later starts: %s", qPrintable(m_server.errorString()));
    }
    // The user's name belongs to the user's first program; one left by a program that died
    // (nobody answers on it) is taken over. Asked first: listening replaces a socket of the name.
    const QString userName = userServerName();
    QLocalSocket probe;
    probe.connectToServer(userName);
    if (!probe.waitForConnected(kConnectWaitMs / kConnectAttempts)) {
        QLocalServer::removeServer(userName);
        m_userServer.listen(userName);
    }
    return true; // the running program, even when later starts cannot reach it
}

void SingleInstance::readRequest(QLocalServer &server)
{
    while (QLocalSocket *socket = server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine(64).trimmed();
                if (line == "raise")
                    Q_EMIT raiseRequested();
                else if (line == "quit")
                    Q_EMIT quitRequested();
            }
            if (socket->bytesAvailable() > 64)
                socket->abort();
        });
    }
}
