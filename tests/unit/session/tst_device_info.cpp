// The platform's device-information facility.
#include "app/base/device_info.h"

#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTest>

// Reads the device identity from two separately created facilities and checks that the machine id
// is repeatable, 32 lower-case hex digits, and different from the system's raw id.
class DeviceInfoTest : public QObject {
    Q_OBJECT
private slots:
    void platformIdentity();
};

void DeviceInfoTest::platformIdentity()
{
    QFile machineId(QStringLiteral("/etc/machine-id"));
    if (!machineId.open(QIODevice::ReadOnly))
        QSKIP("this machine has no /etc/machine-id");
    // The file ends in a newline; untrimmed, the raw id would differ from the client's id even if
    // the two were the same, and the inequality below would prove nothing.
    const QByteArray raw = machineId.readAll().trimmed();

    const auto info = createPlatformDeviceInfo();
    const DeviceIdentity first = info->read();
    const DeviceIdentity second = createPlatformDeviceInfo()->read();
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(first.machineId).hasMatch());
    QCOMPARE(second.machineId, first.machineId);
    // The raw id stays on the machine; what the client sends is derived from it.
    QVERIFY(first.machineId != QString::fromLatin1(raw).toLower());
    QCOMPARE(first.computerName, QSysInfo::machineHostName());
}

QTEST_GUILESS_MAIN(DeviceInfoTest)
#include "tst_device_info.moc"
