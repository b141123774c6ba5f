#pragma once

// An X server of a GUI test's own (Xvfb) and the child processes such a test starts beside it.
// Every process started here gets SIGTERM when the test process ends, a crash included; the
// destructors stop and reap them on a normal end.

#include <QSize>
#include <QString>

#include <string>
#include <sys/types.h>
#include <vector>

namespace testproc {

// Starts args[0] (a full path) with args; keepFd stays open in the child (else -1), every other
// descriptor above 2 is closed. The child gets SIGTERM when the calling process ends. -1 on failure.
pid_t spawn(const std::vector<std::string> &args, int keepFd = -1);

// SIGTERM to pid, then waits for it to end (SIGKILL after five seconds).
void stop(pid_t pid);

} // namespace testproc

class XServer {
public:
    // Starts Xvfb with one screen of size; display() is ":N" once it answers, else error() says why.
    explicit XServer(QSize size = {1024, 768});
    ~XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    QString display() const { return m_display; }
    QString error() const { return m_error; }
    // Xvfb is not installed (a test may skip then); error() is set too.
    bool missing() const { return m_missing; }

private:
    std::string startOn(const std::string &xvfb, int number);

    QSize m_size;
    QString m_display;
    QString m_error;
    bool m_missing = false;
    pid_t m_pid = -1;
};
