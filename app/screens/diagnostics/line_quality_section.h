#pragma once

#include "app/diagnostics/line_quality.h"

#include <QColor>
#include <QWidget>

class AppServices;
class QLabel;

// The line's quality as a chart painted here (two small plots over the last hour sharing a time
// axis: the round trip through the tunnel in ms, the tunnel's handshake age in s), with axes,
// units and the theme's colours; samples that measured nothing are marked on the time axis.
class LineQualityChart : public QWidget {
    Q_OBJECT
public:
    explicit LineQualityChart(QWidget *parent = nullptr);

    struct Colors {
        QColor text, muted, grid, rtt, handshake, gap;
    };
    void setColors(const Colors &colors);
    void setSamples(QList<LineSample> samples, QDateTime now);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<LineSample> m_samples;
    QDateTime m_now;
    Colors m_colors;
};

// "线路质量": the chart for the serving gateway and a line with the last figures.
class LineQualitySection : public QWidget {
    Q_OBJECT
public:
    // quality: the program's (AppServices::lineQuality()), or one a test drives.
    LineQualitySection(AppServices &services, LineQuality &quality, QWidget *parent = nullptr);

private:
    void refresh();

    LineQuality &m_quality;
    LineQualityChart *m_chart;
    QLabel *m_target;
    QLabel *m_last;
};
