#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// The client's own log: every message Qt lets through (the logging rules decide which) also goes,
// redacted (app/base/secret_redaction.h) and on one line, to {dataDir}/logs/{program}.log, which
// the support bundle reads. A file past kMaxBytes moves to {program}.log.1 and a new one starts.
// The folder is the user's only (0700, files 0600); a data directory that is not private, or a
// log that is a link, keeps the messages out of the file.
namespace client_log {

constexpr qint64 kMaxBytes = 1024 * 1024;

// Whether a message is also handed to the handler that was installed before (the terminal).
using Echo = std::function<bool(QtMsgType type, const char *category)>;

// Installs the handler for the rest of the process. Call once, after the logging rules are set.
void install(const QString &dataDir, const QString &program, Echo echo);

// The last lines of every program's log in dataDir, oldest first, at most maxBytes in all,
// redacted again as they are read.
QString recent(const QString &dataDir, qint64 maxBytes);

} // namespace client_log
