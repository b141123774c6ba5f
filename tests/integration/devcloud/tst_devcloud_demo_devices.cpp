/*
 * Runs a local cloud process with 300 generated gateways and reads them back through the admin's
 * device list. The rows are folded into sets, so duplicates show up as a smaller size and missing
 * variety as an absent value. The same process object is then restarted on its data and the list
 * is read again, which proves that generating is repeatable without adding rows.
 */
#include "tests/integration/devcloud/devcloud_sign_in.h"

#include <QDateTime>
#include <QSet>
#include <QTest>

// --demo-devices: the generated gateways of a large demo organization.
class DevcloudDemoDevicesTest : public QObject {
    Q_OBJECT

private slots:
    void largeOrganization()
    {
        DevcloudProcess cloud({QStringLiteral("--demo-devices"), QStringLiteral("300")});
        QVERIFY2(cloud.start(), qPrintable(cloud.errorText()));

        // Signs in afresh on each call, so it works again after the restart. The serial prefix
        // leaves other devices out of the count.
        auto generated = [&] {
            Api admin = signedInAdmin(cloud, QStringLiteral("admin@velmora.demo"));
            QList<QJsonObject> out;
            for (const QJsonObject &d : sync(admin.devices())) {
                if (d.value(QStringLiteral("sn")).toString().startsWith(QLatin1String("VL-DEMO-")))
                    out << d;
            }
            return out;
        };
        const QList<QJsonObject> devices = generated();
        QCOMPARE(devices.size(), 300);

        QSet<QString> sns, sites, states, overlays;
        QSet<qint64> ages;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (const QJsonObject &d : devices) {
            sns << d.value(QStringLiteral("sn")).toString();
            const QString state = d.value(QStringLiteral("state")).toString();
            const bool online = d.value(QStringLiteral("online")).toBool();
            states << (online ? QStringLiteral("online") : state) << d.value(QStringLiteral("status")).toString();
            // Skipped before the sets below, so a gateway still waiting adds no site, overlay
            // address or age.
            if (state == QLatin1String("awaiting_first_online")) {
                QVERIFY(!d.value(QStringLiteral("prebind_site_name")).toString().isEmpty());
                continue;
            }
            sites << d.value(QStringLiteral("site_name")).toString();
            overlays << d.value(QStringLiteral("overlay_ip")).toString();
            const QDateTime seen =
                QDateTime::fromString(d.value(QStringLiteral("last_seen_at")).toString(), Qt::ISODate);
            QVERIFY(seen.isValid());
            // Whole days since last seen: 200000 s gives 2. Equal days collapse in the set.
            if (!online)
                ages << seen.secsTo(now) / 86400;
        }
        QCOMPARE(sns.size(), 300);
        QVERIFY(sns.contains(QStringLiteral("VL-DEMO-000001")) && sns.contains(QStringLiteral("VL-DEMO-000300")));
        QCOMPARE(sites,
                 (QSet<QString>{QStringLiteral("上海总部"), QStringLiteral("苏州工厂"), QStringLiteral("杭州仓库")}));
        for (const char *s : {"online", "offline", "awaiting_first_online", "active", "suspended"})
            QVERIFY2(states.contains(QString::fromLatin1(s)), s);
        // 270 distinct addresses mean that at most 30 of the 300 gateways took the early continue.
        QCOMPARE(overlays.size(), 270);
        QVERIFY(ages.size() > 10);

        // Started again on the same data: nothing is added twice.
        QVERIFY2(cloud.restart(), qPrintable(cloud.errorText()));
        QCOMPARE(generated().size(), 300);
    }
};

QTEST_MAIN(DevcloudDemoDevicesTest)
#include "tst_devcloud_demo_devices.moc"
