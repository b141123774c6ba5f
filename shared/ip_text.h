#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// An IP address as the tunnel's configuration text writes it, read and written with Qt Core alone
// (the tunnel service links no Qt Network). Only the unambiguous forms are read, as inet_pton(3)
// reads them: IPv4 as four decimal parts without leading zeros, IPv6 in its text forms (one "::",
// an IPv4 tail); no shorthand such as "10.1", no octal or hex parts, no scope ("%eth0"), no spaces.
struct IpAddress {
    enum class Family { v4, v6 };

    Family family = Family::v4;
    // Network order; an IPv4 address uses the first four.
    std::array<std::uint8_t, 16> bytes{};

    static std::optional<IpAddress> parse(const QString &text);
    // The canonical form, as inet_ntop(3) writes it: lower case, the longest run of zero groups as
    // "::", an IPv4-mapped or -compatible address with its IPv4 tail.
    QString toString() const;
    int bits() const { return family == Family::v4 ? 32 : 128; }
};

// A network as "address/prefix": the address with its host bits cleared and the prefix length.
struct IpSubnet {
    IpAddress network;
    int prefix = 0;

    // "10.1.2.3/16" is 10.1.0.0/16. The prefix is decimal, 0..32 or 0..128.
    static std::optional<IpSubnet> parse(const QString &text);
    QString toString() const;
};
