// The connect benchmark's window row: the GUI program's own window (HostWindow over the real
// services of the environment: the cloud of VELMORA_CLOUD_URL, the tunnel service of
// VELMORA_TUNNELD_SOCKET, the signed-in session of VELMORA_DATA_DIR), started once and then told
// on standard input what to do, so that bench/connect/run can put its connects between the other
// rows' runs:
//
//   connect   presses the tunnel card's round button and prints the milliseconds from the press
//             to the tunnel service reporting connected; then presses it again and waits until
//             the tunnel is down and the button can be pressed again
//   trace     the same, printing the developer lines of that connect, each with the
//             milliseconds since the press, then "end"
//   quit      ends the program (so does the end of standard input)
//
// It prints "ready" once the signed-in home shows the tunnel card with its configuration, and
// "failed: REASON" (and exits 1) when a step does not happen within its time.
#include "app/screens/access/employee_access_page.h"
#include "app/screens/access/tunnel_toggle_button.h"
#include "app/services/app_services.h"
#include "app/tunnel/tunnel_service.h"
#include "host/host_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

QElapsedTimer g_sincePress;
bool g_tracing = false;
QStringList g_trace;

void traceLines(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (g_tracing && context.category && qstrncmp(context.category, "velmora", 7) == 0)
        g_trace.append(QStringLiteral("%1 %2: %3")
                           .arg(g_sincePress.nsecsElapsed() / 1e6, 7, 'f', 1)
                           .arg(QString::fromLatin1(context.category), message));
}

// Runs the event loop until done() holds (checked at each change of the tunnel and every 5 ms) or
// timeoutMs passed; true when it holds.
bool waitUntil(TunnelService &tunnel, const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QObject::connect(&tunnel, &TunnelService::changed, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return done();
}

[[noreturn]] void fail(const char *reason)
{
    std::printf("failed: %s\n", reason);
    std::fflush(stdout);
    std::_Exit(1);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    HostWindow::describeApplication();
    qInstallMessageHandler(traceLines);
    // Developer lines only while a connect is traced.
    QLoggingCategory::setFilterRules(QStringLiteral("velmora.*.debug=false"));
    AppServices services;
    HostWindow window(services);
    window.show();
    TunnelService &tunnel = services.tunnelService();

    TunnelToggleButton *button = nullptr;
    EmployeeAccessPage *page = nullptr;
    const bool ready = waitUntil(
        tunnel,
        [&] {
            page = window.root().findChild<EmployeeAccessPage *>();
            button = page ? page->findChild<TunnelToggleButton *>(QStringLiteral("tunnel-toggle")) : nullptr;
            return button && page->shownCard() == QLatin1String("tunnel") && button->isEnabled() &&
                   tunnel.status() == TunnelStatus::disconnected;
        },
        30000);
    if (!ready)
        fail("the signed-in employee's tunnel card with its configuration did not show within 30 s");
    std::printf("ready\n");
    std::fflush(stdout);

    const auto connectOnce = [&](bool trace) {
        if (trace) {
            QLoggingCategory::setFilterRules(QStringLiteral("velmora.*.debug=true"));
            g_trace.clear();
            g_tracing = true;
        }
        g_sincePress.start();
        button->click();
        qint64 connectedNs = -1;
        QMetaObject::Connection seen = QObject::connect(&tunnel, &TunnelService::changed, [&] {
            if (connectedNs < 0 && tunnel.status() == TunnelStatus::connected)
                connectedNs = g_sincePress.nsecsElapsed();
        });
        const bool connected = waitUntil(
            tunnel, [&] { return connectedNs >= 0; }, 30000);
        QObject::disconnect(seen);
        g_tracing = false;
        if (trace)
            QLoggingCategory::setFilterRules(QStringLiteral("velmora.*.debug=false"));
        if (!connected)
            fail("no connect within 30 s of the press");
        // Down again through the same button, and ready for the next press.
        if (!waitUntil(
                tunnel, [&] { return button->isEnabled(); }, 10000))
            fail("the button stayed busy after the connect");
        button->click();
        if (!waitUntil(
                tunnel, [&] { return tunnel.status() == TunnelStatus::disconnected && button->isEnabled(); }, 30000))
            fail("no disconnect within 30 s of the second press");
        return connectedNs / 1e6;
    };

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    std::string pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, static_cast<size_t>(n));
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string command = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (command == "connect") {
                std::printf("%.1f\n", connectOnce(false));
            } else if (command == "trace") {
                const double ms = connectOnce(true);
                for (const QString &line : std::as_const(g_trace))
                    std::printf("%s\n", line.toUtf8().constData());
                std::printf("%7.1f connected (the tunnel service said so)\nend\n", ms);
            } else if (command == "quit") {
                input.setEnabled(false);
                QCoreApplication::quit();
            } else {
                std::printf("failed: unknown command\n");
            }
            std::fflush(stdout);
        }
    });
    const int rc = QApplication::exec();
    services.dispose();
    return rc;
}
