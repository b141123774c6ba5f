#pragma once

#include "app/base/settings.h"

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

// Runs the built velmora-devcloud on a free port of 127.0.0.1 with a fresh data directory, its dev
// controls on and a random demo password, for tests that need the real local cloud.
class DevcloudProcess {
public:
    // extraArgs are appended to the standard command line (e.g. "--prep-seconds", "0").
    explicit DevcloudProcess(QStringList extraArgs = {});
    ~DevcloudProcess();

    DevcloudProcess(const DevcloudProcess &) = delete;
    DevcloudProcess &operator=(const DevcloudProcess &) = delete;

    // Starts the service and waits until it listens; false (with errorText()) when it did not.
    bool start(int timeoutMs = 30000);
    // Stops and starts it again on the same data directory (the port may change).
    bool restart(int timeoutMs = 30000);
    void stop();
    bool isRunning() const;

    QString errorText() const { return m_error; }
    // Everything the service printed so far (stdout and stderr).
    QString output() const { return m_output; }

    // "https://127.0.0.1:PORT", no trailing "/".
    QString baseUrl() const { return m_baseUrl; }
    quint16 port() const { return m_port; }
    QString caFile() const;
    QString password() const { return m_password; }
    QString dataDir() const { return m_dataDir.path(); }

    // Settings of a client that talks to this service and keeps its stores in clientDataDir.
    Settings clientSettings(const QString &clientDataDir) const;

    // Calls a dev control under /_dev/ (path with or without the "/_dev" prefix) and returns the
    // decoded reply; on a transport error or a non-JSON reply the object holds "_error".
    QJsonObject dev(const QString &method, const QString &path, const QJsonObject &body = {}) const;
    // The same for any path of the service; "_status" holds the HTTP status.
    QJsonObject request(const QString &method, const QString &path, const QJsonObject &body = {},
                        const QString &token = {}, const QString &deviceId = {}) const;

    // Sends bytes as they are (for malformed bodies); "_status" holds the HTTP status.
    QJsonObject rawRequest(const QString &method, const QString &path, const QByteArray &body,
                           const QString &token = {}) const;

    // The bytes of a GET (pages, downloads); *status gets the HTTP status (0 without an answer).
    QByteArray download(const QString &path, int *status = nullptr) const;

    // Marks a device as verified for an account, so its sign-ins skip the SMS step.
    bool trustDevice(const QString &account, const QString &deviceId) const;

    // The last SMS code sent to a phone, "" when none.
    QString lastSmsCode(const QString &phone) const;
    // The current authenticator code of an administrator account.
    QString totp(const QString &account) const;
    // A verified single-use captcha token.
    QString solveCaptcha() const;

private:
    QJsonObject send(const QString &method, const QString &path, const QByteArray &payload, const QString &token,
                     const QString &deviceId) const;

    QStringList m_extraArgs;
    QTemporaryDir m_dataDir;
    QString m_password;
    std::unique_ptr<QProcess> m_process;
    QString m_output;
    QString m_error;
    QString m_baseUrl;
    quint16 m_port = 0;
};
