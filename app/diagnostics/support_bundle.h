#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

class Session;
class Clock;
class TunnelProbe;
class TunnelService;

// The support bundle: one ZIP archive a person sends to support when something does not work.
//   velmora-support/summary.json      client version, platform, the session's non-secret facts
//                                     (user type, role, organization id, cloud address), tunnel
//                                     status and handshake age; its texts (the tunnel's last
//                                     error, a revocation notice) in the UI's language and, beside
//                                     them as {name}English, in English
//   velmora-support/diagnostics.json  the latest ladder runs and probes (DiagnosticsJournal)
//   velmora-support/client.log        the recent lines of the client's log (app/base/client_log.h)
// Tokens, private keys, configuration texts, passwords and phone numbers are never put in, nor
// anything derived from the account's name (it can be a phone number), and
// every free text (errors, messages, log lines) is redacted on the way (app/base/secret_redaction.h).
namespace support_bundle {

constexpr qint64 kLogBytes = 512 * 1024;

// The facts of summary.json, read from the running services now.
QCoro::Task<QJsonObject> collectSummary(Session &state, TunnelService &tunnel, TunnelProbe &probe, Clock &clock,
                                        QString version);

// The archive's bytes.
QByteArray archive(const QJsonObject &summary, const QList<QJsonObject> &diagnostics, const QString &log,
                   const QDateTime &madeAt);

// The archive of this data directory's diagnostics and log with summary.
QByteArray archiveFor(const QString &dataDir, const QJsonObject &summary, const QDateTime &madeAt);

enum class WriteResult { written, exists, failed };
// Writes bytes to path: in full or not at all (a temporary file beside it, renamed into place), the
// user's only (0600). An existing file (or link) is left alone and gives exists, unless overwrite.
// *error is the reason of failed (translated).
WriteResult write(const QString &path, const QByteArray &bytes, bool overwrite, QString *error);

// Strings of a JSON value redacted, keys kept.
QJsonValue redacted(const QJsonValue &value);

} // namespace support_bundle
