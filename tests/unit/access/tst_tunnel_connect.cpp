// The connect after the privacy disclosure: prepare, then the tunnel under the given name, and what
// the card is told when it fails.

#include "app/access/tunnel_connect.h"
#include "tests/unit/access/access_fixture.h"

#include <stdexcept>

namespace {

// The private key is set on the parsed record before toConf turns it into the text that the
// prepare step hands to the tunnel.
QString clientConf()
{
    ClientWgConfig c = ClientWgConfig::fromJson(configRecord());
    c.privateKey = QStringLiteral("a2Q0MM0lANFrWH1ltSoemhOvUnPmIhb0VRKvFU3qJFP=");
    return c.toConf();
}

// none answers without a value and empty answers with an empty string; both must leave the tunnel
// alone.
enum class Prepared { none, empty, conf, throws };

} // namespace

class TunnelConnectTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void prepareThenConnect_data();
    void prepareThenConnect();
};

void TunnelConnectTest::prepareThenConnect_data()
{
    QTest::addColumn<Prepared>("prepared");
    QTest::addColumn<bool>("startRefused");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("started");
    QTest::addColumn<TunnelStatus>("status");
    QTest::newRow("connected") << Prepared::conf << false << true << true << TunnelStatus::connected;
    // Nothing to connect with is a success, not an error: the outcome is ok and the tunnel stays
    // disconnected.
    QTest::newRow("nothing prepared") << Prepared::none << false << true << false << TunnelStatus::disconnected;
    QTest::newRow("empty text") << Prepared::empty << false << true << false << TunnelStatus::disconnected;
    // started is true here because a refused start is still recorded as an attempt.
    QTest::newRow("start refused") << Prepared::conf << true << false << true << TunnelStatus::error;
    QTest::newRow("prepare threw") << Prepared::throws << false << false << false << TunnelStatus::disconnected;
}

void TunnelConnectTest::prepareThenConnect()
{
    QFETCH(Prepared, prepared);
    QFETCH(bool, startRefused);
    QFETCH(bool, ok);
    QFETCH(bool, started);
    QFETCH(TunnelStatus, status);
    AccessRig rig;
    if (startRefused)
        rig.ctl.startResults = {QStringLiteral("denied"), QStringLiteral("denied"), QStringLiteral("denied")};
    int asked = 0;
    // asked is captured by reference to count the calls, prepared by value to choose the answer.
    PrepareConnect prepare = [&asked, prepared]() -> QCoro::Task<std::optional<QString>> {
        ++asked;
        if (prepared == Prepared::throws)
            throw std::runtime_error("准备失败");
        std::optional<QString> text;
        if (prepared == Prepared::empty)
            text = QString();
        else if (prepared == Prepared::conf)
            text = clientConf();
        co_return text;
    };
    auto r = rig.drive(prepareAndConnect(rig.tunnel, prepare, QStringLiteral("财务室电脑")));
    QVERIFY(r->finished);
    // A value is required in every row, also when prepare throws: the exception must come back
    // inside the Outcome and not escape from the task.
    QVERIFY(r->value);
    const Outcome<void> &outcome = *r->value;
    // A failure of prepare or of the start must not lead to prepare being asked again.
    QCOMPARE(asked, 1);
    QCOMPARE(outcome.ok(), ok);
    QCOMPARE(!rig.ctl.starts.isEmpty(), started);
    QCOMPARE(rig.tunnel.status(), status);
    if (started)
        QCOMPARE(rig.tunnel.connectionName(), QStringLiteral("财务室电脑"));
    if (startRefused) {
        // The card shows the tunnel's own error.
        QVERIFY(rig.tunnel.lastError());
        QCOMPARE(outcome.errorText(), *rig.tunnel.lastError());
    }
    // The text of the exception reaches the card unchanged.
    if (prepared == Prepared::throws)
        QCOMPARE(outcome.errorText(), QStringLiteral("准备失败"));
}

QTEST_GUILESS_MAIN(TunnelConnectTest)
#include "tst_tunnel_connect.moc"
