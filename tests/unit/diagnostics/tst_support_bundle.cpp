// The support bundle's pieces: the client log written redacted and moved aside when full, the
// archive holding the summary, the diagnostics results and the log with planted secrets removed,
// and the file written whole, 0600, never over an existing one unless asked, never through a link.
#include "app/base/client_log.h"
#include "app/base/velmora_translator.h"
#include "app/diagnostics/diagnostics_journal.h"
#include "app/diagnostics/support_bundle.h"
#include "app/tunnel/client_wg_config.h"
#include "app/tunnel/tunnel_service.h"
#include "tests/support/decoded_texts.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_tunnel_controller.h"
#include "tests/support/fake_tunnel_probe.h"
#include "tests/support/task_capture.h"
#include "tests/unit/session/session_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

// The category's name is part of what the tests look for: a warning that starts with "peer" has to
// appear in the log as "velmora.test.bundle: peer", so renaming it here breaks those checks.
Q_LOGGING_CATEGORY(lcBundleTest, "velmora.test.bundle")

namespace {

// Planted in the log, in a probe's message and as the tunnel's private key, then searched for in
// the log, the archive and the summary.
const QString kKey = u"yAnz5TF+lXXJte14tji3zlMNq+hd2rYUIgJBgB3fBmk="_s;
const QString kPhone = u"13800000001"_s;

// A file that can't be opened gives the same empty array as an empty file, so a check for empty
// content doesn't prove that the file exists.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// lstat describes a link itself rather than what it points to. The mask drops the file type and
// leaves the nine permission bits; a missing path gives 0, which fails the comparisons with 0600
// and 0700.
uint modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(path.toLocal8Bit().constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// unzip -p writes the entry alone to standard output. When unzip reports an error the result is
// empty and parses to an empty JSON object, so the callers' comparisons fail instead of passing on
// missing data.
QByteArray unzipped(const QString &archive, const QString &entry)
{
    QProcess p;
    p.start(u"unzip"_s, {u"-p"_s, archive, entry});
    p.waitForFinished(30000);
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

// The secrets of texts that contain one, after every decoding a reader could try.
QStringList found(const QStringList &texts, const QStringList &secrets)
{
    QStringList hits;
    for (const QString &text : texts) {
        // One hit for each pair of text and secret. The text is cut to 300 characters to keep the
        // failure message short, so the secret may lie beyond the quoted part.
        for (const QString &secret : secrets) {
            if (text.contains(secret))
                hits.append(secret + u" in "_s + text.left(300));
        }
    }
    return hits;
}

// Every line of a text, decoded.
QStringList decodedLines(const QByteArray &text)
{
    QStringList out;
    // Split first, so that a hit quotes the log line it comes from and not the start of the whole
    // log.
    for (const QString &line : QString::fromUtf8(text).split(u'\n'))
        out += decodedTexts(line);
    return out;
}

} // namespace

// Slots run in the order they are declared and share one data folder and one installed log. The
// first test counts on a log without earlier messages, and later ones add to the files it leaves.
// The log member is declared after the folder, so it is destroyed before the folder is deleted.
class TstSupportBundle : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    std::optional<client_log::Installation> m_log;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        QVERIFY(QFile::setPermissions(m_data.path(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        m_log.emplace(
            client_log::install(m_data.path(), u"velmora-test"_s, [](QtMsgType, const char *) { return false; }));
    }

    void clientLogIsRedactedAndMovedAsideWhenFull()
    {
        // noquote keeps QDebug from quoting and escaping the strings. The message holds two line
        // breaks of its own, which must not reach the file: the count below allows just the one
        // that ends the entry.
        qCWarning(lcBundleTest).noquote() << "peer" << kKey << "of" << kPhone << "\n[Interface]\nPrivateKey = x";
        const QString log = m_data.filePath(u"logs/velmora-test.log"_s);
        const QString text = QString::fromUtf8(readAll(log));
        QVERIFY2(text.contains(u"velmora.test.bundle: peer"_s), qPrintable(text));
        QVERIFY(!text.contains(kKey) && !text.contains(kPhone) && !text.contains(u"PrivateKey = x"_s));
        QCOMPARE(text.count(u'\n'), 1); // one message, one line
        QCOMPARE(modeOf(log), 0600u);
        QCOMPARE(modeOf(m_data.filePath(u"logs"_s)), 0700u);

        const QString filler(200, u'.');
        // Only the filler's 200 characters are counted, while each entry carries its category too,
        // so the text logged exceeds kMaxBytes by more than 4096 bytes and the log has to be moved
        // aside at least once.
        for (qint64 written = 0; written < client_log::kMaxBytes + 4096; written += filler.size())
            qCInfo(lcBundleTest).noquote() << filler;
        QVERIFY(QFile::exists(log + u".1"_s));
        QVERIFY(QFile(log).size() <= client_log::kMaxBytes);

        // The size may fall up to 999 characters short of the 10000 asked for, which leaves room
        // to start at a line boundary. The end must be the newest entry, complete with its line
        // break.
        const QString recent = client_log::recent(m_data.path(), 10000);
        QVERIFY(recent.size() <= 10000 && recent.size() > 9000);
        QVERIFY(recent.endsWith(filler + u'\n'));
    }

    void archiveHoldsTheFactsWithoutSecrets()
    {
        if (QStandardPaths::findExecutable(u"unzip"_s).isEmpty())
            QSKIP("unzip is not installed");
        // Logged again because the first test has put its own such line behind more than kMaxBytes
        // of filler.
        qCWarning(lcBundleTest).noquote() << "peer" << kKey << "of" << kPhone;
        DiagnosticsJournal journal(m_data.path());
        ProbeResult probe;
        probe.status = ProbeStatus::refused;
        probe.message = u"refused by 10.77.0.10 for token=%1"_s.arg(kKey);
        journal.recordProbe(probe, u"10.77.0.10:5999"_s, QDateTime::currentDateTimeUtc());
        QCOMPARE(journal.recent().size(), 1);
        QCOMPARE(modeOf(journal.filePath()), 0600u);

        const QJsonObject summary{{u"format"_s, u"velmora-support-bundle"_s},
                                  {u"session"_s, QJsonObject{{u"contextKey"_s, u"WyJodHRwczovL2Nsb3Vk"_s}}}};
        // The summary goes into the archive as given, its contextKey included, as the equality
        // below shows. Keeping account data out of it is left to collectSummary, which the next
        // test covers.
        const QByteArray bytes = support_bundle::archiveFor(m_data.path(), summary, QDateTime::currentDateTime());
        const QString path = m_data.filePath(u"bundle.zip"_s);
        QCOMPARE(support_bundle::write(path, bytes, false, nullptr), support_bundle::WriteResult::written);

        const QJsonObject read = QJsonDocument::fromJson(unzipped(path, u"velmora-support/summary.json"_s)).object();
        QCOMPARE(read, summary);
        const QByteArray diagnostics = unzipped(path, u"velmora-support/diagnostics.json"_s);
        const QJsonArray results = QJsonDocument::fromJson(diagnostics).object().value(u"results"_s).toArray();
        QCOMPARE(results.size(), 1);
        QCOMPARE(results.at(0)[u"probe"_s][u"status"_s].toString(), u"refused"_s);
        QVERIFY(!diagnostics.contains(kKey.toUtf8()));
        const QByteArray log = unzipped(path, u"velmora-support/client.log"_s);
        QVERIFY(log.contains("velmora.test.bundle: peer"));
        // The raw bytes alone prove little, since a compressed entry would hide a secret, so the
        // unpacked texts are searched as well. The "PrivateKey = x" text was logged by the first
        // test.
        for (const QByteArray &secret : {kKey.toUtf8(), kPhone.toUtf8(), QByteArray("PrivateKey = x")})
            QVERIFY(!bytes.contains(secret) && !log.contains(secret) && !diagnostics.contains(secret));
        const QStringList texts = decodedTexts(QJsonDocument::fromJson(diagnostics).object()) + decodedLines(log);
        const QStringList hits = found(texts, {kKey, kPhone, u"PrivateKey = x"_s});
        QVERIFY2(hits.isEmpty(), qPrintable(hits.join(u'\n')));
    }

    // A sign-up account is named by its phone number. Nothing of the summary carries it, however
    // encoded; the summary's texts are in the UI's language, with English beside them.
    void summaryOfAPhoneAccount_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("member");
        // What the summary should show in the row's locale; the English text beside it is the same
        // for each row.
        QTest::addColumn<QString>("lastError");
        const QString english = u"VPN permission was not granted. Allow it and try again."_s;
        QTest::newRow("zh, personal") << u"zh_CN"_s << false << u"VPN 权限未授予，请允许后重试"_s;
        QTest::newRow("en, member") << u"en_US"_s << true << english;
        QTest::newRow("ko, personal") << u"ko_KR"_s << false
                                      << u"VPN 권한이 허용되지 않았습니다. 허용한 후 다시 시도하세요."_s;
    }
    void summaryOfAPhoneAccount()
    {
        QFETCH(QString, locale);
        QFETCH(bool, member);
        QFETCH(QString, lastError);
        if (QStandardPaths::findExecutable(u"unzip"_s).isEmpty())
            QSKIP("unzip is not installed");
        VelmoraTranslator translator{VelmoraLocalizations(QLocale(locale))};
        QCoreApplication::installTranslator(&translator);
        // Runs on every way out, including the early return of a failed QVERIFY, so one row's
        // language doesn't carry over to the next.
        const auto uninstall = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });

        const QString phone = u"13912345678"_s;
        const QString token = u"tok-of-the-phone-account"_s;
        SessionFixture f;
        QVERIFY(f.start());
        f.agree();
        f.cloud.reply(cloud::path::me, QJsonObject{});
        QJsonObject personal = SessionFixture::adminSnapshot(token);
        personal.insert(u"org"_s, phone); // a personal organization named after the account
        QJsonObject active = member ? SessionFixture::memberSnapshot(token) : personal;
        // The loop goes over pointers because an initializer list would hold copies, and the
        // inserts would be lost. Even the masked phone number is planted, as the summary may not
        // carry that form either.
        for (QJsonObject *snapshot : {&personal, &active}) {
            snapshot->insert(u"account"_s, phone);
            snapshot->insert(u"name"_s, phone);
            snapshot->insert(u"phone"_s, u"139****5678"_s);
        }
        f.storeSession(personal, active);
        Session &state = f.booted();
        QVERIFY(state.isLoggedIn());
        // What the summary used to carry: the context key, the account in Base64.
        QVERIFY(!found(decodedTexts(state.contextKey()), {phone}).isEmpty());

        // The clock, the probe and the slot are declared before the tunnel service that uses them,
        // so they outlive it.
        FakeClock clock;
        FakeTunnelProbe probe;
        FakeTunnelControllerSlot slot{&clock};
        // Makes the connection attempt end in the permission error, which gives the summary a
        // lastError to translate.
        slot.controller->stageOnStart = u"denied"_s;
        TunnelService tunnel{slot.factory(), probe, clock, nullptr};
        ClientWgConfig conf;
        conf.privateKey = kKey;
        conf.address = u"10.8.0.2/32"_s;
        conf.peerPublicKey = u"cGVlci1wdWJsaWMta2V5LW9mLTMyLWJ5dGVzLS0tLS0="_s;
        conf.endpoint = u"203.0.113.7:51820"_s;
        conf.allowedIps = {u"10.8.0.0/24"_s};
        QVERIFY(runTask(tunnel.connect(conf.toConf(), u"总部"_s)).finished);
        // The service keeps this text in Chinese in each row, whatever the locale. The translation
        // into the UI's language shows only in the summary, so the two are compared separately.
        QCOMPARE(tunnel.lastError(), std::optional<QString>(u"VPN 权限未授予，请允许后重试"_s));

        const auto collected = runTask(support_bundle::collectSummary(state, tunnel, probe, clock, u"1.2.3"_s));
        QVERIFY(collected.value);
        const QString path = m_data.filePath(u"phone-bundle.zip"_s);
        // The rows share one path, so overwriting is on; without it the second row would get
        // "exists".
        QCOMPARE(
            support_bundle::write(path, support_bundle::archive(*collected.value, {}, {}, clock.now()), true, nullptr),
            support_bundle::WriteResult::written);
        const QJsonObject summary = QJsonDocument::fromJson(unzipped(path, u"velmora-support/summary.json"_s)).object();
        // The contextKey check above showed that this same search finds the phone number behind
        // its encoding, so an empty result here means more than a search that can't see it.
        const QStringList hits = found(decodedTexts(summary), {phone, u"139****5678"_s, token, kKey});
        QVERIFY2(hits.isEmpty(), qPrintable(hits.join(u'\n')));
        QCOMPARE(summary[u"session"_s][u"userType"_s].toString(), member ? u"employee"_s : u"admin"_s);
        QCOMPARE(summary[u"session"_s][u"cloud"_s].toString(), f.cloud.baseUrl());
        QCOMPARE(summary[u"tunnel"_s][u"lastError"_s].toString(), lastError);
        QCOMPARE(summary[u"tunnel"_s][u"lastErrorEnglish"_s].toString(),
                 u"VPN permission was not granted. Allow it and try again."_s);
    }

    void writesWholeFilesAndOverwritesOnlyWhenAsked()
    {
        // A folder of its own, because the last check lists it in full, hidden names included, and
        // would trip over files of other tests or a leftover temporary file.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"bundle.zip"_s);
        QString error;
        QCOMPARE(support_bundle::write(path, "first", false, &error), support_bundle::WriteResult::written);
        QCOMPARE(readAll(path), QByteArray("first"));
        QCOMPARE(modeOf(path), 0600u);

        QCOMPARE(support_bundle::write(path, "second", false, &error), support_bundle::WriteResult::exists);
        QCOMPARE(readAll(path), QByteArray("first"));
        QCOMPARE(support_bundle::write(path, "second", true, &error), support_bundle::WriteResult::written);
        QCOMPARE(readAll(path), QByteArray("second"));

        // A link at the name is replaced, never written through.
        const QString target = dir.filePath(u"elsewhere"_s);
        // Creates the empty target; the temporary QFile closes it at the end of the statement.
        QVERIFY(QFile(target).open(QIODevice::WriteOnly));
        const QString link = dir.filePath(u"link.zip"_s);
        QVERIFY(QFile::link(target, link));
        // A link counts as an existing file, so without leave to overwrite it is refused like one.
        QCOMPARE(support_bundle::write(link, "x", false, &error), support_bundle::WriteResult::exists);
        QCOMPARE(support_bundle::write(link, "bundle", true, &error), support_bundle::WriteResult::written);
        // Empty means that nothing was written through the link. That the target still exists is
        // shown by the listing at the end.
        QCOMPARE(readAll(target), QByteArray());
        QCOMPARE(readAll(link), QByteArray("bundle"));
        QVERIFY(!QFileInfo(link).isSymLink());

        // A missing parent folder is an error and isn't created. A path that is itself a folder
        // fails below even with overwriting on.
        QCOMPARE(support_bundle::write(dir.filePath(u"missing/b.zip"_s), "x", false, &error),
                 support_bundle::WriteResult::failed);
        QVERIFY(!error.isEmpty());
        QCOMPARE(support_bundle::write(dir.path(), "x", true, &error), support_bundle::WriteResult::failed);

        // Nothing but what was asked for is left.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 (QStringList{u"bundle.zip"_s, u"elsewhere"_s, u"link.zip"_s}));
    }
};

QTEST_GUILESS_MAIN(TstSupportBundle)
#include "tst_support_bundle.moc"
