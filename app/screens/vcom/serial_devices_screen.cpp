/*
 * Turns the mapping service's state and a fetched device list into two lists of cards, which are
 * thrown away and built again on a change rather than updated in place. refresh() fills m_devices
 * or m_error; rebuild() derives the banner and the device cards, rebuildMappings() the COM port
 * cards, and a one-second timer rewrites the duration labels alone. m_busy is shared by adding,
 * deleting and restarting: each returns at once while it is set, and the callback that ends the
 * work clears it and rebuilds. A click can replace the very card that holds the clicked button, so
 * old widgets must outlive the handler.
 */
#include "app/screens/vcom/serial_devices_screen.h"

#include "app/api/api.h"
#include "app/api/api_outcome.h"
#include "app/base/clock.h"
#include "app/base/detach.h"
#include "app/base/velmora_translator.h"
#include "app/screens/vcom/trace_view_screen.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/confirm_dialog.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/page_stack.h"
#include "app/screens/widgets/scroll_body.h"
#include "app/screens/widgets/spinner.h"
#include "app/services/app_services.h"
#include "app/session/session.h"
#include "app/tunnel/tunnel_service.h"
#include "app/vcom/byte_count.h"
#include "app/vcom/serial_device_list.h"
#include "app/vcom/vcom_log.h"
#include "app/vcom/vcom_service.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace {

void clear(QVBoxLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            // A click handler of a button inside w may still be running (the retry button calls
            // refresh(), which ends up here), so the widget cannot be deleted on the spot. Until
            // the event loop deletes it, hide() keeps the old card from showing beside the new
            // ones.
            w->deleteLater();
        }
        // takeAt() hands the item to the caller, and deleting a widget's item does not delete the
        // widget, so the two are released separately.
        delete item;
    }
}

QLabel *wrapped(const QString &text, const QString &role, QWidget *parent)
{
    QLabel *label = makeLabel(text, role, parent);
    label->setWordWrap(true);
    return label;
}

// A "name    value" row of a device card.
QWidget *row(const QString &name, const QString &value, QWidget *parent, QWidget *extra = nullptr)
{
    auto *w = new QWidget(parent);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    QLabel *n = makeLabel(name, QStringLiteral("muted"), w);
    // The shared minimum width lines up the values of the rows below each other.
    n->setMinimumWidth(72);
    h->addWidget(n);
    QLabel *v = wrapped(value, QString(), w);
    makeSelectableByMouse(v);
    h->addWidget(v, 1);
    if (extra)
        h->addWidget(extra);
    return w;
}

} // namespace

// Units are cut, not rounded: 119 gives 1 minute, and 7440 gives 2 hours 4 minutes (7440 / 3600 =
// 2, then the remaining 240 / 60 = 4). Days are not split off, so 90000 reads as 25 hours 0
// minutes. A negative value would be printed as seconds, which is why updateDurations() clamps
// first.
QString SerialDevicesScreen::durationText(qint64 seconds)
{
    const QString n = QStringLiteral("{n}");
    if (seconds < 60)
        return Velmora::tr("{n} 秒").replace(n, QString::number(seconds));
    if (seconds < 3600)
        return Velmora::tr("{n} 分钟").replace(n, QString::number(seconds / 60));
    return Velmora::tr("{h} 小时 {m} 分钟")
        .replace(QStringLiteral("{h}"), QString::number(seconds / 3600))
        .replace(QStringLiteral("{m}"), QString::number((seconds % 3600) / 60));
}

SerialDevicesScreen::SerialDevicesScreen(AppServices &services, QWidget *parent)
    : QWidget(parent), m_services(services), m_clock(new QTimer(this))
{
    setObjectName(QStringLiteral("serialDevicesScreen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *header = new PageHeader(Velmora::tr("串口设备"), this);
    outer->addWidget(header);
    connect(header, &PageHeader::backRequested, this, [this] {
        if (PageStack *stack = PageStack::of(this))
            stack->pop();
    });
    QVBoxLayout *layout = addScrollBody(outer, 1);
    QWidget *content = layout->parentWidget();

    auto *bannerCard = new Card(content);
    bannerCard->setObjectName(QStringLiteral("vcomBanner"));
    m_banner = wrapped(QString(), QString(), bannerCard);
    m_banner->setObjectName(QStringLiteral("vcomBannerText"));
    bannerCard->body()->addWidget(m_banner);
    layout->addWidget(bannerCard);

    auto *help = new Card(content);
    help->setObjectName(QStringLiteral("vcomHelp"));
    help->body()->addWidget(makeLabel(Velmora::tr("上位机软件怎么连"), QStringLiteral("heading"), help));
    help->body()->addWidget(wrapped(
        Velmora::tr(
            "设备是 Modbus 时，上位机里选 Modbus TCP，填下面的「连接地址」和从站号即可，不需要装驱动。只有必须用 COM "
            "口的老软件，才在 Windows 上「添加 COM 口」。"),
        QStringLiteral("muted"), help));
    layout->addWidget(help);

    // The heading and the list share one widget so that rebuildMappings() can hide both while
    // there are no mappings.
    m_mappingSection = new QWidget(content);
    auto *mappingOuter = new QVBoxLayout(m_mappingSection);
    mappingOuter->setContentsMargins(0, 0, 0, 0);
    mappingOuter->addWidget(makeLabel(Velmora::tr("已添加的 COM 口"), QStringLiteral("heading"), m_mappingSection));
    m_mappingList = new QVBoxLayout;
    mappingOuter->addLayout(m_mappingList);
    layout->addWidget(m_mappingSection);

    layout->addWidget(makeLabel(Velmora::tr("本企业带串口的设备"), QStringLiteral("heading"), content));
    m_deviceList = new QVBoxLayout;
    layout->addLayout(m_deviceList);
    layout->addStretch(1);

    // The signals are connected and the builders called only once the banner and both list layouts
    // exist, since rebuild() and rebuildMappings() use them without a null check.
    connect(&m_services.vcomService(), &VcomService::changed, this, &SerialDevicesScreen::rebuildMappings);
    connect(&m_services.vcomService(), &VcomService::changed, this, [this] {
        // The banner and the add buttons follow the mappings and the driver state.
        rebuild();
    });
    connect(&m_services.tunnelService(), &TunnelService::changed, this, [this] { rebuild(); });
    connect(m_clock, &QTimer::timeout, this, &SerialDevicesScreen::updateDurations);
    m_clock->start(1000);
    // With nothing loaded yet this builds the empty-list card, but refresh() sets m_loading and
    // rebuilds before the event loop can paint it.
    rebuild();
    rebuildMappings();
    refresh();
}

// m_devices is kept while the fetch runs, so a reload leaves the old cards up and the spinner
// appears only when there is nothing to show. A failure leaves it untouched too, but
// rebuildDevices() then shows the error in place of the cards.
void SerialDevicesScreen::refresh()
{
    m_loading = true;
    m_error.reset();
    rebuild();
    Session &state = m_services.session();
    auto fetching = fetchSerialDevices(m_services.vcomService(), state.api().scopedTo(this),
                                       state.userType() == UserType::employee);
    // The screen is the context object: if it is destroyed before the fetch ends, the callback
    // does not run, so the callback may use the members.
    QCoro::connect(std::move(fetching), this, [this](const Outcome<QList<SerialDevice>> &outcome) {
        if (outcome)
            m_devices = outcome.value();
        else
            m_error = outcome.errorText();
        m_loading = false;
        rebuild();
    });
}

// The first condition that holds picks the banner: tunnel down, tool missing, driver missing, else
// ready. With both the tunnel down and no driver, the user reads about the tunnel.
void SerialDevicesScreen::rebuild()
{
    VcomService &vcom = m_services.vcomService();
    QString banner;
    if (m_services.tunnelService().status() != TunnelStatus::connected)
        banner = QStringLiteral(
            QT_TRANSLATE_NOOP("Velmora", "未连接企业内网：下面的地址能看，但要让上位机连上，得先在「接入」页连上隧道"));
    else if (const auto missing = vcom.toolMissingMessage())
        banner = *missing;
    else if (!vcom.driverInstalled())
        banner = QStringLiteral(QT_TRANSLATE_NOOP(
            "Velmora",
            "本机还没装虚拟串口驱动。只有需要用「添加 COM 口」时才要装；用 Modbus TCP 或透传 TCP 直连不需要驱动"));
    else
        banner = QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "环境就绪：隧道已连，可以先连 Modbus 试读"));
    // QT_TRANSLATE_NOOP only marks a text for translation; the lookup happens here, for whichever
    // branch set the banner.
    m_banner->setText(velmoraTr(banner));
    rebuildDevices();
}

void SerialDevicesScreen::rebuildMappings()
{
    clear(m_mappingList);
    // The labels in this map go away with the cards just cleared; an entry left behind would give
    // updateDurations() a dangling pointer.
    m_durations.clear();
    const QList<VcomMapping> mappings = m_services.vcomService().mappings();
    m_mappingSection->setVisible(!mappings.isEmpty());
    for (const VcomMapping &m : mappings)
        m_mappingList->addWidget(mappingCard(m.com));
    // Fills the new labels now; otherwise they would stay blank until the next tick.
    updateDurations();
}

QWidget *SerialDevicesScreen::mappingCard(const QString &com)
{
    VcomService &vcom = m_services.vcomService();
    VcomMapping mapping;
    for (const VcomMapping &m : vcom.mappings())
        if (m.com == com)
            mapping = m;
    const VcomBridgeStatus status = vcom.statusOf(com).value_or(VcomBridgeStatus{});

    auto *card = new Card;
    card->setObjectName(QStringLiteral("vcomMapping-") + com);
    auto *title = new QHBoxLayout;
    title->addWidget(makeLabel(com, QStringLiteral("title"), card));
    QLabel *name = makeLabel(velmoraTr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "（{name}）")))
                                 .replace(QStringLiteral("{name}"), mapping.deviceName),
                             QString(), card);
    name->setWordWrap(true);
    title->addWidget(name, 1);
    // Connecting is the fallback: only the states running and error replace it, so an empty or
    // unfamiliar state also reads as connecting.
    QString chip = QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "连接中"));
    QString role = QStringLiteral("tag-amber");
    if (status.state == QLatin1String("running")) {
        chip = QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "转发中"));
        role = QStringLiteral("tag-green");
    } else if (status.state == QLatin1String("error")) {
        chip = QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "异常"));
        role = QStringLiteral("tag-red");
    }
    QLabel *chipLabel = makeLabel(velmoraTr(chip), QStringLiteral("tag"), card);
    chipLabel->setObjectName(QStringLiteral("vcomState"));
    // The tone is what follows the four characters of the prefix: mid(4) turns tag-green into
    // green. A new role here has to keep that prefix.
    chipLabel->setProperty("tone", role.mid(4));
    title->addWidget(chipLabel);
    card->body()->addLayout(title);

    QString counters = QStringLiteral("↑ %1 ↓ %2").arg(vcomByteCount(status.rx), vcomByteCount(status.tx));
    if (!status.detail.isEmpty())
        counters += QStringLiteral(" · ") + velmoraTr(status.detail);
    QLabel *line = wrapped(counters, QStringLiteral("small"), card);
    line->setObjectName(QStringLiteral("vcomCounters"));
    card->body()->addWidget(line);
    QLabel *since = makeLabel(QString(), QStringLiteral("small"), card);
    since->setObjectName(QStringLiteral("vcomSince"));
    card->body()->addWidget(since);
    m_durations.insert(com, since);
    const QString path = vcom.comPortPath(com);
    if (path != com)
        card->body()->addWidget(wrapped(path, QStringLiteral("muted"), card));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton *traceButton = makeButton(Velmora::tr("跟踪"), QString(), QStringLiteral("vcomTrace"), card);
    traceButton->setAccessibleName(Velmora::tr("跟踪") + QLatin1Char(' ') + com);
    // Only a bridge this program runs can be watched here.
    traceButton->setEnabled(bool(vcom.traceOf(com)));
    buttons->addWidget(traceButton);
    // com is captured by value because the parameter refers to a string in the list that
    // rebuildMappings() holds only while it runs.
    connect(traceButton, &QPushButton::clicked, this, [this, com] {
        if (PageStack *stack = PageStack::of(this))
            stack->push(new TraceViewScreen(m_services, com));
    });
    QPushButton *restartButton = makeButton(Velmora::tr("重启"), QString(), QStringLiteral("vcomRestart"), card);
    restartButton->setAccessibleName(Velmora::tr("重启") + QLatin1Char(' ') + com);
    QPushButton *removeButton =
        makeButton(Velmora::tr("删除"), QStringLiteral("danger"), QStringLiteral("vcomDelete"), card);
    removeButton->setAccessibleName(Velmora::tr("删除") + QLatin1Char(' ') + com);
    // add() and restart() set m_busy without rebuilding these cards, so a button can still look
    // enabled; the check at the top of each action stops such a click.
    restartButton->setEnabled(!m_busy);
    removeButton->setEnabled(!m_busy);
    buttons->addWidget(restartButton);
    buttons->addWidget(removeButton);
    card->body()->addLayout(buttons);
    connect(restartButton, &QPushButton::clicked, this, [this, com] { restart(com); });
    connect(removeButton, &QPushButton::clicked, this,
            [this, com, name = mapping.deviceName] { confirmRemove(com, name); });
    return card;
}

// Only running counts as up; connecting and error both read as down. The label text is rewritten
// in place, so the buttons and their focus survive the tick.
void SerialDevicesScreen::updateDurations()
{
    VcomService &vcom = m_services.vcomService();
    const QDateTime now = m_services.clock().now();
    for (auto it = m_durations.cbegin(); it != m_durations.cend(); ++it) {
        const QDateTime since = vcom.statusSince(it.key());
        if (!since.isValid()) {
            it.value()->clear();
            continue;
        }
        const bool up = vcom.statusOf(it.key()).value_or(VcomBridgeStatus{}).state == QLatin1String("running");
        const QString text = velmoraTr(up ? QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "已连通 {duration}"))
                                          : QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "未连通 {duration}")));
        // If the clock was set back, secsTo() is negative and the clamp shows 0 seconds. A start
        // 130 seconds ago gives 2 minutes.
        it.value()->setText(
            QString(text).replace(QStringLiteral("{duration}"), durationText(std::max<qint64>(0, since.secsTo(now)))));
    }
}

// Shows one of four things, tested in this order: the spinner, the error with a retry button, the
// empty notice, or the cards. The error has to be tested before the empty list, or a failed first
// load would claim that there are no devices.
void SerialDevicesScreen::rebuildDevices()
{
    clear(m_deviceList);
    if (m_loading && m_devices.isEmpty()) {
        auto *spinner = new Spinner(22);
        spinner->setObjectName(QStringLiteral("vcomLoading"));
        m_deviceList->addWidget(spinner, 0, Qt::AlignHCenter);
        return;
    }
    if (m_error) {
        auto *card = new Card;
        card->setObjectName(QStringLiteral("vcomLoadError"));
        card->body()->addWidget(
            wrapped(Velmora::tr("加载失败：") + velmoraTr(*m_error), QStringLiteral("error"), card));
        QPushButton *retry =
            makeButton(Velmora::tr("重试"), QStringLiteral("primary"), QStringLiteral("vcomRetry"), card);
        card->body()->addWidget(retry, 0, Qt::AlignLeft);
        connect(retry, &QPushButton::clicked, this, [this] { refresh(); });
        m_deviceList->addWidget(card);
        return;
    }
    if (m_devices.isEmpty()) {
        auto *card = new Card;
        card->setObjectName(QStringLiteral("vcomEmpty"));
        card->body()->addWidget(
            wrapped(Velmora::tr("本企业暂无带串口(RS485)的设备。带 RS485 串口的沃岚通网关上线后会出现在这里"),
                    QStringLiteral("muted"), card));
        m_deviceList->addWidget(card);
        return;
    }
    for (const SerialDevice &device : std::as_const(m_devices))
        m_deviceList->addWidget(deviceCard(device));
}

QWidget *SerialDevicesScreen::deviceCard(const SerialDevice &device)
{
    auto *card = new Card;
    card->setObjectName(QStringLiteral("vcomDevice-") + device.id);
    card->body()->addWidget(wrapped(device.name, QStringLiteral("title"), card));
    QStringList meta;
    for (const QString &part : {device.siteName, device.sn})
        if (!part.isEmpty())
            meta << part;
    if (!device.online)
        meta << Velmora::tr("离线");
    if (!meta.isEmpty())
        card->body()->addWidget(wrapped(meta.join(QStringLiteral(" · ")), QStringLiteral("muted"), card));

    // Without a serial service, or with it switched off, the card ends early and has no address
    // row and no add button. Past both checks link.enabled is true.
    if (!device.serial) {
        card->body()->addWidget(row(Velmora::tr("串口服务"), Velmora::tr("未配置"), card));
        return card;
    }
    const SerialLink &link = *device.serial;
    if (!link.enabled) {
        card->body()->addWidget(row(Velmora::tr("串口服务"), Velmora::tr("未开启"), card));
        return card;
    }
    card->body()->addWidget(row(Velmora::tr("传输方式"), velmoraTr(link.modeLabel()), card));
    const QString endpoint = device.endpoint();
    if (!endpoint.isEmpty()) {
        QPushButton *copy = makeButton(Velmora::tr("复制"), QStringLiteral("link"), QStringLiteral("vcomCopy"), card);
        copy->setAccessibleName(Velmora::tr("复制") + QLatin1Char(' ') + endpoint);
        connect(copy, &QPushButton::clicked, this, [this, endpoint] {
            QGuiApplication::clipboard()->setText(endpoint);
            showNotice(this, Velmora::tr("已复制连接地址"));
        });
        card->body()->addWidget(row(Velmora::tr("连接地址"), endpoint, card, copy));
    }
    if (link.mode == QLatin1String("transparent") && link.proto == QLatin1String("tcp_client"))
        card->body()->addWidget(row(Velmora::tr("连接方向"), Velmora::tr("由网关主动连接远端服务器"), card));
    if (link.mode == QLatin1String("mqtt"))
        card->body()->addWidget(row(Velmora::tr("连接方向"), Velmora::tr("MQTT 上报，上位机不直连"), card));
    card->body()->addWidget(row(Velmora::tr("串口参数"), link.frameLabel(), card));
    if (!link.attachable && !link.reason.isEmpty())
        card->body()->addWidget(row(Velmora::tr("说明"), velmoraTr(link.reason), card));

    // A device counts as added when some mapping carries its id. That disables the button and so
    // keeps this screen from adding a second mapping for it.
    const QList<VcomMapping> mappings = m_services.vcomService().mappings();
    const bool mapped =
        std::any_of(mappings.begin(), mappings.end(), [&](const VcomMapping &m) { return m.deviceId == device.id; });
    const bool adding = m_adding.contains(device.id);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    if (adding)
        actions->addWidget(new Spinner(16, card));
    QPushButton *addButton = makeButton(mapped ? Velmora::tr("已添加") : Velmora::tr("添加 COM 口"),
                                        QStringLiteral("primary"), QStringLiteral("vcomAdd"), card);
    addButton->setAccessibleName(addButton->text() + QLatin1Char(' ') + device.name);
    // m_adding and m_busy do different jobs: the first names the device whose card shows the
    // spinner, the second also blocks the buttons of the other devices.
    addButton->setEnabled(link.enabled && link.attachable && !mapped && !adding && !m_busy);
    actions->addWidget(addButton);
    card->body()->addLayout(actions);
    // The lambda owns a copy of the device, since refresh() replaces the list that the reference
    // points into.
    connect(addButton, &QPushButton::clicked, this, [this, device] { add(device); });
    return card;
}

void SerialDevicesScreen::add(const SerialDevice &device)
{
    if (m_busy)
        return;
    m_busy = true;
    m_adding.insert(device.id);
    // Puts the spinner on this device's card and disables the add buttons at once. The button
    // whose click led here is among the widgets replaced.
    rebuild();
    auto adding = attempt(m_services.vcomService().addMapping(device));
    QCoro::connect(std::move(adding), this, [this, device](const Outcome<QString> &outcome) {
        m_busy = false;
        m_adding.remove(device.id);
        if (!outcome) {
            showNotice(this, Velmora::tr("添加失败：") + velmoraTr(outcome.errorText()));
            // Asks for the driver state again without waiting for the answer; the banner depends
            // on it.
            detach(m_services.vcomService().refreshDriverState(), "serial driver state");
        } else {
            // {com} stands twice in the text and replace() fills both. The name goes in last, so a
            // device name that happens to contain {com} is left as it is.
            showNotice(this, Velmora::tr("已创建 {com} ↔ {name}，上位机软件里选 {com} 即可")
                                 .replace(QStringLiteral("{com}"), outcome.value())
                                 .replace(QStringLiteral("{name}"), device.name));
        }
        rebuild();
        rebuildMappings();
    });
}

void SerialDevicesScreen::confirmRemove(const QString &com, const QString &deviceName)
{
    if (m_busy)
        return;
    // The flag is held from the opening of the dialog, not from the confirmation, so no add,
    // restart or second delete starts meanwhile. settle() is therefore due on both ways out: after
    // a cancel, and after the removal whether or not it failed.
    m_busy = true;
    rebuildMappings();
    auto asking =
        ConfirmDialog::ask(this, Velmora::tr("删除虚拟串口") + QLatin1Char(' ') + com,
                           Velmora::tr("将删除本机的 {com} 并停止与 {name} 的转发。正在使用该串口的上位机软件会报错。")
                               .replace(QStringLiteral("{com}"), com)
                               .replace(QStringLiteral("{name}"), deviceName),
                           Velmora::tr("取消"), Velmora::tr("删除"), QStringLiteral("vcomDeleteDialog"));
    QCoro::connect(std::move(asking), this, [this, com](bool confirmed) {
        if (!confirmed)
            return settle();
        auto removing = attempt(m_services.vcomService().removeMapping(com));
        QCoro::connect(std::move(removing), this, [this](const Outcome<void> &outcome) {
            if (!outcome)
                showNotice(this, Velmora::tr("端口对清理失败：{error}（映射已移除，请手动删除）")
                                     .replace(QStringLiteral("{error}"), velmoraTr(outcome.errorText())));
            settle();
        });
    });
}

// A failure goes to the log and not into a notice; the card built afterwards shows whatever state
// the service then reports.
void SerialDevicesScreen::restart(const QString &com)
{
    if (m_busy)
        return;
    m_busy = true;
    auto restarting = attempt(m_services.vcomService().restart(com));
    QCoro::connect(std::move(restarting), this, [this, com](const Outcome<void> &outcome) {
        if (!outcome)
            qCWarning(lcVcom) << "restart of" << com << "failed:" << outcome.errorText();
        m_busy = false;
        rebuildMappings();
    });
}

// The flag is cleared before the rebuilds because the cards read m_busy while they are built; in
// the other order their buttons would come out disabled.
void SerialDevicesScreen::settle()
{
    m_busy = false;
    rebuild();
    rebuildMappings();
}
