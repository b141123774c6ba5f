/*
 * Serves tunnel requests from local clients over a Unix stream socket and owns the tunnels they
 * bring up. After the state directory is locked, tunnels recorded by an earlier service are
 * adopted or cleared away, and only then does the socket open. Each accepted connection becomes a
 * Peer in m_peers, whose bytes are cut into newline-ended requests, decoded, checked against
 * hello, tunnel name and owner, and answered in order. Peers, tunnels and remembered errors are
 * shared by the socket notifiers and timers, so callbacks find their peer again by descriptor.
 * Tunnels are not tied to the connection that started them; a periodic check removes those that
 * stopped running.
 */
#include "tunneld/tunnel_server_linux.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QLoggingCategory>

#include "tunneld/command_linux.h"
#include "tunneld/tunnel_state_linux.h"
#include "tunneld/wg_quick_config.h"
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

Q_LOGGING_CATEGORY(lcServe, "velmora.tunneld.serve")

using namespace TunneldProtocol;

// State of one accepted connection, keyed by its descriptor in m_peers. It is held by pointer, so
// a Peer reference stays good while entries are added to or taken from the map, and drop() puts
// off the deletion until control is back in the event loop.
struct LinuxTunnelServer::Peer {
    int fd = -1;
    uid_t uid = 0;
    pid_t pid = 0;
    bool authorized = false;
    bool greeted = false;
    bool unwritable = false; // a reply could not be sent: the peer is gone
    bool closing = false;    // refused: our end is shut, what the peer still sends is dropped
    // Received bytes not yet consumed as complete lines; readFrom() keeps it at kMaxRequest bytes
    // or less.
    QByteArray buffer;
    std::unique_ptr<QSocketNotifier> notifier;
    // Serves two purposes: the limit for a complete request, and after refuse() the limit for
    // lingering. The closing flag tells the timeout handler which one ran out.
    QTimer deadline;
    // A status request waiting for a first handshake.
    QTimer handshakeWait;
    // Set by status() just before handshakeWait starts, and meaningful only while that timer runs.
    // waitUntilMs is wall-clock time in milliseconds since the epoch.
    QString waitTunnel;
    qint64 waitUntilMs = 0;
};

namespace {

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The peer may ask when it is root or has the service's group as its group or one of its groups.
bool peerInGroup(int fd, gid_t primary, gid_t group)
{
    // The primary group is compared on its own because the supplementary list fetched below need
    // not contain it.
    if (primary == group)
        return true;
    std::vector<gid_t> groups(64);
    for (int attempt = 0; attempt < 4; ++attempt) {
        socklen_t len = static_cast<socklen_t>(groups.size() * sizeof(gid_t));
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERGROUPS, groups.data(), &len) == 0) {
            groups.resize(len / sizeof(gid_t));
            return std::find(groups.begin(), groups.end(), group) != groups.end();
        }
        // ERANGE means the list did not fit, and the kernel has then written the size it needs
        // into len. Any other error counts as not being a member.
        if (errno != ERANGE)
            return false;
        // Takes the larger of the reported size and double the old one. With 100 groups, the first
        // try offers 64 entries, len comes back as 400 bytes (100 entries), and the next try
        // offers 128.
        groups.resize(std::max<size_t>(len / sizeof(gid_t), groups.size() * 2));
    }
    // A list that still does not fit after four tries is treated as no membership, so doubt ends
    // in refusal.
    return false;
}

// Handshake times of every peer of the interface, seconds since the epoch; 0: never.
std::optional<QList<qint64>> handshakes(const QString &tunnel)
{
    const LinuxCommand c = LinuxCommand::run(
        QStringLiteral("wg"), {QStringLiteral("show"), tunnel, QStringLiteral("latest-handshakes")}, {}, 3000);
    // No value means the command failed, which differs from an empty list, where the interface has
    // no peers. statusFields() reports both as an empty list of ages.
    if (!c.ok())
        return std::nullopt;
    QList<qint64> out;
    for (const QByteArray &raw : c.out.split('\n')) {
        const int tab = raw.indexOf('\t');
        // Lines hold a peer's key, a tab and the time. This skips the empty piece that split()
        // leaves after the last newline, and lines without a key.
        if (tab <= 0)
            continue;
        bool ok = false;
        const qint64 epoch = raw.mid(tab + 1).trimmed().toLongLong(&ok);
        if (ok)
            out << (epoch > 0 ? epoch : 0);
    }
    return out;
}

} // namespace

// Only prepares the timers; the periodic check does not run until start() has succeeded.
LinuxTunnelServer::LinuxTunnelServer(Options options, QObject *parent) : QObject(parent), m_options(std::move(options))
{
    m_check.setInterval(m_options.checkInterval);
    connect(&m_check, &QTimer::timeout, this, &LinuxTunnelServer::checkTunnels);
    // noteBusy() restarts this timer at each refusal, so it fires ten seconds after the last one,
    // not ten seconds after the first.
    m_busyBurst.setSingleShot(true);
    m_busyBurst.setInterval(std::chrono::seconds(10));
    connect(&m_busyBurst, &QTimer::timeout, this, [this] {
        qCInfo(lcServe) << "turned away" << m_busyRefused << "peers while busy";
        // Back to zero, so that the next refusal opens a new burst and is logged in full again.
        // The total just logged includes the first refusal of the burst.
        m_busyRefused = 0;
    });
}

// Unlike stop(), this neither calls down() on the tunnels nor unlinks the socket file. Closing
// m_lockFd lets go of the lock that start() took on the state directory.
LinuxTunnelServer::~LinuxTunnelServer()
{
    m_peers.clear();
    m_acceptNotifier.reset();
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

// The order matters: names are checked before they become part of file paths, the lock is held
// before recorded tunnels are touched, and the socket opens last. On false, *error holds the
// reason; a lock already taken stays held until the destructor.
bool LinuxTunnelServer::start(QString *error)
{
    for (const QString &t : std::as_const(m_options.tunnels)) {
        if (!TunneldProtocol::validInterfaceName(t)) {
            *error = QStringLiteral("invalid tunnel name %1").arg(t);
            return false;
        }
    }
    // Where nothing made the state folder's parent (no systemd), the service makes it, 0755.
    const QByteArray stateParent = QFileInfo(QFileInfo(m_options.stateDir).absoluteFilePath()).path().toLocal8Bit();
    // Makes one level only; if the parent's own parent is missing, this fails. A folder that
    // already exists keeps its mode.
    if (::mkdir(stateParent.constData(), 0755) != 0 && errno != EEXIST) {
        *error = QStringLiteral("cannot create %1: %2").arg(QString::fromLocal8Bit(stateParent), errnoText());
        return false;
    }
    try {
        LinuxTunnelState::ensureDir(m_options.stateDir);
    } catch (const std::exception &e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
    const QByteArray lockPath = (m_options.stateDir + QStringLiteral("/tunneld.lock")).toLocal8Bit();
    // O_NOFOLLOW makes the open fail if the last part of the path is a symbolic link. O_CLOEXEC
    // keeps programs started by the service from inheriting the descriptor, and with it the lock.
    m_lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // LOCK_NB makes a second service fail at once instead of waiting. The descriptor stays open
    // because the lock lasts only as long as it does.
    if (m_lockFd < 0 || ::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        *error = QStringLiteral("another velmora-tunneld runs with the state directory %1").arg(m_options.stateDir);
        return false;
    }
    // Must come after the lock, or two services could adopt or undo the same tunnel, and before
    // listening, so that the first client already sees the adopted tunnels.
    adoptRecorded();
    if (!listenOnSocket(error))
        return false;
    m_check.start();
    return true;
}

// Goes by the configured names, not by the files found, so records of a tunnel that is no longer
// configured are left alone. For each name the tunnel is adopted, its leftovers are undone, or an
// unusable record is deleted.
void LinuxTunnelServer::adoptRecorded()
{
    for (const QString &tunnel : std::as_const(m_options.tunnels)) {
        const QString file = LinuxTunnelState::stateFile(m_options.stateDir, tunnel);
        const auto recorded = LinuxTunnelState::read(file);
        // Without a readable record there is no list of created things to undo, so only the file
        // is removed.
        if (!recorded) {
            QFile::remove(file);
            continue;
        }
        LinuxTunnelState state = *recorded;
        state.interfaceName = tunnel; // the file's name decides, not what is written in it
        if (LinuxTunnelDaemon::stillRuns(state)) {
            qCInfo(lcServe) << "adopting tunnel" << tunnel << "of uid" << state.ownerUid;
            m_tunnels[tunnel] = LinuxTunnelDaemon::adopt(state, m_options.stateDir);
        } else {
            qCInfo(lcServe) << "tunnel" << tunnel << "is gone; removing what it left";
            // Undo comes before removing the file: should the service die in between, the record
            // is still there for the next start.
            LinuxTunnelState::undo(state.created, [](const QString &msg) { qCWarning(lcServe).noquote() << msg; });
            QFile::remove(file);
        }
    }
}

bool LinuxTunnelServer::listenOnSocket(QString *error)
{
    const QString path = QFileInfo(m_options.socketPath).absoluteFilePath();
    const QByteArray p = path.toLocal8Bit();
    const QByteArray parent = QFileInfo(path).path().toLocal8Bit();
    sockaddr_un addr{};
    // Uses >= to leave room for the terminating zero. On Linux sun_path has 108 bytes, so a path
    // of 107 bytes is the longest accepted. The memcpy calls below rely on this check.
    if (p.size() >= static_cast<qsizetype>(sizeof(addr.sun_path))) {
        *error = QStringLiteral("the socket path %1 is too long").arg(path);
        return false;
    }
    if (::mkdir(parent.constData(), 0755) != 0 && errno != EEXIST) {
        *error = QStringLiteral("cannot create %1: %2").arg(QString::fromLocal8Bit(parent), errnoText());
        return false;
    }
    // Whoever can write the socket's folder could swap the socket for their own.
    struct stat dir {};
    // lstat() does not follow a symbolic link, so a link to a folder is refused too. mkdir() above
    // reports EEXIST for a link or a plain file as well, which is why the type is checked here.
    if (::lstat(parent.constData(), &dir) != 0 || !S_ISDIR(dir.st_mode) || dir.st_uid != ::geteuid() ||
        (dir.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        *error = QStringLiteral("the socket folder %1 must be a directory of this user that nobody else can write")
                     .arg(QString::fromLocal8Bit(parent));
        return false;
    }
    struct stat st {};
    if (::lstat(p.constData(), &st) == 0) {
        // Only a socket owned by this user may be replaced; a regular file, a link or another
        // user's socket at that path stops the start.
        if (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) {
            *error = QStringLiteral("%1 exists and is not this service's socket; it is left as it is").arg(path);
            return false;
        }
        // A socket file outlives the process that bound it, so its presence alone proves nothing.
        // If connect() succeeds, someone is listening and the file must stay; otherwise it is
        // taken as left behind and unlinked, since bind() fails on an existing path.
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, p.constData(), static_cast<size_t>(p.size()));
        const bool answered = probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0;
        if (probe >= 0)
            ::close(probe);
        if (answered) {
            *error = QStringLiteral("another velmora-tunneld serves %1").arg(path);
            return false;
        }
        ::unlink(p.constData());
    }

    // Non-blocking, because accept() loops until no connection is left and would otherwise hang
    // the event loop on the last round.
    m_listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listenFd < 0) {
        *error = QStringLiteral("socket: %1").arg(errnoText());
        return false;
    }
    // The probe above may have filled the address already, so it is built afresh.
    addr = {};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, p.constData(), static_cast<size_t>(p.size()));
    // Created closed (0600), given to the group, then opened to it: never wider than meant.
    const mode_t old = ::umask(0177);
    // bind() creates the file with 0777 less the umask: 0777 without 0177 leaves 0600. The umask
    // belongs to the whole process, so it is put back right after.
    const int bound = ::bind(m_listenFd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr));
    ::umask(old);
    // The steps run in this order and stop at the first failure. The group is set while the mode
    // is still 0600, the mode is widened next, and listen() comes last, so no client can connect
    // before the permissions are final. The uid of -1 leaves the owner unchanged.
    if (bound != 0 || ::lchown(p.constData(), static_cast<uid_t>(-1), m_options.group) != 0 ||
        ::chmod(p.constData(), 0660) != 0 || ::listen(m_listenFd, 64) != 0) {
        *error = QStringLiteral("cannot listen on %1: %2").arg(path, errnoText());
        // Unlinks only what this call bound; if bind() failed, whatever is at the path is not
        // ours.
        if (bound == 0)
            ::unlink(p.constData());
        ::close(m_listenFd);
        m_listenFd = -1;
        return false;
    }
    // Keeps the absolute path, so that stop() unlinks the same file even if the working directory
    // has changed.
    m_options.socketPath = path;
    m_acceptNotifier = std::make_unique<QSocketNotifier>(m_listenFd, QSocketNotifier::Read);
    connect(m_acceptNotifier.get(), &QSocketNotifier::activated, this, &LinuxTunnelServer::accept);
    qCInfo(lcServe).noquote() << "listening on" << path;
    return true;
}

// Clients are cut off first, so no request can arrive while the tunnels go down; a status request
// still waiting for a handshake gets no answer. The lock is kept until the destructor, which holds
// off another service while interfaces are being removed.
void LinuxTunnelServer::stop()
{
    m_check.stop();
    m_acceptNotifier.reset();
    m_peers.clear();
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        ::unlink(m_options.socketPath.toLocal8Bit().constData());
    }
    for (auto &[name, tunnel] : m_tunnels)
        tunnel->down();
    m_tunnels.clear();
}

// Takes every connection that is pending, since one notifier signal may stand for several. Each
// peer then passes two gates, permission and a free slot, before its request deadline starts.
void LinuxTunnelServer::accept()
{
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        auto peer = std::make_unique<Peer>();
        peer->fd = fd;
        ucred cred{};
        socklen_t len = sizeof(cred);
        // The kernel supplies these credentials, recorded when the peer connected. If they cannot
        // be read, uid stays 0, but authorized stays false, and the peer is refused before its uid
        // could earn it root's treatment.
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0) {
            peer->uid = cred.uid;
            peer->pid = cred.pid;
            peer->authorized = cred.uid == 0 || peerInGroup(fd, cred.gid, m_options.group);
        }
        Peer &p = *peer;
        // Goes into the map before any check, because refuse() and drop() find the peer there. The
        // reference p stays valid, as only the pointer moves.
        m_peers[fd] = std::move(peer);
        p.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        // The callbacks capture the descriptor and look it up each time instead of holding a Peer
        // reference. drop() ends the notifier and both timers, so a new connection that gets the
        // same number receives no signals meant for the old one.
        connect(p.notifier.get(), &QSocketNotifier::activated, this, [this, fd] { readFrom(fd); });
        p.deadline.setSingleShot(true);
        connect(&p.deadline, &QTimer::timeout, this, [this, fd] {
            auto it = m_peers.find(fd);
            if (it == m_peers.end())
                return;
            // The first expiry refuses the peer, and refuse() restarts this same timer for the
            // linger period. The second expiry finds closing set and ends the connection.
            if (it->second->closing)
                drop(fd);
            else
                refuse(*it->second, Error::timeout, QStringLiteral("no complete request in time"));
        });
        if (!p.authorized) {
            qCInfo(lcServe) << "refused peer uid" << p.uid << "pid" << p.pid;
            refuse(p, Error::denied,
                   QStringLiteral("Permission denied: only root and the members of the tunnel "
                                  "service's group may use it"));
            continue;
        }
        if (!hasSlotFor(p)) {
            noteBusy(p);
            refuse(p, Error::busy, QStringLiteral("too many clients at once; try again"));
            continue;
        }
        // Polls every 10 ms. Each round calls statusFields(), which runs wg again while the tunnel
        // is still in m_tunnels.
        p.handshakeWait.setInterval(10);
        connect(&p.handshakeWait, &QTimer::timeout, this, [this, fd] {
            auto it = m_peers.find(fd);
            if (it == m_peers.end())
                return;
            Peer &w = *it->second;
            const QJsonObject fields = statusFields(w.waitTunnel);
            // last_handshake is a number once a peer has shaken hands and null before. If the
            // tunnel is taken down during the wait, the field is missing, so the wait runs to its
            // time limit and then reports "disconnected".
            if (fields.value(QLatin1String("last_handshake")).isDouble() ||
                QDateTime::currentMSecsSinceEpoch() >= w.waitUntilMs) {
                // Stopped before readFrom() is called, which handles no request while this timer
                // is active.
                w.handshakeWait.stop();
                reply(w, okReply(fields));
                if (m_peers.count(fd))
                    readFrom(fd);
            }
        });
        armDeadline(p);
    }
}

// Counts the connections in use, leaving out the peer itself, which is already in the map, as well
// as refused ones. The result can let the total go above maxPeers, because root and tunnel owners
// are tested against their own share only.
bool LinuxTunnelServer::hasSlotFor(const Peer &peer) const
{
    int total = 0;
    int own = 0;
    for (const auto &[fd, other] : m_peers) {
        if (other.get() == &peer || !other->authorized || other->closing)
            continue;
        ++total;
        if (other->uid == peer.uid)
            ++own;
    }
    // Root, and the user whose tunnel runs, always get their share: nobody can keep them from
    // seeing or ending it by holding connections, even when their client asks two things at once.
    bool owner = false;
    for (const auto &[name, tunnel] : m_tunnels)
        owner = owner || tunnel->ownerUid() == static_cast<qint64>(peer.uid);
    // With maxPeers 16 the share is 4. An owner holding 3 connections gets a fourth even when 16
    // are in use, but is refused a fifth. Root past its share is not refused here; it competes for
    // the common slots below.
    if ((peer.uid == 0 || owner) && own < perUserPeers())
        return true;
    // Everybody else shares the slots: no one user (root aside) holds more than a quarter of them.
    if (peer.uid != 0 && own >= perUserPeers())
        return false;
    return total < m_options.maxPeers;
}

int LinuxTunnelServer::perUserPeers() const
{
    // At least one, since the integer division gives 0 for a maxPeers below 4, and that would shut
    // out every user but root.
    return std::max(1, m_options.maxPeers / 4);
}

void LinuxTunnelServer::noteBusy(const Peer &peer)
{
    // Once per burst: the first refusal is logged with who asked, the rest are counted and
    // summed up when no refusal has come for a while.
    if (m_busyRefused++ == 0)
        qCWarning(lcServe) << "turning peers away: too many connections at once (uid" << peer.uid << "pid" << peer.pid
                           << "asked; at most" << m_options.maxPeers << "in all and" << perUserPeers() << "per user)";
    m_busyBurst.start();
}

void LinuxTunnelServer::armDeadline(Peer &peer)
{
    // Runs from accept and again after each reply that was sent in full. Incoming bytes do not
    // extend it, so a peer that trickles a request slowly is still cut off.
    peer.deadline.start(m_options.requestTimeout);
}

// Alternates between answering complete lines and reading more, until the socket is empty, the
// peer is gone or a handshake wait begins. Also called by the handshake timer, to go on with
// requests buffered during the wait.
void LinuxTunnelServer::readFrom(int fd)
{
    auto it = m_peers.find(fd);
    if (it == m_peers.end())
        return;
    Peer &peer = *it->second;
    char chunk[4096];
    if (peer.closing) {
        discardFrom(peer);
        return;
    }
    for (;;) {
        // Every complete request is answered before more is read, so a peer never has more than
        // one request's bytes (kMaxRequest) buffered, however much it sends.
        while (!peer.handshakeWait.isActive()) {
            const qsizetype nl = peer.buffer.indexOf('\n');
            if (nl < 0)
                break;
            const QByteArray line = peer.buffer.left(nl);
            peer.buffer.remove(0, nl + 1);
            handle(peer, line);
            // handle() may have dropped or refused the peer. The reference itself is still valid
            // then, because drop() delays the deletion, but nothing more may be read or answered.
            if (!m_peers.count(fd) || peer.closing)
                return;
        }
        if (peer.handshakeWait.isActive())
            return; // the reply to the waiting request comes first
        // Checked only after the buffered requests are done, so a client that sends "down" and
        // leaves at once still gets its tunnel taken down.
        if (peer.unwritable) {
            drop(fd);
            return;
        }
        // Reached only when the buffer holds no newline, so a full buffer means a single request
        // that is too long. A line fits if it takes up to kMaxRequest bytes with its newline.
        if (peer.buffer.size() >= kMaxRequest) {
            refuse(peer, Error::tooLarge, QStringLiteral("request over %1 bytes").arg(kMaxRequest));
            return;
        }
        // The check above leaves room for at least one byte, so a return of 0 from recv() does
        // mean that the peer closed and not that nothing was asked for.
        const size_t room = std::min(sizeof(chunk), static_cast<size_t>(kMaxRequest - peer.buffer.size()));
        const ssize_t n = ::recv(fd, chunk, room, 0);
        if (n > 0) {
            peer.buffer.append(chunk, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // The peer left; what it asked for stays done (a tunnel outlives its client), and a
        // request it left unfinished is dropped with it.
        drop(fd);
        return;
    }
}

// Errors in the protocol itself (undecodable line, wrong version, no hello) end the connection.
// Errors about a tunnel are only replied to, and the peer may send its next request.
void LinuxTunnelServer::handle(Peer &peer, const QByteArray &line)
{
    const auto decoded = decodeRequest(line);
    if (const auto *e = std::get_if<DecodeError>(&decoded)) {
        refuse(peer, e->error, e->message);
        return;
    }
    const Request &r = std::get<Request>(decoded);
    if (r.op == Op::hello) {
        if (r.version != kVersion) {
            QJsonObject o =
                errorReply(Error::version, QStringLiteral("this service speaks protocol version %1").arg(kVersion));
            o.insert(QStringLiteral("version"), kVersion);
            // The reply carries this service's version next to the error, so the client can tell
            // which one is spoken here.
            reply(peer, o);
            drop(peer.fd);
            return;
        }
        peer.greeted = true;
        reply(peer,
              okReply({{QStringLiteral("version"), kVersion}, {QStringLiteral("uid"), static_cast<qint64>(peer.uid)}}));
        return;
    }
    if (!peer.greeted) {
        refuse(peer, Error::malformed, QStringLiteral("say hello first"));
        return;
    }
    // Past this point the name is one of the configured ones that start() validated, so a name
    // made up by a client never reaches a file path or a command.
    if (!m_options.tunnels.contains(r.tunnel)) {
        reply(peer, errorReply(Error::unknownTunnel, QStringLiteral("this service runs no tunnel of that name")));
        return;
    }
    switch (r.op) {
    case Op::up:
        up(peer, r);
        break;
    case Op::down:
        down(peer, r);
        break;
    case Op::status:
        status(peer, r);
        break;
    // Already answered above; the case is there so that the switch names every operation handled
    // here.
    case Op::hello:
        break;
    }
}

// Brings a tunnel up, replacing one of the same name if the peer is root or its owner. The new
// tunnel belongs to the asking uid, so a tunnel that root replaces becomes root's.
void LinuxTunnelServer::up(Peer &peer, const Request &r)
{
    const auto existing = m_tunnels.find(r.tunnel);
    if (existing != m_tunnels.end() && peer.uid != 0 && existing->second->ownerUid() != static_cast<qint64>(peer.uid)) {
        reply(peer, errorReply(Error::notOwner, QStringLiteral("the tunnel belongs to another user")));
        return;
    }
    std::optional<WgQuickConfig> conf;
    try {
        // Parsed before the old tunnel is touched: a faulty configuration leaves the running
        // tunnel as it is. A failure later, in up(), leaves no tunnel at all, since the old one is
        // gone by then.
        conf = WgQuickConfig::parse(r.config);
    } catch (const std::exception &e) {
        reply(peer, errorReply(Error::config, QString::fromUtf8(e.what())));
        return;
    }
    if (existing != m_tunnels.end()) {
        qCInfo(lcServe) << "replacing tunnel" << r.tunnel << "for uid" << peer.uid;
        existing->second->down();
        m_tunnels.erase(existing);
    }
    m_lastError.remove(r.tunnel);
    auto tunnel = std::make_unique<LinuxTunnelDaemon>(r.tunnel, m_options.stateDir, static_cast<qint64>(peer.uid));
    // The result is kept instead of being tested at once, so that the key is overwritten after
    // success and failure alike.
    const bool ok = tunnel->up(*conf);
    ::explicit_bzero(conf->privateKey.data(), static_cast<size_t>(conf->privateKey.size()) * sizeof(QChar));
    if (!ok) {
        // The failed daemon object is destroyed on return, so its error is copied here for later
        // status requests. It stays until the next up that gets past parsing, or a down.
        m_lastError.insert(r.tunnel, tunnel->lastError());
        reply(peer, errorReply(Error::failed, tunnel->lastError()));
        return;
    }
    qCInfo(lcServe) << "tunnel" << r.tunnel << "up for uid" << peer.uid;
    m_tunnels[r.tunnel] = std::move(tunnel);
    reply(peer, okReply(statusFields(r.tunnel)));
}

// Asking for a tunnel that is not up succeeds as well, and clears its remembered error, so a
// client may repeat the request without harm.
void LinuxTunnelServer::down(Peer &peer, const Request &r)
{
    const auto it = m_tunnels.find(r.tunnel);
    if (it != m_tunnels.end()) {
        if (peer.uid != 0 && it->second->ownerUid() != static_cast<qint64>(peer.uid)) {
            reply(peer, errorReply(Error::notOwner, QStringLiteral("the tunnel belongs to another user")));
            return;
        }
        it->second->down();
        m_tunnels.erase(it);
        qCInfo(lcServe) << "tunnel" << r.tunnel << "down for uid" << peer.uid;
    }
    m_lastError.remove(r.tunnel);
    reply(peer, okReply(statusFields(r.tunnel)));
}

void LinuxTunnelServer::status(Peer &peer, const Request &r)
{
    // Run first, so that a tunnel whose interface has just vanished is reported as disconnected
    // with its error, without waiting for the next periodic check.
    checkTunnels();
    const QJsonObject fields = statusFields(r.tunnel);
    if (r.waitHandshakeMs > 0 && m_tunnels.count(r.tunnel) &&
        !fields.value(QLatin1String("last_handshake")).isDouble()) {
        peer.waitTunnel = r.tunnel;
        peer.waitUntilMs = QDateTime::currentMSecsSinceEpoch() + r.waitHandshakeMs;
        // The wait may be longer than requestTimeout, and the deadline would refuse the peer in
        // the middle of it. The reply that ends the wait starts it again.
        peer.deadline.stop();
        peer.handshakeWait.start();
        return;
    }
    reply(peer, okReply(fields));
}

QJsonObject LinuxTunnelServer::statusFields(const QString &name)
{
    QJsonObject o{{QStringLiteral("tunnel"), name}};
    const auto it = m_tunnels.find(name);
    if (it == m_tunnels.end()) {
        o.insert(QStringLiteral("stage"), QStringLiteral("disconnected"));
        if (m_lastError.contains(name))
            o.insert(QStringLiteral("error"), m_lastError.value(name));
        return o;
    }
    const LinuxTunnelDaemon &t = *it->second;
    // Being in m_tunnels is what counts as connected: up() adds a tunnel only after success, and
    // the check removes it once it stops running.
    o.insert(QStringLiteral("stage"), QStringLiteral("connected"));
    o.insert(QStringLiteral("owner_uid"), t.ownerUid());
    o.insert(QStringLiteral("up_since_ms"), t.upSinceMs());
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QJsonArray ages;
    qint64 newest = 0;
    for (const qint64 epoch : handshakes(name).value_or(QList<qint64>{})) {
        // Null stands for a peer without a handshake, and an age below zero, after a clock change,
        // becomes 0. With now at 1000 and times 940 and 0, the ages are [60, null] and
        // last_handshake is 940.
        ages.append(epoch > 0 ? QJsonValue(std::max<qint64>(0, now - epoch)) : QJsonValue());
        newest = std::max(newest, epoch);
    }
    o.insert(QStringLiteral("handshake_ages_s"), ages);
    o.insert(QStringLiteral("last_handshake"), newest > 0 ? QJsonValue(newest) : QJsonValue());
    return o;
}

// Called by the m_check timer and by status(). The error is stored before the entry is erased
// because its key is read from that entry, and erase() hands back the next position so the loop
// can go on.
void LinuxTunnelServer::checkTunnels()
{
    for (auto it = m_tunnels.begin(); it != m_tunnels.end();) {
        if (it->second->running()) {
            ++it;
            continue;
        }
        qCWarning(lcServe) << "tunnel" << it->first << "lost its interface; removing what it left";
        m_lastError.insert(it->first, QStringLiteral("the tunnel's interface went away"));
        it->second->down();
        it = m_tunnels.erase(it);
    }
}

// Sends at once or gives up; nothing is queued. It never drops the peer itself but marks it
// unwritable, so callers can go on using their reference, and readFrom() ends the connection
// later.
void LinuxTunnelServer::reply(Peer &peer, const QJsonObject &o)
{
    if (peer.unwritable)
        return;
    const QByteArray data = encode(o);
    qsizetype sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(peer.fd, data.constData() + sent, static_cast<size_t>(data.size() - sent),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            // A peer that left (or does not read its replies) is not waited for; what it asked
            // for before it left is still done, and the connection ends after that.
            peer.unwritable = true;
            return;
        }
        sent += n;
    }
    armDeadline(peer);
}

void LinuxTunnelServer::refuse(Peer &peer, Error e, const QString &message)
{
    reply(peer, errorReply(e, message));
    // A peer is often turned away before it has written its request (it connects, then writes):
    // closing now would make that write fail, and a client that sees its write fail may drop the
    // reply that says why (Qt's sockets do). So our end is shut for writing and the connection
    // is kept for a moment, reading and dropping what the peer still sends, until it closes.
    // Lingering connections take no slot and hold no bytes; past kMaxLingering they are
    // closed at once, after reading what already came.
    int lingering = 0;
    // Counted before this peer is marked as closing, so it does not count itself.
    for (const auto &[fd, other] : m_peers)
        lingering += other->closing ? 1 : 0;
    peer.closing = true;
    peer.buffer.clear();
    peer.handshakeWait.stop();
    if (peer.unwritable || lingering >= kMaxLingering || ::shutdown(peer.fd, SHUT_WR) != 0) {
        // What has arrived is read before closing because, on Linux, closing a Unix socket with
        // unread bytes gives the other side a connection reset, which could hide the reply.
        // drainOnly leaves the closing to the next line.
        discardFrom(peer, /*drainOnly=*/true);
        drop(peer.fd);
        return;
    }
    peer.deadline.start(kLinger);
    // Handles what has already come, and drops the peer right away if it has closed its end. Later
    // data comes through readFrom(), which passes closing peers to discardFrom().
    discardFrom(peer);
}

// Reads and throws away input until the socket is empty, the peer closes, or about kMaxRequest
// bytes are gone in this call. Unless drainOnly is set, the last two cases drop the peer, so
// callers must not count on it being in the map afterwards.
void LinuxTunnelServer::discardFrom(Peer &peer, bool drainOnly)
{
    const int fd = peer.fd;
    char scratch[4096];
    for (qsizetype drained = 0; drained < kMaxRequest;) {
        const ssize_t n = ::recv(fd, scratch, sizeof(scratch), MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n <= 0)
            break;
        drained += n;
    }
    // The peer closed (or sends without end: it gets no more of our time than this).
    if (!drainOnly)
        drop(fd);
}

// Does nothing for a descriptor that is no longer in the map, so a second call is harmless. The
// notifier goes before the descriptor is closed, so that it never watches a closed or reused
// number.
void LinuxTunnelServer::drop(int fd)
{
    const auto it = m_peers.find(fd);
    if (it == m_peers.end())
        return;
    std::unique_ptr<Peer> peer = std::move(it->second);
    m_peers.erase(it);
    peer->notifier.reset();
    ::close(fd);
    // The notifier's signal may be on the stack: delete later.
    peer->deadline.stop();
    peer->handshakeWait.stop();
    // The lambda owns the peer until the event loop runs it. Callers further up, such as refuse()
    // and readFrom(), still hold references, and a timer of this peer may be the one whose signal
    // is being delivered.
    QTimer::singleShot(0, this, [p = std::shared_ptr<Peer>(std::move(peer))] {});
}
