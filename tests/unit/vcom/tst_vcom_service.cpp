// The mapping service with pairs in memory and workers the test drives: what is stored, which
// bridges run, and what a failure leaves.
#include "app/tunnel/tunnel_service.h"
#include "app/vcom/byte_count.h"
#include "app/vcom/vcom_service.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_port_pairs.h"
#include "tests/support/fake_tunnel_controller.h"
#include "tests/support/fake_tunnel_probe.h"
#include "tests/support/fake_vcom_worker.h"
#include "tests/support/memory_stores.h"
#include "tests/support/task_capture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

// Runs VcomService against in-memory preferences, fake port pairs and a fake worker launcher, so a
// test decides what is stored, what the pair tool returns and when a worker reports. Most tests
// put JSON under storageKey(context) before load, then check the mappings, the tool runs and the
// launched workers. Reports posted through the launcher are followed by processEvents before the
// service's status is checked. The fixture's stores and service are shared by the helpers and set
// up afresh by init, while byte counts and device JSON are checked without the service.
SerialDevice device(const QString &id, const QJsonObject &serial = {{"enabled", true},
                                                                    {"attachable", true},
                                                                    {"port", 4001},
                                                                    {"baud", 9600},
                                                                    {"data_bits", 8},
                                                                    {"parity", "n"},
                                                                    {"stop_bits", 1}})
{
    QJsonObject json{{"id", id}, {"display_name", "Pump " + id}, {"sn", "SN" + id}, {"overlay_ip", "10.77.0.10"}};
    if (!serial.isEmpty())
        json.insert("serial", serial);
    return SerialDevice::fromJson(json);
}

// Puts the whole list into one comparable text, fields split by commas and mappings by semicolons.
// An empty list gives an empty text, and a mapping with just a COM name reads ",,,COM7,-1,:0,",
// which shows the defaults: pair -1 and port 0.
QString mappingsText(const QList<VcomMapping> &mappings)
{
    QStringList out;
    for (const auto &m : mappings)
        out << QStringLiteral("%1,%2,%3,%4,%5,%6:%7,%8")
                   .arg(m.deviceId, m.deviceName, m.sn, m.com)
                   .arg(m.pairN)
                   .arg(m.host)
                   .arg(m.port)
                   .arg(m.frame);
    return out.join(QLatin1Char(';'));
}

} // namespace

class VcomServiceTest : public QObject {
    Q_OBJECT

    FakeClock clock;
    MemoryPreferencesStore prefs;
    std::unique_ptr<FakePortPairs> pairs;
    FakeWorkerLauncher launcher;
    std::unique_ptr<VcomService> service;

    // Expects the task to have finished by the time capture returns, as the fakes leave nothing to
    // wait for. An error from the task is thrown again here, so a test that does not expect one
    // fails instead of going on unnoticed.
    void done(QCoro::Task<> task)
    {
        auto c = capture(std::move(task));
        QVERIFY(c->finished);
        if (c->error)
            std::rethrow_exception(c->error);
    }

private Q_SLOTS:
    // Runs before each test and each data row. The clock is not set back, so a test that checks
    // times compares them with a start it read itself.
    void init()
    {
        prefs.values.clear();
        launcher.workers.clear();
        pairs = std::make_unique<FakePortPairs>(clock);
        service = std::make_unique<VcomService>(prefs, *pairs, launcher, clock);
    }
    void cleanup()
    {
        // The service was given a reference to the pairs, so it goes first. After
        // bridgesFollowTheTunnel it is already null, and this reset does nothing.
        service.reset();
        pairs.reset();
    }

    void readsStoredMappings_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("keptAside");
        // An empty text counts as no mappings, not as damage, so nothing is kept aside, unlike the
        // broken JSON further down.
        QTest::newRow("empty text") << QVariant(QString()) << "" << false;
        // The list entry 1 is not an object and is skipped without counting as unreadable; the
        // mapping after it still loads.
        QTest::newRow("number and object")
            << QVariant(
                   R"([1, {"device_id":"d1","device_name":"Pump","sn":"S1","com":"COM5","pair_n":2,"host":"10.77.0.10","port":4001,"frame":"9600 8N1"}])")
            << "d1,Pump,S1,COM5,2,10.77.0.10:4001,9600 8N1" << false;
        // device_id 7 becomes the text "7" and pair_n 3.9 becomes 3. The port "4001" is a text,
        // not a number, and gives 0, while pair_n "x" falls back to -1.
        QTest::newRow("numbers truncated, wrong types defaulted, texts of numbers")
            << QVariant(R"([{"device_id":7,"com":"COM6","pair_n":3.9,"port":"4001"},{"com":"COM7","pair_n":"x"}])")
            << "7,,,COM6,3,:0,;,,,COM7,-1,:0," << false;
        QTest::newRow("not JSON") << QVariant("[{\"com\":") << "" << true;
        // Valid JSON of the wrong shape is handled like broken JSON: no mappings, and the original
        // text is kept.
        QTest::newRow("an object, not a list") << QVariant(R"({"com":"COM5"})") << "" << true;
        // Names become file names: only COM{k} is taken, the rest stays stored aside.
        QTest::newRow("bad COM names")
            << QVariant(
                   R"([{"com":"../../PWN","pair_n":1},{"com":"COM05","pair_n":2},{"com":"com5"},{"com":"COM9","pair_n":3}])")
            << ",,,COM9,3,:0," << true;
    }
    void readsStoredMappings()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, expected);
        QFETCH(bool, keptAside);
        prefs.values.insert(VcomService::storageKey("ctx"), stored);
        done(service->load("ctx"));
        QCOMPARE(mappingsText(service->mappings()), expected);
        // Each mapping that was read gets a worker, even one with no host or with pair -1.
        QCOMPARE(launcher.workers.size(), int(service->mappings().size()));
        // What is kept aside is the full stored value, not just the refused entries: with the bad
        // COM names, COM9 loads and the whole list is still kept. In the other rows the value is
        // an invalid QVariant, as the key does not exist.
        QCOMPARE(prefs.values.value(VcomService::storageKey("ctx") + "_unreadable"), keptAside ? stored : QVariant());
    }

    void loadSwitchesContexts()
    {
        prefs.values.insert(VcomService::storageKey("a"), R"([{"com":"COM5","pair_n":0,"host":"h","port":1}])");
        prefs.values.insert(VcomService::storageKey("b"), R"([{"com":"COM8","pair_n":4,"host":"h","port":2}])");
        done(service->load("a"));
        // Loading the context that is already loaded must not start a second worker for COM5.
        done(service->load("a"));
        QCOMPARE(launcher.workers.size(), 1);
        // The worker opens the bridge side of the pair, found by pair number 0, not the COM name
        // that serial software uses.
        QCOMPARE(launcher.at(0)->args.portPath, pairs->bridgePortPath(0).toStdString());
        launcher.postChannel(0);
        QCoreApplication::processEvents();

        done(service->load("b"));
        // Changing context stops the old context's worker through the commands object it was
        // launched with.
        QVERIFY(launcher.at(0)->args.commands->stopped());
        // The launcher keeps stopped workers in its list, so this size counts launches since init:
        // one for "a" and one for "b".
        QCOMPARE(launcher.workers.size(), 2);
        QCOMPARE(mappingsText(service->mappings()), QStringLiteral(",,,COM8,4,h:2,"));
        QVERIFY(!service->statusOf("COM5"));
        // The state is "connecting" from the start, before the new worker has reported anything.
        QCOMPARE(service->statusOf("COM8")->state, QStringLiteral("connecting"));
    }

    // A stored mapping whose pair is gone (its keeper ended, the machine restarted) gets it made
    // again when the mappings are loaded and when it is restarted; one whose pair is there is left
    // alone.
    void missingPairsAreMadeAgain()
    {
        prefs.values.insert(
            VcomService::storageKey("ctx"),
            R"([{"com":"COM5","pair_n":0,"host":"h","port":1},{"com":"COM6","pair_n":1,"host":"h","port":2}])");
        // Pair 1 exists and pair 0 does not, so load has to run the tool once, for COM5.
        pairs->pairs = {{1, "COM6"}};
        done(service->load("ctx"));
        // The pair is made with its stored number and name, so the mapping still fits and needs no
        // change.
        QCOMPARE(pairs->runs, QStringList{"install 0 PortName=COM5 -"});
        QCOMPARE(launcher.workers.size(), 2);

        // Takes pair 0 away after the load, so restart has to find it missing by itself and run
        // the same install again.
        pairs->pairs.removeIf([](const Com0comPair &p) { return p.n == 0; });
        done(service->restart("COM5"));
        QCOMPARE(pairs->runs, (QStringList{"install 0 PortName=COM5 -", "install 0 PortName=COM5 -"}));
        QCOMPARE(launcher.workers.size(), 3);
        // Pair 1 is still there, so this restart launches a fourth worker while the number of tool
        // runs stays at 2.
        done(service->restart("COM6"));
        QCOMPARE(pairs->runs.size(), 2);
        QCOMPARE(launcher.workers.size(), 4);

        // A one-shot command that hosts no bridge makes no pair either.
        VcomService reader(prefs, *pairs, launcher, clock);
        // Has to be set before load, since load is what makes missing pairs. With the list of
        // pairs cleared, both mappings would otherwise need an install.
        reader.setStartsBridges(false);
        pairs->pairs.clear();
        done(reader.load("ctx"));
        QCOMPARE(pairs->runs.size(), 2);
    }

    // Bridges may dial only while the tunnel is connected, through its interface.
    void bridgesFollowTheTunnel()
    {
        FakeTunnelControllerSlot slot;
        FakeTunnelProbe probe;
        SystemClock tunnelClock;
        TunnelService tunnel(slot.factory(), probe, tunnelClock, nullptr);
        service->setTunnel(&tunnel, "VelmoraTunnel");
        prefs.values.insert(VcomService::storageKey("ctx"), R"([{"com":"COM5","pair_n":0,"host":"h","port":1}])");
        done(service->load("ctx"));
        QCOMPARE(launcher.workers.size(), 1);
        // The gate handed over at launch is held here across the tunnel's changes, so the checks
        // below show a running worker seeing them without being launched again.
        const auto gate = launcher.at(0)->args.gate;
        QVERIFY(gate);
        // An empty interface name means that the gate is closed and nothing may be dialled.
        QCOMPARE(gate->openInterface(), std::string());

        // Setting the fake's stage is not enough: the tunnel service takes it over in
        // syncFromNative, and the gate opens with that.
        slot.controller->stageText = QStringLiteral("connected");
        done(tunnel.syncFromNative());
        QCOMPARE(tunnel.status(), TunnelStatus::connected);
        QCOMPARE(gate->openInterface(), std::string("VelmoraTunnel"));

        done(tunnel.disconnect());
        QCOMPARE(gate->openInterface(), std::string());
        // The tunnel is a local that ends with this function, before cleanup runs. The service is
        // detached from it and destroyed here so that it does not outlive a tunnel it points to.
        service->setTunnel(nullptr, "VelmoraTunnel");
        service.reset();
    }

    void addMappingRefusals_data()
    {
        QTest::addColumn<QJsonObject>("serial");
        QTest::addColumn<QString>("error");
        QTest::newRow("no serial link") << QJsonObject{} << "该设备的串口服务未开启";
        // The enabled check comes before the attachable one: attachable is true here, and the
        // error is still that the service is off.
        QTest::newRow("not enabled") << QJsonObject{{"enabled", false}, {"attachable", true}}
                                     << "该设备的串口服务未开启";
        // A reason sent by the device is shown as it is; the next row has none and gets the
        // general text.
        QTest::newRow("not attachable, reason given")
            << QJsonObject{{"enabled", true}, {"attachable", false}, {"reason", "MQTT 模式不支持"}}
            << "MQTT 模式不支持";
        QTest::newRow("not attachable") << QJsonObject{{"enabled", true}, {"attachable", false}}
                                        << "该设备不支持虚拟串口";
    }
    void addMappingRefusals()
    {
        QFETCH(QJsonObject, serial);
        QFETCH(QString, error);
        done(service->load("ctx"));
        SerialDevice d = device("d1", serial);
        // An empty object stands for a device without a serial link, so the optional is cleared
        // here explicitly.
        if (serial.isEmpty())
            d.serial.reset();
        QCOMPARE(errorText(capture(service->addMapping(d))->error), error);
        // A refusal comes before any side effect: the pair tool has not run and no mapping was
        // added.
        QVERIFY(pairs->runs.isEmpty());
        QVERIFY(service->mappings().isEmpty());
    }

    void addStoresStartsAndRefusesTwice()
    {
        // COM3 is busy elsewhere and COM4 belongs to pair 0, so the new mapping must take COM5 and
        // pair number 1.
        pairs->otherBusy = {"COM3"};
        pairs->pairs = {{0, "COM4"}};
        done(service->load("ctx"));
        auto added = capture(service->addMapping(device("d1")));
        QVERIFY(added->finished);
        QCOMPARE(*added->value, QStringLiteral("COM5"));
        QCOMPARE(pairs->runs, QStringList{"install 1 PortName=COM5 -"});
        // Reads the stored text back to prove that the mapping was saved, not just held in memory.
        // Its frame "9600 8N1" is built from baud 9600, 8 data bits, parity "n" and 1 stop bit.
        const QString stored = prefs.values.value(VcomService::storageKey("ctx")).toString();
        QCOMPARE(VcomMapping::fromJson(QJsonDocument::fromJson(stored.toUtf8()).array().at(0).toObject()),
                 (VcomMapping{"d1", "Pump d1", "SNd1", "COM5", 1, "10.77.0.10", 4001, "9600 8N1"}));
        QCOMPARE(launcher.workers.size(), 1);
        QCOMPARE(launcher.at(0)->args.host, std::string("10.77.0.10"));
        QVERIFY(service->driverInstalled());
        // The same device id is refused a second time, although a free COM name could still be
        // found.
        QCOMPARE(errorText(capture(service->addMapping(device("d1")))->error),
                 QStringLiteral("该设备已添加过虚拟串口"));
    }

    void failedInstallStoresNothing()
    {
        done(service->load("ctx"));
        // This exit code has its own message asking for administrator rights, unlike code 5 in
        // removeAndLateStatuses, which is shown as a number.
        pairs->toolExit = 1223;
        QCOMPARE(errorText(capture(service->addMapping(device("d1")))->error),
                 QStringLiteral("需要管理员权限：请在弹出的确认框里点「是」"));
        QVERIFY(service->mappings().isEmpty());
        // The key itself must be absent: a failed install does not even write an empty list.
        QVERIFY(!prefs.values.contains(VcomService::storageKey("ctx")));
        QVERIFY(launcher.workers.isEmpty());
    }

    void removeAndLateStatuses()
    {
        prefs.values.insert(
            VcomService::storageKey("ctx"),
            R"([{"com":"COM5","pair_n":-1,"host":"h","port":1},{"com":"COM6","pair_n":2,"host":"h","port":1}])");
        // Pair 2 is present and pair -1 stands for no pair, so load runs no tool and the list of
        // runs is still empty for the check after the removal.
        pairs->pairs = {{2, "COM6"}};
        done(service->load("ctx"));
        QCOMPARE(launcher.workers.size(), 2);

        done(service->removeMapping("COM5"));
        QVERIFY(pairs->runs.isEmpty()); // pair -1: no tool run
        // A report from the removed mapping's worker can still arrive late. It must not bring a
        // status for COM5 back.
        launcher.postReport({"running", "转发中", 9, 9}, 0);
        QCoreApplication::processEvents();
        QVERIFY(!service->statusOf("COM5"));

        // When the tool fails to remove the pair, the caller gets the error, but the mapping is
        // gone from memory and the store holds "[]".
        pairs->toolExit = 5;
        QCOMPARE(errorText(capture(service->removeMapping("COM6"))->error),
                 QStringLiteral("虚拟串口驱动操作失败：退出码 5"));
        QVERIFY(service->mappings().isEmpty());
        QCOMPARE(prefs.values.value(VcomService::storageKey("ctx")).toString(), QStringLiteral("[]"));
    }

    void statusesAndHowLongUpOrDown()
    {
        prefs.values.insert(VcomService::storageKey("ctx"), R"([{"com":"COM5","pair_n":0,"host":"h","port":1}])");
        done(service->load("ctx"));
        const QDateTime started = service->statusSince("COM5");
        clock.advance(std::chrono::seconds(5));
        launcher.postReport({"running", "转发中", 0, 0});
        QCoreApplication::processEvents();
        // The change from connecting to running sets the time anew, to 5 seconds after the start.
        QCOMPARE(service->statusSince("COM5"), started.addSecs(5));
        clock.advance(std::chrono::seconds(5));
        launcher.postReport({"running", "", 10, 20});
        QCoreApplication::processEvents();
        // The second report comes 10 seconds after the start with the same state. Its detail and
        // counts replace the old ones, but the time stays at 5 seconds, since it follows the state
        // alone.
        QCOMPARE(*service->statusOf("COM5"), (VcomBridgeStatus{"running", "", 10, 20}));
        QCOMPARE(service->statusSince("COM5"), started.addSecs(5)); // still up since then

        done(service->restart("COM5"));
        QCOMPARE(launcher.workers.size(), 2);
        QCOMPARE(service->statusOf("COM5")->state, QStringLiteral("connecting"));
    }

    void traceIsOffUntilAskedAndOutlivesRestarts()
    {
        prefs.values.insert(VcomService::storageKey("ctx"), R"([{"com":"COM5","pair_n":0,"host":"h","port":1}])");
        done(service->load("ctx"));
        const std::shared_ptr<trace::ByteTrace> ring = service->traceOf("COM5");
        QVERIFY(ring);
        // The worker and the service share one ring, so switching it on reaches a worker that
        // already runs.
        QCOMPARE(launcher.at(0)->args.trace, ring);
        QVERIFY(!ring->enabled());
        QVERIFY(!service->acquireTrace("COM9"));

        // Two viewers: on until the last one gives it back.
        QCOMPARE(service->acquireTrace("COM5"), ring);
        // Each acquire is counted. Two are taken here, so the first release leaves the ring on and
        // the second, after the restart, turns it off.
        QCOMPARE(service->acquireTrace("COM5"), ring);
        QVERIFY(ring->enabled());
        service->releaseTrace("COM5");
        QVERIFY(ring->enabled());
        // One chunk is stored before the restart, so the size of 1 afterwards shows that the ring
        // was neither replaced nor emptied.
        ring->append(trace::Direction::ToGateway, 1, "\x01", 1);

        // The restarted bridge's worker writes into the same ring.
        done(service->restart("COM5"));
        QCOMPARE(launcher.workers.size(), 2);
        QCOMPARE(launcher.at(1)->args.trace, ring);
        QCOMPARE(ring->size(), std::size_t(1));
        service->releaseTrace("COM5");
        QVERIFY(!ring->enabled());
        service->releaseTrace("COM5"); // one too many: nothing
        QVERIFY(!ring->enabled());

        done(service->removeMapping("COM5"));
        // The service lets go of the ring together with the mapping, while the test's own pointer
        // still keeps it alive.
        QVERIFY(!service->traceOf("COM5"));
    }

    void byteCount_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero") << qint64(0) << "0 B";
        QTest::newRow("1023") << qint64(1023) << "1023 B";
        QTest::newRow("1024") << qint64(1024) << "1.0 KB";
        QTest::newRow("1536") << qint64(1536) << "1.5 KB";
        // The unit is chosen from the exact byte count before rounding: 1048575 / 1024 is just
        // under 1024 and rounds to "1024.0 KB", and one byte more gives "1.0 MB".
        QTest::newRow("1048575") << qint64(1048575) << "1024.0 KB";
        QTest::newRow("1048576") << qint64(1048576) << "1.0 MB";
        // There is no unit above MB here, so 5 * 1024 gives 5120.0 MB. The first factor is a
        // qint64 because the product does not fit in 32 bits.
        QTest::newRow("5 GiB") << qint64(5) * 1024 * 1024 * 1024 << "5120.0 MB";
    }
    void byteCount()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, shown);
        QCOMPARE(vcomByteCount(bytes), shown);
    }

    void serialDeviceReading_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("expected");
        // The expected text is id, name, online state, mode, address and frame. The numeric id 12
        // becomes text, the missing display name is replaced by the sn "S", and parity "e" is
        // shown as "E".
        QTest::newRow("transparent server") << QJsonObject{{"id", 12},
                                                           {"sn", "S"},
                                                           {"overlay_ip", "10.77.0.10"},
                                                           {"online", true},
                                                           {"serial", QJsonObject{{"enabled", true},
                                                                                  {"attachable", true},
                                                                                  {"mode", "transparent"},
                                                                                  {"proto", "tcp_server"},
                                                                                  {"port", 4001},
                                                                                  {"baud", 9600},
                                                                                  {"data_bits", 8},
                                                                                  {"parity", "e"},
                                                                                  {"stop_bits", 1}}}}
                                            << "12|S|online|数据透传 TCP Server|10.77.0.10:4001|9600 8E1";
        // A TCP client dials out itself, so its address stays empty although an IP and a port are
        // given. Without line settings the frame is "0 00": baud 0, data bits 0, no parity letter,
        // stop bits 0.
        QTest::newRow("tcp client: no address")
            << QJsonObject{{"id", "a"},
                           {"display_name", "N"},
                           {"overlay_ip", "10.77.0.10"},
                           {"serial",
                            QJsonObject{
                                {"enabled", true}, {"mode", "transparent"}, {"proto", "tcp_client"}, {"port", 9000}}}}
            << "a|N|offline|数据透传 TCP Client||0 00";
        QTest::newRow("mqtt: no address") << QJsonObject{{"id", "m"},
                                                         {"overlay_ip", "10.0.0.1"},
                                                         {"serial", QJsonObject{{"mode", "mqtt"}, {"port", 1883}}}}
                                          << "m||offline|MQTT||0 00";
        // A serial value that is not an object reads as no serial link at all, which the test
        // writes as "-" with an empty frame.
        QTest::newRow("serial not an object") << QJsonObject{{"id", "z"}, {"serial", "yes"}} << "z||offline|-||";
        // The port "502" is a text and is not converted, so it counts as missing and no address is
        // built from the IP alone.
        QTest::newRow("no port") << QJsonObject{{"id", "p"},
                                                {"overlay_ip", "10.0.0.1"},
                                                {"serial", QJsonObject{{"mode", "modbus_tcp"}, {"port", "502"}}}}
                                 << "p||offline|ModbusRTU 转 ModbusTCP||0 00";
    }
    void serialDeviceReading()
    {
        QFETCH(QJsonObject, json);
        QFETCH(QString, expected);
        const SerialDevice d = SerialDevice::fromJson(json);
        const QString got = QStringList{d.id,
                                        d.name,
                                        d.online ? "online" : "offline",
                                        d.serial ? d.serial->modeLabel() : "-",
                                        d.endpoint(),
                                        d.serial ? d.serial->frameLabel() : QString()}
                                .join(QLatin1Char('|'));
        QCOMPARE(got, expected);
    }

    void toolAndDriverState()
    {
        pairs->toolPresent = false;
        pairs->installed = false;
        done(service->refreshDriverState());
        // value_or turns a missing message into an empty text, so the comparison fails cleanly
        // instead of reading an empty optional.
        QCOMPARE(service->toolMissingMessage().value_or(QString()),
                 QStringLiteral("未找到虚拟串口驱动工具，请安装客户端完整版"));
        QVERIFY(!service->driverInstalled());
    }
};

QTEST_GUILESS_MAIN(VcomServiceTest)
#include "tst_vcom_service.moc"
