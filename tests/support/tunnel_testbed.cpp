/*
 * Assembles a live tunnel environment for tests and takes it apart again. up() works from the
 * ground upwards: checks, folder, sandbox, service, cloud, because the cloud's arguments are read
 * from the sandbox that is already up. The first failing step ends it with *error set and leaves
 * the earlier pieces standing. down() can therefore run after a partial up() and passes over a
 * cloud or service that was not created.
 */
#include "tests/support/tunnel_testbed.h"

#include "app/tunnel/tunnel_service.h"

#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

const QString kTunnel = QString::fromLatin1(TunnelService::kTunnelName);

} // namespace

TunnelTestbed::TunnelTestbed(const QString &sandboxTag, gid_t group) : sandbox(sandboxTag), m_group(group) {}

QString TunnelTestbed::skipReason()
{
    const QString reason = NetnsSandbox::unavailableReason();
    if (!reason.isEmpty())
        return reason;
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        return QStringLiteral("setpriv (util-linux) is needed to run the client as an unprivileged user");
    return {};
}

bool TunnelTestbed::up(QString *error)
{
    // Asked before anything is created, so that another tunnel of this name is not later counted
    // among the leftovers in down().
    if (const QString busy = NetnsSandbox::busyReason(kTunnel); !busy.isEmpty()) {
        *error = busy;
        return false;
    }
    if (!root.isValid()) {
        *error = QStringLiteral("no temporary folder: ") + root.errorString();
        return false;
    }
    // The unprivileged users reach their own folders and the cloud's certificate in here.
    if (::chmod(root.path().toLocal8Bit().constData(), 0711) != 0) {
        *error = QStringLiteral("cannot open ") + root.path() + QStringLiteral(" to other users");
        return false;
    }
    if (!sandbox.up(error))
        return false;
    service = std::make_unique<TunneldProcess>(m_group);
    if (!service->start(error))
        return false;
    cloud = std::make_unique<DevcloudProcess>(
        QStringList{QStringLiteral("--access-node-netns"), sandbox.nodeNs(), QStringLiteral("--access-node-interface"),
                    sandbox.nodeInterface(), QStringLiteral("--access-node-endpoint"), sandbox.endpoint(),
                    QStringLiteral("--prep-seconds"), QStringLiteral("0")});
    if (!cloud->start()) {
        *error = cloud->errorText();
        return false;
    }
    // The clients get this copy rather than the cloud's own file. QFile::copy() does not
    // overwrite, so an existing ca.pem makes this step fail.
    caFile = root.filePath(QStringLiteral("ca.pem"));
    if (!QFile::copy(cloud->caFile(), caFile) || ::chmod(caFile.toLocal8Bit().constData(), 0644) != 0) {
        *error = QStringLiteral("cannot copy the cloud's certificate to ") + caFile;
        return false;
    }
    return true;
}

bool TunnelTestbed::down(QString *error)
{
    QStringList problems;
    if (cloud)
        cloud->stop();
    if (service) {
        if (!service->stop())
            problems << QStringLiteral("the tunnel service did not end cleanly:\n") + service->log();
        // Looked for only after the service has had its chance to clean up, and before the sandbox
        // is removed.
        const QStringList left = NetnsSandbox::leftovers(kTunnel);
        if (!left.isEmpty())
            problems << QStringLiteral("left behind: ") + left.join(QStringLiteral(", "));
    }
    // Runs even when problems were found, so one bad stop does not keep the sandbox alive.
    sandbox.down();
    *error = problems.join(u'\n');
    return problems.isEmpty();
}
