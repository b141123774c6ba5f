#pragma once

#include <QSslConfiguration>
#include <QString>

#include <functional>
#include <optional>

// Built-in addresses of the service, with the environment overrides used for development and
// tests. Created once by the module's entry and handed to whoever needs it.
struct Settings {
    // Built-in values.
    static constexpr const char *kBuiltinCloudUrl = "https://cloud.velmora.cn:8443";
    static constexpr const char *kBuiltinWebUrl = "https://www.velmora.cn";
    static constexpr const char *kBuiltinDomain = "velmora.cn";
    static constexpr const char *kSupportHotline = "(+86)400-826-1899";
    static constexpr const char *kSupportEmail = "support@velmora.cn";

    QString cloudBaseUrl; // https origin on port 8443, no trailing "/"
    QString standardConsoleOrigin = QString::fromLatin1(kBuiltinCloudUrl);
    QString webUrl;        // product web site: manifest, terms, privacy
    QString productDomain; // update downloads must come from this domain or below it
    QString supportHotline = QString::fromLatin1(kSupportHotline);
    QString supportEmail = QString::fromLatin1(kSupportEmail);
    QString caFile;  // extra trusted authority (PEM), "" for none
    QString dataDir; // where the stores live
    QString locale;  // "" = the system locale
    // How the cloud is reached: "" through the proxy the system's settings give for its address
    // (https_proxy, no_proxy, the desktop's settings), "direct" without a proxy, or the HTTP proxy
    // "http://[USER:PASSWORD@]HOST:PORT" (CONNECT; TLS stays end to end with the cloud).
    QString proxy;

    // Built-ins overridden by VELMORA_CLOUD_URL, VELMORA_WEB_URL, VELMORA_CA_FILE,
    // VELMORA_DATA_DIR, VELMORA_LOCALE and VELMORA_PROXY.
    static Settings fromEnvironment();

    // Why the cloud or web address cannot be used, as the text to show (Chinese source, "{url}" still
    // to be filled with the address): each must be an https:// address with a host, so that
    // passwords and tokens never travel in the clear. nullopt when both are usable.
    struct AddressProblem {
        QString text;
        QString url;
        // The text in the language of these settings, with the address filled in.
        QString shown(const std::function<QString(const QString &)> &translate) const;
    };
    std::optional<AddressProblem> addressProblem() const;
    static constexpr const char *kNotHttpsText = QT_TRANSLATE_NOOP("Velmora", "服务地址必须以 https:// 开头：{url}");
    // A VELMORA_PROXY that is not "direct" nor an http:// address with a host and a port; the
    // address is shown without its password.
    static constexpr const char *kBadProxyText =
        QT_TRANSLATE_NOOP("Velmora", "VELMORA_PROXY 不是可用的代理地址（应为 http://主机:端口 或 direct）：{url}");
    static constexpr const char *kDirectProxy = "direct";
    // The proxy address as it may be shown or logged: its password replaced by "***".
    static QString proxyForDisplay(const QString &proxy);

    // The system's trusted authorities plus caFile. Peer verification always stays on.
    QSslConfiguration tlsConfiguration() const;
};
