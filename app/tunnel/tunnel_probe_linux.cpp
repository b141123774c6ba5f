/*
 * Reads the newest handshake time from the tunnel service over the socket path given at
 * construction, and deletes this user's leftover temporary configuration files. The two
 * service-entry operations complete at once without effect. A failed request and an answer without
 * a usable time both become nullopt, so callers cannot tell an unreachable service from a tunnel
 * that has had no handshake yet.
 */
#include "app/tunnel/tunnel_probe_linux.h"

#include "app/tunnel/tunneld_client_linux.h"

#include <QDir>
#include <QJsonObject>
#include <QRegularExpression>

#include "shared/tunneld_protocol.h"
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

LinuxTunnelProbe::LinuxTunnelProbe(QString socketPath, QString interfaceName)
    : m_socketPath(std::move(socketPath)), m_interface(std::move(interfaceName))
{
}

std::optional<QDateTime> LinuxTunnelProbe::parseLatestHandshakes(const QByteArray &output)
{
    // Zero doubles as "none seen": a line must beat it to count, so peers with epoch 0 or a
    // negative one drop out. Epochs 0 and 1700000000 give 1700000000.
    qint64 newest = 0;
    for (const QByteArray &raw : output.split('\n')) {
        const QByteArray line = raw.trimmed();
        const int tab = line.indexOf('\t');
        // The line is already trimmed, so one with an empty key or an empty epoch has lost its tab
        // and is dropped here too.
        if (tab <= 0)
            continue;
        bool ok = false;
        const qint64 epoch = line.mid(tab + 1).trimmed().toLongLong(&ok);
        // A value at or above the limit is skipped, not capped, so it cannot hide a valid one.
        if (ok && epoch > newest && epoch < 32503680000LL)
            newest = epoch;
    }
    if (newest == 0)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(newest, Qt::UTC);
}

QCoro::Task<std::optional<QDateTime>> LinuxTunnelProbe::lastHandshake()
{
    try {
        auto asking =
            LinuxTunneldClient::request(m_socketPath, TunneldProtocol::statusRequest(m_interface, kHandshakeWaitMs));
        const QJsonObject reply = co_await std::move(asking);
        const QJsonValue epoch = reply.value(QLatin1String("last_handshake"));
        // A missing key, a null or a text is not a double, and a fraction makes toInteger return
        // 0; each ends as "none seen".
        if (!epoch.isDouble() || epoch.toInteger() <= 0)
            co_return std::nullopt;
        co_return QDateTime::fromSecsSinceEpoch(epoch.toInteger(), Qt::UTC);
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<> LinuxTunnelProbe::describeService(QString name, QString description)
{
    // The service is one for the machine, described by its unit; a tunnel has no entry to label.
    Q_UNUSED(name);
    Q_UNUSED(description);
    co_return;
}

QCoro::Task<> LinuxTunnelProbe::removeStoppedService(QString name)
{
    // A stopped tunnel leaves no entry: the service removes its records itself.
    Q_UNUSED(name);
    co_return;
}

void LinuxTunnelProbe::sweepDirectory(const QString &dir, const QString &pattern)
{
    // An unanchored pattern would match anywhere in a name, so the pattern has to carry its own ^
    // and $.
    const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption);
    const QByteArray path = dir.toLocal8Bit();
    DIR *d = ::opendir(path.constData());
    if (!d)
        return;
    // The descriptor belongs to d and is closed with it by closedir.
    const int dfd = ::dirfd(d);
    while (const dirent *e = ::readdir(d)) {
        const QString fileName = QString::fromLocal8Bit(e->d_name);
        if (!re.match(fileName).hasMatch())
            continue;
        // Looked up in the open directory without following links, so the owner tested is the
        // link's own, not its target's. An entry that has vanished since the listing is skipped.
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
    co_return;
}
