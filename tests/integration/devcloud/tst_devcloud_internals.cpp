/*
 * Runs Qt Test cases against the devcloud library inside the test process. Helpers such as
 * CloudCrypto and CloudTexts are called directly, the captcha and SMS stores get a clock callable
 * that reads a local variable, and the service cases hand a CloudRequest to CloudService::handle
 * and inspect the CloudResponse. Where a slot has a partner ending in _data, Qt Test fills the
 * table first and then runs the slot once per row. The class has no fields: each case builds its
 * own store or service, and the one shared step is the CloudCrypto setup that comes first. A
 * refusal appears as an HttpError from a class called directly, and as a status with a translated
 * JSON text when it comes through the service.
 */
#include "devcloud/lib/access_node.h"
#include "devcloud/lib/captcha_store.h"
#include "devcloud/lib/cloud_context.h"
#include "devcloud/lib/cloud_crypto.h"
#include "devcloud/lib/cloud_http.h"
#include "devcloud/lib/cloud_service.h"
#include "devcloud/lib/cloud_texts.h"
#include "devcloud/lib/request_body.h"
#include "devcloud/lib/sms_outbox.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The local cloud's building blocks on their own: authenticator codes, keys, ids, body checks,
// captcha answers and SMS codes under a clock the test moves, messages in the caller's language.
class DevcloudInternalsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this slot before the others and runs none of them if it fails, so later cases,
    // and the tables that already generate keys, can rely on an initialised CloudCrypto.
    void initTestCase() { QVERIFY(CloudCrypto::init()); }

    void totpMatchesRfc6238_data()
    {
        // The times are 64-bit because the last row, 20000000000, does not fit in 32 bits. The
        // codes are text because leading zeros count: 005924 as a number would lose two digits.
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
        // The secret is the 20 ASCII bytes used by the RFC's SHA-1 vectors. 20 bytes are 160 bits,
        // which at 5 bits a character gives exactly 32 base32 characters and no padding.
        const QString secret = CloudCrypto::base32Encode("12345678901234567890");
        QCOMPARE(secret, QStringLiteral("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ"));
        const QDateTime at = QDateTime::fromSecsSinceEpoch(time, Qt::UTC);
        QCOMPARE(CloudCrypto::totpCode(secret, at), code);
        // Codes change every 30 seconds, so a code must still pass one step later and fail four
        // steps later. For time 59 the step is 59 / 30 = 1; at 89 it is 2 and the code is
        // accepted, at 179 it is 5 and the code is refused.
        QVERIFY(CloudCrypto::verifyTotp(secret, code, at.addSecs(30)));
        QVERIFY(!CloudCrypto::verifyTotp(secret, code, at.addSecs(120)));
    }

    void wireGuardKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("valid");
        // A key is 32 bytes in base64. The 31, 32 and 33 byte rows all encode to 44 characters and
        // differ only in padding (two, one and no equals signs), so a check on text length alone
        // could not tell them apart.
        QTest::newRow("generated") << CloudCrypto::generateWireGuardKeyPair().publicKey << true;
        QTest::newRow("31 bytes") << QString::fromLatin1(QByteArray(31, 'a').toBase64()) << false;
        QTest::newRow("33 bytes") << QString::fromLatin1(QByteArray(33, 'a').toBase64()) << false;
        // The dash is not in the standard base64 alphabet. Text that starts with dashes must be
        // refused because a command line tool given it as a key could read it as an option.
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
        // The stored text must not reveal the password. The wrong password differs only in the
        // case of its last letter, which shows that the comparison is case-sensitive to the end,
        // and an empty stored hash must give false.
        QVERIFY(!hash.contains(QStringLiteral("correct horse")));
        QVERIFY(CloudCrypto::verifyPassword(QStringLiteral("correct horse"), hash));
        QVERIFY(!CloudCrypto::verifyPassword(QStringLiteral("correct horsE"), hash));
        QVERIFY(!CloudCrypto::verifyPassword(QStringLiteral("correct horse"), QString()));
    }

    void ids_data()
    {
        // CloudIds::parse returns the number behind the given prefix, or -1 for text it does not
        // accept. Refusing gw-012 keeps a single spelling per id, so two different texts cannot
        // name the same record.
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("id");
        QTest::newRow("plain") << "gw-12" << qint64(12);
        QTest::newRow("other kind") << "cl-12" << qint64(-1);
        QTest::newRow("leading zero") << "gw-012" << qint64(-1);
        QTest::newRow("sign") << "gw--1" << qint64(-1);
        QTest::newRow("sql") << "gw-1 OR 1=1" << qint64(-1);
        // The number is above the qint64 maximum of 9223372036854775807, so it must be reported as
        // unparsable and not wrap round to some other id.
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
        // An empty body counts as an empty object, and this row also shows that both fields are
        // optional for the readers used in the test: with name and port absent, neither call
        // throws.
        QTest::newRow("empty is {}") << QByteArray() << true;
        QTest::newRow("object") << QByteArray(R"({"name": "x", "port": 80})") << true;
        QTest::newRow("array") << QByteArray("[]") << false;
        QTest::newRow("scalar") << QByteArray("5") << false;
        QTest::newRow("truncated") << QByteArray(R"({"name": )") << false;
        QTest::newRow("name as number") << QByteArray(R"({"name": 5})") << false;
        // 300 characters against the limit of 256 that the test passes to text().
        QTest::newRow("name too long") << (QByteArray(R"({"name": ")") + QByteArray(300, 'x') + "\"}") << false;
        QTest::newRow("port out of range") << QByteArray(R"({"port": 70000})") << false;
        // The value is a JSON string, so the document itself is well formed and the refusal has to
        // come from reading the field. As a double, 1e999 overflows to infinity, which must not
        // reach a conversion to integer.
        QTest::newRow("port not finite") << QByteArray(R"({"port": "1e999"})") << false;
    }
    void bodies()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, accepted);
        // Parsing and field reading share one try block because rows may be refused at either
        // step. The values read are dropped, since only throwing matters here. An exception of
        // another type is not caught and fails the test, so bad input has to end in an HttpError
        // with status 400 and a text.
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
        // The offset is in pixels from the true gap position. The rows fix a tolerance of 4 px to
        // either side, with 5 px already refused, and show that a drag of 150 ms or 61000 ms is
        // refused even when it lands exactly on the gap.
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
        // The lambda captures the variable by reference, so the store sees each later change to
        // it. The variable is declared first and therefore outlives the store.
        CaptchaStore store([&] { return now; });
        const QString id = store.create().value(QStringLiteral("id")).toString();
        QString token;
        // verify() reports a wrong answer by throwing. The empty handler leaves the token empty,
        // so the single comparison below covers both solved and refused rows. gapX() is evaluated
        // as an argument, before verify() uses up the puzzle.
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
        // One second past the lifetime, reached by moving the clock instead of waiting. The token
        // has not been consumed before, so the refusal can only come from its age and not from
        // reuse.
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
        // Each row gets its own empty data directory, so nothing stored by one run is seen by the
        // next. The directory is declared before the service and is thus removed only after the
        // service has been destroyed.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        CloudOptions options;
        options.dataDir = dir.path();
        options.devControls = enabled;
        options.demoPassword = QStringLiteral("internals-password");
        CloudService service(options);
        service.open();
        // Builds a request in memory and passes it straight to handle(), which returns the status
        // that the checks below compare.
        auto call = [&](const char *method, const char *path, const QByteArray &body = {}) {
            CloudRequest req;
            req.method = QString::fromLatin1(method);
            req.path = QString::fromLatin1(path);
            req.body = body;
            return service.handle(req);
        };
        // With the controls off, their paths answer 404, the status of an unknown path, so a
        // caller cannot tell that they exist at all.
        QCOMPARE(call("POST", "/_dev/captcha/solve").status, enabled ? 200 : 404);
        QCOMPARE(
            call("POST", "/_dev/fault", R"({"path": "/downloads/version.json", "kind": "5xx", "status": 503})").status,
            enabled ? 200 : 404);
        // The order of these calls matters: an injected fault is spent by the first matching
        // request. With controls on, the two downloads give 503 and then 200; with controls off
        // the fault was never stored, so both give 200.
        QCOMPARE(call("GET", "/downloads/version.json").status, enabled ? 503 : 200);
        QCOMPARE(call("GET", "/downloads/version.json").status, 200);
    }

    void acceptLanguage_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<int>("language");
        // The languages are kept as int so that the table column and the comparison need no
        // metatype for the enum. Chinese is the fallback when the header is absent, names no
        // supported language or refuses those it names.
        const int zh = int(CloudLanguage::Chinese), en = int(CloudLanguage::English), ko = int(CloudLanguage::Korean);
        QTest::newRow("none") << QByteArray() << zh;
        QTest::newRow("zh-CN") << QByteArray("zh-CN") << zh;
        QTest::newRow("zh-TW") << QByteArray("zh-TW") << zh;
        QTest::newRow("en") << QByteArray("en") << en;
        QTest::newRow("case and region") << QByteArray("EN-us") << en;
        QTest::newRow("ko") << QByteArray("ko") << ko;
        QTest::newRow("browser list") << QByteArray("ko-KR,ko;q=0.9,en-US;q=0.8,en;q=0.7") << ko;
        // French has the highest weight, 1 by default, but is not supported and drops out. Of the
        // other two, Korean with 0.8 beats English with 0.5 although it stands later in the list.
        QTest::newRow("weights decide") << QByteArray("fr, en;q=0.5, ko;q=0.8") << ko;
        QTest::newRow("tie keeps the first") << QByteArray("en;q=0.5, ko;q=0.5") << en;
        QTest::newRow("q=0 is refused") << QByteArray("en;q=0, ko;q=0") << zh;
        // An unreadable weight must not be taken as the default of 1. If it were, Korean would tie
        // with English and win by standing first.
        QTest::newRow("bad weight") << QByteArray("ko;q=abc, en") << en;
        // The wildcard selects no language of its own, so the fallback applies.
        QTest::newRow("unsupported only") << QByteArray("de-DE, fr;q=0.9, *;q=0.1") << zh;
    }
    void acceptLanguage()
    {
        QFETCH(QByteArray, header);
        QFETCH(int, language);
        QCOMPARE(int(CloudTexts::languageOf(header)), language);
    }

    // Messages through the router, patterns with values included, in the language asked for.
    void messagesInTheCallersLanguage_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        const QByteArray login = "/api/v1/console/login";
        const QByteArray wrong = R"({"email": "admin@velmora.demo", "password": "wrong-password"})";
        // An empty language means that no header is sent, which gives Chinese. The password is
        // wrong because the test starts the service with a different demo password.
        QTest::newRow("wrong password zh")
            << QByteArray() << QByteArray("POST") << login << wrong << 401 << QStringLiteral("账号或密码错误");
        QTest::newRow("wrong password en") << QByteArray("en") << QByteArray("POST") << login << wrong << 401
                                           << QStringLiteral("Incorrect account or password");
        QTest::newRow("wrong password ko") << QByteArray("ko-KR") << QByteArray("POST") << login << wrong << 401
                                           << QStringLiteral("계정 또는 비밀번호가 올바르지 않습니다");
        QTest::newRow("no password en") << QByteArray("en") << QByteArray("POST") << login
                                        << QByteArray(R"({"email": "a@b.c"})") << 400
                                        << QStringLiteral("Enter your account and password");
        // The field name is a value filled into the translated pattern, so this row covers
        // matching a finished message back to its pattern and carrying the value over.
        QTest::newRow("missing field en")
            << QByteArray("en") << QByteArray("POST") << QByteArray("/api/v1/auth/phone-login/send") << QByteArray("{}")
            << 400 << QStringLiteral("Missing field phone");
        // The address has 300 characters against a limit of 254, and both the field name and the
        // limit must survive translation. The plus operator binds tighter than the stream
        // operator, so the three pieces are joined into one body before they enter the table.
        QTest::newRow("too long ko") << QByteArray("ko") << QByteArray("POST") << login
                                     << QByteArray(R"({"email": ")") + QByteArray(300, 'a') +
                                            QByteArray(R"(", "password": "x"})")
                                     << 400 << QStringLiteral("email 필드가 너무 깁니다(최대 254자)");
        QTest::newRow("unknown path en") << QByteArray("en") << QByteArray("GET") << QByteArray("/api/v1/nothing")
                                         << QByteArray() << 404 << QStringLiteral("No such endpoint");
        // This endpoint reports the failure inside a 200 reply, with the text under message
        // instead of error. That is why the test looks in both places.
        QTest::newRow("expired token envelope en")
            << QByteArray("en") << QByteArray("GET") << QByteArray("/api/v1/auth/check") << QByteArray() << 200
            << QStringLiteral("Your sign-in has expired. Sign in again.");
    }
    void messagesInTheCallersLanguage()
    {
        QFETCH(QByteArray, language);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        CloudOptions options;
        options.dataDir = dir.path();
        options.demoPassword = QStringLiteral("internals-password");
        CloudService service(options);
        service.open();
        CloudRequest req;
        req.method = QString::fromLatin1(method);
        req.path = QString::fromLatin1(path);
        req.body = body;
        // The header is left out for an empty language, so that row tests a missing header and not
        // one with an empty value. The name is inserted in lower case.
        if (!language.isEmpty())
            req.headers.insert("accept-language", language);
        const CloudResponse res = service.handle(req);
        QCOMPARE(res.status, status);
        // A body that is not a JSON object becomes an empty object here. Both lookups then yield
        // an empty string, and the comparison fails instead of crashing.
        const QJsonObject reply = QJsonDocument::fromJson(res.body).object();
        QCOMPARE(reply.contains(QStringLiteral("error")) ? reply.value(QStringLiteral("error")).toString()
                                                         : reply.value(QStringLiteral("message")).toString(),
                 error);
    }

    // The documents the consent links open, in the reader's language.
    void documentsInTheReadersLanguage_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QString>("heading");
        // Covers the missing header, a regional English tag in a list and a regional Korean tag.
        // The whole heading element is expected, so the words appearing elsewhere in the page
        // would not be enough.
        QTest::newRow("terms zh") << QByteArray("/terms") << QByteArray()
                                  << QStringLiteral("<h1>沃岚通用户许可协议</h1>");
        QTest::newRow("terms en") << QByteArray("/terms") << QByteArray("en-GB,en;q=0.8")
                                  << QStringLiteral("<h1>Velmora User License Agreement</h1>");
        QTest::newRow("privacy ko") << QByteArray("/privacy") << QByteArray("ko-KR")
                                    << QStringLiteral("<h1>Velmora 개인정보 처리방침</h1>");
    }
    void documentsInTheReadersLanguage()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, language);
        QFETCH(QString, heading);
        QTemporaryDir dir;
        CloudOptions options;
        options.dataDir = dir.path();
        options.demoPassword = QStringLiteral("internals-password");
        CloudService service(options);
        service.open();
        CloudRequest req;
        req.method = QStringLiteral("GET");
        req.path = QString::fromLatin1(path);
        if (!language.isEmpty())
            req.headers.insert("accept-language", language);
        const CloudResponse res = service.handle(req);
        QCOMPARE(res.status, 200);
        // The page is searched and not compared whole, so other wording can change without
        // touching this test. On failure the full body is printed as the message.
        QVERIFY2(QString::fromUtf8(res.body).contains(heading), res.body.constData());
    }

    // A value is put in as it is: a "%2" inside it is no placeholder; other texts pass unchanged.
    void patternsKeepValues()
    {
        // The field name here is literally %2. Filling a pattern with chained arg() calls would
        // put %2 in first and then replace it with the next value, giving "Field 5 is too long";
        // all values have to be inserted in one pass.
        QCOMPARE(CloudTexts::translate(QStringLiteral("字段 %2 过长（最多 5 个字符）"), CloudLanguage::English),
                 QStringLiteral("Field %2 is too long (at most 5 characters)"));
        // Korean places the field name before the rest of the sentence, so the value has to move
        // with its placeholder.
        QCOMPARE(CloudTexts::translate(QStringLiteral("缺少字段 a%1b"), CloudLanguage::Korean),
                 QStringLiteral("a%1b 필드가 없습니다"));
        QCOMPARE(CloudTexts::translate(QStringLiteral("沃岚演示科技"), CloudLanguage::English),
                 QStringLiteral("沃岚演示科技"));
        QCOMPARE(CloudTexts::translateName(QStringLiteral("标准版"), CloudLanguage::English),
                 QStringLiteral("Standard"));
        // Stored texts are compared whole: a name that only looks like a pattern stays.
        QCOMPARE(CloudTexts::translateName(QStringLiteral("缺少字段 x"), CloudLanguage::English),
                 QStringLiteral("缺少字段 x"));
    }

    // Every Chinese message the service throws has an English and a Korean row.
    void everyThrownMessageHasRows()
    {
        // The sources are read at run time, so the source tree must still be at the path compiled
        // in through the macro. Only .cpp files directly in this folder are listed, not those in
        // subfolders.
        const QDir dir(QStringLiteral(VELMORA_SOURCE_DIR "/devcloud/lib"));
        // Matches HttpError with a numeric status and one whole QStringLiteral, also across line
        // breaks, and captures the text with its placeholders. A message written in another form,
        // such as one held in a variable or split into adjacent literals, is not picked up, so new
        // messages need this form to be covered here.
        static const QRegularExpression thrown(
            QStringLiteral("HttpError\\(\\s*\\d+\\s*,\\s*QStringLiteral\\(\"([^\"]*)\"\\)"));
        int seen = 0;
        const auto files = dir.entryList({QStringLiteral("*.cpp")}, QDir::Files);
        for (const QString &name : files) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString source = QString::fromUtf8(file.readAll());
            auto it = thrown.globalMatch(source);
            while (it.hasNext()) {
                const QString message = it.next().captured(1);
                // One character from U+3000 upwards marks the message as Chinese. That range
                // includes the CJK punctuation and ideographs, while plain ASCII messages stay
                // below it and are skipped.
                bool chinese = false;
                for (QChar c : message)
                    chinese = chinese || c.unicode() >= 0x3000;
                if (!chinese)
                    continue;
                ++seen;
                for (const CloudLanguage language : {CloudLanguage::English, CloudLanguage::Korean}) {
                    // translate() returns a text without a matching row unchanged, so getting the
                    // same text back means that the row for this language is missing. The file
                    // name in the failure message shows where to look.
                    QVERIFY2(CloudTexts::translate(message, language) != message,
                             qPrintable(name + QStringLiteral(": ") + message));
                }
            }
        }
        // Without this check a wrong path or an expression that no longer matches would leave the
        // loops empty and the test would pass having checked nothing.
        QVERIFY2(seen > 0, "the sources were not read");
    }

    // The access node's firewall text: each restriction refused for its client alone, built from
    // parsed values; a row with a value that is not one is left out, so no text becomes an option.
    void accessNodeFirewall()
    {
        using R = AccessNode::Restriction;
        // Nine rows go in and four survive. The last five each hold a value that does not parse:
        // extra words after the network, extra words after the protocol, a /33 prefix, an IPv6
        // client and port 70000. A bad row is dropped whole, so no rule wider than the one
        // requested is written from its remaining parts.
        const QByteArray text = AccessNode::firewallText({
            R{QStringLiteral("10.77.1.2"), QStringLiteral("192.168.30.0/24"), QStringLiteral("any"), 0},
            R{QStringLiteral("10.77.1.2"), QStringLiteral("10.77.0.11/32"), QStringLiteral("tcp"), 502},
            R{QStringLiteral("10.77.1.3"), QStringLiteral("10.77.0.11"), QStringLiteral("UDP"), 0},
            R{QStringLiteral("10.77.1.3"), QStringLiteral("10.77.0.0/16"), QStringLiteral("icmp"), 0},
            R{QStringLiteral("10.77.1.4"), QStringLiteral("10.0.0.0/24 -j ACCEPT"), QStringLiteral("any"), 0},
            R{QStringLiteral("10.77.1.4"), QStringLiteral("10.0.0.0/24"), QStringLiteral("tcp -j ACCEPT"), 0},
            R{QStringLiteral("10.77.1.4 "), QStringLiteral("10.0.0.0/33"), QStringLiteral("any"), 0},
            R{QStringLiteral("fe80::1"), QStringLiteral("10.0.0.0/24"), QStringLiteral("any"), 0},
            R{QStringLiteral("10.77.1.4"), QStringLiteral("10.0.0.0/24"), QStringLiteral("udp"), 70000},
        });
        // This is iptables-restore input, compared whole, so rule order counts. Protocol "any"
        // becomes two rules, with TCP first because a TCP reset is only possible for TCP and the
        // first matching rule decides. The third row shows the normalising: a bare address gains
        // /32, UDP becomes lower case, and port 0 means that no port is written.
        QCOMPARE(text, QByteArray("*filter\n"
                                  ":VELMORA-ACL - [0:0]\n"
                                  "-A VELMORA-ACL -s 10.77.1.2/32 -d 192.168.30.0/24 -p tcp -j REJECT --reject-with "
                                  "tcp-reset\n"
                                  "-A VELMORA-ACL -s 10.77.1.2/32 -d 192.168.30.0/24 -j REJECT --reject-with "
                                  "icmp-admin-prohibited\n"
                                  "-A VELMORA-ACL -s 10.77.1.2/32 -d 10.77.0.11/32 -p tcp --dport 502 -j REJECT "
                                  "--reject-with tcp-reset\n"
                                  "-A VELMORA-ACL -s 10.77.1.3/32 -d 10.77.0.11/32 -p udp -j REJECT --reject-with "
                                  "icmp-port-unreachable\n"
                                  "-A VELMORA-ACL -s 10.77.1.3/32 -d 10.77.0.0/16 -p icmp -j REJECT --reject-with "
                                  "icmp-admin-prohibited\n"
                                  "COMMIT\n"));
        // No restrictions: the chain is emptied.
        QCOMPARE(AccessNode::firewallText({}), QByteArray("*filter\n:VELMORA-ACL - [0:0]\nCOMMIT\n"));
    }

    void smsCodes()
    {
        QDateTime now = QDateTime::currentDateTimeUtc();
        // As in the captcha cases, the outbox reads the time through a reference to the local
        // variable, so moving that variable ages the codes already sent.
        SmsOutbox sms([&] { return now; }, true);
        const QString phone = QStringLiteral("13800000001");
        sms.send(phone, QStringLiteral("login"));
        const QString code = sms.lastCode(phone);
        QCOMPARE(code.size(), 6);
        // A second send to the same number at the same moment is refused. The code from the first
        // send stays valid, as the checks below use it: trying it for another purpose fails
        // without spending it, the right purpose accepts it, and a repeat is refused.
        QVERIFY_THROWS_EXCEPTION(HttpError, sms.send(phone, QStringLiteral("login")));
        QVERIFY(!sms.verify(phone, QStringLiteral("other purpose"), code));
        QVERIFY(sms.verify(phone, QStringLiteral("login"), code));
        QVERIFY(!sms.verify(phone, QStringLiteral("login"), code));

        // After 61 seconds the number may be sent a new code. That code is never tried while
        // fresh, so its refusal 301 seconds later is due to age alone.
        now = now.addSecs(61);
        sms.send(phone, QStringLiteral("login"));
        const QString second = sms.lastCode(phone);
        now = now.addSecs(301);
        QVERIFY(!sms.verify(phone, QStringLiteral("login"), second));

        now = now.addSecs(61);
        sms.send(phone, QStringLiteral("login"));
        const QString third = sms.lastCode(phone);
        // The generated code could itself be 000000, so the wrong guess is chosen to differ from
        // it in every case.
        const QString wrong = third == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
        // The clock stands still during these tries, so the refusal of the correct code afterwards
        // comes from the count of failures and not from expiry.
        for (int i = 0; i < 5; ++i)
            QVERIFY(!sms.verify(phone, QStringLiteral("login"), wrong));
        // Five wrong tries void the code.
        QVERIFY(!sms.verify(phone, QStringLiteral("login"), third));
        // The first three and last four digits remain; the middle four of the eleven are replaced
        // by stars.
        QCOMPARE(SmsOutbox::mask(phone), QStringLiteral("138****0001"));
    }
};

// The guiless main creates a QCoreApplication, so the test runs without a display. The moc include
// below is needed because a class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(DevcloudInternalsTest)
#include "tst_devcloud_internals.moc"
