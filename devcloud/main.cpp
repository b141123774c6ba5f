/*
 * Takes the local cloud from its command line to a running event loop. Options are settled first,
 * then the service and the certificate authority are prepared in the data directory, and only then
 * does the TLS listener open and join the HTTP server. The public origin follows last because it
 * needs the port actually bound. Exit code 2 means bad arguments, 1 a failed start.
 */
#include "devcloud/lib/access_node.h"
#include "devcloud/lib/certificate_authority.h"
#include "devcloud/lib/cloud_http_server.h"
#include "devcloud/lib/cloud_service.h"
#include "devcloud/lib/guarded_ssl_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTcpServer>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The signal handler writes to [1] and the event loop watches [0]. The handlers are installed only
// once socketpair has filled both in, so they never write to -1.
int g_signalPipe[2] = {-1, -1};

// Does nothing but write(), which is async-signal-safe; calling Qt from here could deadlock or
// corrupt its state.
void onSignal(int)
{
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &b, 1);
}

} // namespace

int main(int argc, char **argv)
{
    // Everything this service writes (database, its journal, keys, the CA) is for its own user only.
    ::umask(077);
    // QImage needs no display for the captcha; keep Qt from looking for one.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-devcloud"));

    CloudOptions options;
    QStringList args = app.arguments();
    args.removeFirst();
    // An empty result means success, "help" asks for the usage text, and anything else is an error
    // message.
    const QString problem = options.parse(args, qEnvironmentVariable(CloudOptions::kPasswordEnvironment));
    // Read once; the commands this service runs do not inherit it.
    qunsetenv(CloudOptions::kPasswordEnvironment);
    if (problem == QLatin1String("help")) {
        fputs(qPrintable(CloudOptions::usage()), stdout);
        return 0;
    }
    if (!problem.isEmpty()) {
        fprintf(stderr, "velmora-devcloud: %s\n%s", qPrintable(problem), qPrintable(CloudOptions::usage()));
        return 2;
    }
    if (options.dataDir.isEmpty())
        options.dataDir =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/velmora-devcloud");
    // Fixes a relative path against the current directory before the service and the CA both use
    // it.
    options.dataDir = QDir(options.dataDir).absolutePath();

    CloudService service(options);
    CertificateAuthority ca(options.dataDir);
    try {
        service.open();
        ca.ensure({options.listenHost});
    } catch (const std::exception &e) {
        fprintf(stderr, "velmora-devcloud: %s\n", e.what());
        return 1;
    }

    CloudHttpServer server(service);
    // Our own TLS listener in front of Qt HttpServer: it refuses oversized bodies before they are
    // read and closes connections that never complete a request.
    GuardedSslServer::Limits limits;
    limits.requestTime = std::chrono::seconds(options.requestSeconds);
    auto *listener = new GuardedSslServer(limits, &server);
    listener->setSslConfiguration(ca.serverConfiguration());
    // Port 0 marks failure. On success serverPort() gives the real port, which differs from the
    // requested one when that was 0 and the system picked a free one.
    const quint16 port =
        listener->listen(QHostAddress(options.listenHost), options.listenPort) ? listener->serverPort() : 0;
    if (port != 0)
        server.bind(listener);
    if (port == 0) {
        fprintf(stderr, "velmora-devcloud: cannot listen on %s:%u\n", qPrintable(options.listenHost),
                unsigned(options.listenPort));
        return 1;
    }
    QString host = options.listenHost;
    // Without brackets the colons of an IPv6 address would run into the port: ::1 with port 9000
    // must read [::1]:9000.
    if (QHostAddress(host).protocol() == QAbstractSocket::IPv6Protocol)
        host = QLatin1Char('[') + host + QLatin1Char(']');
    const QString origin = QStringLiteral("https://%1:%2").arg(host).arg(port);
    service.setPublicOrigin(origin);

    // If the pair cannot be made, the signals keep their default action and still end the process,
    // though without leaving the event loop in order.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
        auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
        std::signal(SIGTERM, onSignal);
        std::signal(SIGINT, onSignal);
    }

    printf("velmora-devcloud listening on %s\n", qPrintable(origin));
    printf("ca certificate: %s\n", qPrintable(ca.caFile()));
    printf("access node: %s key %s%s\n", qPrintable(service.node().endpoint()), qPrintable(service.node().publicKey()),
           service.node().managesPeers() ? " (managing peers)" : "");
    printf("demo accounts: %s\n", qPrintable(service.accountNames().join(QStringLiteral(", "))));
    // A generated password is printed because the operator cannot know it otherwise; one given by
    // the operator is not echoed.
    if (!service.demoPassword().isEmpty() && options.demoPassword.isEmpty())
        printf("demo password (generated): %s\n", qPrintable(service.demoPassword()));
    else if (!options.demoPassword.isEmpty())
        printf("demo password: as given\n");
    else
        printf("demo password: unchanged since the data directory was created\n");
    if (options.devControls)
        printf("dev controls: enabled under /_dev/\n");
    // Output to a pipe or file is buffered, and exec() blocks, so without this flush a reader
    // might wait for these lines until exit.
    fflush(stdout);
    return app.exec();
}
