/*
 * Shows one device's facts in a dialog and offers the actions that its state and the account's
 * role allow. The device is a copy taken at opening and is not refreshed, so a successful change
 * closes the sheet instead of updating it. Actions pass through a confirmation, a picker or
 * directly to an API call, and their outcome ends in _done(). m_busy spans the call: it is checked
 * before an action starts and again after a dialog returns, and setBusy() swaps the buttons for a
 * spinner meanwhile.
 */
#include "app/screens/console/device_detail_sheet.h"

#include "app/api/api.h"
#include "app/api/api_outcome.h"
#include "app/screens/console/cloud_console.h"
#include "app/screens/console/device_icon.h"
#include "app/screens/console/device_site_picker.h"
#include "app/screens/console/device_texts.h"
#include "app/screens/login/sign_in_errors.h"
#include "app/screens/widgets/async.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/confirm_dialog.h"
#include "app/screens/widgets/elided_label.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/prebind_checklist.h"
#include "app/screens/widgets/scroll_body.h"
#include "app/screens/widgets/spinner.h"
#include "app/screens/widgets/status_dot.h"
#include "app/services/app_services.h"
#include "app/session/session.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kConsoleDevices = QStringLiteral("?view=devices");

} // namespace

DeviceDetailSheet::DeviceDetailSheet(AppServices &services, Device device, QList<Site> sites, QWidget *parent)
    : QDialog(parent), m_services(services), m_device(std::move(device)), m_sites(std::move(sites))
{
    setObjectName(QStringLiteral("deviceDetailSheet"));
    const QString title = m_device.sn.isEmpty() ? QStringLiteral("—") : m_device.sn;
    setWindowTitle(title);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    followFocus(scroll);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not a Tab stop of its own: Tab walks the controls inside and the area scrolls to each.
    scroll->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    scroll->setWidget(content);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(12);

    // Title row: icon, serial number, state.
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    auto *icon = new QLabel(content);
    icon->setTextFormat(Qt::PlainText);
    icon->setObjectName(QStringLiteral("deviceIcon"));
    // Drawn once for the screen's current pixel ratio, with the palette's placeholder colour
    // standing for the muted one.
    icon->setPixmap(deviceIconPixmap(m_device.isClient(),
                                     deviceIconColor(m_device.online, palette().color(QPalette::PlaceholderText)), 36,
                                     devicePixelRatioF()));
    icon->setAccessibleName(m_device.isClient() ? tr("终端") : tr("网关"));
    head->addWidget(icon, 0, Qt::AlignVCenter);
    auto *sn = makeNameLabel(title, QStringLiteral("heading"), content);
    sn->setObjectName(QStringLiteral("deviceSn"));
    makeSelectableByMouse(sn);
    head->addWidget(sn, 1);
    if (m_device.awaitsFirstOnline()) {
        auto *tag = makeLabel(deviceText::stateText(m_device), QStringLiteral("tag"), content);
        tag->setObjectName(QStringLiteral("deviceState"));
        head->addWidget(tag, 0, Qt::AlignVCenter);
    } else {
        auto *dot = new StatusDot(m_device.online, deviceText::stateText(m_device), content);
        dot->setObjectName(QStringLiteral("deviceState"));
        head->addWidget(dot, 0, Qt::AlignVCenter);
    }
    layout->addLayout(head);

    // Key/value lines.
    auto *facts = new Card(content);
    facts->setObjectName(QStringLiteral("deviceFacts"));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    int row = 0;
    // Appends one row to the grid. The row number grows only when a line is added, so leaving out
    // the LAN subnet makes no empty row. It captures locals by reference and must not outlive the
    // constructor.
    auto line = [&](const QString &key, const QString &value, const QString &name) {
        auto *k = makeLabel(key, QStringLiteral("muted"), facts);
        auto *v = makeNameLabel(value, QString(), facts);
        v->setObjectName(name);
        makeSelectableByMouse(v);
        v->setAccessibleName(key);
        grid->addWidget(k, row, 0, Qt::AlignTop);
        grid->addWidget(v, row, 1);
        ++row;
    };
    const auto orDash = [](const QString &s) { return s.isEmpty() ? QStringLiteral("—") : s; };
    line(tr("企业"), orDash(m_device.orgName), QStringLiteral("factOrg"));
    line(tr("站点"), deviceText::siteLine(m_device), QStringLiteral("factSite"));
    line(tr("管理状态"), deviceText::statusText(m_device), QStringLiteral("factStatus"));
    line(tr("虚拟 IP"), orDash(m_device.overlayIp), QStringLiteral("factOverlayIp"));
    if (!m_device.lanSubnet.isEmpty())
        line(tr("LAN 网段"), m_device.lanSubnet, QStringLiteral("factLanSubnet"));
    line(tr("NAT 类型"), deviceText::natTypeText(m_device.natType), QStringLiteral("factNatType"));
    grid->setColumnStretch(1, 1);
    facts->body()->addLayout(grid);
    layout->addWidget(facts);

    // The checklist is for devices that are not connected: those that still await their first
    // online time and those that were online before and dropped off.
    if (m_device.awaitsFirstOnline() || deviceText::offlineAfterOnline(m_device))
        layout->addWidget(new PrebindChecklist(m_device.sn, {}, content));

    layout->addWidget(makeLabel(tr("操作"), QStringLiteral("heading"), content));
    // The container and the spinner must exist before buildActions() fills the one and setBusy()
    // switches between the two.
    m_actions = new QWidget(content);
    m_actions->setObjectName(QStringLiteral("deviceActions"));
    layout->addWidget(m_actions);
    m_progress = new Spinner(22, content);
    m_progress->setObjectName(QStringLiteral("deviceBusy"));
    m_progress->setAccessibleName(tr("处理中…"));
    m_progress->hide();
    layout->addWidget(m_progress, 0, Qt::AlignHCenter);
    buildActions();

    auto *close = makeButton(tr("关闭"), QString(), QStringLiteral("deviceClose"), content);
    close->setAccessibleName(tr("关闭"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Enter on no action in particular closes the sheet: no action that changes the device is the default.
    close->setDefault(true);
    layout->addWidget(close);
    layout->addStretch(1);

    // The size follows the parent's window with a margin, up to 410 by 720: a window of 400 by 800
    // gives 380 by 720. The minimum width wins over the request, so a window 300 wide still gets a
    // sheet of 360.
    setMinimumWidth(360);
    if (parent && parent->window())
        resize(qMin(parent->window()->width() - 20, 410), qMin(parent->window()->height() - 40, 720));
    else
        resize(400, 680);
}

// Fills the container once, from the device's state at opening. The order of the steps is part of
// the logic: the read-only step disables the buttons that exist by then, so an action that changes
// the device has to be added before it. An active, online gateway with sites to choose from gets
// suspend, move, wake, unbind and retire.
void DeviceDetailSheet::buildActions()
{
    auto *layout = new QVBoxLayout(m_actions);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const Device &d = m_device;
    // The slot is generic so that both member functions and lambdas can be connected. The captures
    // by reference are used only while the buttons are built; the slots themselves don't hold
    // them.
    auto add = [&](const QString &text, const QString &name, const QString &variant, auto slot) {
        auto *b = makeButton(text, variant, name, m_actions);
        b->setAccessibleName(text);
        connect(b, &QPushButton::clicked, this, slot);
        layout->addWidget(b);
        return b;
    };
    if (d.status == u"active")
        add(tr("停用"), QStringLiteral("deviceSuspend"), QString(), &DeviceDetailSheet::suspend);
    if (d.status == u"suspended")
        add(tr("恢复"), QStringLiteral("deviceResume"), QString(), &DeviceDetailSheet::resume);
    // Moving needs a list of sites to choose from and a device that has been online.
    if (!m_sites.isEmpty() && !d.awaitsFirstOnline())
        add(tr("改站点"), QStringLiteral("deviceMoveSite"), QString(), &DeviceDetailSheet::changeSite);
    if (!d.isClient() && d.online)
        add(tr("唤醒内网主机"), QStringLiteral("deviceWake"), QString(), &DeviceDetailSheet::wake);
    // A reservation can only be revoked; unbinding and retiring apply once the device has been
    // online.
    if (d.awaitsFirstOnline()) {
        add(tr("撤销预约"), QStringLiteral("deviceRevoke"), QStringLiteral("danger"),
            &DeviceDetailSheet::revokeReservation);
    } else {
        add(tr("解绑"), QStringLiteral("deviceUnbind"), QStringLiteral("danger"), &DeviceDetailSheet::unbind);
        if (d.status != u"retired")
            add(tr("退役"), QStringLiteral("deviceRetire"), QStringLiteral("danger"), &DeviceDetailSheet::retire);
    }
    if (m_services.session().role() == u"superadmin")
        add(tr("Web 管理"), QStringLiteral("deviceWebAdmin"), QString(), [this] {
            // Looks the button up by name at the click, because the lambda is created before add()
            // has made the button.
            openCloudConsole(this, m_services, kConsoleDevices,
                             m_actions->findChild<QPushButton *>(QStringLiteral("deviceWebAdmin")));
        });
    // A viewer's account reads the console only: the changes are offered disabled, saying why.
    if (m_services.session().role() == u"org_viewer") {
        auto *reason = makeLabel(tr("只读账号：不能更改设备"), QStringLiteral("muted"), m_actions);
        reason->setObjectName(QStringLiteral("deviceReadOnly"));
        // Inserted at the top, so the reason is read before the disabled buttons.
        layout->insertWidget(0, reason);
        for (QPushButton *b : m_actions->findChildren<QPushButton *>()) {
            b->setEnabled(false);
            b->setToolTip(tr("只读账号"));
            b->setAccessibleDescription(tr("只读账号"));
        }
    }
    // Added after the read-only step on purpose of the order above: the console link stays enabled
    // for a viewer, since opening it changes nothing on the device.
    add(tr("云管理后台"), QStringLiteral("deviceConsole"), QStringLiteral("link"), [this] {
        // A failure is told on this sheet, where the person is.
        openCloudConsole(this, m_services, kConsoleDevices,
                         m_actions->findChild<QPushButton *>(QStringLiteral("deviceConsole")));
    });
}

// Hides the actions instead of disabling them, so the read-only or enabled state of the buttons
// needs no restoring. The close button lies outside the container and remains usable during a
// call.
void DeviceDetailSheet::setBusy(bool busy)
{
    m_busy = busy;
    m_actions->setVisible(!busy);
    m_progress->setVisible(busy);
}

void DeviceDetailSheet::suspend()
{
    confirmThen(tr("停用设备"), tr("停用后该设备暂停接入，随时可以恢复。确定吗？"), QStringLiteral("suspendConfirm"),
                [this] { runStatus(QStringLiteral("suspended"), tr("已停用")); });
}

// Goes without a confirmation, unlike suspending and retiring, so the busy check in runStatus() is
// the one that guards it.
void DeviceDetailSheet::resume()
{
    runStatus(QStringLiteral("active"), tr("已恢复"));
}

void DeviceDetailSheet::retire()
{
    confirmThen(tr("退役设备"), tr("退役后该设备不再计入授权与计费。确定吗？"), QStringLiteral("retireConfirm"),
                [this] { runStatus(QStringLiteral("retired"), tr("已退役")); });
}

// Shared by suspend, resume and retire, which differ in the status sent and the success text. The
// sheet is the context of the callback, so a reply that arrives after it is destroyed is dropped.
void DeviceDetailSheet::runStatus(const QString &status, const QString &successText)
{
    if (m_busy)
        return;
    setBusy(true);
    auto calling = attemptCall(m_services.session().api().scopedTo(this), &Api::deviceStatus, m_device.id, status);
    QCoro::connect(std::move(calling), this,
                   [this, successText](const Outcome<void> &outcome) { _done(outcome, successText); });
}

// Runs in two steps, picking and then moving. The busy flag is checked again after the picker, as
// it is not set while the picker is open. No value means nothing was picked and ends the action;
// an empty string is still a value and is sent on.
void DeviceDetailSheet::changeSite()
{
    if (m_busy)
        return;
    auto picking = DeviceSitePicker::pick(this, m_sites);
    QCoro::connect(std::move(picking), this, [this](const std::optional<QString> &site) {
        if (!site || m_busy)
            return;
        setBusy(true);
        auto moving = attemptCall(m_services.session().api().scopedTo(this), &Api::moveDevice, m_device.id, *site);
        QCoro::connect(std::move(moving), this,
                       [this](const Outcome<void> &outcome) { _done(outcome, tr("已改站点")); });
    });
}

// Follows the same two steps as changeSite(), with the address asked for in a dialog. A success
// closes the sheet too, and its text says that the command was issued, not that the host woke up.
void DeviceDetailSheet::wake()
{
    if (m_busy)
        return;
    auto asking = DeviceWakeDialog::ask(this);
    QCoro::connect(std::move(asking), this, [this](const std::optional<QString> &mac) {
        if (!mac || m_busy)
            return;
        setBusy(true);
        auto waking = attemptCall(m_services.session().api().scopedTo(this), &Api::wol, m_device.id, *mac);
        QCoro::connect(std::move(waking), this,
                       [this](const Outcome<void> &outcome) { _done(outcome, tr("唤醒指令已下发")); });
    });
}

// Uses the same API call as unbind(); the question and the success text are what differ. It can
// set busy without a check because confirmThen() has just made it.
void DeviceDetailSheet::revokeReservation()
{
    confirmThen(tr("撤销预约"), tr("撤销后该设备不再预约到本企业，需重新添加。确定吗？"),
                QStringLiteral("revokeConfirm"), [this] {
                    setBusy(true);
                    auto calling =
                        attemptCall(m_services.session().api().scopedTo(this), &Api::unbindDevice, m_device.id);
                    QCoro::connect(std::move(calling), this,
                                   [this](const Outcome<void> &outcome) { _done(outcome, tr("已撤销预约")); });
                });
}

void DeviceDetailSheet::unbind()
{
    // The placeholder is filled after translation, so the translated text must keep {sn} as it is.
    const QString text =
        tr("将 {sn} 从企业解绑？隧道会拆除、虚拟 IP 回收。设备本地配置不受影响，可用新授权码重新接入。")
            .replace(QStringLiteral("{sn}"), m_device.sn.isEmpty() ? QStringLiteral("—") : m_device.sn);
    confirmThen(tr("解绑设备"), text, QStringLiteral("unbindConfirm"), [this] {
        setBusy(true);
        auto calling = attemptCall(m_services.session().api().scopedTo(this), &Api::unbindDevice, m_device.id);
        QCoro::connect(std::move(calling), this,
                       [this](const Outcome<void> &outcome) { _done(outcome, tr("已解绑")); });
    });
}

// Asks the question and runs then only if it was accepted and no other action has started in the
// meantime. The callback is moved into the connection, so it outlives this call while the dialog
// is open.
void DeviceDetailSheet::confirmThen(const QString &title, const QString &text, const QString &objectName,
                                    std::function<void()> then)
{
    if (m_busy)
        return;
    // The question names the device it acts on.
    QString body = text;
    // Puts the serial number on a line of its own unless the text already has it. Suspending "SN1"
    // asks "SN1" followed by the question, while the unbind text names the device itself and is
    // left alone.
    if (!m_device.sn.isEmpty() && !body.contains(m_device.sn))
        body = m_device.sn + QLatin1Char('\n') + body;
    auto *dialog = new ConfirmDialog(title, body, tr("取消"), tr("确定"), this);
    dialog->setObjectName(objectName);
    dialog->setOkVariant(QStringLiteral("destructive"));
    QCoro::connect(runDialog(dialog), this, [this, then = std::move(then)](bool accepted) {
        if (accepted && !m_busy)
            then();
    });
}

// Ends an action. After a failure the sheet stays open with its buttons back for another try.
void DeviceDetailSheet::_done(const Outcome<void> &outcome, const QString &successText)
{
    if (!outcome) {
        showNotice(this, prefixedErrorText(QT_TRANSLATE_NOOP("Velmora", "操作失败："), outcome.failure()));
        setBusy(false);
        return;
    }
    // The notice goes to the parent, because the sheet is about to close and would take it along.
    // The busy flag stays set, so no further action can start on the outdated copy of the device.
    showNotice(parentWidget() ? parentWidget() : this, successText);
    accept();
}
