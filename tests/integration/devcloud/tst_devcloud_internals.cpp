#include "devcloud/lib/captcha_store.h"
#include "devcloud/lib/cloud_context.h"
#include "devcloud/lib/cloud_crypto.h"
#include "devcloud/lib/cloud_http.h"
#include "devcloud/lib/cloud_service.h"
#include "devcloud/lib/request_body.h"
#include "devcloud/lib/sms_outbox.h"

#include <QTemporaryDir>
#include <QTest>

// The local cloud's building blocks on their own: authenticator codes, keys, ids, body checks,
// captcha answers and SMS codes under a clock the test moves.
class DevcloudInternalsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(CloudCrypto::init()); }

    void totpMatchesRfc6238_data()
    {
        QTest::addColumn<qint64>("time");
        QTest::addColumn<QString>("code");
        // RFC 6238 appendix B (SHA-1), last six digits.
        QTest::newRow("59") << qint64(59) << "287082";
        QTest::newRow("1111111109") << qint64(1111111109) << "081804";
        QTest::newRow("1111111111") << qint64(1111111111) << "050471";
        QTest::newRow("1234567890") << qint64(1234567890) << "005924";
        QTest::newRow("2000000000") << qint64(2000000000) << "279037";
        QTest::newRow("20000000000") << qint64(20000000000) << "353130";
    }
    void totpMatchesRfc6238()
    {
        QFETCH(qint64, time);
        QFETCH(QString, code);
        const QString secret = CloudCrypto::base32Encode("12345678901234567890");
        QCOMPARE(secret, QStringLiteral("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ"));
        const QDateTime at = QDateTime::fromSecsSinceEpoch(time, Qt::UTC);
        QCOMPARE(CloudCrypto::totpCode(secret, at), code);
        QVERIFY(CloudCrypto::verifyTotp(secret, code, at.addSecs(30)));
        QVERIFY(!CloudCrypto::verifyTotp(secret, code, at.addSecs(120)));
    }

    void wireGuardKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("valid");
        QTest::newRow("generated") << CloudCrypto::generateWireGuardKeyPair().publicKey << true;
        QTest::newRow("31 bytes") << QString::fromLatin1(QByteArray(31, 'a').toBase64()) << false;
        QTest::newRow("33 bytes") << QString::fromLatin1(QByteArray(33, 'a').toBase64()) << false;
        QTest::newRow("option injection") << QStringLiteral("--help-aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa=") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void wireGuardKeys()
    {
        QFETCH(QString, key);
        QFETCH(bool, valid);
        QCOMPARE(CloudCrypto::isWireGuardKey(key), valid);
    }

    void passwordsAreHashed()
    {
        const QString hash = CloudCrypto::hashPassword(QStringLiteral("correct horse"));
        QVERIFY(!hash.contains(QStringLiteral("correct horse")));
        QVERIFY(CloudCrypto::verifyPassword(QStringLiteral("correct horse"), hash));
        QVERIFY(!CloudCrypto::verifyPassword(QStringLiteral("correct horsE"), hash));
        QVERIFY(!CloudCrypto::verifyPassword(QStringLiteral("correct horse"), QString()));
    }

    void ids_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("id");
        QTest::newRow("plain") << "gw-12" << qint64(12);
        QTest::newRow("other kind") << "cl-12" << qint64(-1);
        QTest::newRow("leading zero") << "gw-012" << qint64(-1);
        QTest::newRow("sign") << "gw--1" << qint64(-1);
        QTest::newRow("sql") << "gw-1 OR 1=1" << qint64(-1);
        QTest::newRow("overflow") << "gw-99999999999999999999" << qint64(-1);
        QTest::newRow("empty number") << "gw-" << qint64(-1);
    }
    void ids()
    {
        QFETCH(QString, text);
        QFETCH(qint64, id);
        QCOMPARE(CloudIds::parse("gw-", text), id);
    }

    void bodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty is {}") << QByteArray() << true;
        QTest::newRow("object") << QByteArray(R"({"name": "x", "port": 80})") << true;
        QTest::newRow("array") << QByteArray("[]") << false;
        QTest::newRow("scalar") << QByteArray("5") << false;
        QTest::newRow("truncated") << QByteArray(R"({"name": )") << false;
        QTest::newRow("name as number") << QByteArray(R"({"name": 5})") << false;
        QTest::newRow("name too long") << (QByteArray(R"({"name": ")") + QByteArray(300, 'x') + "\"}") << false;
        QTest::newRow("port out of range") << QByteArray(R"({"port": 70000})") << false;
        QTest::newRow("port not finite") << QByteArray(R"({"port": "1e999"})") << false;
    }
    void bodies()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, accepted);
        bool ok = true;
        try {
            const RequestBody b = RequestBody::parse(body);
            b.text(QStringLiteral("name"), 256);
            b.integer(QStringLiteral("port"), 0, 65535, 0);
        } catch (const HttpError &e) {
            ok = false;
            QCOMPARE(e.status, 400);
            QVERIFY(!e.message.isEmpty());
        }
        QCOMPARE(ok, accepted);
    }

    void captchaAnswers_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("durationMs");
        QTest::addColumn<bool>("solved");
        QTest::newRow("on the gap") << 0 << 900 << true;
        QTest::newRow("4 px right") << 4 << 900 << true;
        QTest::newRow("4 px left") << -4 << 900 << true;
        QTest::newRow("5 px off") << 5 << 900 << false;
        QTest::newRow("too fast") << 0 << 150 << false;
        QTest::newRow("too slow") << 0 << 61000 << false;
    }
    void captchaAnswers()
    {
        QFETCH(int, offset);
        QFETCH(int, durationMs);
        QFETCH(bool, solved);
        QDateTime now = QDateTime::currentDateTimeUtc();
        CaptchaStore store([&] { return now; });
        const QString id = store.create().value(QStringLiteral("id")).toString();
        QString token;
        try {
            token = store.verify(id, store.gapX(id) + offset, durationMs);
        } catch (const HttpError &) {
        }
        QCOMPARE(!token.isEmpty(), solved);
        // Either way the puzzle is gone, and a token works once.
        QVERIFY_THROWS_EXCEPTION(HttpError, store.verify(id, 0, 900));
        if (solved) {
            QVERIFY(store.consume(token));
            QVERIFY(!store.consume(token));
        }
    }

    void captchaTokensExpire()
    {
        QDateTime now = QDateTime::currentDateTimeUtc();
        CaptchaStore store([&] { return now; });
        const QString id = store.create().value(QStringLiteral("id")).toString();
        const QString token = store.verify(id, store.gapX(id), 800);
        now = now.addSecs(CaptchaStore::kLifetimeS + 1);
        QVERIFY(!store.consume(token));
    }

    // The dev controls, and the faults they inject, exist only when the service is started with them.
    void devControlsOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("with --dev-controls") << true;
        QTest::newRow("without") << false;
    }
    void devControlsOnlyWhenAsked()
    {
        QFETCH(bool, enabled);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        CloudOptions options;
        options.dataDir = dir.path();
        options.devControls = enabled;
        options.demoPassword = QStringLiteral("internals-password");
        CloudService service(options);
        service.open();
        auto call = [&](const char *method, const char *path, const QByteArray &body = {}) {
            CloudRequest req;
            req.method = QString::fromLatin1(method);
            req.path = QString::fromLatin1(path);
            req.body = body;
            return service.handle(req);
        };
        QCOMPARE(call("POST", "/_dev/captcha/solve").status, enabled ? 200 : 404);
        QCOMPARE(
            call("POST", "/_dev/fault", R"({"path": "/downloads/version.json", "kind": "5xx", "status": 503})").status,
            enabled ? 200 : 404);
        QCOMPARE(call("GET", "/downloads/version.json").status, enabled ? 503 : 200);
        QCOMPARE(call("GET", "/downloads/version.json").status, 200);
    }

    void smsCodes()
    {
        QDateTime now = QDateTime::currentDateTimeUtc();
        SmsOutbox sms([&] { return now; }, true);
        const QString phone = QStringLiteral("13800000001");
        sms.send(phone, QStringLiteral("login"));
        const QString code = sms.lastCode(phone);
        QCOMPARE(code.size(), 6);
        QVERIFY_THROWS_EXCEPTION(HttpError, sms.send(phone, QStringLiteral("login")));
        QVERIFY(!sms.verify(phone, QStringLiteral("other purpose"), code));
        QVERIFY(sms.verify(phone, QStringLiteral("login"), code));
        QVERIFY(!sms.verify(phone, QStringLiteral("login"), code));

        now = now.addSecs(61);
        sms.send(phone, QStringLiteral("login"));
        const QString second = sms.lastCode(phone);
        now = now.addSecs(301);
        QVERIFY(!sms.verify(phone, QStringLiteral("login"), second));

        now = now.addSecs(61);
        sms.send(phone, QStringLiteral("login"));
        const QString third = sms.lastCode(phone);
        const QString wrong = third == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
        for (int i = 0; i < 5; ++i)
            QVERIFY(!sms.verify(phone, QStringLiteral("login"), wrong));
        // Five wrong tries void the code.
        QVERIFY(!sms.verify(phone, QStringLiteral("login"), third));
        QCOMPARE(SmsOutbox::mask(phone), QStringLiteral("138****0001"));
    }
};

QTEST_GUILESS_MAIN(DevcloudInternalsTest)
#include "tst_devcloud_internals.moc"
