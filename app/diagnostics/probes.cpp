/*
 * Runs the ping, TCP and HTTP probes as coroutines and reduces each outcome to a ProbeResult. Each
 * probe starts a clock, checks the typed input, waits within its time limits, and builds its
 * result through finished(). Ping goes through an external program whose printed counts are
 * parsed, while TCP and HTTP use Qt sockets and map Qt's error codes to a status. FirstSignal lets
 * those two wait for whichever signal comes first. Bad input and network failures come back as a
 * status with a message.
 */
#include "app/diagnostics/probes.h"

#include "app/base/probe_input.h"
#include "app/base/process_runner.h"
#include "app/base/signal_wait.h"
#include "app/base/velmora_translator.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

std::chrono::milliseconds since(const QElapsedTimer &clock)
{
    return std::chrono::milliseconds(clock.elapsed());
}

// The elapsed time is read here, so it covers everything from the probe's start to the moment its
// result is built.
ProbeResult finished(ProbeKind kind, ProbeStatus status, const QElapsedTimer &clock, QString message)
{
    ProbeResult result;
    result.kind = kind;
    result.status = status;
    result.elapsed = since(clock);
    result.message = std::move(message);
    return result;
}

// What a socket's error text says, as another platform words it; for errors without a kind of
// their own.
ProbeStatus statusForErrorText(const QString &text)
{
    // Lower case makes the match independent of capitals. The order matters: "Host lookup timed
    // out" counts as dns, because the lookup words are tested first.
    const QString lower = text.toLower();
    if (lower.contains(u"host lookup"_s) || lower.contains(u"name or service"_s) || lower.contains(u"nodename"_s))
        return ProbeStatus::dns;
    if (lower.contains(u"timed out"_s) || lower.contains(u"timeout"_s))
        return ProbeStatus::timeout;
    if (lower.contains(u"refused"_s))
        return ProbeStatus::refused;
    return ProbeStatus::failed;
}

// The error code decides where it has a clear meaning. Only the remaining codes fall back to the
// text.
ProbeStatus statusForSocketError(QAbstractSocket::SocketError error, const QString &text)
{
    switch (error) {
    case QAbstractSocket::HostNotFoundError:
        return ProbeStatus::dns;
    case QAbstractSocket::SocketTimeoutError:
        return ProbeStatus::timeout;
    case QAbstractSocket::ConnectionRefusedError:
        return ProbeStatus::refused;
    case QAbstractSocket::SslHandshakeFailedError:
        return ProbeStatus::tls;
    default:
        return statusForErrorText(text);
    }
}

// The same mapping for HTTP replies, which have their own error enumeration.
ProbeStatus statusForReplyError(QNetworkReply::NetworkError error, const QString &text)
{
    switch (error) {
    case QNetworkReply::HostNotFoundError:
        return ProbeStatus::dns;
    case QNetworkReply::TimeoutError:
    // The transfer time-out (no progress for the idle time) ends a reply as cancelled.
    case QNetworkReply::OperationCanceledError:
        return ProbeStatus::timeout;
    case QNetworkReply::ConnectionRefusedError:
        return ProbeStatus::refused;
    case QNetworkReply::SslHandshakeFailedError:
        return ProbeStatus::tls;
    default:
        return statusForErrorText(text);
    }
}

QString decodePingOutput(const QByteArray &bytes)
{
#ifdef Q_OS_WIN
    // ping writes in the console's code page, which is the system's on Chinese and English Windows.
    return QString::fromLocal8Bit(bytes);
#else
    // Bytes that are not valid UTF-8 become replacement characters. The digits that
    // parsePingOutput() needs are ASCII and survive.
    return QString::fromUtf8(bytes);
#endif
}

// Resumes a coroutine at the first of several signals: each is connected to fire(), which starts
// a zero timer whose timeout is awaited (queued, so the coroutine never runs inside an emission).
class FirstSignal {
public:
    FirstSignal() { m_timer.setSingleShot(true); }
    template <typename Sender, typename Signal> void watch(Sender *sender, Signal signal)
    {
        // The timer is the context object, so these connections end with this FirstSignal and the
        // captured pointer is not used after it.
        QObject::connect(sender, signal, &m_timer, [this] { fire(); });
    }
    void fire()
    {
        // Further signals while the timer is pending are merged into the one wake-up. Once it has
        // fired, a later signal can start it again, so wait() may be called repeatedly.
        if (!m_timer.isActive())
            m_timer.start(0);
    }
    QCoro::Task<WaitEnd> wait(std::chrono::milliseconds deadline)
    {
        // A fire() shortly before this call is not lost: the zero timer can only time out once
        // control is back in the event loop.
        return waitForSignal(&m_timer, &QTimer::timeout, deadline);
    }

private:
    QTimer m_timer;
};

} // namespace

// Both styles send four requests and wait two seconds for a reply. Windows takes that time in
// milliseconds (2000), Linux in seconds (2).
QStringList pingArgumentsFor(const QString &host, PingStyle style)
{
    const QString target = normalizeHost(host);
    if (style == PingStyle::windows)
        return {u"-n"_s, u"4"_s, u"-w"_s, u"2000"_s, target};
    return {u"-c"_s, u"4"_s, u"-W"_s, u"2"_s, target};
}

QStringList pingArgumentsFor(const QString &host)
{
#ifdef Q_OS_WIN
    return pingArgumentsFor(host, PingStyle::windows);
#else
    return pingArgumentsFor(host, PingStyle::linux);
#endif
}

// Takes the sent and received counts from ping's summary line, or gives nothing when no known
// wording matches.
std::optional<PingCounts> parsePingOutput(const QString &text)
{
    // The first two patterns match the Windows summary in English and Chinese, the third the Unix
    // one: "4 packets transmitted, 3 received" gives 4 and 3. In the Windows patterns the gap
    // between the counts excludes line breaks, so both come from one line. Being static, the
    // expressions are built once.
    static const QRegularExpression patterns[] = {
        QRegularExpression(u"Sent\\s*=\\s*(\\d+)[^\\n]*?Received\\s*=\\s*(\\d+)"_s),
        QRegularExpression(u"已发送\\s*=\\s*(\\d+)[^\\n]*?已接收\\s*=\\s*(\\d+)"_s),
        QRegularExpression(u"(\\d+)\\s+packets transmitted,\\s*(\\d+)\\s+(?:packets\\s+)?received"_s),
    };
    // The first pattern that matches decides; later ones are not tried.
    for (const QRegularExpression &pattern : patterns) {
        const QRegularExpressionMatch match = pattern.match(text);
        if (!match.hasMatch())
            continue;
        bool sentOk = false;
        bool receivedOk = false;
        const int sent = match.captured(1).toInt(&sentOk);
        const int received = match.captured(2).toInt(&receivedOk);
        // Counts too long for an int are no statistics ping printed.
        if (!sentOk || !receivedOk)
            return std::nullopt;
        return PingCounts{sent, received};
    }
    return std::nullopt;
}

// 401, 403 and 404 are tested before the general 4xx range, which would otherwise take them: 404
// gives notFound, 418 gives clientError. Codes outside 200 to 599 give failed.
ProbeStatus probeStatusForHttpCode(int code)
{
    if (code >= 200 && code <= 299)
        return ProbeStatus::success;
    if (code >= 300 && code <= 399)
        return ProbeStatus::redirect;
    if (code == 401)
        return ProbeStatus::unauthorized;
    if (code == 403)
        return ProbeStatus::forbidden;
    if (code == 404)
        return ProbeStatus::notFound;
    if (code >= 400 && code <= 499)
        return ProbeStatus::clientError;
    if (code >= 500 && code <= 599)
        return ProbeStatus::serverError;
    return ProbeStatus::failed;
}

// The host is a copy, so it stays valid while the coroutine is suspended. The runner is a
// reference and must outlive the task.
QCoro::Task<ProbeResult> probePing(ProcessRunner &runner, QString host, ProbeTimeouts timeouts)
{
    QElapsedTimer clock;
    clock.start();
    const QString typed = host.trimmed();
    // A value from validateHost() means the host was rejected, so such text is not passed to ping
    // as an argument.
    if (validateHost(typed))
        co_return finished(ProbeKind::ping, ProbeStatus::failed, clock, Velmora::tr("主机名不正确"));

    ProcessRequest request;
    request.program = u"ping"_s;
    request.arguments = pingArgumentsFor(typed);
    request.deadline = timeouts.ping;
    auto running = runner.run(request);
    const ProcessResult run = co_await std::move(running);

    switch (run.end) {
    case ProcessResult::End::failedToStart:
        // A ping program that cannot be started says nothing about the host, so it is reported as
        // unsupported rather than failed.
        co_return finished(ProbeKind::ping, ProbeStatus::unsupported, clock,
                           run.error.isEmpty() ? Velmora::tr("无法启动 ping 程序") : run.error);
    case ProcessResult::End::timedOut:
        co_return finished(ProbeKind::ping, ProbeStatus::timeout, clock, Velmora::tr("Ping 超时"));
    case ProcessResult::End::cancelled:
    case ProcessResult::End::crashed:
        co_return finished(ProbeKind::ping, ProbeStatus::failed, clock, run.describe(request));
    // The exit code is not judged yet: ping can end with an error code when no reply came and
    // still print its counts.
    case ProcessResult::End::exited:
        break;
    }

    // Both streams are searched for the summary. The line break keeps the end of one from running
    // into the start of the other.
    const QString output = decodePingOutput(run.out) + u"\n"_s + decodePingOutput(run.err);
    const std::optional<PingCounts> counts = parsePingOutput(output);
    // Without counts the probe fails even if the exit code was 0, as nothing shows that a reply
    // came.
    if (!counts)
        co_return finished(ProbeKind::ping, ProbeStatus::failed, clock,
                           Velmora::tr("未解析到有效 Ping 统计，不能判定成功"));
    // Success needs both exit code 0 and a reply: 1 of 4 received with exit code 0 passes, 0 of 4
    // is noReply.
    const bool answered = run.exitCode == 0 && counts->received > 0;
    ProbeResult result =
        finished(ProbeKind::ping, answered ? ProbeStatus::success : ProbeStatus::noReply, clock,
                 answered ? Velmora::tr("收到 Ping 回包") : Velmora::tr("没有收到有效回包；也可能被防火墙拦截"));
    // The counts are set for noReply too, so the figures can show 0 of 4.
    result.sent = counts->sent;
    result.received = counts->received;
    co_return result;
}

// Opens a TCP connection and closes it at once, sending no data. The state of the socket decides
// the result, not which signal arrived.
QCoro::Task<ProbeResult> probeTcp(QString host, QString port, ProbeTimeouts timeouts)
{
    QElapsedTimer clock;
    clock.start();
    const QString typed = host.trimmed();
    const std::optional<quint16> number = parseProbePort(port);
    if (validateHost(typed) || !number)
        co_return finished(ProbeKind::tcp, ProbeStatus::failed, clock, Velmora::tr("主机名或端口不正确"));

    auto socket = std::make_unique<QTcpSocket>();
    // Declared after the socket and so destroyed before it, which means a signal from the dying
    // socket finds no receiver here.
    FirstSignal done;
    // The signals are watched before connectToHost(), so an early failure is not missed.
    done.watch(socket.get(), &QTcpSocket::connected);
    done.watch(socket.get(), &QTcpSocket::errorOccurred);
    socket->connectToHost(normalizeHost(typed), *number);
    // Waits until the connect has ended one way or the other, or the time is up.
    while (socket->state() != QAbstractSocket::ConnectedState && socket->state() != QAbstractSocket::UnconnectedState) {
        // The remaining time is worked out anew on each pass, so several wake-ups cannot stretch
        // the limit: of 5000 ms with 1200 gone, 3800 are left.
        const auto left = timeouts.connect - since(clock);
        if (left.count() <= 0)
            break;
        auto waiting = done.wait(left);
        const WaitEnd end = co_await std::move(waiting);
        // A time-out only leaves the loop. The state is read again below, so a connection made at
        // the last moment still counts.
        if (end != WaitEnd::signalled)
            break;
    }
    if (socket->state() == QAbstractSocket::ConnectedState) {
        // abort() closes at once instead of waiting for an orderly shutdown.
        socket->abort();
        co_return finished(ProbeKind::tcp, ProbeStatus::success, clock, Velmora::tr("TCP 握手成功"));
    }
    // Either the socket is still looking up or connecting when the time is up, or it is
    // unconnected with no specific error set. Both are reported as a time-out.
    if (socket->state() != QAbstractSocket::UnconnectedState ||
        socket->error() == QAbstractSocket::UnknownSocketError) {
        socket->abort();
        co_return finished(ProbeKind::tcp, ProbeStatus::timeout, clock, Velmora::tr("TCP 连接超时"));
    }
    const QString text = socket->errorString();
    co_return finished(ProbeKind::tcp, statusForSocketError(socket->error(), text), clock, text);
}

// Waits in two stages: first for the response headers or the end of the request, then, if a status
// code came, a limited time for the body. The status code alone decides the result once there is
// one.
QCoro::Task<ProbeResult> probeHttp(QString url, QString version, ProbeTimeouts timeouts)
{
    QElapsedTimer clock;
    clock.start();
    const std::optional<QUrl> address = parseProbeHttpUrl(url);
    if (!address)
        co_return finished(ProbeKind::http, ProbeStatus::failed, clock,
                           Velmora::tr("请输入不带账号信息的 http:// 或 https:// 地址"));

    auto nam = std::make_unique<QNetworkAccessManager>();
    // Redirects are not followed, so a 3xx answer is reported as the service's own and not as that
    // of the page it points to.
    nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    nam->setAutoDeleteReplies(false);
    QNetworkRequest request(*address);
    // A version "1.2.0" gives "Velmora-Diagnostics/1.2.0"; a blank one leaves out the slash as
    // well.
    const QString agent =
        version.trimmed().isEmpty() ? u"Velmora-Diagnostics"_s : u"Velmora-Diagnostics/"_s + version.trimmed();
    request.setHeader(QNetworkRequest::UserAgentHeader, agent);
    // No progress for this long, while connecting or while reading, ends the request.
    request.setTransferTimeout(int(timeouts.connect.count()));
    // A cached answer would say nothing about whether the service can be reached now.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // The QPointer turns null if the reply is destroyed during a wait, and is tested after each
    // one.
    QPointer<QNetworkReply> reply = nam->get(request);
    // The reply is owned here and declared after the manager, so it is destroyed first. The
    // manager's own deletion of replies is off, which leaves one owner.
    std::unique_ptr<QNetworkReply> owned(reply.data());
    // The body is of no interest: read and dropped as it comes, so it never piles up.
    QObject::connect(reply.data(), &QNetworkReply::readyRead, reply.data(), [r = reply.data()] {
        while (r->bytesAvailable() > 0)
            r->skip(r->bytesAvailable());
    });

    FirstSignal opened;
    // metaDataChanged comes with the headers, so a slow body does not delay the verdict. finished
    // covers a request that ends without any.
    opened.watch(reply.data(), &QNetworkReply::metaDataChanged);
    opened.watch(reply.data(), &QNetworkReply::finished);
    // A reply that has already finished will not signal again, so the wake-up is started by hand.
    if (reply->isFinished())
        opened.fire();
    auto opening = opened.wait(timeouts.httpOpen);
    const WaitEnd openEnd = co_await std::move(opening);
    if (!reply || openEnd == WaitEnd::senderGone)
        co_return finished(ProbeKind::http, ProbeStatus::failed, clock, Velmora::tr("请求已取消"));
    const QVariant codeAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A time-out after the status code has come is no failure: the answer is judged further down.
    if (openEnd == WaitEnd::timedOut && !codeAttribute.isValid()) {
        reply->abort();
        co_return finished(ProbeKind::http, ProbeStatus::timeout, clock, Velmora::tr("请求超时"));
    }

    if (codeAttribute.isValid()) {
        // The service answered; its body has the finishing time to arrive, and an answer cut short
        // still says what the service meant.
        if (!reply->isFinished()) {
            auto finishing = waitForReply(reply.data(), timeouts.httpFinish);
            co_await std::move(finishing);
        }
        // Stops a body that is still arriving. The code was copied before the wait, so the result
        // holds even if the reply has gone.
        if (reply && !reply->isFinished())
            reply->abort();
        const int code = codeAttribute.toInt();
        const ProbeStatus status = probeStatusForHttpCode(code);
        // Codes outside 2xx share the second message, redirects included; the status tells them
        // apart.
        ProbeResult result = finished(ProbeKind::http, status, clock,
                                      status == ProbeStatus::success ? Velmora::tr("服务有响应")
                                                                     : Velmora::tr("服务有响应，但应用返回异常状态"));
        result.statusCode = code;
        co_return result;
    }

    // Reached when the request ended without an HTTP status, for example after a failed lookup, a
    // refused connection or a TLS error.
    const QString text = reply->errorString();
    const ProbeStatus status = statusForReplyError(reply->error(), text);
    // The transfer time-out ends as a cancelled request, whose error text would mislead, so it
    // gets the time-out message. Other errors keep Qt's text.
    co_return finished(ProbeKind::http, status, clock,
                       status == ProbeStatus::timeout && reply->error() == QNetworkReply::OperationCanceledError
                           ? Velmora::tr("请求超时")
                           : text);
}

// Gives a fixed sentence for a status, without the details a result's own message may hold. The
// kind matters only for success.
QString probeStatusText(ProbeKind kind, ProbeStatus status)
{
    switch (status) {
    case ProbeStatus::success:
        if (kind == ProbeKind::ping)
            return Velmora::tr("收到 Ping 回包");
        if (kind == ProbeKind::http)
            return Velmora::tr("服务有响应");
        return Velmora::tr("TCP 连接成功");
    case ProbeStatus::noReply:
        return Velmora::tr("没有收到 Ping 回包");
    case ProbeStatus::redirect:
        return Velmora::tr("服务返回重定向");
    case ProbeStatus::unauthorized:
        return Velmora::tr("服务有响应，但需要登录（401）");
    case ProbeStatus::forbidden:
        return Velmora::tr("服务有响应，但拒绝访问（403）");
    case ProbeStatus::notFound:
        return Velmora::tr("服务有响应，但地址不存在（404）");
    case ProbeStatus::clientError:
        return Velmora::tr("服务有响应，但请求异常（4xx）");
    case ProbeStatus::serverError:
        return Velmora::tr("服务有响应，但应用异常（5xx）");
    case ProbeStatus::tls:
        return Velmora::tr("TLS 证书或握手失败");
    case ProbeStatus::dns:
        return Velmora::tr("域名解析失败");
    case ProbeStatus::timeout:
        return Velmora::tr("连接或请求超时");
    case ProbeStatus::refused:
        return Velmora::tr("连接被拒绝");
    case ProbeStatus::unsupported:
        return Velmora::tr("当前系统不支持此测试");
    case ProbeStatus::failed:
        return Velmora::tr("测试失败");
    }
    // Reached only for a value outside the enumeration. The switch has no default, so the compiler
    // can point out a new status.
    return Velmora::tr("测试失败");
}

// The journal stores these names in its file, so changing one changes what its readers find. They
// are not translated.
QString probeKindName(ProbeKind kind)
{
    switch (kind) {
    case ProbeKind::ping:
        return u"ping"_s;
    case ProbeKind::tcp:
        return u"tcp"_s;
    case ProbeKind::http:
        return u"http"_s;
    }
    return u"tcp"_s;
}
