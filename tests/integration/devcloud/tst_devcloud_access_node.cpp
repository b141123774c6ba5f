/*
 * Creates a network namespace with a wireguard-go interface, points the development cloud at it,
 * changes clients through the API and reads the effect back with wg and iptables inside the
 * namespace. Set-up goes from namespace to interface to node key to service, and cleanupTestCase
 * takes them down starting with the service. Without root, wg or wireguard-go the tests are
 * skipped. employeeKeyBecomesAPeer leaves its last key in m_employeeKey and restartPutsPeersBack
 * depends on it, so the order of the slots matters.
 */
#include "tests/integration/devcloud/devcloud_sign_in.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTest>

#include <csignal>
#include <sodium.h>
#include <unistd.h>

namespace {

// Linux allows at most 15 characters in an interface name; this one has 9. The same name is
// expected in the iptables rules.
const QString kInterface = QStringLiteral("vldctest0");

// Waits up to 15 seconds and returns the standard output without surrounding white space, so a key
// printed with a line break compares equal to the bare text. A crash gives -1, because exitCode()
// means nothing then.
QString run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(15000);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
}

// The private half is thrown away. The tests read the node's peer table and pass no traffic, so
// nobody has to answer for this key.
QString newPublicKey()
{
    unsigned char priv[32], pub[32];
    randombytes_buf(priv, sizeof priv);
    crypto_scalarmult_curve25519_base(pub, priv);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(pub), 32).toBase64());
}

} // namespace

// The service as access node: a WireGuard interface (wireguard-go) in a namespace this test
// creates gets a peer for every configuration handed out, and loses it when the client goes.
class DevcloudAccessNodeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips the test functions as well. cleanupTestCase still runs and
        // finds m_created false.
        if (::geteuid() != 0)
            QSKIP("needs root for a network namespace");
        if (QStandardPaths::findExecutable(QStringLiteral("wireguard-go")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("wg")).isEmpty())
            QSKIP("needs wg and wireguard-go");
        QVERIFY(sodium_init() >= 0);
        // The process id keeps the namespaces of two runs apart: process 4711 uses vl-dct-4711.
        m_netns = QStringLiteral("vl-dct-%1").arg(::getpid());
        int rc = 0;
        run(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("add"), m_netns}, &rc);
        QCOMPARE(rc, 0);
        // Set as soon as the namespace exists, so that a failure in any later step of the set-up
        // still has it removed.
        m_created = true;
        // wireguard-go moves itself to the background once the interface is up, so this call
        // returns while the tunnel process stays in the namespace.
        run(QStringLiteral("ip"),
            {QStringLiteral("netns"), QStringLiteral("exec"), m_netns, QStringLiteral("wireguard-go"), kInterface},
            &rc);
        QCOMPARE(rc, 0);
        // wg reads a private key from a file and not from its arguments. flush() is needed because
        // another process reads the file while it is still open here; it is deleted when this
        // function ends.
        QTemporaryFile key;
        QVERIFY(key.open());
        key.write(run(QStringLiteral("wg"), {QStringLiteral("genkey")}).toLatin1() + '\n');
        key.flush();
        // Listen port 0 lets a free port be chosen, so a fixed one cannot collide.
        wg({QStringLiteral("set"), kInterface, QStringLiteral("private-key"), key.fileName(),
            QStringLiteral("listen-port"), QStringLiteral("0")},
           &rc);
        QCOMPARE(rc, 0);
        m_nodeKey = wg({QStringLiteral("show"), kInterface, QStringLiteral("public-key")});

        // Built only now because its arguments name the namespace. A preparation of 0 seconds lets
        // the tests fetch configurations without first waiting through a 503.
        m_cloud.emplace(QStringList{QStringLiteral("--access-node-netns"), m_netns,
                                    QStringLiteral("--access-node-interface"), kInterface,
                                    QStringLiteral("--prep-seconds"), QStringLiteral("0")});
        QVERIFY2(m_cloud->start(), qPrintable(m_cloud->errorText()));
    }

    void cleanupTestCase()
    {
        // The service goes first, as it works on the interface that is taken away next.
        m_cloud.reset();
        if (!m_created)
            return;
        // Stop the wireguard-go this test started in its namespace, then remove the namespace.
        const QStringList pids = run(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("pids"), m_netns})
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Skipping empty parts matters here: empty output would otherwise become one empty text,
        // toInt() would turn it into 0, and kill() with 0 signals the test's own process group.
        for (const QString &pid : pids)
            ::kill(pid.toInt(), SIGTERM);
        run(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("del"), m_netns});
    }

    void employeeKeyBecomesAPeer()
    {
        const QString first = newPublicKey();
        Api employee = signedInEmployee(*m_cloud, QStringLiteral("demo-employee"));
        const QJsonObject conf = sync(employee.clientWGConfig(first));
        // The configuration has to name the key of the real interface, or a client could not
        // connect to this node.
        QCOMPARE(conf.value(QStringLiteral("peer_public_key")).toString(), m_nodeKey);
        const QString address = conf.value(QStringLiteral("address")).toString();
        QCOMPARE(allowedIpsOf(first), address);

        // A new key for the same computer replaces the old peer.
        const QString second = newPublicKey();
        // The address stays with the client while the key changes, so the node moves the same
        // address from the old peer to the new one.
        QCOMPARE(sync(employee.clientWGConfig(second)).value(QStringLiteral("address")).toString(), address);
        QVERIFY(allowedIpsOf(first).isEmpty());
        QCOMPARE(allowedIpsOf(second), address);
        // The key that is a peer now; restartPutsPeersBack looks for it after the restart.
        m_employeeKey = second;
    }

    void revokedAndSuspendedClientsLeave()
    {
        Api admin = signedInAdmin(*m_cloud, QStringLiteral("admin@velmora.demo"));
        const QJsonObject created = sync(admin.createClient(QStringLiteral("本机"), QStringLiteral("节点测试")));
        const QJsonObject client = created.value(QStringLiteral("client")).toObject();
        const QString key = client.value(QStringLiteral("wg_public_key")).toString();
        const QString id = client.value(QStringLiteral("id")).toString();
        // The API gives the bare address, while wg prints it with its mask, hence the added /32.
        QCOMPARE(allowedIpsOf(key), client.value(QStringLiteral("overlay_ip")).toString() + QStringLiteral("/32"));

        m_cloud->dev(QStringLiteral("POST"), QStringLiteral("/_dev/status"),
                     {{QStringLiteral("target"), QStringLiteral("client")},
                      {QStringLiteral("id"), id},
                      {QStringLiteral("status"), QStringLiteral("suspended")}});
        // The peer goes while the client itself is kept. Setting it active again below brings the
        // same key back without a new configuration.
        QVERIFY(allowedIpsOf(key).isEmpty());
        m_cloud->dev(QStringLiteral("POST"), QStringLiteral("/_dev/status"),
                     {{QStringLiteral("target"), QStringLiteral("client")},
                      {QStringLiteral("id"), id},
                      {QStringLiteral("status"), QStringLiteral("active")}});
        QVERIFY(!allowedIpsOf(key).isEmpty());

        sync(admin.revokeClient(id));
        QVERIFY(allowedIpsOf(key).isEmpty());
    }

    // The node's firewall follows the peers and the rules: each active client is refused its
    // organization's enabled restrictions, a suspended one has no rules left.
    void firewallFollowsPeersAndRules()
    {
        Api admin = signedInAdmin(*m_cloud, QStringLiteral("admin@velmora.demo"));
        const QJsonObject created = sync(admin.createClient(QStringLiteral("本机"), QStringLiteral("防火墙测试")));
        const QJsonObject client = created.value(QStringLiteral("client")).toObject();
        const QString source = client.value(QStringLiteral("overlay_ip")).toString() + QStringLiteral("/32");
        const QString id = client.value(QStringLiteral("id")).toString();
        // Written the way iptables -S prints a rule and not the way one is typed: single hosts get
        // /32, and a tcp port brings "-m tcp" with it.
        const QString modbus = QStringLiteral("-s %1 -d 10.77.0.11/32 -p tcp -m tcp --dport 502 -j REJECT").arg(source);
        const QString warehouse = QStringLiteral("-s %1 -d 192.168.30.0/24 -j REJECT").arg(source);
        QVERIFY2(chainHas(modbus), qPrintable(chain()));
        QVERIFY(chainHas(warehouse));
        QVERIFY(!chainHas(QStringLiteral("-s %1 -d 10.99.0.0/16").arg(source))); // a disabled rule
        const QStringList jumps = run(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("exec"), m_netns,
                                                             QStringLiteral("iptables"), QStringLiteral("-S")})
                                      .split(QLatin1Char('\n'));
        // INPUT covers packets for the node itself and FORWARD those passing through it. Both
        // jumps are limited to the tunnel interface, so other traffic does not enter the chain.
        QVERIFY(jumps.contains(QStringLiteral("-A INPUT -i %1 -j VELMORA-ACL").arg(kInterface)));
        QVERIFY(jumps.contains(QStringLiteral("-A FORWARD -i %1 -j VELMORA-ACL").arg(kInterface)));

        // A rule switched off is no longer refused, switched on again it is.
        QString rule;
        // The id is found by the rule's destination, the same one that appears in the modbus line
        // above.
        for (const QJsonObject &r : sync(admin.aclRules()))
            if (r.value(QStringLiteral("dst_cidr")).toString() == u"10.77.0.11/32")
                rule = r.value(QStringLiteral("id")).toString();
        QVERIFY(!rule.isEmpty());
        // Sent as a plain request to state the wanted value outright. The typed call further down
        // switches the rule on again.
        const QJsonObject off =
            m_cloud->request(QStringLiteral("POST"), QStringLiteral("/api/v1/console/acl/%1/toggle").arg(rule),
                             {{QStringLiteral("enabled"), false}}, admin.token().value_or(QString()));
        QVERIFY(off.value(QStringLiteral("ok")).toBool());
        QVERIFY(!chainHas(modbus));
        // The other restriction stays, so a change to one rule does not empty the chain.
        QVERIFY(chainHas(warehouse));
        sync(admin.aclToggle(rule));
        QVERIFY(chainHas(modbus));

        m_cloud->dev(QStringLiteral("POST"), QStringLiteral("/_dev/status"),
                     {{QStringLiteral("target"), QStringLiteral("client")},
                      {QStringLiteral("id"), id},
                      {QStringLiteral("status"), QStringLiteral("suspended")}});
        // Looks for the address anywhere in the chain, which covers every rule of this client and
        // not just the two named above.
        QVERIFY(!chain().contains(source));
        sync(admin.revokeClient(id));
    }

    void restartPutsPeersBack()
    {
        QVERIFY(!m_employeeKey.isEmpty());
        // Read before the stop, as the value to find again afterwards.
        const QString address = allowedIpsOf(m_employeeKey);
        m_cloud->stop();
        // Removed by hand while the service is down. Otherwise the peer would simply still be on
        // the interface, and finding it after the restart would prove nothing.
        wg({QStringLiteral("set"), kInterface, QStringLiteral("peer"), m_employeeKey, QStringLiteral("remove")});
        QVERIFY(allowedIpsOf(m_employeeKey).isEmpty());
        QVERIFY2(m_cloud->restart(), qPrintable(m_cloud->errorText()));
        QCOMPARE(allowedIpsOf(m_employeeKey), address);
    }

private:
    // The interface exists only inside the namespace, so wg has to be started there.
    QString wg(const QStringList &args, int *rc = nullptr)
    {
        return run(QStringLiteral("ip"),
                   QStringList{QStringLiteral("netns"), QStringLiteral("exec"), m_netns, QStringLiteral("wg")} + args,
                   rc);
    }
    // The rules of the node's restriction chain, one per line.
    QString chain()
    {
        return run(QStringLiteral("ip"),
                   {QStringLiteral("netns"), QStringLiteral("exec"), m_netns, QStringLiteral("iptables"),
                    QStringLiteral("-S"), QStringLiteral("VELMORA-ACL")});
    }
    // Compares the beginning of each line, because iptables adds options of its own at the end: a
    // rule ending in "-j REJECT" is printed with "--reject-with" and a type after it.
    bool chainHas(const QString &rule)
    {
        const QStringList lines = chain().split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            if (line.startsWith(QStringLiteral("-A VELMORA-ACL ") + rule))
                return true;
        }
        return false;
    }

    // The allowed IPs of a peer on the node's interface, "" when it is not a peer.
    QString allowedIpsOf(const QString &key)
    {
        const QStringList lines =
            wg({QStringLiteral("show"), kInterface, QStringLiteral("allowed-ips")}).split(QLatin1Char('\n'));
        // wg prints one peer per line, the key, a tab and then its addresses. The second part is
        // returned as it stands, so several addresses would come back as one text.
        for (const QString &line : lines) {
            const QStringList parts = line.split(QLatin1Char('\t'));
            if (parts.size() >= 2 && parts[0] == key)
                return parts[1];
        }
        return {};
    }

    // Optional because the service can be built only after the namespace and the interface exist.
    std::optional<DevcloudProcess> m_cloud;
    QString m_netns;
    QString m_nodeKey;
    QString m_employeeKey;
    bool m_created = false;
};

QTEST_GUILESS_MAIN(DevcloudAccessNodeTest)
#include "tst_devcloud_access_node.moc"
