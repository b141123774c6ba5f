/*
 * Draws the tunnel card from the TunnelService's current state and runs the round button's connect
 * and disconnect flows. refresh() works out title, subtitle, colour and button face afresh; it
 * runs on the service's changed signal, after a new name or busy flag, and once a second while the
 * card is visible and connected. renderRanges() separately rebuilds the networks when the
 * configuration or the restrictions change. A press sets m_localBusy, which blocks further presses
 * until settle() clears it, so every path that starts work in toggle() has to end there.
 */
#include "app/screens/access/tunnel_hero.h"

#include "app/access/tunnel_connect.h"
#include "app/api/api_outcome.h"
#include "app/base/velmora_translator.h"
#include "app/screens/access/tunnel_toggle_button.h"
#include "app/screens/widgets/keyboard_focus.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/tunnel_privacy_dialog.h"
#include "app/session/privacy_consent.h"
#include "app/tunnel/tunnel_service.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QColor kAmber(245, 158, 11);
const QColor kGreen(34, 197, 94);
const QColor kBlue(47, 128, 237);
const QColor kRed(239, 68, 68);
constexpr int kChipColumns = 2;
constexpr int kSubtitleLines = 4;

// Translates text known only at run time, such as the service's last error. The pointer is needed
// just for the call, so callers may pass constData() of a temporary.
QString trHero(const char *text)
{
    return TunnelHero::tr(text);
}

} // namespace

QStringList TunnelHero::reachable(const QString &conf)
{
    QStringList ranges;
    const QStringList lines = conf.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed().toLower();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!line.startsWith(QLatin1String("allowedips")) || eq < 1)
            continue;
        // The key is matched on a lowercase copy, but the values are cut from the raw line to keep
        // their spelling. Both are trimmed first, so that eq fits either one.
        const QStringList pieces = raw.trimmed().mid(eq + 1).split(QLatin1Char(','));
        for (const QString &piece : pieces) {
            const QString range = piece.trimmed();
            if (range.isEmpty() || range == QLatin1String("0.0.0.0/0") || range == QLatin1String("::/0"))
                continue;
            ranges << range;
        }
    }
    return ranges;
}

QString TunnelHero::formatUptime(std::chrono::milliseconds uptime)
{
    // A negative uptime counts as zero and part seconds are dropped: 65,900 ms gives 65 s and
    // "1:05", 3,725,000 ms gives "1:02:05".
    const qint64 total = std::max<qint64>(0, std::chrono::duration_cast<std::chrono::seconds>(uptime).count());
    const qint64 hours = total / 3600;
    const qint64 minutes = (total % 3600) / 60;
    const qint64 seconds = total % 60;
    if (hours == 0)
        return QStringLiteral("%1:%2").arg(minutes).arg(seconds, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3")
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

TunnelHero::TunnelHero(TunnelService &tunnel, TunnelPrivacyDisclosure &disclosure, Language language, QWidget *parent)
    : QWidget(parent), m_tunnel(tunnel), m_disclosure(disclosure), m_language(language)
{
    setObjectName(QStringLiteral("tunnel-hero"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(12);

    m_main = new Card(this);
    m_main->setObjectName(QStringLiteral("tunnel-card"));
    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    m_toggle = new TunnelToggleButton(m_main);
    // Busy, the button cannot be pressed; the focus comes back to it once it can.
    handFocusWhileDisabled(m_toggle);
    row->addWidget(m_toggle, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *titleRow = new QHBoxLayout;
    m_title = makeLabel(QString(), QStringLiteral("heading"), m_main);
    m_title->setObjectName(QStringLiteral("tunnel-title"));
    m_title->setWordWrap(false);
    m_nameLabel = makeLabel(QString(), QStringLiteral("small"), m_main);
    m_nameLabel->setObjectName(QStringLiteral("tunnel-name"));
    m_nameLabel->setWordWrap(false);
    titleRow->addWidget(m_title);
    titleRow->addWidget(m_nameLabel, 1, Qt::AlignBottom);
    texts->addLayout(titleRow);
    m_subtitle = makeLabel(QString(), QStringLiteral("muted"), m_main);
    m_subtitle->setObjectName(QStringLiteral("tunnel-subtitle"));
    texts->addWidget(m_subtitle);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    m_main->body()->addLayout(row);
    auto *forgetRow = new QHBoxLayout;
    forgetRow->addStretch(1);
    m_forget =
        makeButton(Velmora::tr("删除本机接入配置"), QStringLiteral("link"), QStringLiteral("tunnel-forget"), m_main);
    m_forget->hide();
    forgetRow->addWidget(m_forget);
    m_main->body()->addLayout(forgetRow);
    outer->addWidget(m_main);

    m_ranges = new Card(this);
    m_ranges->setObjectName(QStringLiteral("tunnel-ranges"));
    m_ranges->body()->addWidget(makeLabel(Velmora::tr("接入后可访问的网段"), QStringLiteral("heading"), m_ranges));
    m_chips = new QGridLayout;
    m_chips->setHorizontalSpacing(8);
    m_chips->setVerticalSpacing(6);
    m_ranges->body()->addLayout(m_chips);
    m_rangesNote = makeLabel(QString(), QStringLiteral("muted"), m_ranges);
    m_rangesNote->setObjectName(QStringLiteral("tunnel-ranges-note"));
    m_ranges->body()->addWidget(m_rangesNote);
    m_restrictedLine = makeLabel(QString(), QStringLiteral("error"), m_ranges);
    m_restrictedLine->setObjectName(QStringLiteral("restricted-partial"));
    m_ranges->body()->addWidget(m_restrictedLine);
    outer->addWidget(m_ranges);

    connect(m_toggle, &QAbstractButton::clicked, this, &TunnelHero::toggle);
    connect(m_forget, &QPushButton::clicked, this, [this] {
        if (m_onForget)
            m_onForget();
    });
    connect(&m_tunnel, &TunnelService::changed, this, &TunnelHero::refresh);
    // Only the interval is set here; showEvent() starts the timer and hideEvent() stops it, so a
    // hidden card does not tick.
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        // The uptime text ages with the clock. The other states show no running time, so a tick
        // has nothing to redraw for them.
        if (m_tunnel.status() == TunnelStatus::connected)
            refresh();
    });
    // Both calls write to the widgets made above, so they have to stay after them.
    refresh();
    renderRanges();
}

void TunnelHero::setConf(const std::optional<QString> &conf)
{
    // An unchanged configuration returns early, which spares deleting and rebuilding all the
    // chips.
    if (conf == m_conf)
        return;
    m_conf = conf;
    renderRanges();
}

void TunnelHero::setName(const QString &name)
{
    m_name = name;
    refresh();
}

void TunnelHero::setBusy(bool busy)
{
    m_busy = busy;
    refresh();
}

void TunnelHero::setOnForget(std::function<void()> onForget)
{
    // An empty function is allowed and hides the button again.
    m_onForget = std::move(onForget);
    m_forget->setVisible(bool(m_onForget));
}

void TunnelHero::setRestricted(const QList<RestrictedDst> &restricted)
{
    if (restricted == m_restricted)
        return;
    m_restricted = restricted;
    renderRanges();
}

void TunnelHero::setPrepare(Prepare prepare)
{
    // No text depends on the prepare step, so nothing is redrawn. While none is set, an accepted
    // connect press simply settles.
    m_prepare = std::move(prepare);
}

bool TunnelHero::isBusy() const
{
    // The service's status alone is not enough: m_localBusy covers a press from the disclosure
    // until its result is in, and m_busy covers work of the owning screen that the service knows
    // nothing about.
    const TunnelStatus s = m_tunnel.status();
    return s == TunnelStatus::connecting || s == TunnelStatus::disconnecting || m_busy || m_localBusy;
}

bool TunnelHero::pressDisconnects() const
{
    // Also after a stop that did not complete: the card then asks for another disconnect.
    // And while the state cannot be read: the tunnel may be up, and stopping it must stay at hand.
    return m_tunnel.status() == TunnelStatus::connected || m_tunnel.status() == TunnelStatus::unknown ||
           m_tunnel.stopUnconfirmed();
}

QString TunnelHero::title() const
{
    return m_title->text();
}

QString TunnelHero::subtitle() const
{
    return m_subtitle->text();
}

void TunnelHero::refresh()
{
    const TunnelStatus status = m_tunnel.status();
    const bool busy = isBusy();
    // Stale is looked at before the status switch, so a connected tunnel without a fresh handshake
    // turns amber instead of green. The button still disconnects, because pressDisconnects() tests
    // the status itself.
    const bool stale = status == TunnelStatus::connected && m_tunnel.handshakeStale();

    QColor color = kBlue;
    QString title;
    QString subtitle;
    bool error = false;
    if (stale) {
        color = kAmber;
        title = Velmora::tr("连接中断");
        subtitle = Velmora::tr("网关没有响应，正在自动重试。请检查网络或安全软件。");
    } else {
        switch (status) {
        case TunnelStatus::connected: {
            color = kGreen;
            title = Velmora::tr("连接正常");
            const QString uptime = formatUptime(m_tunnel.uptime());
            subtitle = m_language == Language::Chinese ? QStringLiteral("已连接 %1 · 点左侧断开").arg(uptime)
                                                       : QStringLiteral("Connected %1 · Tap to disconnect").arg(uptime);
            break;
        }
        case TunnelStatus::connecting:
            title = Velmora::tr("连接中…");
            subtitle = Velmora::tr("请稍候");
            break;
        case TunnelStatus::disconnecting:
            title = Velmora::tr("断开中…");
            subtitle = Velmora::tr("请稍候");
            break;
        case TunnelStatus::error: {
            color = kRed;
            title = Velmora::tr("连接失败");
            const std::optional<QString> last = m_tunnel.lastError();
            subtitle = last ? trHero(last->toUtf8().constData()) : Velmora::tr("请重试");
            error = true;
            break;
        }
        case TunnelStatus::unknown: {
            color = kAmber;
            title = Velmora::tr("无法确定连接状态");
            const std::optional<QString> last = m_tunnel.lastError();
            subtitle = (last ? trHero(last->toUtf8().constData()) + u'\n' : QString()) +
                       Velmora::tr("隧道可能仍在运行。点左侧按钮断开。");
            error = true;
            break;
        }
        case TunnelStatus::disconnected: {
            title = Velmora::tr("连接断开");
            // While the owner works the button is a spinner, not something to press; a tunnel the
            // service ended says why, another user's says whose it is.
            const std::optional<QString> last = m_tunnel.lastError();
            if (busy)
                subtitle = Velmora::tr("请稍候");
            else if (m_tunnel.usedByOtherUser())
                subtitle = Velmora::tr("安全隧道正由本机的另一位用户使用");
            else if (last)
                subtitle = trHero(last->toUtf8().constData());
            else
                subtitle = Velmora::tr("点左侧按钮连接企业内网");
            break;
        }
        }
        // A connect whose configuration is still being fetched is a connect already: the card
        // says so rather than inviting another press (a failed earlier attempt included).
        if (m_connectPending && (status == TunnelStatus::disconnected || status == TunnelStatus::error)) {
            // The remaining states keep their own text, so an unknown state still shows its
            // warning while a connect is pending.
            color = kBlue;
            title = Velmora::tr("连接中…");
            subtitle = Velmora::tr("请稍候");
            error = false;
        }
    }

    m_title->setText(title);
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    m_nameLabel->setText(m_name);
    m_subtitle->setText(subtitle);
    m_subtitle->setProperty("role", error ? QStringLiteral("error") : QStringLiteral("muted"));
    // Style sheet rules that select on a property are not applied again when the property changes;
    // unpolish and polish make the label pick up its new role.
    m_subtitle->style()->unpolish(m_subtitle);
    m_subtitle->style()->polish(m_subtitle);
    // Only an error may run longer; anything else is cut to four lines.
    m_subtitle->setMaximumHeight(error ? QWIDGETSIZE_MAX : m_subtitle->fontMetrics().lineSpacing() * kSubtitleLines);
    m_toggle->setColor(color);
    // Busy comes first: during a disconnect pressDisconnects() can still be true, but the spinner
    // is shown. That face also disables the button, so setFace() is what blocks the press on
    // screen.
    m_toggle->setFace(busy                 ? TunnelToggleButton::Face::spinner
                      : pressDisconnects() ? TunnelToggleButton::Face::shield
                                           : TunnelToggleButton::Face::power);
    // A screen reader hears what pressing the button does now, and the state the card shows.
    const QString action = pressDisconnects() ? Velmora::tr("断开连接") : Velmora::tr("连接");
    // These comparisons keep the once-a-second redraw from setting an unchanged name or
    // description again.
    if (m_toggle->accessibleName() != action)
        m_toggle->setAccessibleName(action);
    if (m_toggle->accessibleDescription() != title)
        m_toggle->setAccessibleDescription(title);
    if (m_main->accessibleName() != title)
        m_main->setAccessibleName(title);
    if (m_main->accessibleDescription() != subtitle)
        m_main->setAccessibleDescription(subtitle);
    // Deleting the configuration waits for the tunnel to settle.
    m_forget->setEnabled(!busy);
}

void TunnelHero::renderRanges()
{
    // takeAt() hands over the layout item, while the chip itself remains a child of the card. Both
    // have to be deleted, or old chips would stay on screen beneath the new ones.
    while (QLayoutItem *item = m_chips->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QStringList allowed = m_conf ? reachable(*m_conf) : QStringList{};
    const restricted::ReachableView view = restricted::reachableView(allowed, m_restricted);
    for (qsizetype i = 0; i < view.reachable.size(); ++i) {
        auto *chip = makeLabel(view.reachable[i], QStringLiteral("tag"), m_ranges);
        chip->setObjectName(QStringLiteral("range-chip"));
        chip->setAlignment(Qt::AlignCenter);
        // Fills row by row: with two columns, index 3 goes to row 3 / 2 = 1, column 3 % 2 = 1.
        m_chips->addWidget(chip, int(i / kChipColumns), int(i % kChipColumns));
    }
    QString note;
    // Tells two empty lists apart: ranges exist but the restrictions hide them all, or there are
    // none to begin with. The second covers a missing configuration as well as one that holds only
    // default routes.
    if (view.reachable.isEmpty() && view.hiddenCount > 0)
        note = Velmora::tr("管理员已限制本账号访问企业内网网段");
    else if (allowed.isEmpty())
        note = Velmora::tr("按站点授权自动下发（连接后生效）");
    m_rangesNote->setText(note);
    m_rangesNote->setVisible(!note.isEmpty());
    // With no labels the old text is left in place, which does not matter because the line is
    // hidden just below.
    if (!view.labels.isEmpty())
        m_restrictedLine->setText(Velmora::tr("其中以下地址禁止访问：") +
                                  view.labels.join(trHero(QT_TRANSLATE_NOOP("Velmora", "、"))));
    m_restrictedLine->setVisible(!view.labels.isEmpty());
}

// Starts the work and returns at once; the results arrive in the callbacks. A connect goes through
// the disclosure, then the prepare step and the tunnel start, while a disconnect goes straight to
// the service.
void TunnelHero::toggle()
{
    if (isBusy())
        return;
    // Set before anything asynchronous begins, so a second press while the disclosure is open is
    // turned away by the isBusy() test above.
    m_localBusy = true;
    // Decided once, before the service is asked for anything, so a status change along the way
    // cannot switch this press from one action to the other.
    const bool disconnecting = pressDisconnects();
    refresh();
    if (disconnecting) {
        // Ends in disconnected or error, which the card shows.
        auto stopping = attempt(m_tunnel.disconnect());
        // With this as the context, the callback is dropped if the card is destroyed first, so it
        // does not run on a dead object.
        QCoro::connect(std::move(stopping), this, [this](const Outcome<void> &) { settle(); });
        return;
    }
    auto asking = TunnelPrivacyDialog::requireAcceptance(this, m_disclosure, m_language);
    QCoro::connect(std::move(asking), this, [this](bool accepted) {
        // Declining the disclosure, or having no prepare step, ends the press before the tunnel is
        // touched.
        if (!accepted || !m_prepare)
            return settle();
        // Set only after acceptance. From a disconnected tunnel the card therefore reads "连接断开"
        // with "请稍候" while the disclosure is open, and "连接中…" from here on.
        m_connectPending = true;
        refresh();
        auto connecting = prepareAndConnect(m_tunnel, m_prepare, m_name);
        QCoro::connect(std::move(connecting), this, [this](const Outcome<void> &outcome) {
            // A failure without a text brings up no notice; the card is still settled and redrawn
            // from the service's state.
            if (!outcome && !outcome.errorText().isEmpty())
                showNotice(this, trHero(outcome.errorText().toUtf8().constData()));
            settle();
        });
    });
}

// Clears both flags before redrawing, because refresh() reads them; the other way round the
// spinner would stay. m_busy is left alone, as the owning screen sets and clears it through
// setBusy().
void TunnelHero::settle()
{
    m_connectPending = false;
    m_localBusy = false;
    refresh();
}

void TunnelHero::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_tick.start();
    // No ticks ran while the card was hidden, so the uptime may be old. Redrawing now avoids
    // showing it until the first tick a second later.
    refresh();
}

void TunnelHero::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_tick.stop();
}
