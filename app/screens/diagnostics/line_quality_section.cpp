/*
 * Shows how the line to the serving gateway has behaved, as two stacked plots over one shared time
 * axis with a line of text for the latest figures. The section listens to its LineQuality source
 * and on each change hands target, samples and current time on to the labels and the chart. The
 * chart keeps its own copy and paints from that alone, so painting does not ask the source for
 * anything. Both plots go through one lambda, which differs per call in position, title, colour
 * and the value it reads from a sample.
 */
#include "app/screens/diagnostics/line_quality_section.h"

#include "app/base/clock.h"
#include "app/base/velmora_translator.h"
#include "app/base/visual_theme.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/theme_style.h"
#include "app/services/app_services.h"
#include "app/session/session.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

// A round top for an axis: 1, 2 or 5 times a power of ten at or above value.
double niceTop(double value)
{
    // An axis of height 0 would make the plot divide by zero, so no data or nothing but zeros
    // gives a top of 1.
    if (value <= 0)
        return 1;
    // Finds the largest power of ten not above value, starting at 1, then takes the first multiple
    // that reaches it. For 37 the step is 10; 10 and 20 are too small, so the top is 50. For 100
    // the step is 100 and the top is 100 itself.
    double step = 1;
    while (step * 10 <= value)
        step *= 10;
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * step >= value)
            return m * step;
    }
    return 10 * step;
}

QString number(double v)
{
    // Up to four significant digits without trailing zeros, so half of a top of 5 reads "2.5" and
    // half of 50 reads "25".
    return QString::number(v, 'g', 4);
}

} // namespace

LineQualityChart::LineQualityChart(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_colors = {palette().color(QPalette::Text), palette().color(QPalette::PlaceholderText),
                palette().color(QPalette::Mid),  QColor(0x25, 0x63, 0xEB),
                QColor(0x16, 0xA3, 0x4A),        QColor(0xDC, 0x26, 0x26)};
}

void LineQualityChart::setColors(const Colors &colors)
{
    m_colors = colors;
    update();
}

void LineQualityChart::setSamples(QList<LineSample> samples, QDateTime now)
{
    m_samples = std::move(samples);
    m_now = std::move(now);
    update();
}

QSize LineQualityChart::sizeHint() const
{
    // The height follows the font, since titles and axis labels take whole text lines. With a line
    // height of 16 it is 188; the vertical policy is fixed, so a layout keeps to it.
    return {380, 8 * fontMetrics().height() + 60};
}

QSize LineQualityChart::minimumSizeHint() const
{
    return {240, 8 * fontMetrics().height() + 60};
}

void LineQualityChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm = fontMetrics();
    const int lh = fm.height();
    const QString rttTitle = Velmora::tr("往返时间 (ms)");
    const QString ageTitle = Velmora::tr("握手距今 (s)");
    // Room for the y labels, which are drawn right-aligned against this edge: the width of five
    // digits plus 8 pixels.
    const int left = fm.horizontalAdvance(QStringLiteral("00000")) + 8;
    const int right = width() - 8;
    const int axisH = lh + 6; // the time axis labels at the bottom
    const int plotsTop = 0;
    const int plotsBottom = height() - axisH - lh; // the axis title below the labels
    const int gap = 6;
    // Takes the two titles and the gap off the space and halves the rest. With a line height of 16
    // and a widget height of 188, plotsBottom is 150 and each plot gets (150 - 32 - 6) / 2 = 56
    // pixels.
    const int plotH = (plotsBottom - plotsTop - 2 * lh - gap) / 2;
    const qint64 windowS = std::chrono::duration_cast<std::chrono::seconds>(LineQuality::kWindow).count();
    const auto xOf = [&](const QDateTime &at) {
        // Clamping puts samples older than the window on the left edge and samples stamped later
        // than m_now on the right edge instead of outside the plot. In a window of 3600 s, a
        // sample 900 s old sits a quarter of the width from the right.
        const qint64 ago = std::clamp<qint64>(at.secsTo(m_now), 0, windowS);
        return right - double(right - left) * double(ago) / double(windowS);
    };

    const auto plot = [&](int top, const QString &title, const QColor &color, auto value) {
        // Title above, the plot below it.
        p.setPen(m_colors.text);
        p.drawText(left, top + fm.ascent(), fm.elidedText(title, Qt::ElideRight, right - left));
        // Pixel rows grow downwards, so y0, the zero line, is the larger number and y1 the top of
        // the scale.
        const int y0 = top + lh + plotH, y1 = top + lh;
        double maxV = 0;
        for (const LineSample &s : m_samples) {
            if (const std::optional<qint64> v = value(s))
                maxV = std::max(maxV, double(*v));
        }
        const double topV = niceTop(maxV);
        // Axes, a mid grid line, y labels.
        p.setPen(QPen(m_colors.grid, 1, Qt::DotLine));
        p.drawLine(left, (y0 + y1) / 2, right, (y0 + y1) / 2);
        p.setPen(QPen(m_colors.muted, 1));
        p.drawLine(left, y0, right, y0);
        p.drawLine(left, y0, left, y1);
        for (const auto &[v, y] : {std::pair{0.0, y0}, std::pair{topV / 2, (y0 + y1) / 2}, std::pair{topV, y1}}) {
            const QString t = number(v);
            p.drawText(left - 4 - fm.horizontalAdvance(t), y + fm.ascent() / 2, t);
        }
        // The series: a line through consecutive measured samples, a dot on each.
        QPainterPath path;
        // Tells whether the previous sample had a value. A sample without one breaks the line, so
        // the plot does not bridge a time in which nothing was measured.
        bool open = false;
        p.setPen(QPen(color, 2));
        for (const LineSample &s : m_samples) {
            const std::optional<qint64> v = value(s);
            if (!v) {
                open = false;
                continue;
            }
            // Scales the value to the plot's height: 37 under a top of 50 in a plot of 56 pixels
            // lies 41.44 pixels above y0. The dots below use the same formula and must change with
            // it.
            const QPointF pt(xOf(s.at), y0 - double(y0 - y1) * double(*v) / topV);
            if (open)
                path.lineTo(pt);
            else
                path.moveTo(pt);
            open = true;
        }
        p.drawPath(path);
        p.setBrush(color);
        // A sample with gaps on both sides adds just a moveTo to the path, which draws nothing;
        // its dot is what makes it visible.
        for (const LineSample &s : m_samples) {
            if (const std::optional<qint64> v = value(s))
                p.drawEllipse(QPointF(xOf(s.at), y0 - double(y0 - y1) * double(*v) / topV), 2, 2);
        }
        // The painter is shared by both plots, and drawPath() fills with the current brush. Left
        // set, it would fill the area under the second curve with the first plot's colour.
        p.setBrush(Qt::NoBrush);
    };
    plot(plotsTop, rttTitle, m_colors.rtt, [](const LineSample &s) { return s.rttMs; });
    plot(plotsTop + lh + plotH + gap, ageTitle, m_colors.handshake,
         [](const LineSample &s) { return s.handshakeAgeS; });

    // Time axis: minutes ago; samples that measured nothing marked below it.
    const int axisY = plotsBottom;
    p.setPen(QPen(m_colors.gap, 2));
    for (const LineSample &s : m_samples) {
        // The mark depends on the round trip alone: a sample that has a handshake age but no round
        // trip gets one too, while a measured 0 ms does not.
        if (!s.rttMs) {
            const double x = xOf(s.at);
            p.drawLine(QPointF(x, axisY - 5), QPointF(x, axisY - 1));
        }
    }
    p.setPen(m_colors.muted);
    // The labels assume a span of 60 minutes, whereas xOf() scales by LineQuality::kWindow. The
    // two have to describe the same span for the labels to match the samples.
    for (int minutes = 60; minutes >= 0; minutes -= 15) {
        const double x = right - double(right - left) * minutes / 60.0;
        const QString t = minutes == 0 ? Velmora::tr("现在") : QStringLiteral("-%1").arg(minutes);
        const int w = fm.horizontalAdvance(t);
        // Centred on its position, but pushed inwards at both ends so that the first and last
        // labels are not cut off.
        const double tx = std::clamp(x - w / 2.0, double(left - 4), double(right - w));
        p.drawText(QPointF(tx, axisY + fm.ascent() + 2), t);
    }
    const QString axisTitle = Velmora::tr("分钟前");
    p.drawText(QRect(left, axisY + lh + 2, right - left, lh), Qt::AlignHCenter,
               fm.elidedText(axisTitle, Qt::ElideRight, right - left));
}

LineQualitySection::LineQualitySection(AppServices &services, LineQuality &quality, QWidget *parent)
    : QWidget(parent), m_quality(quality)
{
    setObjectName(QStringLiteral("lineQuality"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new Card(this);
    card->body()->addWidget(makeLabel(Velmora::tr("线路质量"), QStringLiteral("heading"), card));
    m_target = makeLabel(QString(), QStringLiteral("muted"), card);
    m_target->setObjectName(QStringLiteral("lineQualityTarget"));
    m_target->setWordWrap(true);
    card->body()->addWidget(m_target);
    m_chart = new LineQualityChart(card);
    m_chart->setObjectName(QStringLiteral("lineQualityChart"));
    m_chart->setAccessibleName(Velmora::tr("线路质量图"));
    card->body()->addWidget(m_chart);
    m_last = makeLabel(QString(), QStringLiteral("small"), card);
    m_last->setObjectName(QStringLiteral("lineQualityLast"));
    m_last->setWordWrap(true);
    card->body()->addWidget(m_last);
    outer->addWidget(card);

    const ThemeStyle style = ThemeStyle::forCode(visualThemeCode(services.session().theme().current()));
    // Passed by position, in the member order of Colors: the card border becomes the grid, accent
    // the round trip, success the handshake age and danger the marks for gaps.
    m_chart->setColors({style.text, style.muted, style.cardBorder, style.accent, style.success, style.danger});
    connect(&m_quality, &LineQuality::changed, this, &LineQualitySection::refresh);
    // The signal reports later changes, so the first content has to be fetched here. The section
    // keeps a reference to quality, which must outlive it.
    refresh();
}

void LineQualitySection::refresh()
{
    LineQuality &quality = m_quality;
    const std::optional<LineQuality::Target> target = quality.target();
    m_target->setText(target ? Velmora::tr("网关：%1，经隧道连接其串口端口").arg(target->label)
                             : Velmora::tr("没有可测的网关（先添加 COM 口）"));
    // One list feeds both the chart and the text, so the two describe the same samples. The time
    // comes from the source as well and stands still in the chart until the next refresh.
    const QList<LineSample> samples = quality.samples();
    m_chart->setSamples(samples, quality.now());
    const QString last = LineQuality::lastFiguresText(samples);
    m_last->setText(last);
    // A painted chart says nothing to a screen reader, so the latest figures serve as its
    // description.
    m_chart->setAccessibleDescription(last);
}
