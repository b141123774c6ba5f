#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <utility>

// The client's own log: every message Qt lets through (the logging rules decide which) also goes,
// redacted (app/base/secret_redaction.h) and on one line, to {dataDir}/logs/{program}.log, which
// the support bundle reads. A file past kMaxBytes moves to {program}.log.1 and a new one starts.
// The folder is the user's only (0700, files 0600); a data directory that is not private, or a
// log that is a link, keeps the messages out of the file.
namespace client_log {

constexpr qint64 kMaxBytes = 1024 * 1024;

// Whether a message is also handed to the handler that was installed before (the terminal).
using Echo = std::function<bool(QtMsgType type, const char *category)>;

// While it lives the handler is installed; its end puts the handler that was there before back,
// after every message the handler is writing on any thread has been written. Keep it in main(),
// declared after the application object: the handler redacts with Qt's regular expressions, which
// must not run once the process has begun to destroy its statics, and a message logged later (a
// worker thread that is still running, a destructor of a static) goes to the handler before.
class [[nodiscard]] Installation {
public:
    Installation() = default;
    Installation(Installation &&other) noexcept : m_installed(std::exchange(other.m_installed, false)) {}
    Installation &operator=(Installation &&) = delete;
    Installation(const Installation &) = delete;
    Installation &operator=(const Installation &) = delete;
    ~Installation();

private:
    friend Installation install(const QString &, const QString &, Echo);
    explicit Installation(bool installed) : m_installed(installed) {}
    bool m_installed = false;
};

// Installs the handler. Call once, after the logging rules are set.
Installation install(const QString &dataDir, const QString &program, Echo echo);

// The last lines of every program's log in dataDir, oldest first, at most maxBytes in all,
// redacted again as they are read.
QString recent(const QString &dataDir, qint64 maxBytes);

} // namespace client_log
