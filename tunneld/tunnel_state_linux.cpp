/*
 * Keeps one JSON record per tunnel on disk and uses it later to find out what is still running and
 * to take it away again. The folder is checked first with ensureDir, then write replaces a
 * tunnel's file and read loads it back. The process and interface checks ask the kernel about the
 * present, because a record only tells what was true when it was written. undo walks the created
 * list backwards and tests the values of each record again before they reach a command or a file
 * under /proc/sys. No state is shared between calls except the files themselves.
 */
#include "tunneld/tunnel_state_linux.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

#include "shared/ip_text.h"
#include "shared/tunneld_protocol.h"
#include "tunneld/command_linux.h"
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// undo writes to a sysctl only if its key is listed here, so a record that names another key
// changes nothing. A new sysctl that should be restored has to be added to this list.
const QStringList kRestorableSysctls = {QStringLiteral("net.ipv4.conf.all.src_valid_mark")};

// "net.ipv4.conf.all.src_valid_mark" becomes "/proc/sys/net/ipv4/conf/all/src_valid_mark". Every
// dot turns into a slash, so this suits only keys whose parts hold no dot themselves. The key is
// copied first because replace() edits in place.
QString sysctlPath(const QString &key)
{
    return QStringLiteral("/proc/sys/") + QString(key).replace(QLatin1Char('.'), QLatin1Char('/'));
}

bool validCidr(const QString &text)
{
    return IpSubnet::parse(text).has_value();
}

// A table is either the word "main" or a whole number from 1 to 0x7ffffffe. A missing value,
// another word, or a fraction such as 1.5 (for which toInt() gives 0) is refused.
bool validTable(const QJsonValue &v)
{
    return v.toString() == QLatin1String("main") || (v.isDouble() && v.toInt() > 0 && v.toInt() < 0x7fffffff);
}

// Expects a value that validTable has accepted; anything that is neither string nor number would
// come out as "0".
QString tableText(const QJsonValue &v)
{
    return v.isString() ? v.toString() : QString::number(v.toInt());
}

// A record without a family, or with one other than 6, counts as IPv4.
QString familyFlag(const QJsonObject &r)
{
    return r.value(QLatin1String("family")).toInt() == 6 ? QStringLiteral("-6") : QStringLiteral("-4");
}

} // namespace

// Besides answering, this deletes the socket file when nobody accepts a connection, and undo calls
// it for that effect. lstat does not follow links, so a symbolic link or a plain file at that path
// gives false and stays where it is.
bool LinuxTunnelState::uapiSocketLive(const QString &interfaceName)
{
    const QByteArray path = QStringLiteral("/var/run/wireguard/%1.sock").arg(interfaceName).toLocal8Bit();
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISSOCK(st.st_mode))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // addr was zeroed and one byte is held back, so the path stays terminated even if it had to be
    // cut.
    std::strncpy(addr.sun_path, path.constData(), sizeof(addr.sun_path) - 1);
    // A Unix socket file outlives the process that bound it, so its presence proves nothing; only
    // a successful connect shows a listener.
    const bool answered = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0;
    ::close(fd);
    if (!answered)
        ::unlink(path.constData());
    return answered;
}

QString LinuxTunnelState::defaultDir()
{
    return QStringLiteral("/run/velmora/tunnel");
}

namespace {

// A parent of the state folder: a directory of root or this user that nobody else can write,
// unless it is sticky (then nobody else can rename or remove our entry in it).
void checkParent(const QByteArray &path)
{
    struct stat st {};
    // stat follows links, so a parent that is a symbolic link is judged by the directory it leads
    // to.
    if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw std::runtime_error("a parent of the tunnel state directory is not a directory: " + path.toStdString());
    if (st.st_uid != 0 && st.st_uid != ::geteuid())
        throw std::runtime_error("a parent of the tunnel state directory belongs to another user: " +
                                 path.toStdString());
    // Mode 01777 passes because of the sticky bit, while 0777 and 0775 are refused.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0)
        throw std::runtime_error("a parent of the tunnel state directory can be written by others: " +
                                 path.toStdString());
}

} // namespace

// The parents are checked before anything is created, so the folder is never made inside a
// directory that fails the check. Only the last component is created; a missing parent throws.
void LinuxTunnelState::ensureDir(const QString &dir)
{
    // A clean absolute path has no ".." and no trailing slash, so each path() call climbs exactly
    // one level and the loop is sure to reach "/". For "/run/velmora/tunnel" it checks
    // "/run/velmora", "/run" and "/".
    const QString clean = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    const QByteArray path = clean.toLocal8Bit();
    for (QString parent = QFileInfo(clean).path();; parent = QFileInfo(parent).path()) {
        checkParent(parent.toLocal8Bit());
        if (parent == QLatin1String("/"))
            break;
    }
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) {
        // After mkdir the entry is looked up again, so the checks below judge what is really
        // there, whether it was found or just made.
        if (errno != ENOENT || ::mkdir(path.constData(), 0700) != 0 || ::lstat(path.constData(), &st) != 0)
            throw std::runtime_error("cannot create the tunnel state directory " + path.toStdString());
    }
    // st comes from lstat, so a symbolic link fails here even when it points to a proper
    // directory.
    if (!S_ISDIR(st.st_mode))
        throw std::runtime_error("the tunnel state directory is not a directory: " + path.toStdString());
    if (st.st_uid != ::geteuid())
        throw std::runtime_error("the tunnel state directory belongs to another user: " + path.toStdString());
    // The mask includes the setuid, setgid and sticky bits, so 02700 is refused as well as 0750.
    if ((st.st_mode & 07777) != 0700)
        throw std::runtime_error("the tunnel state directory must have mode 0700: " + path.toStdString());
}

QString LinuxTunnelState::stateFile(const QString &dir, const QString &interfaceName)
{
    return dir + QLatin1Char('/') + interfaceName + QStringLiteral(".state.json");
}

std::optional<LinuxTunnelState> LinuxTunnelState::read(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // At most 1 MiB is read. Broken or cut JSON, and a document that is not an object, give an
    // empty object and so end as nullopt.
    const QJsonObject o = QJsonDocument::fromJson(f.read(1 << 20)).object();
    if (o.isEmpty())
        return std::nullopt;
    LinuxTunnelState s;
    s.pid = o.value(QLatin1String("pid")).toInteger();
    s.stage = o.value(QLatin1String("stage")).toString();
    s.interfaceName = o.value(QLatin1String("interface")).toString();
    // An absent owner must become -1, since 0 would name root. Other absent fields fall back to 0
    // or empty.
    s.ownerUid = o.value(QLatin1String("owner_uid")).toInteger(-1);
    s.upSinceMs = o.value(QLatin1String("up_since_ms")).toInteger();
    s.created = o.value(QLatin1String("created")).toArray();
    return s;
}

// The key names must stay the same as those in read. On false, the previous record file is still
// in place.
bool LinuxTunnelState::write(const QString &file) const
{
    QJsonObject o;
    o.insert(QLatin1String("pid"), pid);
    o.insert(QLatin1String("stage"), stage);
    o.insert(QLatin1String("interface"), interfaceName);
    o.insert(QLatin1String("owner_uid"), ownerUid);
    o.insert(QLatin1String("up_since_ms"), upSinceMs);
    o.insert(QLatin1String("created"), created);
    // Written beside and renamed over: a reader, or a service killed at any moment, finds the old
    // or the new records whole. No fsync: the records describe interfaces and processes, which a
    // machine crash takes away with them, and they live under /run, which a boot clears.
    const QByteArray data = QJsonDocument(o).toJson(QJsonDocument::Compact);
    const QByteArray target = file.toLocal8Bit();
    // The temporary file sits in the same directory because rename is atomic only within one file
    // system. A leftover from a killed write is unlinked first, as O_EXCL below would otherwise
    // fail on it.
    const QByteArray temp = target + ".new";
    ::unlink(temp.constData());
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    qsizetype written = 0;
    // write may take only part of the data, so it is repeated from where it stopped. An error ends
    // the loop early and shows as a size mismatch below.
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, static_cast<size_t>(data.size() - written));
        if (n <= 0)
            break;
        written += n;
    }
    // The order matters: rename runs only after a clean close with all bytes written, so a short
    // file never replaces the old record.
    const bool ok = ::close(fd) == 0 && written == data.size() && ::rename(temp.constData(), target.constData()) == 0;
    if (!ok)
        ::unlink(temp.constData());
    return ok;
}

bool LinuxTunnelState::processAlive(qint64 pid, const QString &program)
{
    // kill gives 0 and negative pids a meaning of their own (process groups), so they must not get
    // through. The upper bound keeps the cast to pid_t exact.
    if (pid <= 0 || pid > 0x3fffffff)
        return false;
    // Signal 0 delivers nothing and only tests for existence. EPERM means that the process exists
    // but belongs to someone else.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The line looks like "1234 (velmora-tunneld) S 1 ...". The last ")" ends the name even if the
    // name contains one, and the state letter stands two characters after it.
    const int close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size())
        return false;
    const char state = line.at(close + 2);
    // A zombie has ended but still answers signal 0 until its parent collects it, so it must be
    // ruled out here.
    if (state == 'Z' || state == 'X')
        return false;
    const QByteArray comm = line.mid(line.indexOf('(') + 1, close - line.indexOf('(') - 1);
    // The kernel keeps 15 characters of a program name, so the expected name is cut to match. An
    // empty program accepts any name.
    return program.isEmpty() || QString::fromLocal8Bit(comm) == program.left(15);
}

namespace {

// The fields of /proc/PID/stat after the program name, which may itself hold spaces and ")".
std::optional<QList<QByteArray>> statFields(qint64 pid, QByteArray *comm)
{
    if (pid <= 0 || pid > 0x3fffffff)
        return std::nullopt;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    const int open = line.indexOf('(');
    const int close = line.lastIndexOf(')');
    if (open < 0 || close < open || close + 2 >= line.size())
        return std::nullopt;
    if (comm)
        *comm = line.mid(open + 1, close - open - 1);
    // The list starts at the state, field 3 of the line, so field n is found at index n - 3.
    return line.mid(close + 2).split(' ');
}

} // namespace

quint64 LinuxTunnelState::processStartTime(qint64 pid)
{
    // After the name: state is field 3 of the line, start time field 22.
    const auto fields = statFields(pid, nullptr);
    // Field 22 lies at index 22 - 3 = 19, which needs at least 20 entries.
    if (!fields || fields->size() < 20)
        return 0;
    return fields->at(19).toULongLong();
}

// Pids are reused, but a later process with the same pid has another start time. A start time of 0
// is what processStartTime returns for "unknown", so it never matches.
bool LinuxTunnelState::processMatches(qint64 pid, const QString &program, quint64 startTime)
{
    QByteArray comm;
    const auto fields = statFields(pid, &comm);
    if (!fields || fields->size() < 20 || startTime == 0)
        return false;
    const QByteArray state = fields->at(0);
    if (state == "Z" || state == "X")
        return false;
    return QString::fromLocal8Bit(comm) == program.left(15) && fields->at(19).toULongLong() == startTime;
}

bool LinuxTunnelState::interfacePresent(const QString &interfaceName)
{
    // if_nametoindex returns 0 when no such interface exists in the caller's network namespace.
    return TunneldProtocol::validInterfaceName(interfaceName) &&
           ::if_nametoindex(interfaceName.toLocal8Bit().constData()) != 0;
}

void LinuxTunnelState::undo(const QJsonArray &created, const std::function<void(const QString &)> &log)
{
    // A failed command is only logged, so the loop goes on to the remaining records.
    auto run = [&](const QString &program, const QStringList &args) {
        const LinuxCommand c = LinuxCommand::run(program, args);
        if (!c.ok() && log)
            log(c.describe(program, args));
    };
    // Records of link, route, rule are undone as rule, route, link, so what was built on the
    // interface goes before it. The signed index starts at -1 for an empty array, and nothing
    // runs.
    for (qsizetype i = created.size() - 1; i >= 0; --i) {
        const QJsonObject r = created.at(i).toObject();
        const QString kind = r.value(QLatin1String("kind")).toString();
        const QString dev = r.value(QLatin1String("dev")).toString();
        if (kind == QLatin1String("process")) {
            const qint64 pid = r.value(QLatin1String("pid")).toInteger();
            const QString program = r.value(QLatin1String("program")).toString();
            // The start time is stored as a string because a JSON number is a double, exact only
            // up to 2^53. A missing one parses to 0, which processMatches refuses.
            const quint64 start = r.value(QLatin1String("start")).toString().toULongLong();
            // Only the very process that was recorded: a pid reused by another program is left alone.
            if (program == QLatin1String("wireguard-go") && processMatches(pid, program, start))
                ::kill(static_cast<pid_t>(pid), SIGTERM);
        } else if (kind == QLatin1String("link") && TunneldProtocol::validInterfaceName(dev)) {
            // The interface may already be gone, for instance with its process; asking first keeps
            // that from being logged as a failure.
            if (LinuxCommand::run(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("show"), dev}).ok())
                run(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("del"), dev});
            // Called only to clear away a dead control socket; the answer is not needed.
            uapiSocketLive(dev);
        } else if (kind == QLatin1String("route") && TunneldProtocol::validInterfaceName(dev) &&
                   validCidr(r.value(QLatin1String("dest")).toString()) &&
                   validTable(r.value(QLatin1String("table")))) {
            // Routes through the interface vanish with it; only ask when it is still there.
            if (LinuxCommand::run(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("show"), dev}).ok())
                run(QStringLiteral("ip"), {familyFlag(r), QStringLiteral("route"), QStringLiteral("del"),
                                           r.value(QLatin1String("dest")).toString(), QStringLiteral("dev"), dev,
                                           QStringLiteral("table"), tableText(r.value(QLatin1String("table")))});
        } else if (kind == QLatin1String("rule")) {
            const QString type = r.value(QLatin1String("type")).toString();
            if (type == QLatin1String("not-fwmark") && validTable(r.value(QLatin1String("table")))) {
                // One number serves as both firewall mark and table. With 51820 the command is "ip
                // -4 rule del not fwmark 51820 table 51820".
                const QString t = tableText(r.value(QLatin1String("table")));
                run(QStringLiteral("ip"),
                    {familyFlag(r), QStringLiteral("rule"), QStringLiteral("del"), QStringLiteral("not"),
                     QStringLiteral("fwmark"), t, QStringLiteral("table"), t});
            } else if (type == QLatin1String("suppress-main")) {
                // This rule consults the main table but ignores its default routes (prefix length
                // 0). It carries no number of its own, so only the family is taken from the
                // record.
                run(QStringLiteral("ip"),
                    {familyFlag(r), QStringLiteral("rule"), QStringLiteral("del"), QStringLiteral("table"),
                     QStringLiteral("main"), QStringLiteral("suppress_prefixlength"), QStringLiteral("0")});
            }
        } else if (kind == QLatin1String("sysctl")) {
            const QString key = r.value(QLatin1String("key")).toString();
            const QString previous = r.value(QLatin1String("previous")).toString();
            // Both the key and the old value are checked, so nothing but "0" or "1" is written
            // back.
            if (kRestorableSysctls.contains(key) &&
                (previous == QLatin1String("0") || previous == QLatin1String("1"))) {
                QFile f(sysctlPath(key));
                if (!f.open(QIODevice::WriteOnly) || f.write(previous.toLatin1()) < 0) {
                    if (log)
                        log(QStringLiteral("cannot restore %1").arg(key));
                }
            }
        } else if (kind == QLatin1String("dns") && TunneldProtocol::validInterfaceName(dev)) {
            // resolvectl keeps DNS settings per interface, so revert needs only the name.
            // resolvconf goes by a label, which for wg0 is "tun.wg0" and must equal the one used
            // when it was added.
            const QString method = r.value(QLatin1String("method")).toString();
            if (method == QLatin1String("resolvectl"))
                run(QStringLiteral("resolvectl"), {QStringLiteral("revert"), dev});
            else if (method == QLatin1String("resolvconf"))
                run(QStringLiteral("resolvconf"),
                    {QStringLiteral("-d"), QStringLiteral("tun.") + dev, QStringLiteral("-f")});
        }
    }
}
