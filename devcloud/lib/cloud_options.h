#pragma once

#include <QString>
#include <QStringList>

// Command-line options of velmora-devcloud.
struct CloudOptions {
    QString listenHost = QStringLiteral("127.0.0.1");
    quint16 listenPort = 8443;
    QString dataDir;
    bool reset = false;
    bool devControls = false;
    QString demoPassword; // "" = generate one at first start
    QString offerVersion = QStringLiteral("1.3.50+63");
    int prepSeconds = 5;     // access-node preparation time of a new organization
    int requestSeconds = 30; // a connection's time to deliver each complete request
    int demoDevices = 0;     // extra generated gateways in the demo organization
    QString accessNodeNetns;
    QString accessNodeInterface = QStringLiteral("vlnode0");
    QString accessNodeEndpoint = QStringLiteral("127.0.0.1:51820");
    QString accessNodePublicKey;

    // Parses the arguments (without the program name); returns "" or the reason they are wrong.
    // The demo password comes from --demo-password, --demo-password-file (its first line) or, when
    // neither is given, environmentPassword (VELMORA_DEMO_PASSWORD): a file or the environment keep
    // it out of the process list. Dev controls have no authentication of their own and are refused
    // unless the service listens on a loopback address.
    QString parse(const QStringList &args, const QString &environmentPassword = {});
    static constexpr int kMaxDemoDevices = 200000;
    static constexpr const char *kPasswordEnvironment = "VELMORA_DEMO_PASSWORD";
    static QString usage();
};
