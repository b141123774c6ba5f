/*
 * Manages the WireGuard peers and one firewall chain of an interface in a Linux network namespace,
 * by running wg, iptables and iptables-restore through "ip netns exec". start comes first: it
 * settles the node's public key and, with a namespace set, loads the peers. After that, adding or
 * removing a peer also rebuilds the chain from the database. With no namespace set, the peer and
 * rule methods change nothing, and those that return a result report success.
 */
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
    // With a namespace, the running interface decides the key: it replaces one given in the
    // options, because configurations made with any other key could not connect.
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
    // A key given in the options is used as it is, and no key file is made.
    if (!m_publicKey.isEmpty())
        return;
    // A node key of our own, so configurations are always complete; the private half stays in a
    // file only the service's user can read.
    m_publicKey = m_db.setting(QStringLiteral("node_public_key"));
    const QString keyFile = QDir(m_dataDir).filePath(QStringLiteral("node.key"));
    // The two halves are useful only together, so if either the setting or the file is missing, a
    // new pair replaces both.
    if (m_publicKey.isEmpty() || !QFile::exists(keyFile)) {
        const auto pair = CloudCrypto::generateWireGuardKeyPair();
        QSaveFile f(keyFile);
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write node.key");
        // Set before the key is written, so the private key is not in a file others can read even
        // for a moment. QSaveFile puts the file in place only on commit.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.write(pair.privateKey.toLatin1() + '\n');
        if (!f.commit())
            throw std::runtime_error("cannot write node.key");
        m_publicKey = pair.publicKey;
        // Stored after the commit, so a failed write throws and leaves the setting as it was.
        m_db.setSetting(QStringLiteral("node_public_key"), m_publicKey);
    }
}

bool AccessNode::runWg(const QStringList &wgArgs, QByteArray *out)
{
    return runInNode(QStringLiteral("wg"), wgArgs, {}, out);
}

// Blocks the caller while the program runs, up to about 21 seconds if it starts slowly and then
// hangs. True means a normal exit with code 0, and out is written only then. Arguments go as a
// list with no shell between, so they need no quoting.
bool AccessNode::runInNode(const QString &program, const QStringList &args, const QByteArray &input, QByteArray *out,
                           bool quiet)
{
    QProcess p;
    QStringList all{QStringLiteral("netns"), QStringLiteral("exec"), m_netns, program};
    all += args;
    p.start(QStringLiteral("ip"), all);
    if (!p.waitForStarted(10000)) {
        qCWarning(lcNode) << program << "could not start in namespace" << m_netns;
        return false;
    }
    p.write(input);
    // Ends the program's input; iptables-restore reads until the end and would otherwise wait
    // until the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(1000);
        qCWarning(lcNode) << program << "did not finish in namespace" << m_netns;
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (!quiet)
            qCWarning(lcNode) << program << "failed in namespace" << m_netns << p.readAllStandardError().trimmed();
        return false;
    }
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

// The client's row must already be stored as active, with its key and address, because syncRules
// reads the rules from the database and not from these arguments.
bool AccessNode::addPeer(const QString &publicKey, const QString &overlayIp)
{
    const bool ok = addPeerOnly(publicKey, overlayIp);
    if (ok)
        syncRules();
    return ok;
}

// Leaves the firewall chain alone, so syncAll can add many peers and rebuild the chain once at the
// end.
bool AccessNode::addPeerOnly(const QString &publicKey, const QString &overlayIp)
{
    if (m_netns.isEmpty())
        return true;
    const QHostAddress addr(overlayIp);
    if (!CloudCrypto::isWireGuardKey(publicKey) || addr.protocol() != QAbstractSocket::IPv4Protocol) {
        qCWarning(lcNode) << "refusing a peer with an invalid key or address";
        return false;
    }
    // The /32 ties the peer to its single overlay address, which is also the source address the
    // firewall rules match on.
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
    const bool ok =
        runWg({QStringLiteral("set"), m_interface, QStringLiteral("peer"), publicKey, QStringLiteral("remove")});
    // Runs even if wg failed; the result tells only about the peer.
    syncRules();
    return ok;
}

void AccessNode::syncAll()
{
    if (m_netns.isEmpty())
        return;
    const QJsonArray rows = m_db.rows(QStringLiteral(
        "SELECT wg_public_key, overlay_ip FROM clients WHERE status = 'active' AND wg_public_key <> ''"));
    for (const auto &v : rows) {
        const QJsonObject r = v.toObject();
        addPeerOnly(r.value(QStringLiteral("wg_public_key")).toString(),
                    r.value(QStringLiteral("overlay_ip")).toString());
    }
    syncRules();
}

namespace {

const char kChain[] = "VELMORA-ACL";

} // namespace

QByteArray AccessNode::firewallText(const QList<Restriction> &rows)
{
    // Declares the chain even when there are no rows, so the last restriction going away empties
    // it.
    QByteArray text = "*filter\n:" + QByteArray(kChain) + " - [0:0]\n";
    for (const Restriction &r : rows) {
        const QHostAddress source(r.source);
        // A bare address is one host.
        QString cidr = r.cidr.trimmed();
        if (!cidr.contains(u'/'))
            cidr += QStringLiteral("/32");
        // Text that cannot be parsed gives a prefix length of -1, which the range check refuses.
        // An invalid row is skipped with a warning, and the others are still written.
        const auto subnet = QHostAddress::parseSubnet(cidr);
        const bool validSubnet =
            subnet.first.protocol() == QAbstractSocket::IPv4Protocol && subnet.second >= 0 && subnet.second <= 32;
        const QString proto = r.proto.isEmpty() ? QStringLiteral("any") : r.proto.toLower();
        const bool validProto = proto == u"any" || proto == u"tcp" || proto == u"udp" || proto == u"icmp";
        if (source.protocol() != QAbstractSocket::IPv4Protocol || !validSubnet || !validProto || r.port < 0 ||
            r.port > 65535) {
            qCWarning(lcNode) << "restricted destination left out (invalid):" << r.source << r.cidr << r.proto
                              << r.port;
            continue;
        }
        // Written from the parsed values only, so no text of a rule reaches iptables as it is.
        const QByteArray head = "-A " + QByteArray(kChain) + " -s " + source.toString().toLatin1() + "/32 -d " +
                                subnet.first.toString().toLatin1() + '/' + QByteArray::number(subnet.second);
        // Port 0 stands for all ports, so no --dport is written. Port 443 with tcp gives a line
        // with "-p tcp --dport 443".
        const QByteArray port = r.port > 0 ? " --dport " + QByteArray::number(r.port) : QByteArray();
        // "any" takes two lines, since tcp-reset is allowed for tcp only: this one for tcp, and
        // the last one below for everything else. The order matters, as the first match decides. A
        // port is not used with "any", because --dport needs a protocol.
        if (proto == u"tcp" || proto == u"any")
            text += head + " -p tcp" + (proto == u"tcp" ? port : QByteArray()) + " -j REJECT --reject-with tcp-reset\n";
        if (proto == u"udp")
            text += head + " -p udp" + port + " -j REJECT --reject-with icmp-port-unreachable\n";
        if (proto == u"icmp")
            text += head + " -p icmp -j REJECT --reject-with icmp-admin-prohibited\n";
        if (proto == u"any")
            text += head + " -j REJECT --reject-with icmp-admin-prohibited\n";
    }
    text += "COMMIT\n";
    return text;
}

bool AccessNode::syncRules()
{
    if (m_netns.isEmpty())
        return true;
    // The rules of the client's organization that are enabled, for everyone or for this client,
    // as the configuration's "restricted" lists them.
    const QJsonArray rows =
        m_db.rows(QStringLiteral("SELECT c.overlay_ip AS source, r.dst_cidr AS cidr, r.proto AS proto, r.port AS port"
                                 " FROM clients c JOIN acl_rules r ON r.org_id = c.org_id AND r.enabled = 1"
                                 " AND (r.src_device_id = '' OR r.src_device_id = 'cl-' || c.id)"
                                 " WHERE c.status = 'active' AND c.wg_public_key <> '' AND c.overlay_ip <> ''"
                                 " ORDER BY c.id, r.id"));
    QList<Restriction> restrictions;
    for (const auto &v : rows) {
        const QJsonObject r = v.toObject();
        restrictions.append(
            Restriction{r.value(QStringLiteral("source")).toString(), r.value(QStringLiteral("cidr")).toString(),
                        r.value(QStringLiteral("proto")).toString(), int(r.value(QStringLiteral("port")).toInteger())});
    }
    // The chain is replaced as a whole (iptables-restore flushes a chain it declares), then entered
    // once from INPUT (the node's own addresses) and FORWARD (networks behind it).
    if (!runInNode(QStringLiteral("iptables-restore"),
                   {QStringLiteral("-w"), QStringLiteral("5"), QStringLiteral("--noflush")},
                   firewallText(restrictions))) {
        qCWarning(lcNode) << "restricted destinations not enforced in namespace" << m_netns;
        return false;
    }
    bool ok = true;
    for (const QString &hook : {QStringLiteral("INPUT"), QStringLiteral("FORWARD")}) {
        const QStringList jump{hook, QStringLiteral("-i"), m_interface, QStringLiteral("-j"),
                               QString::fromLatin1(kChain)};
        const QStringList check = QStringList{QStringLiteral("-w"), QStringLiteral("5"), QStringLiteral("-C")} + jump;
        // -C fails when the jump is not there yet, which is normal on the first run and so is not
        // logged. Only then is the jump inserted, so repeated calls do not pile up copies. The
        // insert stands before "&& ok", so FORWARD is still tried after INPUT has failed.
        if (!runInNode(QStringLiteral("iptables"), check, {}, nullptr, true))
            ok = runInNode(QStringLiteral("iptables"),
                           QStringList{QStringLiteral("-w"), QStringLiteral("5"), QStringLiteral("-I")} + jump) &&
                 ok;
    }
    if (ok)
        qCInfo(lcNode) << "restricted destinations enforced:" << restrictions.size() << "rules";
    return ok;
}
