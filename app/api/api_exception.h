#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <exception>
#include <optional>
#include <stdexcept>

// A failure answered by the cloud service: an HTTP error status, or a 2xx reply whose envelope
// "code" is not 200. Its text is the message alone; screens show it after their own prefix.
class ApiException : public std::exception {
public:
    ApiException(int code, QString message, bool mfaRequired = false, std::optional<QJsonObject> data = std::nullopt);

    // The HTTP status, or the envelope's integer "code" on a 2xx reply.
    int code;
    QString message;
    // The console sign-in needs an authenticator code.
    bool mfaRequired;
    // The reply's "data" when that is a map, else the whole reply object.
    std::optional<QJsonObject> data;

    // UTF-8 form of message.
    const char *what() const noexcept override;
    QString toString() const { return message; }

private:
    QByteArray _what;
};

// A request that got no HTTP answer: refused or reset connection, name lookup failure, a server
// certificate that is not trusted, or no reply within the time-out. Not an ApiException, so the
// screens show the generic network message for it.
class NetworkError : public std::runtime_error {
public:
    NetworkError(QString detail, bool timedOut, bool tls = false, bool cancelled = false);

    // No reply within the request's time-out.
    bool timedOut;
    // The TLS handshake failed (untrusted or invalid server certificate).
    bool tls;
    // Abandoned: the owner the request was made for, or the HTTP client, went away first.
    bool cancelled;
    // The transport's own description, for the debug log only.
    QString detail;
    // What to show in place of the generic network text, a Chinese source text (a proxy that
    // refused or wants an account); "" for the generic one.
    QString shown;
};
