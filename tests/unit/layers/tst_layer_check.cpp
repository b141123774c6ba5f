// The include-order check: the tree follows the layer order, and a planted include of each kind of
// wrong way (quoted or in angle brackets; in the client, the tunnel service, pairctl, the local
// cloud or the tests' support), or a call of the cloud client's transport members outside it, is
// reported (with the file and line) while the allowed ways pass.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The -1 marks a run that timed out, crashed or didn't start. It equals neither the 0 nor the 1
// the tests ask for, so a broken run can't pass for a verdict.
struct CheckRun {
    int exitCode = -1;
    QString output;
};

// Takes one root folder, either the source tree or a temporary one laid out like it. The script is
// handed to python3 by name, so it needs no execute permission, but python3 must be on the path.
CheckRun runCheck(const QString &root)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("python3"), {QStringLiteral(VELMORA_SOURCE_DIR "/scripts/check-layers"), root});
    // Covers a failed start as well as a run of more than a minute.
    if (!process.waitForFinished(60000))
        return {};
    // The exit code of a crashed process has no meaning, so it isn't passed on.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// Creates the parent folders first, because the rows plant files several levels deep in an empty
// root. A short write counts as failure.
bool writeFile(const QString &path, const QByteArray &content)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

class LayerCheckTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void treeFollowsTheOrder();
    void plantedInclude_data();
    void plantedInclude();
    void transportCall_data();
    void transportCall();
};

// Runs the check on the real sources, so an include that breaks the order anywhere there fails
// this test, with the script's report as the message.
void LayerCheckTest::treeFollowsTheOrder()
{
    const CheckRun run = runCheck(QStringLiteral(VELMORA_SOURCE_DIR));
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
}

// Each row names the including file, the header it includes and the text expected in the report.
// The layer follows from the paths alone, so the files need no real content. Allowed rows sit
// beside rejected ones to show that a rule doesn't reach too far.
void LayerCheckTest::plantedInclude_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("included");
    QTest::addColumn<QString>("complaint"); // empty: the include is allowed

    QTest::newRow("tunnel sees the session") << "app/tunnel/t.cpp"
                                             << "app/session/session.h"
                                             << "tunnel includes app/session/session.h from session, a layer above";
    QTest::newRow("api sees a screen") << "app/api/a.cpp"
                                       << "app/screens/widgets/card.h"
                                       << "api includes app/screens/widgets/card.h from screens, a layer above";
    QTest::newRow("base sees the composition root")
        << "app/base/settings.cpp"
        << "app/services/app_services.h"
        << "base includes app/services/app_services.h from services, a layer above";
    // Two features are on the same level, and neither may include the other, so the wording is
    // "beside" rather than "above".
    QTest::newRow("feature sees a feature") << "app/access/a.cpp"
                                            << "app/vcom/v.h"
                                            << "access includes app/vcom/v.h from vcom, a layer beside";
    QTest::newRow("command line sees a screen") << "cli/c.cpp"
                                                << "app/screens/root/velmora_app.h"
                                                << "cli includes app/screens/root/velmora_app.h from screens";
    // The order of layers isn't the point here: the header is private to its folder, and the row
    // "private header in its folder" shows the same header allowed from app/api/.
    QTest::newRow("private header of another folder") << "app/screens/s.cpp"
                                                      << "app/api/api_internal.h"
                                                      << "includes app/api/api_internal.h, private to app/api/";
    QTest::newRow("logic sees a test") << "app/tunnel/t.cpp"
                                       << "tests/support/fake_clock.h"
                                       << "includes tests/support/fake_clock.h, outside app/";
    QTest::newRow("file without a layer") << "app/newcomer/newcomer.cpp"
                                          << "app/base/clock.h"
                                          << "app/newcomer/newcomer.cpp:1: no layer for this file";
    QTest::newRow("access sees the session") << "app/access/a.cpp"
                                             << "app/session/session.h"
                                             << "";
    QTest::newRow("screen sees the composition root") << "app/screens/s.cpp"
                                                      << "app/services/app_services.h"
                                                      << "";
    // Unlike the command line, which is refused the same header above, the host may include
    // screens.
    QTest::newRow("host sees a screen") << "host/h.cpp"
                                        << "app/screens/root/velmora_app.h"
                                        << "";
    QTest::newRow("private header in its folder") << "app/api/a.cpp"
                                                  << "app/api/api_internal.h"
                                                  << "";
    // An included name in angle brackets counts as a quoted one.
    QTest::newRow("angled include upwards") << "app/tunnel/t.cpp"
                                            << "<app/session/session.h>"
                                            << "tunnel includes app/session/session.h from session, a layer above";
    QTest::newRow("angled include beside") << "app/access/a.cpp"
                                           << "<app/vcom/v.h>"
                                           << "access includes app/vcom/v.h from vcom, a layer beside";
    // The root service: its own code and the shared library, nothing of the client.
    QTest::newRow("service sees the session")
        << "tunneld/t.cpp"
        << "app/session/session.h"
        << "tunneld includes app/session/session.h from session; tunneld may include only tunneld/ and shared/";
    // The complaint is cut short on purpose of matching only its start; the report is searched for
    // this text, not compared with it.
    QTest::newRow("service sees a screen, angled")
        << "tunneld/t.cpp"
        << "<app/screens/widgets/card.h>"
        << "tunneld includes app/screens/widgets/card.h from screens; tunneld may include only";
    QTest::newRow("service sees the client's base") << "tunneld/t.cpp"
                                                    << "app/base/clock.h"
                                                    << "tunneld includes app/base/clock.h from base";
    QTest::newRow("service sees the shared library") << "tunneld/t.cpp"
                                                     << "shared/tunneld_protocol.h"
                                                     << "";
    // The service may include shared/, but shared/ may not include the client, so the dependency
    // runs one way only.
    QTest::newRow("shared library sees the client") << "shared/s.cpp"
                                                    << "app/base/clock.h"
                                                    << "shared includes app/base/clock.h from base, a layer above";
    QTest::newRow("logic sees the service") << "app/tunnel/t.cpp"
                                            << "tunneld/tunnel_state_linux.h"
                                            << "includes tunneld/tunnel_state_linux.h, outside app/ and shared/";
    QTest::newRow("command line sees the service")
        << "cli/c.cpp"
        << "tunneld/tunnel_state_linux.h"
        << "cli includes tunneld/tunnel_state_linux.h from tunneld, outside the client";
    // pairctl: its own code and the vcom directory rule its setup library compiles.
    QTest::newRow("pairctl sees its vcom file") << "pairctl/linux/p.cpp"
                                                << "app/vcom/vcom_directory_linux.h"
                                                << "";
    // Two headers of app/vcom/ are open to pairctl, this one and the directory header above. The
    // next row shows that the rest of the folder isn't opened with them.
    QTest::newRow("pairctl sees the keeper") << "pairctl/linux/p.cpp"
                                             << "app/vcom/pair_keeper_linux.h"
                                             << "";
    QTest::newRow("pairctl sees other vcom code")
        << "pairctl/linux/p.cpp"
        << "app/vcom/vcom_bridge.h"
        << "pairctl includes app/vcom/vcom_bridge.h from vcom; pairctl may include only pairctl/ and";
    // The local cloud: nothing of the client.
    QTest::newRow("local cloud sees the cloud client")
        << "devcloud/lib/c.cpp"
        << "app/api/records.h"
        << "devcloud includes app/api/records.h from api; devcloud may include only devcloud/";
    // Stricter than for the root service: even shared/ is closed to the local cloud.
    QTest::newRow("local cloud sees the shared library") << "devcloud/lib/c.cpp"
                                                         << "<shared/wg_config_text.h>"
                                                         << "devcloud includes shared/wg_config_text.h from shared";
    QTest::newRow("local cloud sees its library") << "devcloud/main.cpp"
                                                  << "devcloud/lib/cloud_http.h"
                                                  << "";
    // Tests: any layer; their support code no test.
    QTest::newRow("test sees a screen") << "tests/gui/tst_s.cpp"
                                        << "app/screens/root/velmora_app.h"
                                        << "";
    // Test programs may reach across parts that can't include each other, such as the service and
    // the client.
    QTest::newRow("test sees the service and the local cloud") << "tests/e2e/tst_e.cpp"
                                                               << "tunneld/tunnel_state_linux.h"
                                                               << "";
    QTest::newRow("support sees the service") << "tests/support/s.cpp"
                                              << "tunneld/tunnel_state_linux.h"
                                              << "";
    // Support code has the same freedom towards the layers but may not depend on a test. The
    // adjacent literals join into one text.
    QTest::newRow("support sees a test") << "tests/support/s.cpp"
                                         << "tests/gui/screen_helpers.h"
                                         << "test support includes tests/gui/screen_helpers.h from tests; test support "
                                            "may include any layer but no test";
    QTest::newRow("support sees a test, angled") << "tests/support/s.h"
                                                 << "<tests/unit/base/probe_rows.h>"
                                                 << "test support includes tests/unit/base/probe_rows.h from tests";
}

// Plants two files, the included header and the file including it, then runs the check on their
// folder. Because the snippet's include is the one project include in the folder, the verdict
// depends on it alone.
void LayerCheckTest::plantedInclude()
{
    QFETCH(QString, file);
    QFETCH(QString, included);
    QFETCH(QString, complaint);

    // "<path>" plants an angle-bracket include, any other path a quoted one.
    const bool angled = included.startsWith(u'<');
    // Removes the two brackets: "<app/vcom/v.h>" has 14 characters, so mid(1, 12) gives
    // "app/vcom/v.h", the path at which the header is planted.
    const QString path = angled ? included.mid(1, included.size() - 2) : included;
    const QByteArray line = angled ? included.toUtf8() : '"' + included.toUtf8() + '"';
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // The header has to exist under the root, so that the include names a real file; it includes
    // nothing itself.
    QVERIFY(writeFile(root.filePath(path), "#pragma once\n"));
    QVERIFY(writeFile(root.filePath(file), "// planted\n#include <QString>\n#include " + line + "\n"));

    const CheckRun run = runCheck(root.path());
    if (complaint.isEmpty()) {
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        return;
    }
    QVERIFY2(run.exitCode == 1, qPrintable(run.output));
    // Most rows leave the position out, and it is added here: for "app/tunnel/t.cpp" the report
    // must contain "app/tunnel/t.cpp:3: " followed by the complaint. A complaint that has ":1:" in
    // it already names its place and is used as it is.
    const QString where = complaint.contains(QLatin1String(":1:")) ? QString() : file + QStringLiteral(":3: ");
    QVERIFY2(run.output.contains(where + complaint), qPrintable(run.output));
}

// Here the complaint holds the full position, so no prefix is added later. Both ways of calling
// are covered, Api:: on the class and a dot on an object.
void LayerCheckTest::transportCall_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("complaint"); // empty: the call is allowed

    QTest::newRow("screen unwraps a reply") << "app/screens/s.cpp"
                                            << "auto r = Api::_unwrap(reply);"
                                            << "app/screens/s.cpp:3: calls Api::_unwrap, a transport detail";
    QTest::newRow("command line posts itself") << "cli/c.cpp"
                                               << "auto t = api._post(uri);"
                                               << "cli/c.cpp:3: calls Api::_post, a transport detail";
    // The same call as in the first row, allowed because the file lies in app/api/.
    QTest::newRow("the cloud client itself") << "app/api/a.cpp"
                                             << "auto r = Api::_unwrap(reply);"
                                             << "";
    // The planted Api also declares an _onChannel, in its private part. The row shows that a call
    // through another object isn't taken for a transport call because the names match.
    QTest::newRow("a private member of another class") << "app/vcom/v.cpp"
                                                       << "bridge->_onChannel(commands);"
                                                       << "";
    // Declared in the same class as _post, but without the leading underscore, and so open to
    // other code.
    QTest::newRow("a public call of the cloud client") << "app/screens/s.cpp"
                                                       << "auto t = api.organizations();"
                                                       << "";
}

void LayerCheckTest::transportCall()
{
    QFETCH(QString, file);
    QFETCH(QString, code);
    QFETCH(QString, complaint);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    // A small Api with one member of each kind the rows need: two public ones with an underscore,
    // a public one without, and a private one with an underscore. A row that calls another member
    // of Api has to add it here.
    QVERIFY(writeFile(root.filePath(QStringLiteral("app/api/api.h")),
                      "#pragma once\nclass Api {\npublic:\n    static QJsonObject _unwrap(const QJsonObject &reply);\n"
                      "    QCoro::Task<QJsonObject> _post(QUrl uri);\n    QCoro::Task<QJsonObject> organizations();\n"
                      "private:\n    void _onChannel(int);\n};\n"));
    QVERIFY(writeFile(root.filePath(file), "#include \"app/api/api.h\"\n\n" + code.toUtf8() + "\n"));

    const CheckRun run = runCheck(root.path());
    if (complaint.isEmpty()) {
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        return;
    }
    // The report is the failure message in both checks, so a wrong exit code and a wrong wording
    // can be told apart.
    QVERIFY2(run.exitCode == 1, qPrintable(run.output));
    QVERIFY2(run.output.contains(complaint), qPrintable(run.output));
}

// Needs no display: the tests start a script and read its output, so an application object without
// a GUI is enough.
QTEST_GUILESS_MAIN(LayerCheckTest)
#include "tst_layer_check.moc"
