#include "app/base/process_runner.h"
#include "app/tunnel/linux_tunnel_probe.h"
#include "app/tunnel/linux_tunnel_state.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

LinuxTunnelProbe::LinuxTunnelProbe(QString stateDir, QString interfaceName)
    : m_stateDir(std::move(stateDir)), m_interface(std::move(interfaceName))
{
}

std::optional<QDateTime> LinuxTunnelProbe::parseLatestHandshakes(const QByteArray &output)
{
    qint64 newest = 0;
    for (const QByteArray &raw : output.split('\n')) {
        const QByteArray line = raw.trimmed();
        const int tab = line.indexOf('\t');
        if (tab <= 0)
            continue;
        bool ok = false;
        const qint64 epoch = line.mid(tab + 1).trimmed().toLongLong(&ok);
        if (ok && epoch > newest && epoch < 32503680000LL)
            newest = epoch;
    }
    if (newest == 0)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(newest, Qt::UTC);
}

QCoro::Task<std::optional<QDateTime>> LinuxTunnelProbe::lastHandshake()
{
    SystemProcessRunner runner;
    auto running = runner.run({QStringLiteral("wg"),
                               {QStringLiteral("show"), m_interface, QStringLiteral("latest-handshakes")},
                               {},
                               std::chrono::milliseconds(5000)});
    const ProcessResult ran = co_await std::move(running);
    if (!ran.ok())
        co_return std::nullopt;
    co_return parseLatestHandshakes(ran.out);
}

QCoro::Task<> LinuxTunnelProbe::describeService(QString name, QString description)
{
    if (!LinuxTunnelState::validInterfaceName(name))
        co_return;
    if (!QFile::exists(LinuxTunnelState::stateFile(m_stateDir, name)))
        co_return;
    QSaveFile f(LinuxTunnelState::descriptionFile(m_stateDir, name));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(description.toUtf8());
        f.commit();
    }
}

QCoro::Task<> LinuxTunnelProbe::removeStoppedService(QString name)
{
    if (!LinuxTunnelState::validInterfaceName(name))
        co_return;
    const QString file = LinuxTunnelState::stateFile(m_stateDir, name);
    const auto state = LinuxTunnelState::read(file);
    if (state && LinuxTunnelState::processAlive(state->pid))
        co_return;
    if (state)
        LinuxTunnelState::undo(state->created);
    QFile::remove(file);
    QFile::remove(LinuxTunnelState::descriptionFile(m_stateDir, name));
    QFile::remove(m_stateDir + QLatin1Char('/') + name + QStringLiteral(".lock"));
}

void LinuxTunnelProbe::sweepDirectory(const QString &dir, const QString &pattern)
{
    const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption);
    const QByteArray path = dir.toLocal8Bit();
    DIR *d = ::opendir(path.constData());
    if (!d)
        return;
    const int dfd = ::dirfd(d);
    while (const dirent *e = ::readdir(d)) {
        const QString fileName = QString::fromLocal8Bit(e->d_name);
        if (!re.match(fileName).hasMatch())
            continue;
        struct stat st {};
        if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // The temporary directory is shared: only files of this user are ours to delete.
        if ((S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) && st.st_uid == ::geteuid())
            ::unlinkat(dfd, e->d_name, 0);
    }
    ::closedir(d);
}

QCoro::Task<> LinuxTunnelProbe::sweepTempConfigs()
{
    sweepDirectory(QDir::tempPath(), QString::fromLatin1(kTempConfigPattern));
    // A configuration left in the state directory means a start that never got to read it.
    const QString file = LinuxTunnelState::stateFile(m_stateDir, m_interface);
    const auto state = LinuxTunnelState::read(file);
    if (!state || !LinuxTunnelState::processAlive(state->pid) || state->stage == QLatin1String("connected"))
        sweepDirectory(m_stateDir, QStringLiteral("^") + QRegularExpression::escape(m_interface)
                                       + QStringLiteral(R"(-[A-Za-z0-9]{6}\.conf$)"));
    co_return;
}
