/*
 * Owns a pty on behalf of serial software and passes its master end to one bridge at a time. serve
 * builds the pty, the inotify watch, the socket and the COM link in that order, then runs a single
 * poll loop until stopFd reports an event. fetchPort is the other end: it connects to that socket,
 * checks who is listening, and receives one answer byte with the descriptor attached. The
 * connection then stands for the bridge's claim on the port, so closing it is what gives the port
 * back to the keeper.
 */
#include "app/vcom/pair_keeper_linux.h"

#include "app/vcom/fd_linux.h"
#include "app/vcom/vcom_directory_linux.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

namespace pair_keeper {
namespace {

using vcom_fd::Fd;

// Reads errno, so call it straight after the failing call. It returns false every time, which lets
// a caller report and leave in one statement.
bool fail(std::string *error, const std::string &what)
{
    *error = what + ": " + std::strerror(errno);
    return false;
}

bool socketAddress(const std::string &path, sockaddr_un *address)
{
    *address = {};
    address->sun_family = AF_UNIX;
    // The terminating null must fit too: with Linux's 108-byte sun_path, a path of 107 characters
    // passes and one of 108 is refused.
    if (path.size() >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// A failed lookup gives uid_t(-1), which matches no real effective user, so callers that compare
// it with geteuid() refuse the peer.
uid_t peerUid(int fd)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return uid_t(-1);
    return credentials.uid;
}

// Needs a non-blocking descriptor: the loop ends when read reports that nothing is left, and on a
// blocking one it would stall the whole poll loop. makePty sets up both pty ends that way.
void drain(int fd)
{
    char buffer[4096];
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
}

// Sends one answer byte, with a descriptor attached when attached is not negative. The byte is
// needed even for the hand-over, because a stream socket carries SCM_RIGHTS only along with real
// data. The receiver gets its own descriptor for the same open file, and the sender keeps its
// copy.
bool sendByte(int fd, char byte, int attached)
{
    iovec io{&byte, 1};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (attached >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr *header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &attached, sizeof(int));
    }
    // MSG_NOSIGNAL turns a peer that has already gone into a false result instead of a SIGPIPE
    // that would end the process.
    return ::sendmsg(fd, &message, MSG_NOSIGNAL) == 1;
}

// The pty, its raw settings and the keeper's own hold on the slave (so that the master never
// sees a hang-up while no program has the port open).
struct Pty {
    Fd master;
    Fd slave;
    std::string slavePath;
};

bool makePty(Pty *pty, std::string *error)
{
    pty->master.reset(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (pty->master.get() < 0)
        return fail(error, "posix_openpt");
    char name[PATH_MAX] = {};
    if (grantpt(pty->master.get()) != 0 || unlockpt(pty->master.get()) != 0 ||
        ptsname_r(pty->master.get(), name, sizeof name) != 0)
        return fail(error, "pty");
    pty->slavePath = name;
    // O_NOCTTY keeps the pty from becoming the process's controlling terminal, and O_NONBLOCK is
    // what lets drain stop on this end.
    pty->slave.reset(::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (pty->slave.get() < 0)
        return fail(error, std::string("open ") + name);
    termios tio{};
    if (tcgetattr(pty->slave.get(), &tio) != 0)
        return fail(error, "tcgetattr");
    // Raw mode turns off echo, line editing and newline translation; with echo left on, bytes from
    // the bridge would come straight back to it.
    cfmakeraw(&tio);
    cfsetispeed(&tio, B115200);
    cfsetospeed(&tio, B115200);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (tcsetattr(pty->slave.get(), TCSANOW, &tio) != 0)
        return fail(error, "tcsetattr");
    // O_NONBLOCK belongs to the open file, not to the descriptor number, so a bridge that receives
    // this master shares the setting.
    const int flags = fcntl(pty->master.get(), F_GETFL);
    if (flags < 0 || fcntl(pty->master.get(), F_SETFL, flags | O_NONBLOCK) != 0)
        return fail(error, "fcntl");
    return true;
}

int failed(std::string *error, const std::string &what)
{
    fail(error, what);
    return 1;
}

// Removes path when it still is what this keeper made there.
void removeOwnLink(const std::string &path, const std::string &target)
{
    // readlink adds no terminating null, hence the explicit length n. A link that has since been
    // pointed at another pty differs from target and is left in place.
    char buffer[PATH_MAX] = {};
    const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer - 1);
    if (n > 0 && std::string(buffer, std::size_t(n)) == target)
        ::unlink(path.c_str());
}

// The inode tells this keeper's socket from a later one bound under the same name.
void removeOwnSocket(const std::string &path, ino_t inode)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_ino == inode)
        ::unlink(path.c_str());
}

} // namespace

int serve(const std::string &dir, int n, const std::string &com, int stopFd, int readyFd, std::string *error)
{
    Pty pty;
    if (!makePty(&pty, error))
        return 1;
    // Opens and closes of the slave by anyone else, to know when serial software has the port.
    Fd watch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    // The watch is added after makePty has opened the slave, so the keeper's own hold is not
    // counted and openers can start at 0.
    if (watch.get() < 0 || inotify_add_watch(watch.get(), pty.slavePath.c_str(), IN_OPEN | IN_CLOSE) < 0)
        return failed(error, "inotify");

    const std::string socketPath = vcom_directory::cncbLink(dir, n);
    sockaddr_un address{};
    if (!socketAddress(socketPath, &address)) {
        *error = "the socket path " + socketPath + " is too long";
        return 1;
    }
    Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (listener.get() < 0)
        return failed(error, "socket");
    // Only this user reaches the socket: 0600 from the start, in a 0700 folder.
    const mode_t oldMask = ::umask(0177);
    // The umask applies to the whole process, so it is narrowed just around bind. bind also fails
    // when the name already exists, so it replaces nothing.
    const int bound = ::bind(listener.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address);
    ::umask(oldMask);
    if (bound != 0 || ::listen(listener.get(), 4) != 0)
        return failed(error, "bind " + socketPath);
    // Remembers the inode now, while the name is known to be the socket just bound, for
    // removeOwnSocket later.
    struct stat socketStat {};
    ::lstat(socketPath.c_str(), &socketStat);
    const std::string comLink = vcom_directory::comLink(dir, com);
    // symlink does not overwrite an existing name. On failure just the socket is undone, since the
    // link at that name is not this keeper's.
    if (::symlink(pty.slavePath.c_str(), comLink.c_str()) != 0) {
        fail(error, "link " + comLink);
        removeOwnSocket(socketPath, socketStat.st_ino);
        return 1;
    }
    // Written once both names exist, so whoever reads the byte can connect or open the port at
    // once.
    if (readyFd >= 0) {
        const char ready = 'R';
        if (::write(readyFd, &ready, 1) != 1) {
            // Nobody waits for it.
        }
    }

    Fd bridge;
    int openers = 0; // programs other than this keeper holding COM{k} open
    int result = 0;
    for (;;) {
        // poll skips entries with a negative descriptor, which switches the conditional ones on
        // and off. With a bridge connected the master is left for it to read; with openers above 0
        // the slave is left to the serial program.
        pollfd fds[6] = {
            {stopFd, POLLIN, 0},
            {listener.get(), POLLIN, 0},
            {watch.get(), POLLIN, 0},
            {bridge.get(), POLLIN, 0},
            // Nothing at the other end: what arrives is dropped.
            {bridge.get() < 0 ? pty.master.get() : -1, POLLIN, 0},
            {openers == 0 ? pty.slave.get() : -1, POLLIN, 0},
        };
        if (::poll(fds, 6, -1) < 0) {
            if (errno == EINTR)
                continue;
            fail(error, "poll");
            result = 1;
            break;
        }
        // Any event counts, so a hang-up of the other end of stopFd ends the keeper just as a byte
        // does.
        if (fds[0].revents)
            break;
        if (fds[2].revents & POLLIN) {
            alignas(inotify_event) char buffer[4096];
            for (;;) {
                const ssize_t got = ::read(watch.get(), buffer, sizeof buffer);
                if (got <= 0)
                    break;
                // Records vary in length: each is a header plus len bytes of name, so the step has
                // to include event->len.
                for (ssize_t at = 0; at < got;) {
                    const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                    const int before = openers;
                    if (event->mask & IN_OPEN)
                        ++openers;
                    if ((event->mask & IN_CLOSE) && openers > 0)
                        --openers;
                    // Acts just on the change between no opener and some. For a count going 0, 1,
                    // 2, 1, 0, the first step flushes and claims the port, the last releases it,
                    // and the middle ones do nothing.
                    if (before == 0 && openers > 0) {
                        // A program took the port: it alone has it, and finds no bytes from before.
                        tcflush(pty.slave.get(), TCIFLUSH);
                        ::ioctl(pty.slave.get(), TIOCEXCL);
                    } else if (before > 0 && openers == 0) {
                        ::ioctl(pty.slave.get(), TIOCNXCL);
                    }
                    at += ssize_t(sizeof(inotify_event) + event->len);
                }
            }
        }
        // Bytes from the bridge carry no meaning and are discarded; a result of 0 or a real error
        // means it has gone. Resetting bridge frees the port for the next one and puts the master
        // back under drain on the next pass.
        if (fds[3].revents) {
            char byte = 0;
            const ssize_t got = ::recv(bridge.get(), &byte, 1, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
                bridge.reset();
        }
        if (fds[4].revents & POLLIN)
            drain(pty.master.get());
        if (fds[5].revents & POLLIN)
            drain(pty.slave.get());
        if (fds[1].revents & POLLIN) {
            // peer closes its socket when it leaves scope, so a connection from another user is
            // dropped without an answer byte.
            Fd peer(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
            if (peer.get() < 0 || peerUid(peer.get()) != ::geteuid())
                continue;
            if (bridge.get() >= 0) {
                sendByte(peer.get(), kBusy, -1);
                continue;
            }
            // What serial software wrote while no bridge held the port is not for this one.
            tcflush(pty.master.get(), TCIFLUSH);
            // The peer becomes the bridge only when the byte and descriptor went out; otherwise it
            // is closed and the port stays free.
            if (sendByte(peer.get(), kHandedOver, pty.master.get()))
                bridge.reset(peer.release());
        }
    }
    removeOwnLink(comLink, pty.slavePath);
    removeOwnSocket(socketPath, socketStat.st_ino);
    return result;
}

// The result starts as Failed, so the early returns that set just error report a failure. No
// descriptor stays open on those paths, because Fd objects hold them until the final release.
Handover fetchPort(const std::string &socketPath)
{
    Handover handover;
    sockaddr_un address{};
    if (!socketAddress(socketPath, &address)) {
        handover.error = ENAMETOOLONG;
        return handover;
    }
    Fd connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (connection.get() < 0) {
        handover.error = errno;
        return handover;
    }
    if (::connect(connection.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        handover.error = errno;
        // These errors mean no keeper is listening at the path; other connect errors stay Failed.
        if (errno == ENOENT || errno == ECONNREFUSED || errno == ENOTSOCK)
            handover.result = Handover::Result::Missing;
        return handover;
    }
    // Another user's socket is never taken for a keeper.
    if (peerUid(connection.get()) != ::geteuid()) {
        handover.error = EPERM;
        return handover;
    }
    // connect succeeds once the connection is queued, before serve accepts it, so the wait for the
    // answer is limited to 5 seconds.
    pollfd wait{connection.get(), POLLIN, 0};
    if (::poll(&wait, 1, 5000) != 1) {
        handover.error = ETIMEDOUT;
        return handover;
    }
    char byte = 0;
    iovec io{&byte, 1};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t got = ::recvmsg(connection.get(), &message, MSG_CMSG_CLOEXEC);
    int master = -1;
    for (cmsghdr *header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS &&
            header->cmsg_len == CMSG_LEN(sizeof(int)))
            std::memcpy(&master, CMSG_DATA(header), sizeof(int));
    }
    // Takes ownership before any check, so a descriptor that came with an unexpected answer is
    // closed on return.
    Fd port(master);
    if (got != 1) {
        // A result of 0 means the keeper closed the connection without answering.
        handover.error = got < 0 ? errno : ECONNRESET;
        return handover;
    }
    if (byte == kBusy) {
        handover.result = Handover::Result::Busy;
        handover.error = EBUSY;
        return handover;
    }
    if (byte != kHandedOver || port.get() < 0 || !isatty(port.get())) {
        handover.error = EPROTO;
        return handover;
    }
    const int flags = fcntl(port.get(), F_GETFL);
    fcntl(port.get(), F_SETFL, flags | O_NONBLOCK);
    fcntl(connection.get(), F_SETFL, fcntl(connection.get(), F_GETFL) | O_NONBLOCK);
    handover.result = Handover::Result::Ok;
    // Both descriptors pass to the caller. Closing connection early would make serve treat the
    // port as free while the master is still in use.
    handover.master = port.release();
    handover.connection = connection.release();
    return handover;
}

} // namespace pair_keeper
