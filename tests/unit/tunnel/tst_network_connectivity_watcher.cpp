/*
 * Checks how Qt's reachability and transport medium are turned into a kind word, and how a watcher
 * behaves before and after it is started. The mapping is a static call driven by a table, so it
 * needs no network. The other two tests use real watchers with whatever backend the machine
 * offers, and therefore assert only what holds with or without one.
 */
#include "app/tunnel/network_connectivity_watcher.h"

#include <QSignalSpy>
#include <QtTest>

using Reach = QNetworkInformation::Reachability;
using Medium = QNetworkInformation::TransportMedium;

class NetworkConnectivityWatcherTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void kindOf_data();
    void kindOf();
    // First: the backend, once loaded, stays for the process.
    void loadsNoBackendBeforeStart();
    void reportsAKnownKind();
};

// Disconnected overrides the medium and gives "none"; otherwise the medium decides, and an unknown
// one gives "other".
void NetworkConnectivityWatcherTest::kindOf_data()
{
    QTest::addColumn<Reach>("reachability");
    QTest::addColumn<Medium>("medium");
    QTest::addColumn<QString>("kind");
    QTest::newRow("wifi") << Reach::Online << Medium::WiFi << QStringLiteral("wifi");
    QTest::newRow("ethernet") << Reach::Site << Medium::Ethernet << QStringLiteral("ethernet");
    QTest::newRow("cellular") << Reach::Online << Medium::Cellular << QStringLiteral("cellular");
    QTest::newRow("bluetooth") << Reach::Local << Medium::Bluetooth << QStringLiteral("bluetooth");
    QTest::newRow("unknown medium") << Reach::Online << Medium::Unknown << QStringLiteral("other");
    // Unknown reachability is not taken as being offline, so the medium still counts.
    QTest::newRow("unknown reachability") << Reach::Unknown << Medium::Ethernet << QStringLiteral("ethernet");
    QTest::newRow("disconnected wifi") << Reach::Disconnected << Medium::WiFi << QStringLiteral("none");
    QTest::newRow("disconnected unknown") << Reach::Disconnected << Medium::Unknown << QStringLiteral("none");
}

void NetworkConnectivityWatcherTest::kindOf()
{
    QFETCH(Reach, reachability);
    QFETCH(Medium, medium);
    QFETCH(QString, kind);
    QCOMPARE(NetworkConnectivityWatcher::kindOf(reachability, medium), kind);
}

void NetworkConnectivityWatcherTest::loadsNoBackendBeforeStart()
{
    // A window that never connects keeps no network backend (and its libraries) resident.
    NetworkConnectivityWatcher watcher;
    QVERIFY(!QNetworkInformation::instance());
    // With no backend the answer is "other", not "none": not knowing the network is different from
    // having none.
    QCOMPARE(watcher.currentKind(), QStringLiteral("other"));
    watcher.start();
    // The repeated call is deliberate: starting a watcher that already runs has to be harmless.
    watcher.start();
    // Returns true for a backend that is already loaded and false where none can be, so a machine
    // without one skips the check.
    if (QNetworkInformation::loadDefaultBackend())
        QVERIFY(QNetworkInformation::instance());
}

void NetworkConnectivityWatcherTest::reportsAKnownKind()
{
    // Whatever backend this machine has (or none), the answer is one of the kinds the service knows.
    NetworkConnectivityWatcher watcher;
    watcher.start();
    const QStringList kinds{QStringLiteral("wifi"),      QStringLiteral("ethernet"), QStringLiteral("cellular"),
                            QStringLiteral("bluetooth"), QStringLiteral("other"),    QStringLiteral("none")};
    QVERIFY2(kinds.contains(watcher.currentKind()), qPrintable(watcher.currentKind()));
    // Starting must not change the answer when no backend could be loaded; it stays what it was
    // before the start.
    if (!QNetworkInformation::instance())
        QCOMPARE(watcher.currentKind(), QStringLiteral("other"));
}

QTEST_GUILESS_MAIN(NetworkConnectivityWatcherTest)
#include "tst_network_connectivity_watcher.moc"
