#include "devcloud/lib/access_node.h"

#include "devcloud/lib/cloud_crypto.h"
#include "devcloud/lib/cloud_database.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QProcess>
#include <QSaveFile>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcNode, "velmora.devcloud.node")

AccessNode::AccessNode(const CloudOptions &options, CloudDatabase &db)
    : m_db(db), m_dataDir(options.dataDir), m_netns(options.accessNodeNetns), m_interface(options.accessNodeInterface),
      m_endpoint(options.accessNodeEndpoint), m_publicKey(options.accessNodePublicKey)
{
}

void AccessNode::start()
{
    if (!m_netns.isEmpty()) {
        QByteArray out;
        if (!runWg({QStringLiteral("show"), m_interface, QStringLiteral("public-key")}, &out))
            throw std::runtime_error("cannot read the access node key with wg show in namespace " +
                                     m_netns.toStdString());
        const QString key = QString::fromLatin1(out).trimmed();
        if (!CloudCrypto::isWireGuardKey(key))
            throw std::runtime_error("the access node interface has no valid public key");
        m_publicKey = key;
        syncAll();
        return;
    }
    if (!m_publicKey.isEmpty())
        return;
    // A node key of our own, so configurations are always complete; the private half stays in a
    // file only the service's user can read.
    m_publicKey = m_db.setting(QStringLiteral("node_public_key"));
    const QString keyFile = QDir(m_dataDir).filePath(QStringLiteral("node.key"));
    if (m_publicKey.isEmpty() || !QFile::exists(keyFile)) {
        const auto pair = CloudCrypto::generateWireGuardKeyPair();
        QSaveFile f(keyFile);
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write node.key");
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.write(pair.privateKey.toLatin1() + '\n');
        if (!f.commit())
            throw std::runtime_error("cannot write node.key");
        m_publicKey = pair.publicKey;
        m_db.setSetting(QStringLiteral("node_public_key"), m_publicKey);
    }
}

bool AccessNode::runWg(const QStringList &wgArgs, QByteArray *out)
{
    QProcess p;
    QStringList args{QStringLiteral("netns"), QStringLiteral("exec"), m_netns, QStringLiteral("wg")};
    args += wgArgs;
    p.start(QStringLiteral("ip"), args);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(1000);
        qCWarning(lcNode) << "wg did not finish in namespace" << m_netns;
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qCWarning(lcNode) << "wg failed in namespace" << m_netns << p.readAllStandardError().trimmed();
        return false;
    }
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

bool AccessNode::addPeer(const QString &publicKey, const QString &overlayIp)
{
    if (m_netns.isEmpty())
        return true;
    const QHostAddress addr(overlayIp);
    if (!CloudCrypto::isWireGuardKey(publicKey) || addr.protocol() != QAbstractSocket::IPv4Protocol) {
        qCWarning(lcNode) << "refusing a peer with an invalid key or address";
        return false;
    }
    const bool ok = runWg({QStringLiteral("set"), m_interface, QStringLiteral("peer"), publicKey,
                           QStringLiteral("allowed-ips"), addr.toString() + QStringLiteral("/32")});
    if (ok)
        qCInfo(lcNode) << "peer added for" << addr.toString();
    return ok;
}

bool AccessNode::removePeer(const QString &publicKey)
{
    if (m_netns.isEmpty() || publicKey.isEmpty())
        return true;
    if (!CloudCrypto::isWireGuardKey(publicKey))
        return false;
    return runWg({QStringLiteral("set"), m_interface, QStringLiteral("peer"), publicKey, QStringLiteral("remove")});
}

void AccessNode::syncAll()
{
    if (m_netns.isEmpty())
        return;
    const QJsonArray rows = m_db.rows(QStringLiteral(
        "SELECT wg_public_key, overlay_ip FROM clients WHERE status = 'active' AND wg_public_key <> ''"));
    for (const auto &v : rows) {
        const QJsonObject r = v.toObject();
        addPeer(r.value(QStringLiteral("wg_public_key")).toString(), r.value(QStringLiteral("overlay_ip")).toString());
    }
}
