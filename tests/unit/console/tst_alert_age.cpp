/*
 * Compares the age text with a fixed "now" of 10:00 UTC, so the result does not depend on the
 * clock.
 */
#include "app/console/alert_age.h"

#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// The age an alert card shows.
class AlertAgeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void age_data()
    {
        QTest::addColumn<QString>("openedAt");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absent") << QString() << u"zh_CN"_s << QString();
        QTest::newRow("not a time") << u"yesterday"_s << u"zh_CN"_s << QString();
        QTest::newRow("minutes") << u"2026-12-30T09:40:00Z"_s << u"zh_CN"_s << u"20 分钟前"_s;
        // The gap is 29.75 seconds and shows as 29, so the age is cut off, not rounded.
        QTest::newRow("with milliseconds") << u"2026-12-30T09:59:30.250Z"_s << u"en_US"_s << u"29s ago"_s;
        // 15:00 at +08:00 is 07:00 UTC, three hours before now.
        QTest::newRow("offset") << u"2026-12-30T15:00:00+08:00"_s << u"en_US"_s << u"3h ago"_s;
        // A time five minutes ahead reads as just now, not as a negative age.
        QTest::newRow("in the future") << u"2026-12-30T10:05:00Z"_s << u"ko_KR"_s << u"방금"_s;
    }
    void age()
    {
        QFETCH(QString, openedAt);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        Alert alert;
        alert.openedAt = openedAt;
        const QDateTime now = QDateTime::fromString(u"2026-12-30T10:00:00Z"_s, Qt::ISODate);
        const VelmoraLocalizations texts(VelmoraLocalizations::resolveLocale(locale));
        QCOMPARE(alertAge(alert, now, texts), expected);
    }
};

QTEST_GUILESS_MAIN(AlertAgeTest)
#include "tst_alert_age.moc"
