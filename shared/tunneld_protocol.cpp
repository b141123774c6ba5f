#include "shared/tunneld_protocol.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

namespace TunneldProtocol {

namespace {

struct CodeName {
    Error error;
    const char *code;
};

constexpr CodeName kCodes[] = {
    {Error::malformed, "malformed"},  {Error::tooLarge, "too-large"},
    {Error::timeout, "timeout"},      {Error::busy, "busy"},
    {Error::version, "version"},      {Error::denied, "denied"},
    {Error::notOwner, "not-owner"},   {Error::unknownTunnel, "unknown-tunnel"},
    {Error::config, "config"},        {Error::failed, "failed"},
    {Error::unknownOp, "unknown-op"},
};

DecodeError malformed(const QString &message)
{
    return {Error::malformed, message};
}

} // namespace

QString errorCode(Error e)
{
    for (const CodeName &c : kCodes)
        if (c.error == e)
            return QString::fromLatin1(c.code);
    return QStringLiteral("failed");
}

std::optional<Error> errorFromCode(const QString &code)
{
    for (const CodeName &c : kCodes)
        if (code == QLatin1String(c.code))
            return c.error;
    return std::nullopt;
}

bool validInterfaceName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_.-]{1,15}$"));
    return re.match(name).hasMatch() && name != QLatin1String(".") && name != QLatin1String("..");
}

std::variant<Request, DecodeError> decodeRequest(const QByteArray &line)
{
    if (line.size() >= kMaxRequest)
        return DecodeError{Error::tooLarge, QStringLiteral("request over %1 bytes").arg(kMaxRequest)};
    // The line is compact JSON: a raw control character (NUL included) belongs to no request.
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 0x20)
            return malformed(QStringLiteral("a control character in the request"));
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(line, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return malformed(QStringLiteral("a request is one JSON object on one line"));
    const QJsonObject o = doc.object();
    const QJsonValue opValue = o.value(QLatin1String("op"));
    if (!opValue.isString())
        return malformed(QStringLiteral("the request has no \"op\""));
    const QString op = opValue.toString();

    Request r;
    if (op == QLatin1String("hello")) {
        const QJsonValue v = o.value(QLatin1String("version"));
        // A whole number only: 1.5 or "1" is not a version.
        if (!v.isDouble() || v.toDouble() != static_cast<double>(v.toInt()) || v.toInt() < 1)
            return malformed(QStringLiteral("hello needs a whole \"version\""));
        r.op = Op::hello;
        r.version = v.toInt();
        return r;
    }
    if (op == QLatin1String("up"))
        r.op = Op::up;
    else if (op == QLatin1String("down"))
        r.op = Op::down;
    else if (op == QLatin1String("status"))
        r.op = Op::status;
    else
        return DecodeError{Error::unknownOp, QStringLiteral("unknown op")};

    const QJsonValue tunnel = o.value(QLatin1String("tunnel"));
    if (!tunnel.isString() || tunnel.toString().isEmpty())
        return malformed(QStringLiteral("the request names no \"tunnel\""));
    r.tunnel = tunnel.toString();
    if (r.op == Op::up) {
        const QJsonValue config = o.value(QLatin1String("config"));
        if (!config.isString() || config.toString().isEmpty())
            return malformed(QStringLiteral("up needs the \"config\" text"));
        r.config = config.toString();
    }
    if (r.op == Op::status && o.contains(QLatin1String("wait_handshake_ms"))) {
        const QJsonValue w = o.value(QLatin1String("wait_handshake_ms"));
        if (!w.isDouble() || w.toDouble() < 0)
            return malformed(QStringLiteral("\"wait_handshake_ms\" is a number of milliseconds"));
        r.waitHandshakeMs = static_cast<int>(qMin<double>(w.toDouble(), kMaxHandshakeWaitMs));
    }
    return r;
}

QByteArray encode(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

QJsonObject errorReply(Error e, const QString &message)
{
    return {
        {QStringLiteral("ok"), false}, {QStringLiteral("code"), errorCode(e)}, {QStringLiteral("message"), message}};
}

QJsonObject okReply(QJsonObject fields)
{
    fields.insert(QStringLiteral("ok"), true);
    return fields;
}

QJsonObject helloRequest()
{
    return {{QStringLiteral("op"), QStringLiteral("hello")}, {QStringLiteral("version"), kVersion}};
}

QJsonObject upRequest(const QString &tunnel, const QString &config)
{
    return {{QStringLiteral("op"), QStringLiteral("up")},
            {QStringLiteral("tunnel"), tunnel},
            {QStringLiteral("config"), config}};
}

QJsonObject downRequest(const QString &tunnel)
{
    return {{QStringLiteral("op"), QStringLiteral("down")}, {QStringLiteral("tunnel"), tunnel}};
}

QJsonObject statusRequest(const QString &tunnel, int waitHandshakeMs)
{
    QJsonObject o{{QStringLiteral("op"), QStringLiteral("status")}, {QStringLiteral("tunnel"), tunnel}};
    if (waitHandshakeMs > 0)
        o.insert(QStringLiteral("wait_handshake_ms"), waitHandshakeMs);
    return o;
}

} // namespace TunneldProtocol
