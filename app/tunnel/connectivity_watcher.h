#pragma once

#include <QObject>
#include <QString>

// Reports the kind of network the computer is on: "wifi", "ethernet", "cellular", "bluetooth",
// "other" or "none". The real one follows QNetworkInformation; tests drive a fake.
class ConnectivityWatcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ConnectivityWatcher() override = default;

    // Begins watching; called when a tunnel comes up (the only time a change of network matters).
    // The real watcher loads the system's network backend only then: it keeps libraries and a
    // connection to the network manager resident.
    virtual void start() {}
    virtual QString currentKind() const = 0;

Q_SIGNALS:
    void kindChanged(const QString &kind);
};
