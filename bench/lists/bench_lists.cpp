// Times the devices list at 1,000 / 10,000 / 100,000 gateways: a device list reply parsed into
// records and shown (model, filter, list view with the devices tab's card delegate laid out and
// painted), the same reply again (a
// refresh that changes nothing), and each keystroke of a search from the text change to the
// filtered list painted. Runs offscreen in memory; it makes no file, process or connection.
//
// usage: velmora-bench-lists [--runs N]   (prints medians over N runs, default 5)

#include "app/api/console_records.h"
#include "app/base/clock.h"
#include "app/base/json_values.h"
#include "app/base/velmora_localizations.h"
#include "app/console/console_list_models.h"
#include "app/screens/console/device_card_delegate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// A device list reply as the cloud writes it: sites, states and ages spread like the demo data.
QByteArray reply(int count)
{
    static const char *sites[] = {"上海总部", "苏州工厂", "杭州仓库"};
    QJsonArray devices;
    for (int i = 1; i <= count; ++i) {
        const int kind = i % 10;
        QJsonObject d{{QStringLiteral("id"), QString::number(i)},
                      {QStringLiteral("sn"), QStringLiteral("VL-DEMO-%1").arg(i, 6, 10, QLatin1Char('0'))},
                      {QStringLiteral("kind"), QStringLiteral("cpe")},
                      {QStringLiteral("online"), kind >= 4},
                      {QStringLiteral("status"), kind == 3 ? QStringLiteral("suspended") : QStringLiteral("active")},
                      {QStringLiteral("org_name"), QStringLiteral("沃岚演示科技")}};
        if (kind == 0) {
            d.insert(QStringLiteral("state"), QStringLiteral("awaiting_first_online"));
            d.insert(QStringLiteral("prebind_site_name"), QString::fromUtf8(sites[i % 3]));
            d.insert(QStringLiteral("prebind_at"), QStringLiteral("2026-12-01T08:00:00Z"));
        } else {
            d.insert(QStringLiteral("state"), kind >= 4 ? QString() : QStringLiteral("offline"));
            d.insert(QStringLiteral("site_name"), QString::fromUtf8(sites[i % 3]));
            d.insert(QStringLiteral("overlay_ip"),
                     QStringLiteral("10.%1.%2.%3").arg(80 + i / 65536).arg((i / 256) % 256).arg(i % 256));
            d.insert(QStringLiteral("lan_subnet"), QStringLiteral("192.168.%1.0/24").arg(100 + i % 150));
            d.insert(QStringLiteral("last_seen_at"), QStringLiteral("2026-12-30T08:00:00Z"));
        }
        devices.append(d);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("devices"), devices}}).toJson(QJsonDocument::Compact);
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

struct Figures {
    double fill = 0, decode = 0, show = 0, refresh = 0, keyMedian = 0, keyMax = 0;
};

Figures measure(int count, int runs)
{
    const QByteArray bytes = reply(count);
    // The query typed one character at a time, and erased again.
    const QStringList typed{QStringLiteral("1"),       QStringLiteral("10"),       QStringLiteral("10."),
                            QStringLiteral("10.8"),    QStringLiteral("10.80"),    QStringLiteral("10.80."),
                            QStringLiteral("10.80.1"), QStringLiteral("10.80.1."), QStringLiteral("10.80.1"),
                            QStringLiteral("10.80."),  QStringLiteral("10.80"),    QString()};
    QList<double> fills, decodes, shows, refreshes, keys;
    for (int run = 0; run < runs; ++run) {
        DeviceListModel devices;
        DeviceFilterModel shown;
        shown.setSourceModel(&devices);
        QListView view;
        // The devices tab's own card delegate, so a repaint costs what the tab's does.
        SystemClock clock;
        DeviceCardDelegate delegate(devices, clock, VelmoraLocalizations(QLocale(QStringLiteral("zh_CN"))));
        view.setItemDelegate(&delegate);
        view.setUniformItemSizes(true);
        view.setModel(&shown);
        view.resize(430, 800);
        view.show();
        QCoreApplication::processEvents();

        auto paintNow = [&] {
            view.doItemsLayout();
            view.viewport()->repaint();
        };
        auto fill = [&] {
            QElapsedTimer t;
            t.start();
            const QJsonObject object = QJsonDocument::fromJson(bytes).object();
            QList<Device> records = recordsFrom<Device>(json::objects(object.value(QStringLiteral("devices"))));
            const double decoded = ms(t);
            devices.setDevices(records);
            paintNow();
            return std::pair{decoded, ms(t) - decoded};
        };
        const auto first = fill();
        decodes << first.first;
        shows << first.second;
        fills << first.first + first.second;
        if (shown.rowCount() != count)
            qFatal("expected %d rows, have %d", count, shown.rowCount());
        const auto again = fill();
        refreshes << again.first + again.second;
        for (const QString &q : typed) {
            QElapsedTimer t;
            t.start();
            shown.setQuery(q);
            paintNow();
            keys << ms(t);
        }
        if (shown.rowCount() != count)
            qFatal("search left %d of %d rows", shown.rowCount(), count);
    }
    return {median(fills),     median(decodes), median(shows),
            median(refreshes), median(keys),    *std::max_element(keys.begin(), keys.end())};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 5;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size()) {
            runs = std::max(1, args[++i].toInt());
        } else if (args[i] == QLatin1String("--help")) {
            std::fputs("usage: velmora-bench-lists [--runs N]\n", stdout);
            return 0;
        } else {
            std::fputs("usage: velmora-bench-lists [--runs N]\n", stderr);
            return 2;
        }
    }
    // fill = decode (reply text to records) + show (model, filter, view laid out and painted)
    std::printf("%-8s %9s %10s %8s %11s %13s %13s\n", "devices", "fill ms", "decode ms", "show ms", "refresh ms",
                "keystroke ms", "worst key ms");
    double base = 0;
    for (const int count : {1000, 10000, 100000}) {
        const Figures f = measure(count, runs);
        std::printf("%-8d %9.2f %10.2f %8.2f %11.2f %13.2f %13.2f\n", count, f.fill, f.decode, f.show, f.refresh,
                    f.keyMedian, f.keyMax);
        if (count == 1000)
            base = f.fill;
        else
            std::printf("         growth over 1,000 devices (%dx): fill %.1fx\n", count / 1000, f.fill / base);
        std::fflush(stdout);
    }
    std::printf("goal: 10,000 filled <= 50 ms, keystroke <= 16 ms, growth no worse than linear\n");
    return 0;
}
