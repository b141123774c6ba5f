// The built-in addresses and their overrides: only https addresses are used.
#include "app/base/settings.h"

#include <QTest>

// Each data row gives two address values and the one expected to be refused. The test puts the
// values into the environment, builds Settings from it, clears the environment again and then
// compares what addressProblem() reports. Rows with an empty third column expect no problem at
// all.
class SettingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addressProblem_data();
    void addressProblem();
};

void SettingsTest::addressProblem_data()
{
    QTest::addColumn<QString>("cloud");
    QTest::addColumn<QString>("web");
    QTest::addColumn<QString>("refused"); // the address named, "" when both are used

    const QString cloud = QStringLiteral("https://127.0.0.1:8443");
    const QString web = QStringLiteral("https://www.velmora.cn");
    QTest::newRow("built-ins") << QString() << QString() << QString();
    QTest::newRow("local cloud") << cloud << cloud << QString();
    // The scheme is matched whatever its case, so HTTPS passes like https.
    QTest::newRow("upper-case scheme") << QStringLiteral("HTTPS://127.0.0.1:8443") << web << QString();
    QTest::newRow("cloud over http") << QStringLiteral("http://127.0.0.1:8443") << web
                                     << QStringLiteral("http://127.0.0.1:8443");
    QTest::newRow("web over http") << cloud << QStringLiteral("http://www.velmora.cn")
                                   << QStringLiteral("http://www.velmora.cn");
    QTest::newRow("no scheme") << QStringLiteral("127.0.0.1:8443") << web << QStringLiteral("127.0.0.1:8443");
    // Three slashes leave the host empty and make /api the path, so the https scheme alone is not
    // enough.
    QTest::newRow("no host") << QStringLiteral("https:///api") << web << QStringLiteral("https:///api");
    QTest::newRow("other scheme") << QStringLiteral("ftp://127.0.0.1") << web << QStringLiteral("ftp://127.0.0.1");
    QTest::newRow("credentials in the address")
        << QStringLiteral("https://user:pw@127.0.0.1:8443") << web << QStringLiteral("https://user:pw@127.0.0.1:8443");
}

void SettingsTest::addressProblem()
{
    QFETCH(QString, cloud);
    QFETCH(QString, web);
    QFETCH(QString, refused);
    qputenv("VELMORA_CLOUD_URL", cloud.toUtf8());
    qputenv("VELMORA_WEB_URL", web.toUtf8());
    const Settings settings = Settings::fromEnvironment();
    // Cleared before the first check, because a failing QCOMPARE returns at once and would leave
    // this row's values set for what runs next.
    qunsetenv("VELMORA_CLOUD_URL");
    qunsetenv("VELMORA_WEB_URL");

    const auto problem = settings.addressProblem();
    // Must come before the dereference below: a row that expects a refusal but gets none fails and
    // returns here.
    QCOMPARE(problem.has_value(), !refused.isEmpty());
    if (!problem)
        return;
    QCOMPARE(problem->url, refused);
    // The identity function stands in for the translator, so the message keeps its Chinese source
    // text and can be compared literally.
    const QString shown = problem->shown([](const QString &text) { return text; });
    QCOMPARE(shown, QStringLiteral("服务地址必须以 https:// 开头：") + refused);
}

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
