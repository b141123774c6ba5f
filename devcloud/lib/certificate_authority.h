#pragma once

#include <QSslConfiguration>
#include <QString>
#include <QStringList>

// The service's own certificate authority and server certificate, kept in the data directory:
// ca.pem (what clients trust through VELMORA_CA_FILE), ca.key, server.pem and server.key.
// Created on first start; the server certificate is made again when it does not cover the
// listen address or is close to expiry.
class CertificateAuthority {
public:
    explicit CertificateAuthority(QString dataDir);

    // Makes sure the files exist and cover hosts (IP addresses or DNS names); throws
    // std::runtime_error with a readable reason on failure.
    void ensure(const QStringList &hosts);

    // TLS configuration of the server built from the files.
    QSslConfiguration serverConfiguration() const;

    QString caFile() const;

private:
    QString m_dir;
};
