/*
 * Two small dialogs that each collect one string and hand it to a coroutine. The static functions
 * create the dialog and await runDialog(), naming the getter that reads the result. A click
 * handler stores the value in a member and then accepts; cancelling goes through reject() and
 * leaves that member at its initial value, which the awaiting caller sees as nullopt.
 */
#include "app/screens/console/device_site_picker.h"

#include "app/screens/widgets/async.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/scroll_body.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

DeviceSitePicker::DeviceSitePicker(const QList<Site> &sites, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("deviceSitePicker"));
    setWindowTitle(tr("选择站点"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->addWidget(makeLabel(tr("选择站点"), QStringLiteral("heading"), this));
    auto *scroll = new QScrollArea(this);
    followFocus(scroll);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not a Tab stop of its own: Tab walks the controls inside and the area scrolls to each.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *list = new QWidget(scroll);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    for (const Site &site : sites) {
        QString text = site.name;
        if (!site.localSubnet.isEmpty())
            text += QLatin1Char('\n') + site.localSubnet;
        auto *row = makeButton(text, QStringLiteral("row"), QStringLiteral("site_") + site.id, list);
        // Assistive tools get name and subnet on one line, where the visible text has a line
        // break.
        row->setAccessibleName(site.localSubnet.isEmpty() ? site.name
                                                          : site.name + QLatin1Char(' ') + site.localSubnet);
        // The click handler outlives the loop, so it captures its own copy of the id instead of a
        // reference to site.
        const QString id = site.id;
        connect(row, &QPushButton::clicked, this, [this, id] {
            // Stored before accept(), so the getter already has the id when the dialog finishes.
            m_chosen = id;
            accept();
        });
        rows->addWidget(row);
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading out.
    rows->addStretch(1);
    scroll->setWidget(list);
    scroll->setMaximumHeight(420);
    layout->addWidget(scroll, 1);
    auto *cancel = makeButton(tr("取消"), QString(), QStringLiteral("sitePickerCancel"), this);
    cancel->setAccessibleName(tr("取消"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(cancel);
    setMinimumWidth(320);
}

// sites is taken by value: the coroutine frame then owns the list, and it does not depend on the
// caller's object staying alive.
QCoro::Task<std::optional<QString>> DeviceSitePicker::pick(QWidget *parent, QList<Site> sites)
{
    co_return co_await runDialog(new DeviceSitePicker(sites, parent), &DeviceSitePicker::chosen);
}

DeviceWakeDialog::DeviceWakeDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("deviceWakeDialog"));
    setWindowTitle(tr("唤醒内网主机"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->addWidget(makeLabel(tr("唤醒内网主机"), QStringLiteral("heading"), this));
    auto *label = makeLabel(tr("目标 MAC 地址"), QStringLiteral("small"), this);
    layout->addWidget(label);
    auto *mac = new QLineEdit(this);
    mac->setObjectName(QStringLiteral("wakeMac"));
    mac->setPlaceholderText(QStringLiteral("AA:BB:CC:DD:EE:FF"));
    mac->setAccessibleName(tr("目标 MAC 地址"));
    label->setBuddy(mac);
    layout->addWidget(mac);
    auto *buttons = new QHBoxLayout;
    auto *cancel = makeButton(tr("取消"), QString(), QStringLiteral("wakeCancel"), this);
    cancel->setAccessibleName(tr("取消"));
    auto *send = makeButton(tr("发送"), QStringLiteral("primary"), QStringLiteral("wakeSend"), this);
    send->setAccessibleName(tr("发送"));
    // textChanged fires only on a change, so the state for the initially empty field has to be set
    // here.
    send->setEnabled(false);
    send->setDefault(true);
    buttons->addWidget(cancel, 1);
    buttons->addWidget(send, 1);
    layout->addLayout(buttons);
    connect(mac, &QLineEdit::textChanged, this,
            [send](const QString &text) { send->setEnabled(!text.trimmed().isEmpty()); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(send, &QPushButton::clicked, this, [this, mac] {
        // Blanks around the address are dropped, but its format is not checked here. If nothing is
        // left after trimming, the dialog stays open.
        m_mac = mac->text().trimmed();
        if (!m_mac.isEmpty())
            accept();
    });
    setMinimumWidth(320);
}

QCoro::Task<std::optional<QString>> DeviceWakeDialog::ask(QWidget *parent)
{
    std::optional<QString> mac = co_await runDialog(new DeviceWakeDialog(parent), &DeviceWakeDialog::mac);
    // An empty address becomes nullopt, so a caller that gets a value can rely on it not being
    // empty.
    if (mac && mac->isEmpty())
        mac.reset();
    co_return mac;
}
