/*
 * Puts the calling thread into a client network namespace of its own, next to a node namespace
 * that scripts/netns builds, and takes both apart again. up() first clears remains under the same
 * names, creates the namespaces, reads the node's key and endpoint from the script's output and
 * enters the client namespace last. down() goes the other way: it returns to the original
 * namespace, ends the processes left inside, then deletes. The peer, block and leftovers helpers
 * are meant for the time between the two, and all of them work by running external programs and
 * looking at exit codes and text.
 */
#include "tests/support/netns_sandbox.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "tunneld/tunnel_state_linux.h"
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sodium.h>
#include <unistd.h>

namespace {

// Blocks the calling thread, up to 10 s for the start and then up to 60 s for the end. The child
// inherits that thread's network namespace, so the same command sees different interfaces before
// and after up(). The result is -1 when the program does not start or crashes; when it does not
// start, *out keeps its old content.
int runProgram(const QString &program, const QStringList &args, QString *out)
{
    QProcess p;
    // Error text joins the normal output, so callers can put *out into a failure message.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return -1;
    p.waitForFinished(60000);
    if (out)
        *out = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

// With tag "abc" the names are "vl-abc-cli", "vl-abc-node" and "vlabcn0". Linux limits interface
// names to 15 characters, so a tag of more than 11 letters loses the end of the interface name.
NetnsSandbox::NetnsSandbox(QString tag)
    : m_clientNs(QStringLiteral("vl-%1-cli").arg(tag)), m_nodeNs(QStringLiteral("vl-%1-node").arg(tag)),
      m_nodeIface(QStringLiteral("vl%1n0").arg(tag).left(15)),
      m_stateDir(QDir::tempPath() + QStringLiteral("/velmora-netns-") + tag)
{
}

NetnsSandbox::~NetnsSandbox()
{
    down();
}

QString NetnsSandbox::unavailableReason()
{
    if (::geteuid() != 0)
        return QStringLiteral("needs root for network namespaces");
    if (QStandardPaths::findExecutable(QStringLiteral("ip")).isEmpty())
        return QStringLiteral("iproute2 (ip) is not installed");
    if (QStandardPaths::findExecutable(QStringLiteral("wg")).isEmpty())
        return QStringLiteral("wireguard-tools (wg) is not installed");
    // Having the program is not enough, so one harmless call is really made.
    if (runProgram(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("list")}, nullptr) != 0)
        return QStringLiteral("`ip netns` does not work here");
    return {};
}

int NetnsSandbox::netnsScript(const QStringList &args, QString *out) const
{
    const QString script = QStringLiteral(VELMORA_SOURCE_DIR "/scripts/netns");
    // The sub-command given by the caller stays first; the sandbox's own names follow as options.
    QStringList full = args;
    full << QStringLiteral("--node-ns") << m_nodeNs << QStringLiteral("--node-iface") << m_nodeIface
         << QStringLiteral("--state-dir") << m_stateDir;
    return runProgram(script, full, out);
}

bool NetnsSandbox::up(QString *error)
{
    auto failed = [&](const QString &why) {
        if (error)
            *error = why;
        down();
        return false;
    };
    // Set before the first step, because down() does nothing without it and failed() relies on
    // down() to remove a half-built sandbox.
    m_up = true;
    m_originalNs = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    if (m_originalNs < 0)
        return failed(QStringLiteral("cannot open the current network namespace"));

    QString out;
    // An aborted run may have left these names behind, and `ip netns add` refuses an existing one.
    // Normally there is nothing to delete, so the results are ignored.
    netnsScript({QStringLiteral("down"), QStringLiteral("--client-ns"), m_clientNs}, nullptr);
    runProgram(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("del"), m_clientNs}, nullptr);
    if (runProgram(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("add"), m_clientNs}, &out) != 0)
        return failed(QStringLiteral("ip netns add: ") + out);
    if (netnsScript({QStringLiteral("up"), QStringLiteral("--client-ns"), m_clientNs}, &out) != 0)
        return failed(QStringLiteral("scripts/netns up: ") + out);
    for (const QString &line : out.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("public_key=")))
            m_nodePublicKey = line.mid(11).trimmed();
        else if (line.startsWith(QLatin1String("endpoint=")))
            m_endpoint = line.mid(9).trimmed();
    }
    // A WireGuard public key is 32 bytes, which base64 turns into 44 characters: 11 groups of 4,
    // the last one padded.
    if (m_nodePublicKey.size() != 44 || m_endpoint.isEmpty())
        return failed(QStringLiteral("scripts/netns up printed no key or endpoint: ") + out);

    // `ip netns` keeps a named namespace as a file here, and setns() needs a descriptor of it.
    // Once the thread has entered, the descriptor can be closed.
    const QByteArray path = (QStringLiteral("/run/netns/") + m_clientNs).toLocal8Bit();
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::setns(fd, CLONE_NEWNET) != 0) {
        if (fd >= 0)
            ::close(fd);
        return failed(QStringLiteral("cannot enter namespace ") + m_clientNs);
    }
    ::close(fd);
    return true;
}

void NetnsSandbox::down()
{
    // Makes a second call harmless, such as the destructor after an explicit down() or after a
    // failed up().
    if (!m_up)
        return;
    m_up = false;
    // Leaving comes first: otherwise the `ip` processes started below would themselves run in the
    // client namespace and show up in its list of pids, which would then not become empty.
    if (m_originalNs >= 0) {
        ::setns(m_originalNs, CLONE_NEWNET);
        ::close(m_originalNs);
        m_originalNs = -1;
    }
    // Whatever the test started in the client namespace (tunnel service, wireguard-go) ends with it.
    QString pids;
    runProgram(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("pids"), m_clientNs}, &pids);
    for (const QString &p : pids.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int pid = p.trimmed().toInt(&ok);
        // Output that is not a number is skipped, and neither init nor the test process itself
        // gets the signal.
        if (ok && pid > 1 && pid != ::getpid())
            ::kill(pid, SIGTERM);
    }
    // Gives the processes about 5 s (50 polls, 100 ms apart) to shut down; after that the removal
    // goes ahead anyway.
    for (int i = 0; i < 50; ++i) {
        runProgram(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("pids"), m_clientNs}, &pids);
        if (pids.trimmed().isEmpty())
            break;
        ::usleep(100000);
    }
    netnsScript({QStringLiteral("down"), QStringLiteral("--client-ns"), m_clientNs}, nullptr);
    runProgram(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("del"), m_clientNs}, nullptr);
    QDir(m_stateDir).removeRecursively();
}

// Enters the node namespace by name for this one command; the calling thread stays where it is.
int NetnsSandbox::inNode(const QStringList &command, QString *out) const
{
    return runProgram(QStringLiteral("ip"),
                      QStringList{QStringLiteral("netns"), QStringLiteral("exec"), m_nodeNs} + command, out);
}

bool NetnsSandbox::addPeer(const QString &publicKey, const QString &address) const
{
    return inNode({QStringLiteral("wg"), QStringLiteral("set"), m_nodeIface, QStringLiteral("peer"), publicKey,
                   QStringLiteral("allowed-ips"), address + QStringLiteral("/32")}) == 0;
}

bool NetnsSandbox::removePeer(const QString &publicKey) const
{
    return inNode({QStringLiteral("wg"), QStringLiteral("set"), m_nodeIface, QStringLiteral("peer"), publicKey,
                   QStringLiteral("remove")}) == 0;
}

bool NetnsSandbox::block(bool on) const
{
    return netnsScript({on ? QStringLiteral("block") : QStringLiteral("unblock")}, nullptr) == 0;
}

// Looks at the namespace of the calling thread, so it must run between up() and down() to say
// something about the client's.
QStringList NetnsSandbox::leftovers(const QString &interfaceName)
{
    QStringList found;
    QString out;
    if (runProgram(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("show"), interfaceName}, &out) == 0)
        found << QStringLiteral("interface: ") + out.trimmed();
    runProgram(QStringLiteral("ip"),
               {QStringLiteral("route"), QStringLiteral("show"), QStringLiteral("table"), QStringLiteral("all")}, &out);
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (line.contains(interfaceName))
            found << QStringLiteral("route: ") + line;
    for (const QString &family : {QStringLiteral("-4"), QStringLiteral("-6")}) {
        runProgram(QStringLiteral("ip"), {family, QStringLiteral("rule"), QStringLiteral("show")}, &out);
        // Matches "32766: from all lookup main" but not "32765: from all fwmark 0x1 lookup 100",
        // which is then reported.
        static const QRegularExpression defaults(
            QStringLiteral(R"(^(0|32766|32767):\s+from all lookup (local|main|default)\s*$)"));
        for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (!defaults.match(line.trimmed()).hasMatch())
                found << QStringLiteral("rule: ") + line;
    }
    if (QFile::exists(QStringLiteral("/var/run/wireguard/") + interfaceName + QStringLiteral(".sock")))
        found << QStringLiteral("socket of ") + interfaceName;
    return found;
}

QString NetnsSandbox::busyReason(const QString &interfaceName)
{
    // Entering a network namespace does not change the file system, so a tunnel of the same name
    // outside the sandbox would share its socket path with the test's.
    if (!LinuxTunnelState::uapiSocketLive(interfaceName))
        return {};
    return QStringLiteral("a userspace %1 runs elsewhere on this machine (a demo?); stop it first").arg(interfaceName);
}

NetnsSandbox::KeyPair NetnsSandbox::newKeyPair()
{
    unsigned char sk[32], pk[32];
    // The random bytes are stored as they are; crypto_scalarmult_base() clamps its own copy of the
    // scalar, so the public key still belongs to them.
    randombytes_buf(sk, sizeof sk);
    crypto_scalarmult_base(pk, sk);
    KeyPair kp{QString::fromLatin1(QByteArray(reinterpret_cast<char *>(sk), 32).toBase64()),
               QString::fromLatin1(QByteArray(reinterpret_cast<char *>(pk), 32).toBase64())};
    sodium_memzero(sk, sizeof sk);
    return kp;
}
