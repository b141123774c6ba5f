#include "tests/support/atspi_desktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char kLauncher[] = "/usr/libexec/at-spi-bus-launcher";
const char kPython[] = "/usr/bin/python3";
const char kDbusSend[] = "/usr/bin/dbus-send";
constexpr int kReadSeconds = 120;

// Runs args to its end, its output dropped; its exit code, -1 when it did not run or end within
// five seconds.
int runToEnd(const std::vector<std::string> &args)
{
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int savedOut = ::dup(STDOUT_FILENO);
    ::dup2(devNull, STDOUT_FILENO);
    const pid_t pid = testproc::spawn(args);
    ::dup2(savedOut, STDOUT_FILENO);
    ::close(savedOut);
    ::close(devNull);
    if (pid <= 0)
        return -1;
    for (int i = 0; i < 100; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        ::usleep(50 * 1000);
    }
    testproc::stop(pid);
    return -1;
}

// The names of the processes this desktop starts or has started for it (the kernel's 15-character
// command names): what the end reaps among the children it inherited.
bool ofTheDesktop(const QByteArray &comm)
{
    return comm == "dbus-daemon" || comm == "at-spi-bus-laun" || comm == "at-spi2-registr";
}

// Stops every child of this process that the desktop started, directly or not: the registry is
// started by the accessibility bus and, this process being a subreaper, becomes its child.
void reapDesktopChildren()
{
    const QString self = QString::number(::getpid());
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const pid_t pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (rest.size() < 2 || rest.at(1) != self.toLatin1())
            continue;
        if (ofTheDesktop(line.mid(open + 1, close - open - 1)))
            testproc::stop(pid);
    }
}

} // namespace

AtspiDesktop::AtspiDesktop()
{
    // The registry is started by the accessibility bus through a double fork: as a subreaper this
    // process inherits it and can stop it.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    if (m_x.display().isEmpty()) {
        m_error = m_x.error();
        return;
    }
    if (!m_runtime.isValid()) {
        m_error = QStringLiteral("no temporary folder for the buses");
        return;
    }
    for (const char *tool : {kLauncher, kPython, kDbusSend}) {
        if (::access(tool, X_OK) != 0) {
            m_error = QStringLiteral("%1 is needed (scripts/setup installs it)").arg(QString::fromLatin1(tool));
            return;
        }
    }
    qputenv("DISPLAY", m_x.display().toLatin1());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    qunsetenv("AT_SPI_BUS_ADDRESS");
    qunsetenv("NO_AT_BRIDGE");
    if (!startSessionBus() || !startAccessibilityBus())
        return;
}

AtspiDesktop::~AtspiDesktop()
{
    reapDesktopChildren(); // the launcher (its bus ends with it), the registry
    testproc::stop(m_sessionBus);
    reapDesktopChildren();
}

bool AtspiDesktop::startSessionBus()
{
    int fds[2];
    if (::pipe(fds) != 0) {
        m_error = QStringLiteral("no pipe for the session bus's address");
        return false;
    }
    const std::string address = "unix:dir=" + QFile::encodeName(m_runtime.path()).toStdString();
    m_sessionBus = testproc::spawn({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nosyslog",
                                    "--print-address=" + std::to_string(fds[1]), "--address=" + address},
                                   fds[1]);
    ::close(fds[1]);
    QByteArray line;
    pollfd p{fds[0], POLLIN, 0};
    while (!line.contains('\n') && ::poll(&p, 1, 10000) > 0) {
        char buffer[512];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        line.append(buffer, n);
    }
    ::close(fds[0]);
    line = line.trimmed();
    if (m_sessionBus <= 0 || line.isEmpty()) {
        m_error = QStringLiteral("the session bus (dbus-daemon) did not start");
        return false;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", line);
    return true;
}

bool AtspiDesktop::startAccessibilityBus()
{
    // Asked for its bus's address, the session bus starts the launcher as a desktop's would (its
    // service file); the launcher starts the accessibility bus, which starts the registry when the
    // first program registers. All of them become this process's children (a subreaper).
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (runToEnd({kDbusSend, "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                      "org.a11y.Bus.GetAddress"}) == 0)
            return true;
        ::usleep(100 * 1000);
    }
    m_error = QStringLiteral("the accessibility bus (at-spi-bus-launcher) did not start");
    return false;
}

QJsonArray AtspiDesktop::readTree(QString *error)
{
    QProcess reader;
    reader.setProgram(QString::fromLatin1(kPython));
    reader.setArguments({QStringLiteral(VELMORA_SOURCE_DIR "/tests/support/atspi_tree.py"),
                         QString::number(QCoreApplication::applicationPid())});
    // The reader asks this process for every element: the event loop runs meanwhile, awake for
    // each request (a loop that polls would sleep between them).
    QEventLoop loop;
    QObject::connect(&reader, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&reader, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(kReadSeconds * 1000, &loop, &QEventLoop::quit);
    reader.start();
    loop.exec();
    if (reader.state() != QProcess::NotRunning) {
        reader.kill();
        reader.waitForFinished();
        *error = QStringLiteral("the AT-SPI reader did not end within %1 s").arg(kReadSeconds);
        return {};
    }
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        *error = QStringLiteral("the AT-SPI reader failed: ") + QString::fromUtf8(reader.readAllStandardError());
        return {};
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(reader.readAllStandardOutput(), &parse);
    if (!doc.isArray()) {
        *error = QStringLiteral("the AT-SPI reader's output is not a tree: ") + parse.errorString();
        return {};
    }
    return doc.array();
}

namespace atspi {

QString pathOf(const QJsonArray &tree, int node)
{
    QStringList parts;
    for (int i = node; i >= 0 && i < tree.size(); i = tree.at(i).toObject().value(QLatin1String("parent")).toInt(-1)) {
        const QJsonObject n = tree.at(i).toObject();
        parts << QStringLiteral("%1 \"%2\"")
                     .arg(n.value(QLatin1String("role")).toString(),
                          n.value(QLatin1String("name")).toString().left(40));
    }
    return parts.join(QStringLiteral(" < "));
}

bool underHidden(const QJsonArray &tree, int node)
{
    for (int i = node; i >= 0 && i < tree.size(); i = tree.at(i).toObject().value(QLatin1String("parent")).toInt(-1)) {
        const QJsonObject n = tree.at(i).toObject();
        // The application itself has no showing state.
        if (n.value(QLatin1String("parent")).toInt(-1) >= 0 && !n.value(QLatin1String("showing")).toBool())
            return true;
    }
    return false;
}

} // namespace atspi
