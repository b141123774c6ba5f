// Times the devices list at 1,000 / 10,000 / 100,000 gateways: a device list reply parsed into
// records and shown (model, filter, list view with the devices tab's card delegate laid out and
// painted), the same reply again (a
// refresh that changes nothing), and each keystroke of a search from the text change to the
// filtered list painted. Runs offscreen in memory; it makes no file, process or connection.
//
// usage: velmora-bench-lists [--runs N]   (prints medians over N runs, default 5)

#include "app/api/api.h"
#include "app/api/console_records.h"
#include "app/base/clock.h"
#include "app/base/json_values.h"
#include "app/base/velmora_localizations.h"
#include "app/console/console_list_models.h"
#include "app/screens/console/device_card_delegate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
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

// The devices tab's list: the model, the filter and a list view with the tab's own card delegate,
// so a repaint costs what the tab's does.
struct ShownList {
    DeviceListModel devices;
    DeviceFilterModel shown;
    QListView view;
    SystemClock clock;
    DeviceCardDelegate delegate{devices, clock, VelmoraLocalizations(QLocale(QStringLiteral("zh_CN")))};

    ShownList()
    {
        shown.setSourceModel(&devices);
        view.setItemDelegate(&delegate);
        view.setUniformItemSizes(true);
        view.setModel(&shown);
        view.resize(430, 800);
        view.show();
    }

    void paint()
    {
        view.doItemsLayout();
        view.viewport()->repaint();
    }
};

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
    double fill = 0, decode = 0, model = 0, paint = 0, refresh = 0, keyMedian = 0, keyMax = 0, general = 0;
};

// The same reply decoded the general way (a JSON document, then the records from its objects), the
// way the list was read before it had a reader of its own: the yardstick of the decode column.
QList<Device> decodeGenerally(const QByteArray &bytes)
{
    const QJsonObject reply = Api::decode(200, "application/json", bytes);
    return recordsFrom<Device>(json::objects(reply.value(QStringLiteral("devices"))));
}

struct Step {
    double decode = 0, model = 0, paint = 0;
    double total() const { return decode + model + paint; }
};

Figures measure(int count, int runs)
{
    const QByteArray bytes = reply(count);
    // The query typed one character at a time, and erased again.
    const QStringList typed{QStringLiteral("1"),       QStringLiteral("10"),       QStringLiteral("10."),
                            QStringLiteral("10.8"),    QStringLiteral("10.80"),    QStringLiteral("10.80."),
                            QStringLiteral("10.80.1"), QStringLiteral("10.80.1."), QStringLiteral("10.80.1"),
                            QStringLiteral("10.80."),  QStringLiteral("10.80"),    QString()};
    QList<double> fills, decodes, models, paints, refreshes, keys, generals;
    for (int run = 0; run < runs; ++run) {
        ShownList list;
        DeviceListModel &devices = list.devices;
        DeviceFilterModel &shown = list.shown;
        QCoreApplication::processEvents();
        auto paintNow = [&] { list.paint(); };
        auto fill = [&] {
            QElapsedTimer t;
            t.start();
            QList<Device> records = Api::decodeDeviceList(200, "application/json", bytes);
            const double decoded = ms(t);
            devices.setDevices(std::move(records));
            const double modelled = ms(t);
            paintNow();
            return Step{decoded, modelled - decoded, ms(t) - modelled};
        };
        const Step first = fill();
        decodes << first.decode;
        models << first.model;
        paints << first.paint;
        fills << first.total();
        if (shown.rowCount() != count)
            qFatal("expected %d rows, have %d", count, shown.rowCount());
        refreshes << fill().total();
        {
            QElapsedTimer t;
            t.start();
            const QList<Device> generally = decodeGenerally(bytes);
            generals << ms(t);
            if (generally != devices.records() && generally.size() == count)
                qFatal("the two decodings differ");
        }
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
    return {median(fills),
            median(decodes),
            median(models),
            median(paints),
            median(refreshes),
            median(keys),
            *std::max_element(keys.begin(), keys.end()),
            median(generals)};
}

// Resident memory of this process, in KiB.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// What filling the list with count devices adds to the resident memory: the records, the model's
// search texts, the filter's mapping and the painted view, with the reply's text already there.
double growthMiB(int count)
{
    const QByteArray bytes = reply(count);
    const long before = residentKiB();
    ShownList list;
    list.devices.setDevices(Api::decodeDeviceList(200, "application/json", bytes));
    list.paint();
    QCoreApplication::processEvents();
    return double(residentKiB() - before) / 1024.0;
}

const char *verdict(bool met)
{
    return met ? "met" : "not met";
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
    // The growth first, while the heap is still the start's.
    const double growth = growthMiB(10000);
    // fill = decode (reply text to records) + model (records into the model and the filter) +
    // paint (the view laid out and painted); general: the same reply decoded through a JSON document
    std::printf("%-8s %9s %10s %9s %9s %11s %13s %13s %11s\n", "devices", "fill ms", "decode ms", "model ms",
                "paint ms", "refresh ms", "keystroke ms", "worst key ms", "general ms");
    Figures at10k, at100k;
    for (const int count : {1000, 10000, 100000}) {
        const Figures f = measure(count, runs);
        std::printf("%-8d %9.2f %10.2f %9.2f %9.2f %11.2f %13.2f %13.2f %11.2f\n", count, f.fill, f.decode, f.model,
                    f.paint, f.refresh, f.keyMedian, f.keyMax, f.general);
        std::fflush(stdout);
        if (count == 10000)
            at10k = f;
        if (count == 100000)
            at100k = f;
    }
    std::printf("\n%-46s %10s %10s  %s\n", "figure", "measured", "goal", "");
    std::printf("%-46s %7.2f ms %7d ms  %s\n", "10,000 devices filled and painted", at10k.fill, 16,
                verdict(at10k.fill <= 16));
    // The app reads a reply of this size on a worker thread: the window's own thread spends only
    // the model and the paint on it.
    std::printf("%-46s %7.2f ms %7d ms  %s\n", "  of it on the window's thread (model + paint)",
                at10k.model + at10k.paint, 16, verdict(at10k.model + at10k.paint <= 16));
    std::printf("%-46s %7.2f ms %7d ms  %s\n", "100,000 devices filled and painted", at100k.fill, 160,
                verdict(at100k.fill <= 160));
    std::printf("%-46s %7.2f ms %7d ms  %s\n", "keystroke to repaint at 10,000 (median)", at10k.keyMedian, 16,
                verdict(at10k.keyMedian <= 16));
    std::printf("%-46s %7.1f MiB %6d MiB  %s\n", "resident memory added by 10,000 devices", growth, 15,
                verdict(growth <= 15));
    return 0;
}
