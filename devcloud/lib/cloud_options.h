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
    QString demoPassword;            // "" = generate one at first start
    QString offerVersion = QStringLiteral("1.3.50+63");
    int prepSeconds = 5;             // access-node preparation time of a new organization
    QString accessNodeNetns;
    QString accessNodeInterface = QStringLiteral("vlnode0");
    QString accessNodeEndpoint = QStringLiteral("127.0.0.1:51820");
    QString accessNodePublicKey;

    // Parses the arguments (without the program name); returns "" or the reason they are wrong.
    QString parse(const QStringList &args);
    static QString usage();
};
