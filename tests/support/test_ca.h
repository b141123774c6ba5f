#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A certificate authority made fresh with OpenSSL and a server certificate it signed for
// localhost and 127.0.0.1 (subject alternative names), all as PEM and written to a directory.
// A client trusts the server by adding caFile() to its authorities (Settings::caFile).
class TestCa {
public:
    // Writes ca.pem, server.pem and server.key into directory, or into a fresh temporary
    // directory kept alive as long as this object (and its copies). Throws std::runtime_error
    // when OpenSSL fails.
    explicit TestCa(const QString &directory = {}, const QString &commonName = QStringLiteral("Velmora Test CA"));

    QByteArray caCertificatePem() const { return _caCertPem; }
    QByteArray serverCertificatePem() const { return _serverCertPem; }
    QByteArray serverKeyPem() const { return _serverKeyPem; }

    QString directory() const { return _directory; }
    QString caFile() const { return _directory + QStringLiteral("/ca.pem"); }
    QString serverCertificateFile() const { return _directory + QStringLiteral("/server.pem"); }
    QString serverKeyFile() const { return _directory + QStringLiteral("/server.key"); }

private:
    std::shared_ptr<QTemporaryDir> _temp;
    QString _directory;
    QByteArray _caCertPem;
    QByteArray _serverCertPem;
    QByteArray _serverKeyPem;
};
