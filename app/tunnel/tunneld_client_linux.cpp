#include "app/tunnel/tunneld_client_linux.h"

#include "app/base/signal_wait.h"

#include <QJsonDocument>
#include <QLocalSocket>

#include "shared/tunneld_protocol.h"
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace LinuxTunneldClient {

namespace {

const char *const kServiceMissing =
    QT_TRANSLATE_NOOP("Velmora", "隧道服务未运行，请用 sudo systemctl start velmora-tunneld 启动（没有 systemd "
                                 "的系统上运行 sudo velmora-tunneld serve）。");
// Run from the demo script, the service is the one the script starts with sudo.
const char *const kServiceMissingInDemo =
    QT_TRANSLATE_NOOP("Velmora", "演示的隧道服务没有运行：要真正连接，请结束本次演示，再用 sudo scripts/demo 运行演示，"
                                 "它会启动隧道服务。");
const char *const kBusy = QT_TRANSLATE_NOOP("Velmora", "隧道服务正忙，请稍后重试。");
const char *const kTunnelOfAnotherUser =
    QT_TRANSLATE_NOOP("Velmora", "隧道正由本机的另一位用户使用，只有该用户或管理员可以断开或更换它。");

// The reply's failure as the exception the tunnel service (and its retries) understand.
[[noreturn]] void throwFor(const QJsonObject &reply)
{
    const QString code = reply.value(QLatin1String("code")).toString();
    const QString message = reply.value(QLatin1String("message")).toString();
    const auto error = TunneldProtocol::errorFromCode(code);
    if (error == TunneldProtocol::Error::denied)
        throw Refused("Permission denied by the tunnel service: " + message.toStdString());
    if (error == TunneldProtocol::Error::notOwner)
        throw TunnelUserError(kTunnelOfAnotherUser);
    // Too many peers at once: says nothing of the tunnel, only that the service cannot answer now.
    if (error == TunneldProtocol::Error::busy)
        throw TunnelUserError(kBusy);
    if (error == TunneldProtocol::Error::version)
        throw std::runtime_error(QStringLiteral("the tunnel service speaks protocol version %1, this program %2")
                                     .arg(reply.value(QLatin1String("version")).toInt())
                                     .arg(TunneldProtocol::kVersion)
                                     .toStdString());
    throw std::runtime_error((code + QStringLiteral(": ") + message).toStdString());
}

// Sends all of data, waiting for room until the deadline. A connection the service has closed
// counts as sent: its reply, if any, is still there to read.
bool sendAll(int fd, const QByteArray &data, std::chrono::steady_clock::time_point deadline)
{
    qsizetype sent = 0;
    while (sent < data.size()) {
        const ssize_t n =
            ::send(fd, data.constData() + sent, static_cast<size_t>(data.size() - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, static_cast<int>(std::min<qint64>(left.count(), 100)));
            continue;
        }
        return true; // EPIPE, ECONNRESET: the service has ended the connection
    }
    return true;
}

} // namespace

QString defaultSocketPath()
{
    const QString env = qEnvironmentVariable("VELMORA_TUNNELD_SOCKET");
    return env.isEmpty() ? QStringLiteral("/run/velmora/tunneld.sock") : env;
}

const char *serviceMissing()
{
    return qEnvironmentVariableIsSet("VELMORA_DEMO") ? kServiceMissingInDemo : kServiceMissing;
}

QString serviceMissingText()
{
    return QString::fromUtf8(serviceMissing());
}

namespace {

std::atomic<int> inFlight{0};

struct InFlight {
    InFlight() { ++inFlight; }
    ~InFlight() { --inFlight; }
    InFlight(const InFlight &) = delete;
    InFlight &operator=(const InFlight &) = delete;
};

} // namespace

int requestsInFlight()
{
    return inFlight.load();
}

QCoro::Task<QJsonObject> request(QString socketPath, QJsonObject request, std::chrono::milliseconds timeout)
{
    const InFlight counted;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const auto remaining = [&] {
        return std::max(std::chrono::milliseconds(1), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                          deadline - std::chrono::steady_clock::now()));
    };
    QLocalSocket socket;
    // A local socket answers connect() at once: refused, missing or connected; only a full
    // backlog leaves it connecting.
    socket.connectToServer(socketPath);
    bool connected = socket.state() == QLocalSocket::ConnectedState;
    if (socket.state() == QLocalSocket::ConnectingState) {
        auto connecting = waitForSignal(&socket, &QLocalSocket::connected, timeout);
        co_await std::move(connecting);
        connected = socket.state() == QLocalSocket::ConnectedState;
    }
    if (!connected) {
        // Not allowed to open the socket at all: the same refusal the service itself gives.
        if (socket.error() == QLocalSocket::SocketAccessError)
            throw Refused("Permission denied: the tunnel service's socket is not open to this user");
        throw Unreachable(serviceMissing());
    }
    // Written past the socket object, straight to its descriptor: a service that turned this peer
    // away (busy) may have closed already, and QLocalSocket drops what it had read when a write
    // fails, the reply that says why among it. The reply is read below either way.
    if (!sendAll(static_cast<int>(socket.socketDescriptor()),
                 TunneldProtocol::encode(TunneldProtocol::helloRequest()) + TunneldProtocol::encode(request), deadline))
        throw std::runtime_error("the tunnel service did not take the request in time");

    QByteArray buffer;
    int replies = 0;
    QJsonValue peerUid;
    while (std::chrono::steady_clock::now() < deadline) {
        buffer += socket.readAll();
        qsizetype nl;
        while ((nl = buffer.indexOf('\n')) >= 0) {
            const QJsonObject reply = QJsonDocument::fromJson(buffer.left(nl)).object();
            buffer.remove(0, nl + 1);
            if (reply.value(QLatin1String("ok")) != QJsonValue(true))
                throwFor(reply);
            if (++replies == 1) {
                peerUid = reply.value(QLatin1String("uid"));
                continue;
            }
            QJsonObject answer = reply;
            answer.insert(QStringLiteral("peer_uid"), peerUid);
            co_return answer;
        }
        if (buffer.size() > TunneldProtocol::kMaxRequest)
            throw std::runtime_error("the tunnel service sent an over-long reply");
        if (socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0)
            throw std::runtime_error("the tunnel service closed the connection without a reply");
        // readyRead wakes at once; the short cap notices a service that ended without a word.
        auto waiting =
            waitForSignal(&socket, &QLocalSocket::readyRead, std::min(remaining(), std::chrono::milliseconds(100)));
        co_await std::move(waiting);
    }
    throw std::runtime_error("the tunnel service did not answer in time");
}

} // namespace LinuxTunneldClient
