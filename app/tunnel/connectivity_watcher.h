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

    virtual QString currentKind() const = 0;

Q_SIGNALS:
    void kindChanged(const QString &kind);
};
