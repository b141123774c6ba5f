/*
 * Checks a tunnel configuration text line by line and refuses it with an exception at the first
 * fault. walk() makes the structural pass and hands every setting, under the spelling of its key
 * in the lists below, to a callback: checkStructure() gives it one that does nothing, check() one
 * that tests the value through valueHasForm(). The value checks are predicates built on each
 * other, from digits and addresses up to lists, and they return false instead of throwing. No
 * state is kept between calls.
 */
#include "shared/wg_config_text.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QSet>

#include "shared/ip_text.h"

// The base class gets the same text whatever the fault, so only key tells two errors apart.
WgConfigError::WgConfigError(QString key) : std::runtime_error(WgConfigText::kInvalidText), key(std::move(key)) {}

namespace {

// What a configuration of ours holds, and all that the tunnel service takes.
const QStringList kInterfaceKeys{QStringLiteral("PrivateKey"), QStringLiteral("Address"), QStringLiteral("DNS"),
                                 QStringLiteral("MTU")};
// The spellings here are the ones walk() passes on and valueHasForm() compares exactly. A key
// added to a list needs a branch there too, or check() refuses every text that uses it.
const QStringList kPeerKeys{QStringLiteral("PublicKey"), QStringLiteral("PresharedKey"), QStringLiteral("Endpoint"),
                            QStringLiteral("AllowedIPs"), QStringLiteral("PersistentKeepalive")};

bool isIpv4(const QString &text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString &part : parts) {
        // split() keeps empty parts, so "10..0.2" has four parts and is refused here. Three digits
        // at most also keep toInt() far from overflow.
        if (part.isEmpty() || part.size() > 3)
            return false;
        for (const QChar c : part) {
            if (c < u'0' || c > u'9')
                return false;
        }
        if (part.toInt() > 255)
            return false;
    }
    return true;
}

// The character filter runs before the parser, so a zone suffix as in "fe80::1%eth0" is refused at
// the "%". The dot is let through for forms with an embedded IPv4 address, which are left to the
// parser.
bool isIpv6(const QString &text)
{
    if (!text.contains(u':'))
        return false;
    for (const QChar c : text) {
        if (!(c.isDigit() || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') || c == u':' || c == u'.'))
            return false;
    }
    const std::optional<IpAddress> address = IpAddress::parse(text);
    return address && address->family == IpAddress::Family::v6;
}

// ASCII digits only, so a sign or a space, which toInt() would take, never gets as far as the
// conversion.
bool isDigits(const QString &text, int maxLength)
{
    if (text.isEmpty() || text.size() > maxLength)
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Five digits make at most 99999, which fits an int, so the conversion cannot fail. Both bounds
// are inclusive.
bool isNumberIn(const QString &text, int min, int max)
{
    if (!isDigits(text, 5))
        return false;
    const int n = text.toInt();
    return n >= min && n <= max;
}

bool isHostName(const QString &text)
{
    static const QRegularExpression name(QStringLiteral("^(?=.{1,253}$)[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?"
                                                        "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*\\.?$"));
    // A name whose last label is all digits is a malformed IPv4 address.
    static const QRegularExpression numericTld(QStringLiteral("(^|\\.)[0-9]+\\.?$"));
    return name.match(text).hasMatch() && !numericTld.match(text).hasMatch();
}

} // namespace

bool WgConfigText::isScriptKey(const QString &key)
{
    // Compared without regard to case, as walk() does for the known keys: "postup" is a script key
    // too.
    static const QStringList scripts{QStringLiteral("PreUp"), QStringLiteral("PostUp"), QStringLiteral("PreDown"),
                                     QStringLiteral("PostDown")};
    return scripts.contains(key, Qt::CaseInsensitive);
}

bool WgConfigText::hasControlCharacter(const QString &value)
{
    for (const QChar c : value) {
        // Tab is 0x09 and so counts as a control character, even between a key and its value.
        const char16_t u = c.unicode();
        // C0, DEL, C1, and the Unicode line and paragraph separators.
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029)
            return true;
    }
    return false;
}

// 32 bytes are ten groups of three and two bytes over: 40 characters, then three and one "=", 44
// in all. An ending of "==" would mean 31 bytes.
bool WgConfigText::isKey(const QString &value)
{
    if (value.size() != 44 || !value.endsWith(u'=') || value.endsWith(QLatin1String("==")))
        return false;
    const QByteArray latin = value.toLatin1();
    for (const char c : latin) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
              c == '='))
            return false;
    }
    // The character before "=" carries four bits of data and two unused ones, so endings "A=" and
    // "B=" can decode to the same bytes. Encoding again gives "A=", and the text with "B=" is
    // refused.
    const auto decoded = QByteArray::fromBase64Encoding(latin, QByteArray::AbortOnBase64DecodingErrors);
    // Canonical only: the unused bits of the last character are zero.
    return decoded && (*decoded).size() == 32 && (*decoded).toBase64() == latin;
}

bool WgConfigText::isCidr(const QString &value)
{
    const qsizetype slash = value.indexOf(u'/');
    const QString address = slash < 0 ? value : value.left(slash);
    const bool v4 = isIpv4(address);
    if (!v4 && !isIpv6(address))
        return false;
    if (slash < 0)
        return true;
    const QString prefix = value.mid(slash + 1);
    return prefix.size() <= 3 && isNumberIn(prefix, 0, v4 ? 32 : 128);
}

bool WgConfigText::isEndpoint(const QString &value)
{
    // The last colon parts host and port, since an IPv6 host has colons of its own. A result of 0
    // is an empty host, -1 no port at all.
    const qsizetype colon = value.lastIndexOf(u':');
    if (colon <= 0 || !isNumberIn(value.mid(colon + 1), 1, 65535))
        return false;
    const QString host = value.left(colon);
    // IPv6 needs its brackets: "fd00::1:51820" would leave the host "fd00::1", which is neither an
    // IPv4 address nor a host name.
    if (host.startsWith(u'[') && host.endsWith(u']'))
        return isIpv6(host.mid(1, host.size() - 2));
    return isIpv4(host) || isHostName(host);
}

bool WgConfigText::isDnsEntry(const QString &value)
{
    return isIpv4(value) || isIpv6(value) || isHostName(value);
}

bool WgConfigText::isListOf(const QString &value, bool (*check)(const QString &))
{
    // Empty pieces are kept by split(), so an empty value, "a,,b" and a trailing comma are all
    // refused.
    const QStringList pieces = value.split(u',');
    for (const QString &piece : pieces) {
        const QString t = piece.trimmed();
        if (t.isEmpty() || !check(t))
            return false;
    }
    return true;
}

namespace {

// Calls onValue(key, value) for each setting of a structurally sound text; throws WgConfigError.
template <typename OnValue> void walk(const QString &text, OnValue onValue)
{
    QStringList lines = text.split(u'\n');
    enum class Section { none, interface, peer } section = Section::none;
    bool sawInterface = false;
    QSet<QString> keysOfSection;
    for (QString line : lines) {
        // One "\r" belongs to the line end and must go before the next check, which would refuse
        // it. A second one is still refused.
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Tested on the untrimmed line and before comments are skipped: trimmed() would drop a tab
        // at either end unseen, and a comment may not hide a control character.
        if (WgConfigText::hasControlCharacter(line))
            throw WgConfigError(QStringLiteral("(control character)"));
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[')) {
            if (trimmed.compare(QLatin1String("[Interface]"), Qt::CaseInsensitive) == 0) {
                if (sawInterface || section != Section::none)
                    throw WgConfigError(QStringLiteral("[Interface]"));
                sawInterface = true;
                section = Section::interface;
            } else if (trimmed.compare(QLatin1String("[Peer]"), Qt::CaseInsensitive) == 0) {
                if (!sawInterface)
                    throw WgConfigError(QStringLiteral("[Peer]"));
                section = Section::peer;
            } else {
                throw WgConfigError(QStringLiteral("(unknown section)"));
            }
            // Duplicates are counted per section, so a second [Peer] may have its own PublicKey.
            keysOfSection.clear();
            continue;
        }
        // The first "=" ends the key; the padding "=" of a Base64 key stays in the value. A line
        // that starts with "=" has no key and is refused.
        const qsizetype eq = trimmed.indexOf(u'=');
        if (eq <= 0 || section == Section::none)
            throw WgConfigError(QStringLiteral("(unrecognised line)"));
        const QString key = trimmed.left(eq).trimmed();
        if (WgConfigText::isScriptKey(key))
            throw WgConfigError(key);
        const QStringList &known = section == Section::interface ? kInterfaceKeys : kPeerKeys;
        qsizetype index = -1;
        for (qsizetype i = 0; i < known.size(); ++i) {
            if (known.at(i).compare(key, Qt::CaseInsensitive) == 0)
                index = i;
        }
        // The name comes from the text and may have any length, so the error carries 40 characters
        // of it at most.
        if (index < 0)
            throw WgConfigError(key.left(40));
        const QString &canonical = known.at(index);
        // Compared in the listed spelling, so "mtu" after "MTU" is a duplicate.
        if (keysOfSection.contains(canonical))
            throw WgConfigError(canonical);
        keysOfSection.insert(canonical);
        // The value may be empty here; check() refuses that, checkStructure() does not. The
        // callback runs before later lines are read, so it may have seen settings of a text that
        // is refused in the end.
        onValue(canonical, trimmed.mid(eq + 1).trimmed());
    }
    // Reached by a text that is empty or has only blank lines and comments.
    if (!sawInterface)
        throw WgConfigError(QStringLiteral("[Interface]"));
}

bool valueHasForm(const QString &key, const QString &value)
{
    if (key == QLatin1String("PrivateKey") || key == QLatin1String("PublicKey") || key == QLatin1String("PresharedKey"))
        return WgConfigText::isKey(value);
    if (key == QLatin1String("Address") || key == QLatin1String("AllowedIPs"))
        return WgConfigText::isListOf(value, WgConfigText::isCidr);
    if (key == QLatin1String("DNS"))
        return WgConfigText::isListOf(value, WgConfigText::isDnsEntry);
    if (key == QLatin1String("MTU"))
        return isNumberIn(value, 576, 65535);
    if (key == QLatin1String("PersistentKeepalive"))
        return isNumberIn(value, 0, 65535);
    if (key == QLatin1String("Endpoint"))
        return WgConfigText::isEndpoint(value);
    return false;
}

} // namespace

void WgConfigText::checkStructure(const QString &text)
{
    walk(text, [](const QString &, const QString &) {});
}

void WgConfigText::check(const QString &text)
{
    walk(text, [](const QString &key, const QString &value) {
        if (!valueHasForm(key, value))
            throw WgConfigError(key);
    });
}
