/*
 * Runs the local cloud service as a child process on the loopback address and talks to it over
 * HTTPS. start() waits for the line in which the service reports its address, and the base URL and
 * port taken from it serve the requests that follow. The request helpers pass through send(),
 * which blocks in a local event loop and returns the JSON reply with the HTTP status added; the
 * /_dev/ helpers build on it through dev(). The data directory, password and port outlive a
 * stop(), so a restarted service finds the same ones.
 */
#include "tests/support/devcloud_process.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrlQuery>

namespace {

QString randomPassword()
{
    // Leaves out characters that are easily confused in print: l, o, I, O, 0 and 1.
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString out;
    // sizeof counts the terminating NUL, so 1 is taken off: 56 characters give indexes 0 to 55.
    for (int i = 0; i < 16; ++i)
        out += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof(alphabet) - 1))]);
    return out;
}

} // namespace

// The password is drawn once per object, so logins made with it still fit after a restart.
DevcloudProcess::DevcloudProcess(QStringList extraArgs)
    : m_extraArgs(std::move(extraArgs)), m_password(randomPassword())
{
}

DevcloudProcess::~DevcloudProcess()
{
    stop();
}

// Lies in the directory handed to the service with --data. Nothing here writes the file, so read
// it after start() has succeeded.
QString DevcloudProcess::caFile() const
{
    return m_dataDir.filePath(QStringLiteral("ca.pem"));
}

bool DevcloudProcess::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

bool DevcloudProcess::start(int timeoutMs)
{
    // A second start() replaces the running service instead of leaving two on one data directory.
    stop();
    m_error.clear();
    if (!m_dataDir.isValid()) {
        m_error = QStringLiteral("no temporary data directory");
        return false;
    }
    // Port 0 lets the system choose a free port. Once a start has succeeded, m_port holds the real
    // one and a later start() asks for it again.
    const QString listen = QStringLiteral("127.0.0.1:%1").arg(m_port);
    QStringList args{QStringLiteral("--listen"), listen, QStringLiteral("--data"), m_dataDir.path(),
                     QStringLiteral("--dev-controls")};
    args += m_extraArgs;

    m_process = std::make_unique<QProcess>();
    // By the environment, so that the password is not in the process list.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_DEMO_PASSWORD"), m_password);
    m_process->setProcessEnvironment(env);
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->start(QStringLiteral(VELMORA_BINARY_DIR "/devcloud/velmora-devcloud"), args);
    if (!m_process->waitForStarted(10000)) {
        m_error = QStringLiteral("velmora-devcloud did not start: ") + m_process->errorString();
        m_process.reset();
        return false;
    }

    static const QRegularExpression ready(QStringLiteral("velmora-devcloud listening on (https://[^\\s]+):(\\d+)"));
    QDeadlineTimer deadline(timeoutMs);
    // Kept apart from m_output, which still holds the text of earlier runs: an old listening line
    // there would match at once and give a stale address.
    QString stdoutText;
    while (!deadline.hasExpired()) {
        m_process->waitForReadyRead(100);
        const QString more = QString::fromUtf8(m_process->readAllStandardOutput());
        stdoutText += more;
        m_output += more;
        m_output += QString::fromUtf8(m_process->readAllStandardError());
        const auto match = ready.match(stdoutText);
        if (match.hasMatch()) {
            m_baseUrl = match.captured(1) + QLatin1Char(':') + match.captured(2);
            m_port = quint16(match.captured(2).toUInt());
            // Keep draining the service's output so it never blocks on a full pipe.
            QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput, m_process.get(),
                             [this] { m_output += QString::fromUtf8(m_process->readAllStandardOutput()); });
            // The process is the context object of both connections, so they end when stop()
            // deletes it and do not pile up over restarts.
            QObject::connect(m_process.get(), &QProcess::readyReadStandardError, m_process.get(),
                             [this] { m_output += QString::fromUtf8(m_process->readAllStandardError()); });
            return true;
        }
        // A service that exits early, for instance because its port is taken, ends the wait
        // without using up the timeout.
        if (m_process->state() != QProcess::Running)
            break;
    }
    m_output += QString::fromUtf8(m_process->readAllStandardError());
    // Put together before stop(), so it holds the output read so far; stop() leaves m_error as it
    // is.
    m_error = QStringLiteral("velmora-devcloud did not report listening; output:\n") + m_output;
    stop();
    return false;
}

bool DevcloudProcess::restart(int timeoutMs)
{
    // Try the same port first so clients configured with baseUrl() keep working.
    const quint16 previous = m_port;
    stop();
    m_port = previous;
    if (start(timeoutMs))
        return true;
    // The old port could not be used again, so let the system choose. baseUrl() then changes, and
    // settings handed out earlier point to the old address. Both attempts get the full timeoutMs,
    // so the call can take about twice that.
    m_port = 0;
    return start(timeoutMs);
}

// Does nothing without a process, so start(), restart() and the destructor can call it in any
// state. It asks the service to end first and kills it after 5 seconds; the base URL and port stay
// set.
void DevcloudProcess::stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    // The unread output belongs to the QProcess object, so it must be taken before reset().
    m_output += QString::fromUtf8(m_process->readAllStandardOutput());
    m_output += QString::fromUtf8(m_process->readAllStandardError());
    m_process.reset();
}

Settings DevcloudProcess::clientSettings(const QString &clientDataDir) const
{
    Settings s;
    s.cloudBaseUrl = m_baseUrl;
    s.webUrl = m_baseUrl;
    s.productDomain = QUrl(m_baseUrl).host().toLower();
    s.caFile = caFile();
    s.dataDir = clientDataDir;
    // Chinese, the service's own language, unless a test asks for another.
    s.locale = QStringLiteral("zh_CN");
    return s;
}

// An empty body is sent as {}, except with GET, where send() drops the payload.
QJsonObject DevcloudProcess::request(const QString &method, const QString &path, const QJsonObject &body,
                                     const QString &token, const QString &deviceId) const
{
    return send(method, path, QJsonDocument(body).toJson(QJsonDocument::Compact), token, deviceId);
}

// Sends the bytes unchanged, so a test can send malformed JSON, still labelled application/json.
QJsonObject DevcloudProcess::rawRequest(const QString &method, const QString &path, const QByteArray &body,
                                        const QString &token) const
{
    return send(method, path, body, token, {});
}

QJsonObject DevcloudProcess::send(const QString &method, const QString &path, const QByteArray &payload,
                                  const QString &token, const QString &deviceId) const
{
    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(m_baseUrl + path));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Replaces the system's certificate authorities for this request. The file is read again on
    // each call, so a certificate renewed by a restart is picked up; if it is missing, the
    // handshake fails and the status is 0.
    tls.setCaCertificates(QSslCertificate::fromPath(caFile(), QSsl::Pem));
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    req.setSslConfiguration(tls);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    if (!token.isEmpty())
        req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    if (!deviceId.isEmpty())
        req.setRawHeader("X-Device-Id", deviceId.toUtf8());
    // An aborted transfer also emits finished, so a silent service cannot hold the event loop
    // below for good.
    req.setTransferTimeout(15000);

    QNetworkReply *reply = nullptr;
    if (method.compare(QLatin1String("GET"), Qt::CaseInsensitive) == 0)
        reply = nam.get(req);
    else
        reply = nam.sendCustomRequest(req, method.toUpper().toLatin1(), payload);

    // Other events of this thread run while this waits, including the handlers that drain the
    // service's output, so callers must expect their own timers and slots to fire during a
    // request.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray bytes = reply->readAll();
    QJsonObject out;
    // No HTTP status means no answer came at all (refused, TLS failure, timeout). An answer such
    // as 503 goes to the other branch and its JSON is kept.
    if (status == 0) {
        out.insert(QStringLiteral("_error"), reply->errorString());
    } else {
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
        if (doc.isObject())
            out = doc.object();
        else
            out.insert(QStringLiteral("_error"), QStringLiteral("reply is not a JSON object"));
    }
    // Inserted last, so it overrides a field of that name in the reply.
    out.insert(QStringLiteral("_status"), status);
    reply->deleteLater();
    return out;
}

// Takes short paths too: "sms", "/sms" and "/_dev/sms" all become "/_dev/sms".
QJsonObject DevcloudProcess::dev(const QString &method, const QString &path, const QJsonObject &body) const
{
    QString p = path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
    if (!p.startsWith(QLatin1String("/_dev/")))
        p = QStringLiteral("/_dev") + p;
    return request(method, p, body);
}

// Returns the body unparsed, also for an error answer, so pass status to tell a file from an error
// text; it is 0 when no answer came.
QByteArray DevcloudProcess::download(const QString &path, int *status) const
{
    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(m_baseUrl + path));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromPath(caFile(), QSsl::Pem));
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    req.setSslConfiguration(tls);
    req.setTransferTimeout(15000);
    QNetworkReply *reply = nam.get(req);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    if (status)
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray bytes = reply->readAll();
    reply->deleteLater();
    return bytes;
}

// A failed request has no "ok" field, so it gives false like a refusal.
bool DevcloudProcess::trustDevice(const QString &account, const QString &deviceId) const
{
    return dev(QStringLiteral("POST"), QStringLiteral("/_dev/trust-device"),
               {{QStringLiteral("account"), account}, {QStringLiteral("device_id"), deviceId}})
        .value(QStringLiteral("ok"))
        .toBool();
}

// Empty when the reply has no code, which includes a failed request.
QString DevcloudProcess::lastSmsCode(const QString &phone) const
{
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("phone"), phone);
    return dev(QStringLiteral("GET"), QStringLiteral("/_dev/sms?") + q.toString(QUrl::FullyEncoded))
        .value(QStringLiteral("code"))
        .toString();
}

QString DevcloudProcess::totp(const QString &account) const
{
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("account"), account);
    return dev(QStringLiteral("GET"), QStringLiteral("/_dev/totp?") + q.toString(QUrl::FullyEncoded))
        .value(QStringLiteral("code"))
        .toString();
}

// An empty token means that the call failed or the reply had none.
QString DevcloudProcess::solveCaptcha() const
{
    return dev(QStringLiteral("POST"), QStringLiteral("/_dev/captcha/solve")).value(QStringLiteral("token")).toString();
}
