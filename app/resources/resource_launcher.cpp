#include "app/resources/resource_launcher.h"

#include "app/base/probe_input.h"
#include "app/base/url_opener.h"
#include "app/base/velmora_translator.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

bool hasControl(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return true;
    }
    return false;
}

// The host as one names it with a port: an IPv6 address in brackets.
QString hostForPort(const QString &host)
{
    const QString bare = normalizeHost(host);
    return bare.contains(u':') ? u'[' + bare + u']' : bare;
}

bool safeHost(const QString &host)
{
    return !validateHost(host.trimmed()) && host == host.trimmed();
}

bool safePort(int port)
{
    return port >= 1 && port <= 65535;
}

bool safeFileId(const QString &id)
{
    static const QRegularExpression allowed(u"^[A-Za-z0-9_-]{1,64}$"_s);
    return allowed.match(id).hasMatch();
}

// Only for a host and port that passed their checks.
QString withTarget(const QString &source, const BusinessResource &r)
{
    QString text = velmoraTr(source);
    text.replace(u"{host}"_s, hostForPort(r.host));
    text.replace(u"{port}"_s, QString::number(r.port));
    return text;
}

ResourceLaunchResult failed(QString message)
{
    return {std::move(message)};
}

// For a resource whose host, port or path was refused: advice with that value in it would be a
// command line or an address that does what the value says once pasted (a shell runs "$(id)").
ResourceLaunchResult refused()
{
    return failed(Velmora::tr("业务地址无效，无法打开。请联系管理员核对。"));
}

ResourceLaunchResult launchWeb(const BusinessResource &r, UrlOpener &opener)
{
    const QString fallback = Velmora::tr("浏览器未能打开，请复制业务地址后重试");
    const QString address = r.webUrl();
    if (address.isEmpty() || !safeHost(r.host) || hasControl(r.path))
        return refused();
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || !opener.open(url))
        return failed(fallback);
    return {};
}

ResourceLaunchResult launchSmb(const BusinessResource &r, UrlOpener &opener)
{
    QString path = r.path.isEmpty() ? u"/"_s : r.path;
    if (!path.startsWith(u'/') && !path.startsWith(u'\\'))
        path.prepend(u'/');
    QString windowsPath = path;
    windowsPath.replace(u'/', u'\\');
    if (!safeHost(r.host) || hasControl(r.path))
        return refused();
    const QString fallback = Velmora::tr("请在文件资源管理器地址栏输入 \\\\{host}{path}")
                                 .replace(u"{host}"_s, normalizeHost(r.host))
                                 .replace(u"{path}"_s, windowsPath);
    // file://host/share/dir, the address of \\host\share\dir; the path as text, never as
    // percent-encoding or a query.
    QString urlPath = path;
    urlPath.replace(u'\\', u'/');
    QUrl url;
    url.setScheme(u"file"_s);
    url.setHost(normalizeHost(r.host));
    url.setPath(urlPath, QUrl::DecodedMode);
    if (!url.isValid() || url.host().isEmpty() || !opener.open(url))
        return failed(fallback);
    return {};
}

ResourceLaunchResult launchRdp(const BusinessResource &r, UrlOpener &opener, const QString &tempDir)
{
    if (!safeHost(r.host) || !safePort(r.port))
        return refused();
    const QString byHand =
        withTarget(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "请在远程桌面客户端中添加 {host}:{port}")), r);
    if (!safeFileId(r.id))
        return failed(byHand);
    const QString file = QDir(tempDir).filePath(u"velmora-"_s + r.id + u".rdp"_s);
    // Every value was checked above: the host holds no line break, the port is a number, so the
    // file has exactly these two lines.
    const QByteArray content = "full address:s:" + hostForPort(r.host).toUtf8() + ':' + QByteArray::number(r.port) +
                               "\r\nprompt for credentials:i:1\r\n";
    // Written beside and renamed over, so a link planted under the name is replaced, not followed.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit())
        return failed(byHand);
    if (!opener.open(QUrl::fromLocalFile(file)))
        return failed(
            Velmora::tr("已生成远程桌面配置，请手动打开 {file}").replace(u"{file}"_s, QDir::toNativeSeparators(file)));
    return {};
}

ResourceLaunchResult launchSsh(const BusinessResource &r, UrlOpener &opener)
{
    if (!safeHost(r.host) || !safePort(r.port))
        return refused();
    const QString byHand =
        withTarget(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "请在终端执行 ssh -p {port} 用户名@{host}")), r);
    QUrl url;
    url.setScheme(u"ssh"_s);
    url.setHost(normalizeHost(r.host));
    url.setPort(r.port);
    if (!url.isValid() || url.host().isEmpty() || !opener.open(url))
        return failed(byHand);
    return {};
}

} // namespace

ResourceLaunchResult launchBusinessResource(const BusinessResource &resource, UrlOpener &opener, const QString &tempDir)
{
    const QString protocol = resource.protocol.trimmed().toLower();
    if (protocol == u"http"_s || protocol == u"https"_s)
        return launchWeb(resource, opener);
    if (protocol == u"smb"_s)
        return launchSmb(resource, opener);
    if (protocol == u"rdp"_s)
        return launchRdp(resource, opener, tempDir);
    if (protocol == u"ssh"_s)
        return launchSsh(resource, opener);
    if (!safeHost(resource.host) || !safePort(resource.port))
        return refused();
    return failed(
        withTarget(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "请在对应业务客户端中填写 {host}:{port}")), resource));
}

ResourceLaunchResult launchBusinessResource(const BusinessResource &resource, UrlOpener &opener)
{
    return launchBusinessResource(resource, opener, QDir::tempPath());
}
