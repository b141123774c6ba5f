#include "shared/ip_text.h"

#include <QStringView>

#include <algorithm>

namespace {

int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// Four decimal parts 0..255, none with a leading zero.
bool parseIpv4(QStringView text, std::uint8_t *out)
{
    int part = 0;
    int digits = 0;
    int value = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u'.') {
            if (digits == 0 || part == 4)
                return false;
            out[part++] = static_cast<std::uint8_t>(value);
            digits = 0;
            value = 0;
            continue;
        }
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return false;
        if (digits == 1 && value == 0)
            return false; // a leading zero
        value = value * 10 + (c.unicode() - u'0');
        if (++digits > 3 || value > 255)
            return false;
    }
    return part == 4;
}

bool parseIpv6(QStringView text, std::uint8_t *out)
{
    std::array<std::uint16_t, 8> words{};
    int count = 0;
    int gap = -1; // the word index where "::" stands
    qsizetype i = 0;
    if (text.startsWith(u"::")) {
        gap = 0;
        i = 2;
        if (i == text.size()) {
            std::fill(out, out + 16, 0);
            return true;
        }
    } else if (text.startsWith(u':')) {
        return false;
    }
    while (i < text.size()) {
        // One group, or the IPv4 tail.
        qsizetype end = i;
        while (end < text.size() && text[end] != u':')
            ++end;
        const QStringView group = text.mid(i, end - i);
        if (group.contains(u'.')) {
            if (end != text.size() || count > 6)
                return false;
            std::uint8_t v4[4];
            if (!parseIpv4(group, v4))
                return false;
            words[count++] = static_cast<std::uint16_t>(v4[0] << 8 | v4[1]);
            words[count++] = static_cast<std::uint16_t>(v4[2] << 8 | v4[3]);
            i = end;
            break;
        }
        if (group.isEmpty() || group.size() > 4 || count == 8)
            return false;
        int value = 0;
        for (const QChar c : group) {
            const int h = hexValue(c);
            if (h < 0)
                return false;
            value = value << 4 | h;
        }
        words[count++] = static_cast<std::uint16_t>(value);
        i = end;
        if (i == text.size())
            break;
        // A colon: a single one separates, a double one is the gap (once, and not at the very end
        // of a group list that is already full).
        ++i;
        if (i < text.size() && text[i] == u':') {
            if (gap >= 0)
                return false;
            gap = count;
            ++i;
        } else if (i == text.size()) {
            return false; // a trailing single colon
        }
    }
    if (gap >= 0) {
        if (count > 7)
            return false;
        const int tail = count - gap;
        std::copy_backward(words.begin() + gap, words.begin() + count, words.end());
        std::fill(words.begin() + gap, words.end() - tail, 0);
    } else if (count != 8) {
        return false;
    }
    for (int w = 0; w < 8; ++w) {
        out[2 * w] = static_cast<std::uint8_t>(words[w] >> 8);
        out[2 * w + 1] = static_cast<std::uint8_t>(words[w] & 0xff);
    }
    return true;
}

QString ipv4Text(const std::uint8_t *b)
{
    return QStringLiteral("%1.%2.%3.%4").arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]);
}

} // namespace

std::optional<IpAddress> IpAddress::parse(const QString &text)
{
    IpAddress a;
    if (text.contains(u':')) {
        a.family = Family::v6;
        if (!parseIpv6(text, a.bytes.data()))
            return std::nullopt;
        return a;
    }
    if (!parseIpv4(text, a.bytes.data()))
        return std::nullopt;
    return a;
}

QString IpAddress::toString() const
{
    if (family == Family::v4)
        return ipv4Text(bytes.data());
    std::array<int, 8> words{};
    for (int w = 0; w < 8; ++w)
        words[w] = bytes[2 * w] << 8 | bytes[2 * w + 1];
    // The longest run of two or more zero words, the first of equal ones.
    int bestBase = -1;
    int bestLen = 0;
    for (int w = 0; w < 8;) {
        if (words[w] != 0) {
            ++w;
            continue;
        }
        int end = w;
        while (end < 8 && words[end] == 0)
            ++end;
        if (end - w > bestLen && end - w >= 2) {
            bestBase = w;
            bestLen = end - w;
        }
        w = end;
    }
    QString out;
    for (int w = 0; w < 8; ++w) {
        if (w == bestBase) {
            out += QLatin1String("::");
            w += bestLen - 1;
            continue;
        }
        if (w == 6 && bestBase == 0 && (bestLen == 6 || (bestLen == 5 && words[5] == 0xffff))) {
            if (!out.endsWith(u':'))
                out += u':';
            out += ipv4Text(bytes.data() + 12);
            break;
        }
        if (w > 0 && !out.endsWith(u':'))
            out += u':';
        out += QString::number(words[w], 16);
    }
    return out;
}

std::optional<IpSubnet> IpSubnet::parse(const QString &text)
{
    const qsizetype slash = text.indexOf(u'/');
    if (slash < 0)
        return std::nullopt;
    const QStringView length = QStringView(text).mid(slash + 1);
    if (length.isEmpty() || length.size() > 3)
        return std::nullopt;
    int prefix = 0;
    for (const QChar c : length) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        prefix = prefix * 10 + (c.unicode() - u'0');
    }
    std::optional<IpAddress> address = IpAddress::parse(text.left(slash));
    if (!address || prefix > address->bits())
        return std::nullopt;
    for (int bit = prefix; bit < address->bits(); ++bit)
        address->bytes[bit / 8] &= static_cast<std::uint8_t>(~(0x80 >> (bit % 8)));
    return IpSubnet{*address, prefix};
}

QString IpSubnet::toString() const
{
    return QStringLiteral("%1/%2").arg(network.toString()).arg(prefix);
}
