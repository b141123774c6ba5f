// Hidden secret input on a real pseudo-terminal: the typed line comes back, the terminal does not
// echo it, and the echo is on again afterwards.
#include "cli/terminal_input.h"

#include <QtTest>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// Standard input replaced by the pty's terminal side for one test; the old one put back after.
class PtyStdin {
public:
    PtyStdin()
    {
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
            return;
        saved = dup(STDIN_FILENO);
        ok = saved >= 0 && dup2(slave, STDIN_FILENO) == STDIN_FILENO;
        std::cin.clear();
    }
    ~PtyStdin()
    {
        if (saved >= 0) {
            dup2(saved, STDIN_FILENO);
            close(saved);
        }
        std::cin.clear();
        close(slave);
        close(master);
    }
    bool echoing() const
    {
        termios t{};
        return tcgetattr(slave, &t) == 0 && (t.c_lflag & ECHO);
    }
    // Everything the terminal wrote back so far.
    QByteArray echoed() const
    {
        QByteArray out;
        char buffer[256];
        for (;;) {
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(master, &fds);
            timeval none{0, 0};
            if (select(master + 1, &fds, nullptr, nullptr, &none) <= 0)
                break;
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            out.append(buffer, int(n));
        }
        return out;
    }

    int master = -1;
    int slave = -1;
    int saved = -1;
    bool ok = false;
};

} // namespace

class TerminalInputTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stdinIsTerminal();
    void hiddenLine();
};

void TerminalInputTest::stdinIsTerminal()
{
    {
        PtyStdin pty;
        QVERIFY(pty.ok);
        QVERIFY(terminal::stdinIsTerminal());
    }
    int pipeFds[2];
    QVERIFY(pipe(pipeFds) == 0);
    const int saved = dup(STDIN_FILENO);
    QVERIFY(dup2(pipeFds[0], STDIN_FILENO) == STDIN_FILENO);
    const bool terminal = terminal::stdinIsTerminal();
    dup2(saved, STDIN_FILENO);
    close(saved);
    close(pipeFds[0]);
    close(pipeFds[1]);
    QVERIFY(!terminal);
}

void TerminalInputTest::hiddenLine()
{
    PtyStdin pty;
    QVERIFY(pty.ok);
    QVERIFY(pty.echoing());

    // Types the secret once the echo is off (the switch discards what was typed before it); a
    // reader that never turns it off gets the line after a while, echoed.
    std::thread typist([&pty] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (pty.echoing() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        const char typed[] = "s3cret pass\n";
        (void)!write(pty.master, typed, sizeof typed - 1);
    });
    const std::optional<std::string> line = terminal::readLineHidden();
    typist.join();

    QCOMPARE(line, std::optional<std::string>("s3cret pass"));
    QVERIFY(pty.echoing());
    const QByteArray echoed = pty.echoed();
    QVERIFY2(!echoed.contains("s3cret"), echoed.constData());
}

QTEST_GUILESS_MAIN(TerminalInputTest)
#include "tst_terminal_input.moc"
