#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Checks of the host names, ports and web addresses that a person types or the cloud sends before
// a probe or a launcher uses them. A host that passes never starts with "-" and never carries a
// scheme, path or account, so it cannot become a program option or name another target.

// A complaint about a host name or address, or none when it is usable. Translated.
std::optional<QString> validateHost(const QString &text);
// The host without the square brackets of an IPv6 literal ("[fe80::1%12]" -> "fe80::1%12").
QString normalizeHost(const QString &text);
// A port 1-65535 written in decimal digits only, or none.
std::optional<quint16> parseProbePort(const QString &text);
// An http:// or https:// address with a host and without account information, or none.
std::optional<QUrl> parseProbeHttpUrl(const QString &text);
