// velmora-cli resources against the local cloud: the list with its check texts in the run's
// language, the JSON form, a failing check call, a failing resource call, and bad usage.
#include "tests/support/cli_driver.h"
#include "tests/support/devcloud_process.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Qt Test runs the slots in the order declared, and this class needs that: the "signed out" row of
// usage works on the same data folder that listsTheResources later signs in to.
class CliResourcesTest : public QObject {
    Q_OBJECT

    DevcloudProcess m_cloud;
    // Given to each run, so the session made by the login is there for the commands after it.
    QTemporaryDir m_data;

    // args must not be empty, as its first word decides whether the password is written to
    // standard input. The SMS prompt is matched by its Chinese text, so a login has to run in the
    // default zh_CN. Its answer is a function, called when the prompt appears, because no code has
    // been sent before that.
    CliResult run(const QStringList &args, const QString &locale = u"zh_CN"_s) const
    {
        CliDriver driver(m_cloud, m_data.path());
        driver.setEnv(u"VELMORA_WEB_URL"_s, m_cloud.baseUrl());
        driver.setEnv(u"VELMORA_LOCALE"_s, locale);
        // No tunnel service behind the socket: the list needs none.
        driver.setEnv(u"VELMORA_TUNNELD_SOCKET"_s, m_data.path() + u"/no-tunnel-service.sock"_s);
        driver.setEnv(u"VELMORA_NET_CLASS_DIR"_s, m_data.path());
        // Keeps debug lines and velmora's info lines off standard error, which several checks
        // below expect to be empty.
        driver.setEnv(u"QT_LOGGING_RULES"_s, u"*.debug=false;velmora.*.info=false"_s);
        return driver.run(args, args.first() == u"login"_s ? QStringList{m_cloud.password()} : QStringList{},
                          {{u"短信验证码: "_s, [this] { return m_cloud.lastSmsCode(u"13800000001"_s); }}});
    }

    // Asks the cloud for one 5xx answer on this path and returns whether it agreed. With a count
    // of 1 each failing step below has to set its own fault just before the run.
    bool fault(const QString &path)
    {
        return !m_cloud.dev(u"POST"_s, u"/_dev/fault"_s, {{u"path"_s, path}, {u"count"_s, 1}, {u"kind"_s, u"5xx"_s}})
                    .contains(u"_error"_s);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_cloud.start(), qPrintable(m_cloud.errorText())); }

    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // An empty out or err means that the stream must stay empty. Bad usage exits with 2, a
        // missing session with 1.
        QTest::newRow("help") << QStringList{u"resources"_s, u"--help"_s} << 0
                              << u"用法：velmora-cli resources [--json]"_s << QString();
        QTest::newRow("unknown option") << QStringList{u"resources"_s, u"--all"_s} << 2 << QString()
                                        << u"用法：velmora-cli resources [--json]"_s;
        QTest::newRow("signed out") << QStringList{u"resources"_s} << 1 << QString()
                                    << u"未登录（velmora-cli login ACCOUNT）"_s;
    }
    void usage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const CliResult r = run(args);
        QCOMPARE(r.exitCode, exitCode);
        // Standard output has to begin with the text, while standard error need only contain it.
        QVERIFY2(out.isEmpty() ? r.out.isEmpty() : r.out.startsWith(out), qPrintable(r.out));
        QVERIFY2(err.isEmpty() ? r.err.isEmpty() : r.err.contains(err), qPrintable(r.err));
    }

    void listsTheResources()
    {
        const CliResult login = run({u"login"_s, u"admin@velmora.demo"_s, u"--password-stdin"_s, u"--accept-terms"_s});
        QVERIFY2(login.exitCode == 0, qPrintable(login.err));

        const CliResult zh = run({u"resources"_s});
        QVERIFY2(zh.exitCode == 0, qPrintable(zh.err));
        QVERIFY2(zh.err.isEmpty(), qPrintable(zh.err));
        QVERIFY(zh.out.startsWith(u"先连接公司网络，再打开业务。\n"_s));
        // An entry takes three lines: id, name and protocol; address and site; then the
        // authorization and check state.
        QVERIFY2(zh.out.contains(u"res-1  网关 Web 管理页  (http)\n  10.77.0.10:80/ · 上海总部\n"
                                 u"  目录已授权 · 尚未从这台电脑检查可达性\n"_s),
                 qPrintable(zh.out));

        const CliResult en = run({u"resources"_s}, u"en_US"_s);
        QVERIFY2(en.exitCode == 0, qPrintable(en.err));
        QVERIFY(en.out.startsWith(u"Connect to the company network first, then open a service.\n"_s));
        QVERIFY(en.out.contains(u"  Authorized · not yet checked from this computer\n"_s));

        // The site name stays Chinese in this English run because it is the cloud's data, while
        // checkText follows the run's language.
        const CliResult json = run({u"resources"_s, u"--json"_s}, u"en_US"_s);
        QVERIFY2(json.exitCode == 0, qPrintable(json.err));
        const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).object();
        QVERIFY(o.value(u"checksError"_s).isNull());
        const QJsonArray list = o.value(u"resources"_s).toArray();
        // Covers the entries read by index below, 0 and 3. The size is also the count expected
        // when the check call fails.
        QVERIFY(list.size() >= 5);
        const QJsonObject web = list.at(0).toObject();
        QCOMPARE(web.value(u"id"_s).toString(), u"res-1"_s);
        // An http resource is given as a full URL with scheme and path; the entry at index 3 below
        // is a bare host:port.
        QCOMPARE(web.value(u"address"_s).toString(), u"http://10.77.0.10:80/"_s);
        QCOMPARE(web.value(u"port"_s).toInt(), 80);
        QCOMPARE(web.value(u"siteName"_s).toString(), u"上海总部"_s);
        QVERIFY(web.value(u"check"_s).isNull());
        QCOMPARE(web.value(u"checkText"_s).toString(), u"Authorized · not yet checked from this computer"_s);
        QCOMPARE(list.at(3).toObject().value(u"address"_s).toString(), u"192.168.10.30:22"_s);

        // A failing check call keeps the list; every entry says its reachability is unknown.
        QVERIFY(fault(u"/api/v1/account/resource-checks"_s));
        const CliResult noChecks = run({u"resources"_s});
        QVERIFY2(noChecks.exitCode == 0, qPrintable(noChecks.err));
        // The text appears once per entry. The size from the JSON run still holds here, as the
        // extra resource is added only afterwards.
        QCOMPARE(noChecks.out.count(u"业务检查记录读取失败，当前可达性未知"_s), list.size());

        // Cloud texts reach the terminal without control characters: no escape sequence of a
        // resource's name or site can recolour or rewrite what the command prints.
        const QJsonObject added = m_cloud.dev(u"POST"_s, u"/_dev/resource"_s,
                                              {{u"org_id"_s, u"org-1"_s},
                                               {u"name"_s, u"\x1b[2J\x1b[31m伪造\r业务"_s},
                                               {u"protocol"_s, u"tcp"_s},
                                               {u"host"_s, u"127.0.0.1"_s},
                                               {u"port"_s, 9}});
        QVERIFY2(!added.contains(u"_error"_s), qPrintable(added.value(u"_error"_s).toString()));
        const CliResult escaped = run({u"resources"_s});
        QVERIFY2(escaped.exitCode == 0, qPrintable(escaped.err));
        // Each control character has become one space: ESC before "[2J", ESC before "[31m", and
        // the carriage return between the two halves of the name. What is left of the sequences is
        // plain text.
        QVERIFY(escaped.out.contains(u" [2J [31m伪造 业务  (tcp)\n"_s));
        QVERIFY(!escaped.out.contains(QChar(0x1b)) && !escaped.out.contains(u'\r'));

        // A failing resource call fails the command with its reason.
        QVERIFY(fault(u"/api/v1/account/resources"_s));
        const CliResult failed = run({u"resources"_s});
        QCOMPARE(failed.exitCode, 1);
        // Nothing is printed on standard output, so a script reading it cannot take a failure for
        // an empty list.
        QVERIFY(failed.out.isEmpty());
        QVERIFY2(failed.err.startsWith(u"velmora-cli: 业务目录读取失败："_s), qPrintable(failed.err));
    }
};

QTEST_GUILESS_MAIN(CliResourcesTest)
#include "tst_cli_resources.moc"
