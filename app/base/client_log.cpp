#include "app/base/client_log.h"

#include "app/base/data_dir_guard.h"
#include "app/base/secret_redaction.h"
#include "app/base/store_error.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

struct LogState {
    QMutex mutex;
    QString path;
    QString program;
    client_log::Echo echo;
};

// Never destroyed: a thread may still be in the handler while the process exits.
LogState &state()
{
    static LogState *const s = new LogState;
    return *s;
}

// Constant-initialized and trivially destructible, so they hold at any point of the exit.
std::atomic<QtMessageHandler> g_previous{nullptr};
std::atomic<bool> g_closing{false};
std::atomic<int> g_writing{0}; // handler calls between their check of g_closing and their last write

thread_local bool t_inHandler = false;

const char *typeLetter(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "D";
    case QtInfoMsg:
        return "I";
    case QtWarningMsg:
        return "W";
    case QtCriticalMsg:
        return "C";
    case QtFatalMsg:
        return "F";
    }
    return "?";
}

QString logDir(const QString &dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("logs"));
}

// Appends one line; moves a full log aside first. Never throws.
void append(const QString &path, const QByteArray &line)
{
    try {
        const QString dir = QFileInfo(path).absolutePath();
        if (!QDir(dir).exists()) {
            if (!QDir().mkpath(dir))
                return;
            QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        data_dir_guard::requirePrivateDirectory(dir);
        data_dir_guard::refuseLink(path);
        if (QFile::exists(path) && QFile(path).size() + line.size() > client_log::kMaxBytes) {
            const QString older = path + QStringLiteral(".1");
            data_dir_guard::refuseLink(older);
            QFile::remove(older);
            QFile::rename(path, older);
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(line);
    } catch (const StoreError &) {
        // A planted link: the message stays out of the file.
    }
}

void writeLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    LogState &s = state();
    const QString category = QString::fromLatin1(context.category ? context.category : "default");
    QString text = message;
    text.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    const QString line = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) + QLatin1Char(' ') + s.program +
                         QLatin1Char('[') + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("] ") +
                         QLatin1String(typeLetter(type)) + QLatin1Char(' ') + category + QStringLiteral(": ") +
                         redactSecrets(text) + QLatin1Char('\n');
    QMutexLocker lock(&s.mutex);
    if (!s.path.isEmpty())
        append(s.path, line.toUtf8());
}

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    LogState &s = state();
    if (!t_inHandler) {
        t_inHandler = true;
        // Announced before the check, so that the Installation's end either sees this call and waits for it or
        // this call sees that the handler is going and writes nothing.
        g_writing.fetch_add(1);
        if (!g_closing.load())
            writeLine(type, context, message);
        g_writing.fetch_sub(1);
        t_inHandler = false;
    }
    const QtMessageHandler previous = g_previous.load();
    if (previous && (!s.echo || s.echo(type, context.category ? context.category : "default")))
        previous(type, context, message);
}

QStringList tailLines(const QString &path, qint64 maxBytes)
{
    try {
        const data_dir_guard::FileRead file = data_dir_guard::readWithoutFollowing(path, 4 * client_log::kMaxBytes);
        if (file.kind != data_dir_guard::FileRead::Kind::bytes)
            return {};
        QByteArray bytes = file.bytes;
        if (bytes.size() > maxBytes) {
            bytes = bytes.right(maxBytes);
            const qsizetype firstEnd = bytes.indexOf('\n');
            bytes = firstEnd < 0 ? QByteArray() : bytes.mid(firstEnd + 1);
        }
        return QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    } catch (const StoreError &) {
        return {};
    }
}

} // namespace

namespace client_log {

Installation install(const QString &dataDir, const QString &program, Echo echo)
{
    LogState &s = state();
    QString path;
    try {
        // A data directory the stores have not made yet gets no log: a command such as --help
        // leaves nothing behind.
        if (!dataDir.isEmpty() && QDir(dataDir).exists()) {
            data_dir_guard::requirePrivateDirectory(dataDir);
            path = QDir(logDir(dataDir)).filePath(program + QStringLiteral(".log"));
        }
    } catch (const StoreError &) {
        path.clear();
    }
    {
        QMutexLocker lock(&s.mutex);
        s.path = path;
        s.program = program;
        s.echo = std::move(echo);
    }
    g_closing.store(false);
    const QtMessageHandler previous = qInstallMessageHandler(handler);
    if (previous != handler)
        g_previous.store(previous);
    return Installation(true);
}

Installation::~Installation()
{
    if (!m_installed)
        return;
    qInstallMessageHandler(g_previous.load());
    // A call that began before the line above may still be writing: it ends before this does.
    g_closing.store(true);
    while (g_writing.load() != 0)
        std::this_thread::yield();
}

QString recent(const QString &dataDir, qint64 maxBytes)
{
    const QString dir = logDir(dataDir);
    QStringList lines;
    const QStringList files = QDir(dir).entryList({QStringLiteral("*.log"), QStringLiteral("*.log.1")}, QDir::Files);
    for (const QString &name : files)
        lines += tailLines(QDir(dir).filePath(name), maxBytes);
    // Every line starts with its UTC time in the same format, so the text order is the time order.
    std::stable_sort(lines.begin(), lines.end());
    QStringList kept;
    qint64 size = 0;
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        QString line = redactSecrets(*it);
        size += line.toUtf8().size() + 1;
        if (size > maxBytes)
            break;
        kept.append(std::move(line));
    }
    std::reverse(kept.begin(), kept.end());
    return kept.isEmpty() ? QString() : kept.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace client_log
