// What the support bundle and the client log remove from free texts, one row per kind of secret,
// and texts that must stay readable.
#include "app/base/secret_redaction.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Two tables pull in opposite directions: one demands that a secret is gone while the text around
// it stays, the other that harmless text comes back unchanged. A wider pattern in redactSecrets
// has to satisfy both.
class TstSecretRedaction : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void removes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("secret"); // must be gone
        QTest::addColumn<QString>("kept");   // must stay

        const QString key = u"yAnz5TF+lXXJte14tji3zlMNq+hd2rYUIgJBgB3fBmk="_s;
        QTest::newRow("WireGuard key") << u"peer %1 added"_s.arg(key) << key << u"peer"_s;
        const QString blob = u"QUJD/ERk+ZmdoaWprbG1ub3BxcnN0dXZ3eHl6QUJDREVGR0hJSktMTU5PUFFSU1RVVldY"_s;
        // Looks for the first 20 characters only, so a redaction that removes the tail and leaves
        // the start of the blob fails.
        QTest::newRow("longer Base64 with slashes") << u"blob=%1=="_s.arg(blob) << blob.left(20) << u"blob"_s;
        // The text looked for is the address and not the key, so the removal must go on past the
        // key line.
        QTest::newRow("configuration text")
            << u"start: [Interface]\nPrivateKey = abc\nAddress = 10.77.1.4/32"_s << u"10.77.1.4"_s << u"start:"_s;
        QTest::newRow("private key line") << u"PrivateKey = shortvalue"_s << u"shortvalue"_s << u"PrivateKey"_s;
        QTest::newRow("bearer token") << u"Authorization: Bearer abc.def"_s << u"abc.def"_s << u"Authorization"_s;
        QTest::newRow("token of 256 bits") << u"token 5NP6x1Hq3Zp0Wm9Lr8Tt2Yy7Uu4Ii6Oo1Aa3Ss5Dd7"_s
                                           << u"5NP6x1Hq3Zp0Wm9Lr8Tt2Yy7Uu4Ii6Oo1Aa3Ss5Dd7"_s << u"token"_s;
        QTest::newRow("hex digest") << u"sha %1 ok"_s.arg(QString(64, u'a')) << QString(64, u'a') << u"ok"_s;
        // The password contains a space, so the removal must not stop at the first blank.
        QTest::newRow("JSON password") << uR"({"email":"a@b.c","password":"hunter2 x"})"_s << u"hunter2 x"_s
                                       << u"a@b.c"_s;
        QTest::newRow("JSON pre_token") << uR"({"pre_token":"p1"})"_s << u"p1"_s << u"pre_token"_s;
        // The empty value's closing quote is the next name's opening one.
        QTest::newRow("JSON field after an empty one in a broken body")
            << u"\"password\":\"\"password\":\"s3cr3t x\""_s << u"s3cr3t x"_s << u"password"_s;
        QTest::newRow("JSON field after a key-length name")
            << u"\"\"password%1\":\"\"token\":\"t0ken\""_s.arg(QString(54, u'Y')) << u"t0ken"_s << u"token"_s;
        QTest::newRow("JSON SMS code") << uR"({"code":"123456"})"_s << u"123456"_s << u"code"_s;
        // The value ends at the ampersand; the parameter after it has to survive.
        QTest::newRow("query token") << u"GET /x?token=abc&y=1"_s << u"abc"_s << u"y=1"_s;
        QTest::newRow("mobile number") << u"phone 13800000001 bound"_s << u"13800000001"_s << u"bound"_s;
        // The empty string is contained in every text, so this row checks the removal alone.
        QTest::newRow("mobile with country code") << u"+86 13900000001"_s << u"13900000001"_s << QString();
        // The escape takes exactly four hex digits, so the 11-digit number starts right behind it.
        // That character counts as a digit in Unicode, and a boundary check that accepts such
        // digits would see a longer number and let this one through.
        QTest::newRow("mobile after a digit of another script")
            << u"\u07c713820002000 sent"_s << u"13820002000"_s << u"sent"_s;
        QTest::newRow("masked mobile") << u"sent to 138****0001"_s << u"138****0001"_s << u"sent to"_s;
    }

    void removes()
    {
        QFETCH(QString, text);
        QFETCH(QString, secret);
        QFETCH(QString, kept);
        const QString out = redactSecrets(text);
        QVERIFY2(!out.contains(secret), qPrintable(out));
        QVERIFY2(out.contains(kept), qPrintable(out));
        // The output must say that something was taken out; dropping the secret silently is not
        // enough.
        QVERIFY2(out.contains(u"removed"_s), qPrintable(out));
        // What came out needs no further redaction.
        QCOMPARE(redactSecrets(out), out);
    }

    void keeps_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("path") << u"/home/someone/.local/share/velmora/logs/velmora-cli.log"_s;
        QTest::newRow("address and port") << u"10.77.0.10:4001 refused after 3 ms"_s;
        QTest::newRow("time") << u"2026-12-30T10:40:15.123Z"_s;
        QTest::newRow("serial number") << u"VL-GW-1001 offline"_s;
        QTest::newRow("Chinese advice") << u"网关离线：请现场人员检查网关的电源和网络，恢复在线后再试。"_s;
        // Fourteen digits in a row must not lose a part that could pass for an 11-digit mobile
        // number.
        QTest::newRow("long id") << u"order 20261230104015"_s;
    }

    void keeps()
    {
        QFETCH(QString, text);
        QCOMPARE(redactSecrets(text), text);
    }
};

QTEST_GUILESS_MAIN(TstSecretRedaction)
#include "tst_secret_redaction.moc"
