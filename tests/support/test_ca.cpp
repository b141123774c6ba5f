/*
 * Builds a small certificate chain in memory with OpenSSL and writes it out as PEM. The
 * constructor makes a key and a self-signed authority, then a second key and a server certificate
 * signed by the first, turns them into text and finally stores three files. OpenSSL objects are
 * held by smart pointers, so a failure can be thrown at any step without leaking them.
 */
#include "tests/support/test_ca.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void fail(const char *what)
{
    throw std::runtime_error(std::string("test CA: ") + what);
}

struct KeyDeleter {
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
struct CertDeleter {
    void operator()(X509 *x) const { X509_free(x); }
};
struct BioDeleter {
    void operator()(BIO *b) const { BIO_free(b); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Cert = std::unique_ptr<X509, CertDeleter>;

// An EC key on P-256 is quick to generate, which matters as each TestCa makes two.
Key newKey()
{
    Key key(EVP_EC_gen("P-256"));
    if (!key)
        fail("key generation failed");
    return key;
}

// The context hands OpenSSL both certificates, from which values such as "hash" and "keyid" are
// computed. The subject's public key must therefore be set before this is called.
void addExtension(X509 *cert, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        fail("bad extension");
    // X509_add_ext() stores a copy, so the original is still ours to free; -1 appends it at the
    // end.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// Without an issuer the certificate signs itself; issuer and issuerKey belong together and are
// either both given or both null.
Cert newCertificate(EVP_PKEY *key, const QByteArray &commonName, X509 *issuer, EVP_PKEY *issuerKey, bool ca)
{
    // Serials must differ within one issuer. In a fresh process the first authority gets 1000 and
    // its server certificate 1001.
    static std::atomic<long> serial{1000};
    Cert cert(X509_new());
    if (!cert)
        fail("X509_new failed");
    // The field counts from zero, so 2 means X.509 version 3, which extensions require.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
    // Starting an hour in the past tolerates small clock differences; the end lies 30 days from
    // now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 30L * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>("Velmora tests"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char *>(commonName.constData()), -1, -1, 0);
    // A self-signed certificate takes its issuer name from its own subject, so the subject has to
    // be complete by now.
    X509 *signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));

    // Every certificate gets this first: the "keyid" of a server certificate is copied from the
    // authority's subject key identifier.
    addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    if (ca) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid");
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        addExtension(cert.get(), signer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    }
    // Signing comes last because the signature covers all fields and extensions set above.
    if (X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) <= 0)
        fail("signing failed");
    return cert;
}

QByteArray bioText(BIO *bio)
{
    char *data = nullptr;
    // The pointer leads into the BIO's own memory; the QByteArray below copies it, so the text
    // outlives the BIO.
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, static_cast<qsizetype>(size));
}

QByteArray certificatePem(X509 *cert)
{
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_X509(bio.get(), cert) != 1)
        fail("writing a certificate failed");
    return bioText(bio.get());
}

QByteArray keyPem(EVP_PKEY *key)
{
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new(BIO_s_mem()));
    // No cipher is given, so the key is written unencrypted and can be loaded without a
    // passphrase.
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        fail("writing a key failed");
    return bioText(bio.get());
}

void writeFile(const QString &path, const QByteArray &data, bool secret)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail("cannot write into the certificate directory");
    // Done while the file is still empty, so that the key is not first written under the wider
    // default permissions.
    if (secret)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(data);
}

} // namespace

TestCa::TestCa(const QString &directory, const QString &commonName)
{
    // Copies of the object share the temporary directory, which disappears with the last of them.
    // A directory named by the caller is created if needed and stays.
    if (directory.isEmpty()) {
        _temp = std::make_shared<QTemporaryDir>();
        if (!_temp->isValid())
            fail("no temporary directory");
        _directory = _temp->path();
    } else {
        _directory = directory;
        QDir().mkpath(_directory);
    }

    Key caKey = newKey();
    Cert caCert = newCertificate(caKey.get(), commonName.toUtf8(), nullptr, nullptr, true);
    Key serverKey = newKey();
    Cert serverCert = newCertificate(serverKey.get(), "localhost", caCert.get(), caKey.get(), false);

    _caCertPem = certificatePem(caCert.get());
    _serverCertPem = certificatePem(serverCert.get());
    _serverKeyPem = keyPem(serverKey.get());

    writeFile(caFile(), _caCertPem, false);
    writeFile(serverCertificateFile(), _serverCertPem, false);
    writeFile(serverKeyFile(), _serverKeyPem, true);
}
