#include "app/base/probe_input.h"

#include "app/base/velmora_translator.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

QString hostComplaint(const QString &text)
{
    if (text.isEmpty())
        return Velmora::tr("请输入主机名或 IP 地址");
    bool space = false;
    for (const QChar c : text)
        space = space || c.isSpace();
    if (text.size() >= 254 || space)
        return Velmora::tr("主机名格式不正确");
    if (text.startsWith(u'-') || text.contains(u"://"_s) || text.contains(u'/') || text.contains(u'?') ||
        text.contains(u'#') || text.contains(u'@'))
        return Velmora::tr("主机名不能包含协议、路径或账号信息");
    static const QRegularExpression allowed(u"^[A-Za-z0-9._:%-]+$"_s);
    const QString inner = normalizeHost(text);
    // "[]" and "[-x]" would leave nothing, or an option, once the brackets are gone.
    if (inner.isEmpty() || inner.startsWith(u'-') || !allowed.match(inner).hasMatch())
        return Velmora::tr("主机名或 IP 地址格式不正确");
    return {};
}

} // namespace

std::optional<QString> validateHost(const QString &text)
{
    QString complaint = hostComplaint(text);
    if (complaint.isEmpty())
        return std::nullopt;
    return complaint;
}

QString normalizeHost(const QString &text)
{
    if (text.size() >= 2 && text.startsWith(u'[') && text.endsWith(u']'))
        return text.mid(1, text.size() - 2);
    return text;
}

std::optional<quint16> parseProbePort(const QString &text)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty() || digits.size() > 5)
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const int port = digits.toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

std::optional<QUrl> parseProbeHttpUrl(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http"_s && scheme != u"https"_s)
        return std::nullopt;
    if (url.host().isEmpty() || !url.userInfo().isEmpty() || url.authority(QUrl::FullyEncoded).contains(u'@'))
        return std::nullopt;
    return url;
}
