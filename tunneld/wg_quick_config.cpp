/*
 * Turns the text of a wg-quick style configuration into checked values, and writes out the part of
 * them that "wg setconf" understands. parse goes through the text line by line, remembers the
 * current section and passes each key to the reader for that section; completeness is checked only
 * at the end, since keys may come in any order. Reading is strict: an unknown section or key, or a
 * malformed value, throws std::runtime_error with a message meant for the user. The result is
 * therefore either a complete configuration or none at all.
 */
#include "tunneld/wg_quick_config.h"

#include <QByteArray>
#include <QRegularExpression>

#include "shared/ip_text.h"
#include <optional>
#include <stdexcept>

namespace {

// Since this never returns, callers may use a value right after the check that guards it, as with
// *cidr below. The exception text is UTF-8.
[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// Empty pieces are dropped: "a, ,b," gives "a" and "b", and an empty value gives an empty list.
QStringList splitList(const QString &value)
{
    QStringList out;
    for (const QString &piece : value.split(QLatin1Char(','))) {
        const QString t = piece.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// "10.1.0.0/16" stays; "10.1.2.3" becomes "10.1.2.3/32". Host bits are kept for addresses and
// cleared for routes, as `ip` and `wg` expect.
std::optional<QString> normaliseCidr(const QString &text, bool isRoute)
{
    QString t = text.trimmed();
    if (!t.contains(QLatin1Char('/'))) {
        const std::optional<IpAddress> a = IpAddress::parse(t);
        if (!a)
            return std::nullopt;
        t += QLatin1Char('/') + QString::number(a->bits());
    }
    // Both kinds pass through the subnet parser, which also checks the prefix length.
    const std::optional<IpSubnet> subnet = IpSubnet::parse(t);
    if (!subnet)
        return std::nullopt;
    if (isRoute)
        return subnet->toString();
    const std::optional<IpAddress> a = IpAddress::parse(t.section(QLatin1Char('/'), 0, 0));
    if (!a)
        return std::nullopt;
    return QStringLiteral("%1/%2").arg(a->toString()).arg(subnet->prefix);
}

bool validEndpoint(const QString &endpoint)
{
    // IPv6 needs brackets because its own colons would hide where the port starts. The second
    // pattern allows no colon in the host, so a bare IPv6 address is refused; it covers host names
    // and dotted IPv4 alike.
    static const QRegularExpression v6(QStringLiteral(R"(^\[([0-9A-Fa-f:.]+)\]:(\d{1,5})$)"));
    static const QRegularExpression named(QStringLiteral(R"(^([A-Za-z0-9][A-Za-z0-9.-]{0,252}):(\d{1,5})$)"));
    QRegularExpressionMatch m = v6.match(endpoint);
    if (m.hasMatch()) {
        const std::optional<IpAddress> a = IpAddress::parse(m.captured(1));
        if (!a || a->family != IpAddress::Family::v6)
            return false;
    } else {
        m = named.match(endpoint);
        if (!m.hasMatch())
            return false;
    }
    // Group 2 is the port in both patterns. Five digits can still be 0 or 99999, hence the range
    // check.
    const int port = m.captured(2).toInt();
    return port >= 1 && port <= 65535;
}

// Both limits are allowed values. Text that is not a number, or overflows int, fails the same way
// as one out of range; key serves only the message.
int parseInt(const QString &value, int min, int max, const QString &key)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok || n < min || n > max)
        fail(QStringLiteral("隧道配置的 %1 取值无效").arg(key));
    return n;
}

} // namespace

// A key is 32 bytes, and base64 turns those into exactly 44 characters, the last being "=".
bool WgQuickConfig::isWireGuardKey(const QString &text)
{
    if (text.size() != 44)
        return false;
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The last group has two spare bits, so several texts can decode to the same 32 bytes.
    // Encoding again and comparing accepts only the standard spelling.
    return decoded && decoded.decoded.size() == 32 && QString::fromLatin1(decoded.decoded.toBase64()) == text;
}

namespace {

// One "Key = value" line: the key lowered for matching, as written for messages, and the value.
struct KeyLine {
    QString key;
    QString written;
    QString value;
};

// The line without its comment and surrounding blanks; empty for a line that says nothing.
QString contentOf(QString line)
{
    // A "#" starts a comment even in the middle of a line; no value accepted below can contain
    // one. Trimming also removes the "\r" of files with Windows line ends.
    const int hash = line.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        line.truncate(hash);
    return line.trimmed();
}

KeyLine splitKeyLine(const QString &line)
{
    // The first "=" separates key and value, because WireGuard keys end in "=" themselves. A line
    // without "=" gives -1 and one starting with it gives 0, and both are refused.
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0)
        fail(QStringLiteral("隧道配置含有无法识别的行"));
    const QString written = line.left(eq).trimmed();
    return {written.toLower(), written, line.mid(eq + 1).trimmed()};
}

// wg-quick runs these entries as shell commands. They would be refused as unsupported anyway;
// telling them apart gives the user a clearer message. Expects the lowered key.
bool isScriptHook(const QString &key)
{
    return key == QLatin1String("preup") || key == QLatin1String("postup") || key == QLatin1String("predown") ||
           key == QLatin1String("postdown");
}

void readDns(const QString &value, WgQuickConfig &conf)
{
    static const QRegularExpression searchDomain(QStringLiteral(R"(^[A-Za-z0-9~][A-Za-z0-9.-]{0,252}$)"));
    for (const QString &d : splitList(value)) {
        if (const std::optional<IpAddress> a = IpAddress::parse(d))
            conf.dnsServers << a->toString();
        else if (searchDomain.match(d).hasMatch())
            conf.dnsSearch << d;
        else
            fail(QStringLiteral("隧道配置的 DNS 无效"));
    }
}

// Several Address or DNS lines add up, while a repeated PrivateKey or MTU replaces the earlier
// one.
void readInterfaceKey(const KeyLine &l, WgQuickConfig &conf)
{
    if (l.key == QLatin1String("privatekey")) {
        if (!WgQuickConfig::isWireGuardKey(l.value))
            fail(QStringLiteral("隧道配置的私钥（PrivateKey）格式错误"));
        conf.privateKey = l.value;
    } else if (l.key == QLatin1String("address")) {
        for (const QString &a : splitList(l.value)) {
            const auto cidr = normaliseCidr(a, false);
            if (!cidr)
                fail(QStringLiteral("隧道配置的地址（Address）无效"));
            conf.addresses << *cidr;
        }
    } else if (l.key == QLatin1String("dns")) {
        readDns(l.value, conf);
    } else if (l.key == QLatin1String("mtu")) {
        conf.mtu = parseInt(l.value, 576, 65535, QStringLiteral("MTU"));
    } else if (isScriptHook(l.key)) {
        fail(QStringLiteral("隧道配置不允许包含脚本命令（%1）").arg(l.written));
    } else {
        // This also refuses keys that wg-quick itself knows, such as ListenPort, Table or
        // SaveConfig.
        fail(QStringLiteral("隧道配置含有不支持的项 %1").arg(l.written));
    }
}

void readPeerKey(const KeyLine &l, WgQuickConfig::Peer &peer)
{
    if (l.key == QLatin1String("publickey")) {
        if (!WgQuickConfig::isWireGuardKey(l.value))
            fail(QStringLiteral("隧道配置的网关公钥（PublicKey）格式错误"));
        peer.publicKey = l.value;
    } else if (l.key == QLatin1String("presharedkey")) {
        if (!WgQuickConfig::isWireGuardKey(l.value))
            fail(QStringLiteral("隧道配置的预共享密钥（PresharedKey）格式错误"));
        peer.presharedKey = l.value;
    } else if (l.key == QLatin1String("endpoint")) {
        if (!validEndpoint(l.value))
            fail(QStringLiteral("隧道配置的网关地址（Endpoint）无效"));
        peer.endpoint = l.value;
    } else if (l.key == QLatin1String("allowedips")) {
        for (const QString &a : splitList(l.value)) {
            const auto cidr = normaliseCidr(a, true);
            if (!cidr)
                fail(QStringLiteral("隧道配置的允许网段（AllowedIPs）无效"));
            if (!peer.allowedIps.contains(*cidr))
                peer.allowedIps << *cidr;
        }
    } else if (l.key == QLatin1String("persistentkeepalive")) {
        // "off" is stored as 0, and wgSetconfText then leaves the line out.
        peer.persistentKeepalive = l.value.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0
                                       ? 0
                                       : parseInt(l.value, 0, 65535, QStringLiteral("PersistentKeepalive"));
    } else {
        fail(QStringLiteral("隧道配置含有不支持的项 %1").arg(l.written));
    }
}

// What every usable configuration has: one interface with a key and an address, and peers that
// each name their key and endpoint.
void checkComplete(const WgQuickConfig &conf, bool sawInterface)
{
    // The missing section is reported first, as it would also explain a missing key and address. A
    // peer without AllowedIPs is accepted.
    if (!sawInterface)
        fail(QStringLiteral("隧道配置缺少 [Interface] 段"));
    if (conf.privateKey.isEmpty())
        fail(QStringLiteral("隧道配置缺少私钥（PrivateKey）"));
    if (conf.addresses.isEmpty())
        fail(QStringLiteral("隧道配置缺少地址（Address）"));
    if (conf.peers.isEmpty())
        fail(QStringLiteral("隧道配置缺少网关（[Peer]）"));
    for (const WgQuickConfig::Peer &p : std::as_const(conf.peers)) {
        if (p.publicKey.isEmpty())
            fail(QStringLiteral("隧道配置缺少网关公钥（PublicKey）"));
        if (p.endpoint.isEmpty())
            fail(QStringLiteral("隧道配置缺少网关地址（Endpoint）"));
    }
}

} // namespace

WgQuickConfig WgQuickConfig::parse(const QString &text)
{
    enum class Section { none, interface, peer };
    WgQuickConfig conf;
    Section section = Section::none;
    bool sawInterface = false;

    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = contentOf(raw);
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Section names match in any case, but "[ Peer ]" with inner blanks is unknown.
            const QString name = line.toLower();
            if (name == QLatin1String("[interface]")) {
                // A second section would otherwise mix its values into those of the first.
                if (sawInterface)
                    fail(QStringLiteral("隧道配置含有多个 [Interface] 段"));
                sawInterface = true;
                section = Section::interface;
            } else if (name == QLatin1String("[peer]")) {
                section = Section::peer;
                // Each header opens a new peer, so in the peer section peers.last() always exists
                // and is the one being described.
                conf.peers.append(Peer{});
            } else {
                fail(QStringLiteral("隧道配置含有未知的段"));
            }
            continue;
        }
        const KeyLine keyLine = splitKeyLine(line);
        // A key belongs to the latest header. [Peer] may come before [Interface], but a key before
        // the first header has no owner and is refused.
        if (section == Section::interface)
            readInterfaceKey(keyLine, conf);
        else if (section == Section::peer)
            readPeerKey(keyLine, conf.peers.last());
        else
            fail(QStringLiteral("隧道配置在 [Interface] 之前含有内容"));
    }
    checkComplete(conf, sawInterface);
    return conf;
}

// Address, DNS and MTU are left out because wg does not know them; whoever sets up the interface
// has to apply them. The text holds the private and preshared keys in the clear, so it must not be
// logged. Values that came through parse contain no line breaks and cannot add lines of their own.
QString WgQuickConfig::wgSetconfText() const
{
    QString out = QStringLiteral("[Interface]\nPrivateKey = %1\n").arg(privateKey);
    for (const Peer &p : peers) {
        out += QStringLiteral("\n[Peer]\nPublicKey = %1\n").arg(p.publicKey);
        if (!p.presharedKey.isEmpty())
            out += QStringLiteral("PresharedKey = %1\n").arg(p.presharedKey);
        // Written without a test because checkComplete has made sure that each parsed peer has
        // one.
        out += QStringLiteral("Endpoint = %1\n").arg(p.endpoint);
        if (!p.allowedIps.isEmpty())
            out += QStringLiteral("AllowedIPs = %1\n").arg(p.allowedIps.join(QStringLiteral(", ")));
        // wg takes a missing line as off, so 0 needs none.
        if (p.persistentKeepalive > 0)
            out += QStringLiteral("PersistentKeepalive = %1\n").arg(p.persistentKeepalive);
    }
    return out;
}
