/*
 * Drives the console's list models through refreshes and checks that rows keep their identity, so
 * that a selection survives new data. Devices go through DeviceListModel and, for search and
 * filter, a DeviceFilterModel on top of it; users, alerts and access clients are tested on their
 * own models. Selections and persistent indexes are taken before a refresh and read after it,
 * which works only if the model reports inserts, removals and moves instead of a reset.
 * QAbstractItemModelTester watches most of the models for signals that do not fit their contents.
 */
#include "app/console/console_list_models.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// A device is online with an empty state unless the caller says otherwise, so the tests spell out
// only what differs.
Device device(const QString &id, const QString &sn, bool online = true, const QString &state = {})
{
    Device d;
    d.id = id;
    d.sn = sn;
    d.online = online;
    d.state = state;
    return d;
}

// The sample organization: online, offline, awaiting first online, an access client among them.
QList<Device> sample()
{
    Device a = device(u"1"_s, u"VL-GW-1001"_s);
    a.siteName = u"上海总部"_s;
    a.overlayIp = u"10.77.0.10"_s;
    Device b = device(u"2"_s, u"VL-GW-1002"_s, false, u"offline"_s);
    b.siteName = u"Factory"_s;
    b.overlayIp = u"10.8.3.4"_s;
    Device c = device(u"3"_s, u"VL-GW-1003"_s, false, u"awaiting_first_online"_s);
    c.orgName = u"沃岚演示科技"_s;
    // The client sits between gateways, so the model has to close the gap: the fifth device ends
    // up in row 3.
    Device client = device(u"4"_s, u"SC-0001"_s, true);
    client.kind = u"client"_s;
    // Offline without any state text, and with a serial in lower case for the search that ignores
    // case.
    Device d = device(u"5"_s, u"vl-gw-2001"_s, false);
    return {a, b, c, client, d};
}

// Reads the display text through the model interface, so it serves the source model and the filter
// view alike.
QStringList shownSns(const QAbstractItemModel &m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.index(r, 0).data().toString();
    return out;
}

} // namespace

class ConsoleModelsTest : public QObject {
    Q_OBJECT

private slots:
    void shownDevices_data();
    void shownDevices();
    void countsAndClientsLeftOut();
    void refreshKeepsRows_data();
    void refreshKeepsRows();
    void otherListsKeepRows();
};

void ConsoleModelsTest::shownDevices_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("shown");

    const QStringList gateways{u"VL-GW-1001"_s, u"VL-GW-1002"_s, u"VL-GW-1003"_s, u"vl-gw-2001"_s};
    QTest::newRow("all") << QString() << QString() << gateways;
    QTest::newRow("unknown filter counts as all") << u"stock"_s << QString() << gateways;
    QTest::newRow("online") << u"online"_s << QString() << QStringList{u"VL-GW-1001"_s};
    // One of the two has the state "offline" and the other has no state at all; both count as
    // offline.
    QTest::newRow("offline leaves out awaiting first online")
        << u"offline"_s << QString() << QStringList{u"VL-GW-1002"_s, u"vl-gw-2001"_s};
    QTest::newRow("overlay address") << QString() << u"10.8"_s << QStringList{u"VL-GW-1002"_s};
    QTest::newRow("case ignored both ways") << QString() << u"Vl-Gw-20"_s << QStringList{u"vl-gw-2001"_s};
    QTest::newRow("site name") << QString() << u"FACTORY"_s << QStringList{u"VL-GW-1002"_s};
    QTest::newRow("organization") << QString() << u"沃岚"_s << QStringList{u"VL-GW-1003"_s};
    // "gw-100" alone would find three gateways; the filter then drops the online one and the one
    // awaiting its first connection.
    QTest::newRow("query and filter together") << u"offline"_s << u"gw-100"_s << QStringList{u"VL-GW-1002"_s};
    // The first gateway's serial ends in 1001 and its site name starts with 上海, so a search over
    // fields joined by that separator character would wrongly find it.
    QTest::newRow("query does not span two fields") << QString() << u"1001\x1f上海"_s << QStringList{};
    QTest::newRow("access client not found") << QString() << u"SC-"_s << QStringList{};
}

void ConsoleModelsTest::shownDevices()
{
    QFETCH(QString, filter);
    QFETCH(QString, query);
    QFETCH(QStringList, shown);

    DeviceListModel devices;
    DeviceFilterModel view;
    view.setSourceModel(&devices);
    // Attached before the first fill, so that the signals of the fill and of the later filter
    // changes are checked too.
    QAbstractItemModelTester tester(&view, QAbstractItemModelTester::FailureReportingMode::QtTest);
    devices.setDevices(sample());
    view.setFilter(filter);
    view.setQuery(query);
    QCOMPARE(shownSns(view), shown);

    // Clearing both shows every gateway again; a selected row that stayed shown stays selected.
    QItemSelectionModel selection(&view);
    // With no row shown there is nothing to select, and shown.first() below must not be called on
    // an empty list.
    if (!shown.isEmpty())
        selection.setCurrentIndex(view.index(0, 0), QItemSelectionModel::ClearAndSelect);
    // Rows come back around the selected one. The view has to report them as inserts, since a
    // reset would clear the selection.
    view.setFilter(QString());
    view.setQuery(QString());
    QCOMPARE(view.rowCount(), 4);
    if (!shown.isEmpty()) {
        QCOMPARE(selection.currentIndex().data().toString(), shown.first());
        QCOMPARE(selection.selectedIndexes().size(), 1);
        QCOMPARE(selection.selectedIndexes().first().data().toString(), shown.first());
    }
}

void ConsoleModelsTest::countsAndClientsLeftOut()
{
    DeviceListModel devices;
    devices.setDevices(sample());
    QCOMPARE(devices.rowCount(), 4);
    QCOMPARE(devices.onlineCount(), 1);
    QCOMPARE(devices.index(0).data(Qt::AccessibleTextRole).toString(), u"VL-GW-1001, 在线"_s);
    QCOMPARE(devices.index(2).data(Qt::AccessibleTextRole).toString(), u"VL-GW-1003, 等待首次上线"_s);

    // An empty refresh has to bring the online count down as well, not only the rows.
    devices.setDevices({});
    QCOMPARE(devices.rowCount(), 0);
    QCOMPARE(devices.onlineCount(), 0);
}

// Refreshed lists (ids) and what the current row and the selection must point at afterwards.
void ConsoleModelsTest::refreshKeepsRows_data()
{
    // Both lists of a row must contain "2" and "3", because the test selects those two and looks
    // for them after the refresh.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("unchanged") << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}
                               << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s};
    // New rows go in at the front, in the middle and at the end.
    QTest::newRow("rows added around") << QStringList{u"2"_s, u"3"_s}
                                       << QStringList{u"1"_s, u"2"_s, u"9"_s, u"3"_s, u"7"_s, u"8"_s};
    // The removed rows lie in three separate places: before "2", between "2" and "3", and after
    // "3".
    QTest::newRow("rows removed") << QStringList{u"1"_s, u"2"_s, u"5"_s, u"3"_s, u"6"_s, u"7"_s}
                                  << QStringList{u"2"_s, u"3"_s};
    // "4" goes, "5" comes, and the three that stay change places: 1, 2, 3 becomes 3, 2, 1.
    QTest::newRow("reordered, added and removed")
        << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s} << QStringList{u"3"_s, u"5"_s, u"2"_s, u"1"_s};
}

void ConsoleModelsTest::refreshKeepsRows()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);

    // Builds devices from ids; the one whose id equals "changed" is offline, which makes it differ
    // from the same id in an earlier list.
    auto listOf = [](const QStringList &ids, const QString &changed = {}) {
        QList<Device> out;
        for (const QString &id : ids) {
            Device d = device(id, u"SN-"_s + id);
            if (id == changed)
                d.online = false;
            out << d;
        }
        return out;
    };

    DeviceListModel devices;
    DeviceFilterModel view;
    view.setSourceModel(&devices);
    QAbstractItemModelTester tester(&view, QAbstractItemModelTester::FailureReportingMode::QtTest);
    devices.setDevices(listOf(before));

    // Select and make current the row of id "2"; "3" is selected too.
    QItemSelectionModel selection(&view);
    const int row2 = int(before.indexOf(u"2"_s));
    const int row3 = int(before.indexOf(u"3"_s));
    selection.setCurrentIndex(view.index(row2, 0), QItemSelectionModel::ClearAndSelect);
    // Adds to the selection without moving the current row, so the two can be checked apart.
    selection.select(view.index(row3, 0), QItemSelectionModel::Select);

    // The spies start after the first fill, so its own signals are not counted.
    QSignalSpy resets(&devices, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&devices, &QAbstractItemModel::dataChanged);
    QSignalSpy inserts(&devices, &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(&devices, &QAbstractItemModel::rowsRemoved);
    // "2" changes its state in the refresh.
    devices.setDevices(listOf(after, u"2"_s));

    QCOMPARE(resets.count(), 0);
    // Only "2" differs in content, so rows that merely move or stay must not be reported as
    // changed.
    QCOMPARE(changes.count(), 1);
    // Inserts are expected exactly when the new list holds an id the old one lacked; removals
    // below are the same check the other way round.
    QCOMPARE(inserts.isEmpty(),
             !std::any_of(after.begin(), after.end(), [&](auto &id) { return !before.contains(id); }));
    QCOMPARE(removals.isEmpty(),
             !std::any_of(before.begin(), before.end(), [&](auto &id) { return !after.contains(id); }));
    QStringList sns;
    for (const QString &id : after)
        sns << u"SN-"_s + id;
    QCOMPARE(shownSns(view), sns);
    QCOMPARE(selection.currentIndex().data().toString(), u"SN-2"_s);
    QStringList selected;
    for (const QModelIndex &i : selection.selectedIndexes())
        selected << i.data().toString();
    // The order of selected indexes need not follow the rows, so both sides are compared sorted.
    selected.sort();
    QCOMPARE(selected, (QStringList{u"SN-2"_s, u"SN-3"_s}));
    QCOMPARE(devices.at(int(after.indexOf(u"2"_s))).online, false);

    // Refreshing with the same list reports nothing at all.
    QSignalSpy anything(&devices, &QAbstractItemModel::dataChanged);
    QSignalSpy layouts(&devices, &QAbstractItemModel::layoutChanged);
    devices.setDevices(listOf(after, u"2"_s));
    QVERIFY(anything.isEmpty());
    QVERIFY(layouts.isEmpty());
}

void ConsoleModelsTest::otherListsKeepRows()
{
    // Users without ids are told apart by username; alerts by their contents, repeats included.
    ClientUserListModel users;
    QAbstractItemModelTester userTester(&users, QAbstractItemModelTester::FailureReportingMode::QtTest);
    ClientUser zhang;
    zhang.username = u"zhang"_s;
    ClientUser li;
    li.username = u"li"_s;
    li.displayName = u"李娜"_s;
    users.replace({zhang, li});
    // This index has to follow li through the refresh, where only the username can identify the
    // entry and the status has changed.
    QPersistentModelIndex liRow = users.index(1);
    ClientUser wang;
    wang.id = u"u9"_s;
    li.status = u"suspended"_s;
    users.replace({wang, li});
    QCOMPARE(users.rowCount(), 2);
    QCOMPARE(liRow.row(), 1);
    QCOMPARE(liRow.data(Qt::AccessibleTextRole).toString(), u"李娜, 已停用"_s);
    // This user has an id but neither username nor display name, so the list falls back to a
    // general word.
    QCOMPARE(users.index(0).data().toString(), u"员工"_s);

    AlertListModel alerts;
    QAbstractItemModelTester alertTester(&alerts, QAbstractItemModelTester::FailureReportingMode::QtTest);
    Alert down;
    down.kind = u"device_offline"_s;
    down.deviceSn = u"VL-GW-1003"_s;
    Alert same = down;
    Alert other = down;
    other.message = u"仓库网关离线"_s;
    alerts.replace({down, same});
    // Two alerts have equal contents, and this index points at the second. When another alert is
    // put in front, it must move from row 1 to row 2 and not jump to the first of the pair.
    QPersistentModelIndex second = alerts.index(1);
    alerts.replace({other, down, same});
    QCOMPARE(alerts.rowCount(), 3);
    QCOMPARE(second.row(), 2);
    QCOMPARE(alerts.index(0).data().toString(), u"仓库网关离线"_s);
    // Without a message the kind is said in words, never as the cloud's identifier.
    QCOMPARE(alerts.index(1).data().toString(), u"设备离线"_s);
    // Screen readers hear the severity and where the alert is; without message or known kind it is
    // "未说明的告警".
    QCOMPARE(alerts.index(1).data(Qt::AccessibleTextRole).toString(), u"提示, 设备离线, VL-GW-1003"_s);
    Alert bare;
    bare.severity = u"critical"_s;
    bare.orgName = u"沃岚演示科技"_s;
    alerts.replace({bare});
    QCOMPARE(alerts.index(0).data().toString(), u"未说明的告警"_s);
    // Without a device serial, the organization tells where the alert is.
    QCOMPARE(alerts.index(0).data(Qt::AccessibleTextRole).toString(), u"严重, 未说明的告警, 沃岚演示科技"_s);
    // A kind the model does not know reads like a missing one, so the raw identifier never reaches
    // the screen.
    bare.kind = u"some_new_kind"_s;
    alerts.replace({bare});
    QCOMPARE(alerts.index(0).data().toString(), u"未说明的告警"_s);

    AccessClientListModel clients;
    AccessClient pc;
    pc.id = u"c1"_s;
    pc.name = u"OFFICE-PC"_s;
    clients.replace({pc});
    QPersistentModelIndex pcRow = clients.index(0);
    clients.replace({});
    // The row was removed, so an index kept on it must become invalid instead of pointing at
    // another client.
    QVERIFY(!pcRow.isValid());
}

QTEST_GUILESS_MAIN(ConsoleModelsTest)
#include "tst_console_models.moc"
