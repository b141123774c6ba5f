// The diagnostics screen's line-quality card: the chart of an hour of samples (round trips, a
// gap while the tunnel was down, the handshake age) with the last figures under it, fitting at
// 430 px in zh, en and ko, with PNGs of each.
#include "app/diagnostics/line_quality.h"
#include "app/screens/diagnostics/diagnostics_screen.h"
#include "app/screens/diagnostics/line_quality_section.h"
#include "app/screens/widgets/page_stack.h"
#include "tests/support/a11y_check.h"
#include "tests/support/fake_clock.h"
#include "tests/support/gui_session.h"
#include "tests/support/layout_fit.h"

#include <QLabel>

// Feeds a LineQuality an hour of made-up samples on a fake clock, shows it in a
// LineQualitySection, and checks the figures, the layout and the accessibility in three locales.
// The clock drives the sampling: each advance by the interval makes LineQuality call the sources,
// which read `up` and `tick` by reference, so both have to be set before the clock moves. One
// devcloud process serves all the rows, while each row signs in with its own session and builds
// its own clock and widgets.
class LineQualitySectionTest : public QObject {
    Q_OBJECT

    DevcloudProcess m_cloud{{QStringLiteral("--prep-seconds"), QStringLiteral("0")}};

private Q_SLOTS:
    // Qt Test runs no test function when initTestCase() fails, so a cloud that did not start is
    // reported once with its own error text.
    void initTestCase() { QVERIFY2(m_cloud.start(), qPrintable(m_cloud.errorText())); }

    void anHourOfSamples_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("zh") << "zh_CN";
        QTest::newRow("en") << "en_US";
        QTest::newRow("ko") << "ko_KR";
    }
    void anHourOfSamples()
    {
        QFETCH(QString, locale);
        gui::Session s(m_cloud, locale, QString(), true);
        QVERIFY(s.signIn(m_cloud, QStringLiteral("admin@velmora.demo")));

        // An hour: round trips of 30-70 ms, the tunnel down for five minutes, a handshake every two.
        FakeClock clock;
        bool up = true;
        int tick = 0;
        LineQuality::Sources sources;
        sources.tunnelUp = [&] { return up; };
        sources.routes = [] { return std::optional<TunnelRoutes>(TunnelRoutes{{QStringLiteral("10.77.0.0/16")}, {}}); };
        sources.target = [] {
            return std::optional<LineQuality::Target>(
                LineQuality::Target{QStringLiteral("10.77.0.10"), 4001, QStringLiteral("总部网关 (10.77.0.10:4001)")});
        };
        sources.lastHandshake = [&]() -> QCoro::Task<std::optional<QDateTime>> {
            // A tick counts as 20 s here: the age climbs 0, 20, ... 100 and falls back to 0 at
            // each sixth tick, as if a handshake had just happened.
            co_return clock.now().addSecs(-((tick * 20) % 120));
        };
        sources.probeTcp = [&](QString, QString) -> QCoro::Task<ProbeResult> {
            ProbeResult r;
            r.status = ProbeStatus::success;
            // Tick 179 gives 30 + 1253 % 40 = 43 ms and tick 180 gives 30 + 1260 % 40 = 50 ms, so
            // neighbouring samples differ.
            r.elapsed = std::chrono::milliseconds(30 + (tick * 7) % 40);
            co_return r;
        };
        LineQuality quality(clock, sources, QString());
        quality.start();
        for (tick = 1; tick < 180; ++tick) {
            // Ticks 100 to 115 are down, 16 samples in all, which leaves the 164 of 180 that the
            // card must report as measured.
            up = tick < 100 || tick > 115;
            clock.advance(LineQuality::kInterval);
        }
        // One sample comes from start() at tick 0 and 179 from the loop.
        QCOMPARE(quality.samples().size(), 180);

        PageStack stack(new QWidget);
        auto *screen = new QWidget;
        auto *layout = new QVBoxLayout(screen);
        auto *section = new LineQualitySection(*s.services, quality, screen);
        layout->addWidget(section);
        layout->addStretch(1);
        stack.push(screen);
        stack.setFixedSize(layout_fit::kWindowWidth, layout_fit::kWindowHeight);
        stack.show();
        const QString last = section->findChild<QLabel *>(QStringLiteral("lineQualityLast"))->text();
        if (locale == QLatin1String("zh_CN")) {
            QVERIFY2(last.contains(QStringLiteral("往返 ")) &&
                         last.contains(QStringLiteral("近一小时 180 次测量，164 次成功")),
                     qPrintable(last));
            QVERIFY(section->findChild<QLabel *>(QStringLiteral("lineQualityTarget"))
                        ->text()
                        .contains(QStringLiteral("总部网关 (10.77.0.10:4001)")));
        } else if (locale == QLatin1String("en_US")) {
            QVERIFY2(last.contains(QStringLiteral("180 samples in the last hour, 164 measured")), qPrintable(last));
        }
        // The chart is a drawing, so a screen reader gets the same sentence that the label shows.
        QCOMPARE(section->findChild<QWidget *>(QStringLiteral("lineQualityChart"))->accessibleDescription(), last);
        QVERIFY_LAYOUT_FITS(&stack, QStringLiteral("line quality ") + locale);
        VELMORA_VERIFY_A11Y(&stack);
        gui::savePng(section, QStringLiteral("line_quality_") + locale.left(2));

        // The next sample reaches the card.
        clock.advance(LineQuality::kInterval);
        // The loop left `tick` at 180 and `up` true, so this sample has a new round trip and
        // handshake age, and the text has to change.
        QTRY_VERIFY(section->findChild<QLabel *>(QStringLiteral("lineQualityLast"))->text() != last);
    }
};

QTEST_MAIN(LineQualitySectionTest)
#include "tst_line_quality_section.moc"
