/*
 * Creates the P-256 keys and certificates for the server's TLS, building and signing them with
 * OpenSSL and loading them with Qt. ensure makes a self-signed authority if either of its files is
 * missing or empty, then a server certificate signed by it, unless the one on disk still fits.
 * serverConfiguration just loads the files, so ensure has to run before it. The object holds
 * nothing but the directory; the two methods share their state through the files.
 */
#include "devcloud/lib/certificate_authority.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslKey>

#include <memory>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>

namespace {

// Deleters for the OpenSSL handles, so that a throw from fail frees whatever has been built so
// far.
struct PkeyFree {
    void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); }
};
struct X509Free {
    void operator()(X509 *p) const { X509_free(p); }
};
struct BioFree {
    void operator()(BIO *p) const { BIO_free(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using Cert = std::unique_ptr<X509, X509Free>;
using Bio = std::unique_ptr<BIO, BioFree>;

[[noreturn]] void fail(const char *what)
{
    throw std::runtime_error(std::string("certificate authority: ") + what);
}

Pkey newKey()
{
    Pkey key(EVP_EC_gen("P-256"));
    if (!key)
        fail("cannot generate a key");
    return key;
}

// The key is encoded without a passphrase, as the cipher and password arguments are null.
QByteArray pemOfKey(EVP_PKEY *key)
{
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        fail("cannot encode a key");
    char *data = nullptr;
    const long len = BIO_get_mem_data(bio.get(), &data);
    // data points into the BIO's own buffer, so the bytes are copied before bio is freed.
    return QByteArray(data, int(len));
}

QByteArray pemOfCert(X509 *cert)
{
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_X509(bio.get(), cert) != 1)
        fail("cannot encode a certificate");
    char *data = nullptr;
    const long len = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, int(len));
}

Pkey keyFromPem(const QByteArray &pem)
{
    Bio bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    Pkey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    if (!key)
        fail("cannot read ca.key");
    return key;
}

Cert certFromPem(const QByteArray &pem)
{
    Bio bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    Cert cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    if (!cert)
        fail("cannot read ca.pem");
    return cert;
}

// Builds an extension from OpenSSL's textual syntax and appends it. The context supplies issuer
// and cert for the key identifiers: "hash" needs the public key already set in cert, and "keyid"
// needs the subject key identifier of the issuer.
void addExtension(X509 *cert, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        fail("cannot build an extension");
    X509_add_ext(cert, ext, -1);
    // X509_add_ext stores a copy, so this one still has to be freed here.
    X509_EXTENSION_free(ext);
}

// Fills in what both certificates share. Issuer name, extensions and signature are left to the
// caller, the signature last because it covers all the rest.
Cert newCert(EVP_PKEY *key, const char *commonName, int days)
{
    Cert cert(X509_new());
    if (!cert)
        fail("cannot create a certificate");
    // The field counts from zero, so 2 means X.509 version 3, which extensions need.
    X509_set_version(cert.get(), 2);
    BIGNUM *serial = BN_new();
    BN_rand(serial, 120, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY);
    BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(cert.get()));
    BN_free(serial);
    // Starts an hour in the past, so a client whose clock runs slightly behind still accepts a new
    // certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), long(days) * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>("Velmora devcloud"),
                               -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(commonName), -1, -1,
                               0);
    return cert;
}

// QSaveFile replaces the target on commit, so a failed write leaves the old file in place. An
// error in write also makes commit fail and surfaces there.
void writeFile(const QString &path, const QByteArray &bytes, bool secret)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        fail("cannot write into the data directory");
    if (secret)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(bytes);
    if (!f.commit())
        fail("cannot write into the data directory");
}

// A file that can't be opened reads as empty, which ensure treats as missing.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// True when every host has a matching alternative name. Addresses are compared as parsed values,
// so ::1 matches 0:0:0:0:0:0:0:1; DNS names ignore case, and wildcard entries aren't expanded.
bool covers(const QSslCertificate &cert, const QStringList &hosts)
{
    const auto alt = cert.subjectAlternativeNames();
    for (const QString &h : hosts) {
        const bool isIp = !QHostAddress(h).isNull();
        const auto &list = alt.values(isIp ? QSsl::IpAddressEntry : QSsl::DnsEntry);
        bool found = false;
        for (const QString &v : list) {
            if (isIp ? QHostAddress(v) == QHostAddress(h) : v.compare(h, Qt::CaseInsensitive) == 0)
                found = true;
        }
        if (!found)
            return false;
    }
    return true;
}

} // namespace

CertificateAuthority::CertificateAuthority(QString dataDir) : m_dir(std::move(dataDir)) {}

QString CertificateAuthority::caFile() const
{
    return QDir(m_dir).filePath(QStringLiteral("ca.pem"));
}

void CertificateAuthority::ensure(const QStringList &requested)
{
    QStringList hosts{QStringLiteral("localhost"), QStringLiteral("127.0.0.1")};
    for (const QString &h : requested) {
        if (!h.isEmpty() && !hosts.contains(h, Qt::CaseInsensitive) && h != QLatin1String("0.0.0.0"))
            hosts << h;
    }
    QDir dir(m_dir);
    const QString caPem = dir.filePath(QStringLiteral("ca.pem"));
    const QString caKey = dir.filePath(QStringLiteral("ca.key"));
    const QString serverPem = dir.filePath(QStringLiteral("server.pem"));
    const QString serverKey = dir.filePath(QStringLiteral("server.key"));

    QByteArray caPemBytes = readFile(caPem);
    QByteArray caKeyBytes = readFile(caKey);
    // Key and certificate have to match, so if one is gone both are made anew.
    if (caPemBytes.isEmpty() || caKeyBytes.isEmpty()) {
        Pkey key = newKey();
        Cert cert = newCert(key.get(), "Velmora devcloud local authority", 3650);
        X509_set_issuer_name(cert.get(), X509_get_subject_name(cert.get()));
        // pathlen:0 lets the authority sign server certificates but no further authorities.
        addExtension(cert.get(), cert.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
        addExtension(cert.get(), cert.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
        addExtension(cert.get(), cert.get(), NID_subject_key_identifier, "hash");
        if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0)
            fail("cannot sign the authority");
        caKeyBytes = pemOfKey(key.get());
        caPemBytes = pemOfCert(cert.get());
        writeFile(caKey, caKeyBytes, true);
        writeFile(caPem, caPemBytes, false);
        // It was signed by the previous authority and would no longer verify; removing it makes
        // the check below issue another.
        QFile::remove(serverPem);
    }

    const auto existing = QSslCertificate::fromPath(serverPem, QSsl::Pem);
    // An 825-day certificate is thus replaced by the first call after about day 795, or earlier
    // when a requested host isn't in it.
    const bool fresh = !existing.isEmpty() && QFile(serverKey).size() > 0 &&
                       existing.first().expiryDate() > QDateTime::currentDateTimeUtc().addDays(30) &&
                       covers(existing.first(), hosts);
    if (fresh)
        return;

    Pkey caKeyObj = keyFromPem(caKeyBytes);
    Cert caCert = certFromPem(caPemBytes);
    Pkey key = newKey();
    Cert cert = newCert(key.get(), "velmora-devcloud", 825);
    X509_set_issuer_name(cert.get(), X509_get_subject_name(caCert.get()));
    QStringList alt;
    for (const QString &h : hosts)
        alt << (QHostAddress(h).isNull() ? QStringLiteral("DNS:") : QStringLiteral("IP:")) + h;
    const QByteArray altText = alt.join(QLatin1Char(',')).toUtf8();
    addExtension(cert.get(), caCert.get(), NID_subject_alt_name, altText.constData());
    addExtension(cert.get(), caCert.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert.get(), caCert.get(), NID_key_usage, "critical,digitalSignature,keyEncipherment");
    addExtension(cert.get(), caCert.get(), NID_ext_key_usage, "serverAuth");
    addExtension(cert.get(), caCert.get(), NID_authority_key_identifier, "keyid");
    if (X509_sign(cert.get(), caKeyObj.get(), EVP_sha256()) == 0)
        fail("cannot sign the server certificate");
    writeFile(serverKey, pemOfKey(key.get()), true);
    writeFile(serverPem, pemOfCert(cert.get()), false);
}

QSslConfiguration CertificateAuthority::serverConfiguration() const
{
    QDir dir(m_dir);
    const auto certs = QSslCertificate::fromPath(dir.filePath(QStringLiteral("server.pem")), QSsl::Pem);
    const auto ca = QSslCertificate::fromPath(caFile(), QSsl::Pem);
    QFile keyFile(dir.filePath(QStringLiteral("server.key")));
    if (certs.isEmpty() || ca.isEmpty() || !keyFile.open(QIODevice::ReadOnly))
        fail("server certificate files are missing");
    QSslKey key(&keyFile, QSsl::Ec, QSsl::Pem);
    if (key.isNull())
        fail("server.key cannot be read");
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    // The server's own certificate has to come first, followed by its issuer.
    config.setLocalCertificateChain({certs.first(), ca.first()});
    config.setPrivateKey(key);
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    config.setProtocol(QSsl::TlsV1_2OrLater);
    return config;
}
