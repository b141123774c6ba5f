/*
 * Walks the argument list once, writing values into the CloudOptions fields and stopping at the
 * first argument that fails its check. Rules that span several options wait until the loop is
 * done: the environment password and the loopback demand of the dev controls. Fields keep their
 * defaults when their option is absent. A non-empty return may leave the object partly changed, so
 * it should not be used then.
 */
#include "devcloud/lib/cloud_options.h"

#include "devcloud/lib/cloud_crypto.h"

#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>

QString CloudOptions::usage()
{
    return QStringLiteral(
        "usage: velmora-devcloud [--listen ADDR:PORT] [--data DIR] [--reset] [--dev-controls]\n"
        "                        [--demo-password PW | --demo-password-file FILE] [--offer-version VERSION]\n"
        "                        [--prep-seconds N] [--request-seconds N] [--demo-devices N]\n"
        "                        [--access-node-netns NAME] [--access-node-interface IFACE]\n"
        "                        [--access-node-endpoint HOST:PORT] [--access-node-public-key KEY]\n"
        "The demo password can also come from the environment variable VELMORA_DEMO_PASSWORD.\n"
        "--dev-controls needs a loopback --listen address.\n");
}

QString CloudOptions::parse(const QStringList &args, const QString &environmentPassword)
{
    bool passwordGiven = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Takes the next argument as the option's value and moves i onto it, so the loop does not
        // read it as an option. At the end of the list it returns false and leaves *out alone.
        auto value = [&](QString *out) -> bool {
            if (i + 1 >= args.size())
                return false;
            *out = args[++i];
            return true;
        };
        QString v;
        if (a == QLatin1String("--reset")) {
            reset = true;
        } else if (a == QLatin1String("--dev-controls")) {
            devControls = true;
        } else if (a == QLatin1String("--listen")) {
            if (!value(&v))
                return QStringLiteral("--listen needs ADDR:PORT");
            // Splitting at the last colon keeps IPv6 hosts whole: "::1:8443" gives host "::1" and
            // port 8443. Without a colon, or with nothing before it, ok stays false and the value
            // is refused; port 0 passes.
            const int colon = v.lastIndexOf(QLatin1Char(':'));
            bool ok = false;
            const uint port = colon > 0 ? v.mid(colon + 1).toUInt(&ok) : 0;
            const QString host = colon > 0 ? v.left(colon) : QString();
            if (!ok || port > 65535 || QHostAddress(host).isNull())
                return QStringLiteral("--listen needs an IP address and a port, e.g. 127.0.0.1:8443");
            listenHost = host;
            listenPort = quint16(port);
        } else if (a == QLatin1String("--data")) {
            if (!value(&dataDir) || dataDir.isEmpty())
                return QStringLiteral("--data needs a directory");
        } else if (a == QLatin1String("--demo-password")) {
            // Both password options share this flag, so giving the same one twice or mixing the
            // two is refused instead of letting the last one win.
            if (passwordGiven)
                return QStringLiteral("give the demo password once");
            passwordGiven = true;
            if (!value(&demoPassword) || demoPassword.size() < 8)
                return QStringLiteral("--demo-password needs at least 8 characters");
        } else if (a == QLatin1String("--demo-password-file")) {
            if (passwordGiven)
                return QStringLiteral("give the demo password once");
            passwordGiven = true;
            if (!value(&v) || v.isEmpty())
                return QStringLiteral("--demo-password-file needs a file");
            QFile file(v);
            if (!file.open(QIODevice::ReadOnly))
                return QStringLiteral("cannot read the demo password file %1: %2").arg(v, file.errorString());
            QByteArray line = file.readLine(4096);
            // Strips the line end, CRLF included, which would otherwise become part of the
            // password and count towards its length.
            while (line.endsWith('\n') || line.endsWith('\r'))
                line.chop(1);
            demoPassword = QString::fromUtf8(line);
            if (demoPassword.size() < 8)
                return QStringLiteral("the demo password file needs a first line of at least 8 characters");
        } else if (a == QLatin1String("--offer-version")) {
            static const QRegularExpression shape(QStringLiteral("^\\d+(\\.\\d+){0,3}(\\+\\d+)?$"));
            if (!value(&offerVersion) || !shape.match(offerVersion).hasMatch())
                return QStringLiteral("--offer-version needs a version such as 1.3.51+70");
        } else if (a == QLatin1String("--prep-seconds")) {
            bool ok = false;
            // A missing value leaves ok false. The ok test matters because toInt() returns 0 for
            // text such as "abc", and 0 lies inside the accepted range.
            prepSeconds = value(&v) ? v.toInt(&ok) : -1;
            if (!ok || prepSeconds < 0 || prepSeconds > 3600)
                return QStringLiteral("--prep-seconds needs 0..3600");
        } else if (a == QLatin1String("--request-seconds")) {
            bool ok = false;
            requestSeconds = value(&v) ? v.toInt(&ok) : -1;
            if (!ok || requestSeconds < 1 || requestSeconds > 3600)
                return QStringLiteral("--request-seconds needs 1..3600");
        } else if (a == QLatin1String("--demo-devices")) {
            bool ok = false;
            demoDevices = value(&v) ? v.toInt(&ok) : -1;
            if (!ok || demoDevices < 0 || demoDevices > kMaxDemoDevices)
                return QStringLiteral("--demo-devices needs 0..%1").arg(kMaxDemoDevices);
        } else if (a == QLatin1String("--access-node-netns")) {
            static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_.-]{1,64}$"));
            if (!value(&accessNodeNetns) || !name.match(accessNodeNetns).hasMatch())
                return QStringLiteral("--access-node-netns needs a namespace name");
        } else if (a == QLatin1String("--access-node-interface")) {
            // Fifteen characters is the longest interface name Linux takes, as its 16-byte buffer
            // includes the closing zero.
            static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_.-]{1,15}$"));
            if (!value(&accessNodeInterface) || !name.match(accessNodeInterface).hasMatch())
                return QStringLiteral("--access-node-interface needs an interface name");
        } else if (a == QLatin1String("--access-node-endpoint")) {
            // Checks the shape, not whether the host resolves; colons and brackets are let through
            // so that "[::1]:51820" passes.
            static const QRegularExpression ep(QStringLiteral("^[A-Za-z0-9.:\\[\\]-]{1,253}:\\d{1,5}$"));
            if (!value(&accessNodeEndpoint) || !ep.match(accessNodeEndpoint).hasMatch())
                return QStringLiteral("--access-node-endpoint needs HOST:PORT");
        } else if (a == QLatin1String("--access-node-public-key")) {
            if (!value(&accessNodePublicKey) || !CloudCrypto::isWireGuardKey(accessNodePublicKey))
                return QStringLiteral("--access-node-public-key needs a WireGuard public key (Base64 of 32 bytes)");
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            // Help travels through the same return value as the errors, so a caller has to compare
            // with this exact text; later arguments are not looked at.
            return QStringLiteral("help");
        } else {
            return QStringLiteral("unknown option ") + a;
        }
    }
    // A password from the command line wins, and an empty variable counts as not set.
    if (!passwordGiven && !environmentPassword.isEmpty()) {
        demoPassword = environmentPassword;
        if (demoPassword.size() < 8)
            return QStringLiteral("VELMORA_DEMO_PASSWORD needs at least 8 characters");
    }
    // Checked after the loop because --dev-controls may stand before or after the --listen it
    // depends on.
    if (devControls && !QHostAddress(listenHost).isLoopback())
        return QStringLiteral("--dev-controls has no authentication: it needs a loopback --listen address");
    return {};
}
