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

} // namespace

SingleInstance::SingleInstance(const QString &dataDir, QObject *parent) : QObject(parent), m_dataDir(dataDir)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::readRequest);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName(const QString &dataDir)
{
    const QByteArray key = QDir(dataDir).absolutePath().toUtf8();
    return QStringLiteral("velmora-") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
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
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(serverName(m_dataDir));
        if (socket.waitForConnected(kConnectWaitMs / kConnectAttempts)) {
            socket.write(requestLine(request));
            const bool sent = socket.waitForBytesWritten(kConnectWaitMs);
            socket.disconnectFromServer();
            if (delivered)
                *delivered = sent;
            return false;
        }
        // The running program may still be starting: its socket comes right after its lock.
        QThread::msleep(kConnectWaitMs / kConnectAttempts);
    }
    qCWarning(lcHost, "another velmora holds the lock but does not answer");
    return false;
}

bool SingleInstance::listen()
{
    const QString name = serverName(m_dataDir);
    if (m_server.listen(name))
        return true;
    // We hold the lock, so a socket of that name is left from a program that died.
    QLocalServer::removeServer(name);
    if (m_server.listen(name))
        return true;
    qCWarning(lcHost, "cannot listen for later starts: %s", qPrintable(m_server.errorString()));
    return true; // still the running program, only not reachable by later starts
}

void SingleInstance::readRequest()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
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
