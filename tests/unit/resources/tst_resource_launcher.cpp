/*
 * Runs launchBusinessResource against a fake opener and a temporary folder, and checks the three
 * things it can leave behind: the address handed to the system, the advice shown to the user and
 * the .rdp file on disk. Each table row becomes one resource and one launch. An empty message
 * stands for success, while a failed opener yields both an attempted address and advice. Separate
 * tests cover the exact bytes of the .rdp file and a folder that cannot be written.
 */
#include "app/resources/resource_launcher.h"
#include "tests/support/fake_url_opener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TstResourceLauncher : public QObject {
    Q_OBJECT
private:
    // Sits outside the slots section because QtTest would run a private slot as a test. The id
    // matters to the rdp rows, where it becomes part of the file name.
    static BusinessResource resource(const QString &protocol, const QString &host, int port, const QString &path,
                                     const QString &id = u"r1"_s)
    {
        BusinessResource r;
        r.id = id;
        r.name = u"资源"_s;
        r.protocol = protocol;
        r.host = host;
        r.port = port;
        r.path = path;
        return r;
    }

private slots:
    // What each protocol opens, and the advice when it cannot be opened or must not be.
    void launches_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("openerFails");
        QTest::addColumn<QString>("opened");  // "" when nothing may be opened; "{file}" the .rdp file
        QTest::addColumn<QString>("message"); // "{file}" the .rdp file

        const QString browser = u"浏览器未能打开，请复制业务地址后重试"_s;
        // A refused value is shown in no command line or address (pasted, it would run).
        const QString refused = u"业务地址无效，无法打开。请联系管理员核对。"_s;
        QTest::newRow("http") << u"http"_s << u"intranet"_s << 8080 << u"/crm?a=1"_s << u"r1"_s << false
                              << u"http://intranet:8080/crm?a=1"_s << QString();
        // The bare IPv6 host gets its brackets here, and the default port 443 stays in the
        // address.
        QTest::newRow("https ipv6") << u"https"_s << u"fe80::1"_s << 443 << u"/"_s << u"r1"_s << false
                                    << u"https://[fe80::1]:443/"_s << QString();
        QTest::newRow("web browser fails")
            << u"http"_s << u"intranet"_s << 80 << u"/"_s << u"r1"_s << true << u"http://intranet:80/"_s << browser;
        // In a URL the part before "@" is an account, so this host would really lead to "evil"
        // while looking like something else.
        QTest::newRow("web account in host")
            << u"http"_s << u"user@evil"_s << 80 << u"/"_s << u"r1"_s << false << QString() << refused;
        QTest::newRow("web control in path")
            << u"http"_s << u"intranet"_s << 80 << u"/a\nb"_s << u"r1"_s << false << QString() << refused;

        // The port has no place in a file URL, so 445 is dropped and the share path follows the
        // host directly.
        QTest::newRow("smb") << u"smb"_s << u"fs01"_s << 445 << u"/share/dir"_s << u"r1"_s << false
                             << u"file://fs01/share/dir"_s << QString();
        // In a share path "?", "#" and "%" are plain name characters and must be encoded, or the
        // path would end at "?". "%41" becomes "%2541", since otherwise it would be read as "A".
        // The space stays because toString() shows it decoded.
        QTest::newRow("smb path with query characters") << u"smb"_s << u"fs01"_s << 445 << u"/a?b#c %41"_s << u"r1"_s
                                                        << false << u"file://fs01/a%3Fb%23c %2541"_s << QString();
        // The advice is the Windows form of the same path; with the C++ escapes removed it reads
        // \\fs01\share\dir.
        QTest::newRow("smb fails") << u"smb"_s << u"fs01"_s << 445 << u"/share/dir"_s << u"r1"_s << true
                                   << u"file://fs01/share/dir"_s
                                   << u"请在文件资源管理器地址栏输入 \\\\fs01\\share\\dir"_s;
        // A host with a leading "-" could be taken for an option by a program that receives it as
        // an argument.
        QTest::newRow("smb option host") << u"smb"_s << u"-x"_s << 445 << u"/s"_s << u"r1"_s << false << QString()
                                         << refused;
        QTest::newRow("smb command in host")
            << u"smb"_s << u"$(id)"_s << 445 << u"/s"_s << u"r1"_s << false << QString() << refused;
        QTest::newRow("smb control in path")
            << u"smb"_s << u"fs01"_s << 445 << u"/s\u0007"_s << u"r1"_s << false << QString() << refused;

        // Letters, digits, "-" and "_" are accepted in the id, which gives velmora-r-7_a.rdp.
        QTest::newRow("rdp") << u"rdp"_s << u"10.0.0.5"_s << 3389 << u"/"_s << u"r-7_a"_s << false << u"{file}"_s
                             << QString();
        // The file is already written when opening fails, so the advice points to it instead of
        // asking for manual entry.
        QTest::newRow("rdp open fails") << u"rdp"_s << u"10.0.0.5"_s << 3389 << u"/"_s << u"r-7_a"_s << true
                                        << u"{file}"_s << u"已生成远程桌面配置，请手动打开 {file}"_s;
        // The id would step out of the folder as part of a file name, so no file is written. The
        // host and port are valid, and the advice may therefore show them, unlike in the refused
        // rows.
        QTest::newRow("rdp id as path") << u"rdp"_s << u"10.0.0.5"_s << 3389 << u"/"_s << u"../x"_s << false
                                        << QString() << u"请在远程桌面客户端中添加 10.0.0.5:3389"_s;
        // An .rdp file holds one setting per line, so this host would add a setting that starts a
        // program.
        QTest::newRow("rdp line in host") << u"rdp"_s << u"10.0.0.5\r\nalternate shell:s:cmd"_s << 3389 << u"/"_s
                                          << u"r1"_s << false << QString() << refused;
        QTest::newRow("rdp bad port") << u"rdp"_s << u"10.0.0.5"_s << 0 << u"/"_s << u"r1"_s << false << QString()
                                      << refused;

        QTest::newRow("ssh") << u"ssh"_s << u"git.corp"_s << 2222 << u"/"_s << u"r1"_s << false
                             << u"ssh://git.corp:2222"_s << QString();
        // A host that already has brackets does not get a second pair. The "%" before the zone is
        // encoded as "%25", which turns "%12" into "%2512".
        QTest::newRow("ssh ipv6") << u"ssh"_s << u"[fe80::1%12]"_s << 22 << u"/"_s << u"r1"_s << false
                                  << u"ssh://[fe80::1%2512]:22"_s << QString();
        QTest::newRow("ssh fails") << u"ssh"_s << u"git.corp"_s << 22 << u"/"_s << u"r1"_s << true
                                   << u"ssh://git.corp:22"_s << u"请在终端执行 ssh -p 22 用户名@git.corp"_s;
        // ssh would read this as an option that runs a command, and the advice text for ssh is
        // itself a command line.
        QTest::newRow("ssh option host") << u"ssh"_s << u"-oProxyCommand=x"_s << 22 << u"/"_s << u"r1"_s << false
                                         << QString() << refused;
        QTest::newRow("ssh command in host")
            << u"ssh"_s << u"$(id)"_s << 22 << u"/"_s << u"r1"_s << false << QString() << refused;
        QTest::newRow("ssh command after a name")
            << u"ssh"_s << u"git.corp;id"_s << 22 << u"/"_s << u"r1"_s << false << QString() << refused;
        // Ports end at 65535; together with the 0 in the rdp row this covers both ends of the
        // range.
        QTest::newRow("ssh bad port") << u"ssh"_s << u"git.corp"_s << 70000 << u"/"_s << u"r1"_s << false << QString()
                                      << refused;

        // A protocol without a launcher never reaches the opener and gets advice only. That advice
        // contains the host, so the next row's host must be refused as well.
        QTest::newRow("other") << u"mysql"_s << u"db01"_s << 3306 << u"/"_s << u"r1"_s << false << QString()
                               << u"请在对应业务客户端中填写 db01:3306"_s;
        QTest::newRow("other, command in host")
            << u"mysql"_s << u"`id`"_s << 3306 << u"/"_s << u"r1"_s << false << QString() << refused;
    }
    void launches()
    {
        QFETCH(QString, protocol);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, path);
        QFETCH(QString, id);
        QFETCH(bool, openerFails);
        QFETCH(QString, opened);
        QFETCH(QString, message);
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString file = QDir(temp.path()).filePath(u"velmora-"_s + id + u".rdp"_s);
        // The same placeholder expands in two ways: the opener receives a file URL, while the user
        // reads a path with the platform's separators.
        opened.replace(u"{file}"_s, QUrl::fromLocalFile(file).toString());
        message.replace(u"{file}"_s, QDir::toNativeSeparators(file));

        FakeUrlOpener opener;
        opener.fails = openerFails;
        const ResourceLaunchResult result =
            launchBusinessResource(resource(protocol, host, port, path, id), opener, temp.path());
        QCOMPARE(result.message, message);
        QCOMPARE(result.opened(), message.isEmpty());
        if (opened.isEmpty()) {
            QVERIFY(opener.opened.isEmpty());
        } else {
            // One attempt is expected even when the opener fails: the fake records the address in
            // that case too, and there must be no second try.
            QCOMPARE(opener.opened.size(), 1);
            QCOMPARE(opener.opened.first().toString(), opened);
        }
        // Nothing is written for a refused resource; only the checked id names a file.
        if (protocol == u"rdp"_s && opened.isEmpty())
            QVERIFY(QDir(temp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }

    void writesRdpFile_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("ipv4") << u"10.0.0.5"_s
                              << QByteArray("full address:s:10.0.0.5:3390\r\nprompt for credentials:i:1\r\n");
        // Without brackets the port 3390 would look like one more group of the IPv6 address.
        QTest::newRow("ipv6") << u"fe80::5"_s
                              << QByteArray("full address:s:[fe80::5]:3390\r\nprompt for credentials:i:1\r\n");
    }
    void writesRdpFile()
    {
        QFETCH(QString, host);
        QFETCH(QByteArray, content);
        QTemporaryDir temp;
        const QString file = QDir(temp.path()).filePath(u"velmora-desk.rdp"_s);
        // An older file of the same name is replaced.
        {
            // The inner scope closes the file and flushes it before the launch. The old line must
            // be gone afterwards, since left in place it would still act as a setting.
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("alternate shell:s:cmd\r\n");
        }
        FakeUrlOpener opener;
        QVERIFY(
            launchBusinessResource(resource(u"rdp"_s, host, 3390, u"/"_s, u"desk"_s), opener, temp.path()).opened());
        QFile written(file);
        // Opened without the Text flag, so the CRLF line ends are compared byte for byte on every
        // platform.
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), content);
    }

    // Without a written file there is nothing to open, so the opener stays unused and the user
    // gets the same advice as for an unusable id.
    void unwritableFolderGivesAdvice()
    {
        FakeUrlOpener opener;
        const ResourceLaunchResult result = launchBusinessResource(resource(u"rdp"_s, u"10.0.0.5"_s, 3389, u"/"_s),
                                                                   opener, u"/nonexistent-velmora-dir/x"_s);
        QCOMPARE(result.message, u"请在远程桌面客户端中添加 10.0.0.5:3389"_s);
        QVERIFY(opener.opened.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstResourceLauncher)
#include "tst_resource_launcher.moc"
