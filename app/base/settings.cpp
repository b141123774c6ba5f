/*
 * Builds the client's settings from environment variables with built-in defaults, checks the
 * addresses in them and derives the TLS configuration. fromEnvironment() judges nothing: a bad
 * address is stored as given, and a caller learns of it from addressProblem(), which returns the
 * first problem found as an untranslated text plus the address to show. shown() then joins the two
 * in the user's language.
 */
#include "app/base/settings.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSslCertificate>
#include <QStandardPaths>
#include <QUrl>

Q_LOGGING_CATEGORY(lcSettings, "velmora.core.settings")

namespace {

QString env(const char *name)
{
    // Unset and blank variables both come out empty, so both select the default.
    return qEnvironmentVariable(name).trimmed();
}

QString withoutTrailingSlash(QString s)
{
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

} // namespace

Settings Settings::fromEnvironment()
{
    Settings s;
    const QString cloud = env("VELMORA_CLOUD_URL");
    s.cloudBaseUrl = withoutTrailingSlash(cloud.isEmpty() ? QString::fromLatin1(kBuiltinCloudUrl) : cloud);
    const QString web = env("VELMORA_WEB_URL");
    // Must be set before productDomain, which takes its host from here when the variable is given.
    // An address without a scheme has no host and leaves the domain empty.
    s.webUrl = withoutTrailingSlash(web.isEmpty() ? QString::fromLatin1(kBuiltinWebUrl) : web);
    // A development web site is its own download domain.
    s.productDomain = web.isEmpty() ? QString::fromLatin1(kBuiltinDomain) : QUrl(s.webUrl).host().toLower();
    s.caFile = env("VELMORA_CA_FILE");
    s.dataDir = env("VELMORA_DATA_DIR");
    if (s.dataDir.isEmpty()) {
        s.dataDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/velmora");
    }
    s.locale = env("VELMORA_LOCALE");
    s.proxy = env("VELMORA_PROXY");
    return s;
}

namespace {

bool isHttpsAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
           !url.host().isEmpty() && url.userInfo().isEmpty();
}

bool isProxyAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    // The port must be written out: QUrl::port() gives -1 when it is absent. Unlike an https
    // address, a proxy may carry an account.
    return url.isValid() && url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 &&
           !url.host().isEmpty() && url.port() > 0 && (url.path().isEmpty() || url.path() == QLatin1String("/")) &&
           !url.hasQuery() && !url.hasFragment();
}

} // namespace

std::optional<Settings::AddressProblem> Settings::addressProblem() const
{
    for (const QString &address : {cloudBaseUrl, webUrl}) {
        if (!isHttpsAddress(address))
            return AddressProblem{QString::fromUtf8(kNotHttpsText), address};
    }
    // An empty proxy and the kDirectProxy word are settings in their own right, not addresses, so
    // they skip the check.
    if (!proxy.isEmpty() && proxy != QLatin1String(kDirectProxy) && !isProxyAddress(proxy))
        return AddressProblem{QString::fromUtf8(kBadProxyText), proxyForDisplay(proxy)};
    return std::nullopt;
}

QString Settings::proxyForDisplay(const QString &proxy)
{
    // Everything between "//" (or the start) and the last "@" is the account; only its name stays.
    const qsizetype at = proxy.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return proxy;
    const qsizetype slashes = proxy.indexOf(QLatin1String("//"));
    const qsizetype start = slashes >= 0 && slashes < at ? slashes + 2 : 0;
    const QString account = proxy.mid(start, at - start);
    const qsizetype colon = account.indexOf(QLatin1Char(':'));
    const QString name = colon < 0 ? account : account.left(colon);
    // For "//bob:pw@host:80", start is 2 and at is 8, so the account is "bob:pw" and the result
    // "//bob:***@host:80". The stars appear even when the account has no password.
    return proxy.left(start) + name + QStringLiteral(":***") + proxy.mid(at);
}

QString Settings::AddressProblem::shown(const std::function<QString(const QString &)> &translate) const
{
    // Translated first, because the lookup needs the text with its {url} placeholder still in it;
    // the address goes in afterwards.
    return translate(text).replace(QLatin1String("{url}"), url);
}

QSslConfiguration Settings::tlsConfiguration() const
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!caFile.isEmpty()) {
        const auto extra = QSslCertificate::fromPath(caFile, QSsl::Pem);
        // An unreadable file is only logged, and the default authorities stay in force.
        // Certificates that do load are added to those authorities rather than replacing them, so
        // publicly signed servers still verify.
        if (extra.isEmpty()) {
            qCWarning(lcSettings) << "no certificate could be read from VELMORA_CA_FILE" << caFile;
        } else {
            auto cas = config.caCertificates();
            cas += extra;
            config.setCaCertificates(cas);
        }
    }
    return config;
}
