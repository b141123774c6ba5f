/*
 * Guides an employee through access: render() fills the subtitle, marks the three steps and shows
 * one of six main cards, and runs again on changes of the model, the session or the tunnel. The
 * first show and the retry and recheck buttons lead to reload(), which starts a fetch. While the
 * session holds a moved notice, the refresh button leads to reconnectHere() instead, as the moved
 * card's button does. That method asks first, then clears the notice and hands over to the tunnel
 * card.
 */
#include "app/screens/access/employee_access_page.h"

#include "app/access/employee_access.h"
#include "app/base/velmora_localizations.h"
#include "app/base/velmora_translator.h"
#include "app/screens/access/access_notice_card.h"
#include "app/screens/access/access_page_parts.h"
#include "app/screens/access/tunnel_hero.h"
#include "app/screens/access/tunnel_preparing_card.h"
#include "app/screens/widgets/async.h"
#include "app/screens/widgets/confirm_dialog.h"
#include "app/screens/widgets/keyboard_focus.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/scroll_body.h"
#include "app/screens/widgets/spinner.h"
#include "app/services/app_services.h"
#include "app/session/session.h"
#include "app/tunnel/tunnel_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kDone = QStringLiteral("✓");
}

// Leaves out an absent or empty organisation, and names the person by the first non-empty value of
// display name, account and the word "员工". For example, "Org" with no display name and account
// "a01" gives "Org · a01"; with all three empty the result is just "员工".
QString EmployeeAccessPage::subtitleFor(const std::optional<QString> &orgName, const QString &displayName,
                                        const QString &account)
{
    QStringList parts;
    if (orgName && !orgName->isEmpty())
        parts << *orgName;
    parts << (!displayName.isEmpty() ? displayName : !account.isEmpty() ? account : tr("员工"));
    return parts.join(QStringLiteral(" · "));
}

EmployeeAccessPage::EmployeeAccessPage(AppServices &services, QWidget *parent) : QWidget(parent), m_services(services)
{
    setObjectName(QStringLiteral("employeeAccessPage"));
    Session &state = services.session();
    TunnelService &tunnel = services.tunnelService();
    m_model = new EmployeeAccess(state, tunnel, services.secureStore(), services.tunnelKeys(), services.clock(), this);
    const auto language = VelmoraLocalizations::forSettings(services.settings()).language();

    auto *layout = addAccessBody(this);
    QWidget *content = layout->parentWidget();
    // The subtitle starts empty because render() sets it, for the first time at the end of this
    // constructor.
    const AccessHead head = addAccessHead(layout, QString(), QStringLiteral("employeeRefresh"));
    m_subtitle = head.subtitle;
    m_subtitle->setObjectName(QStringLiteral("employee-subtitle"));
    QPushButton *refresh = head.refresh;

    auto *steps = new Card(content);
    steps->setObjectName(QStringLiteral("access-steps"));
    steps->body()->addWidget(makeLabel(tr("接入进度"), QStringLiteral("heading"), steps));
    // QT_TRANSLATE_NOOP only marks the literals for translation and leaves them as they are; the
    // tr() call in the loop does the lookup.
    const char *stepTexts[3] = {QT_TRANSLATE_NOOP("Velmora", "账号已登录"),
                                QT_TRANSLATE_NOOP("Velmora", "接入配置已就绪"),
                                QT_TRANSLATE_NOOP("Velmora", "连接企业内网")};
    for (int i = 0; i < 3; ++i) {
        auto *row = new QHBoxLayout;
        auto *text = makeLabel(QStringLiteral("%1. %2").arg(i + 1).arg(tr(stepTexts[i])), QString(), steps);
        text->setObjectName(QStringLiteral("access-step-%1").arg(i + 1));
        m_stepTexts[i] = text;
        m_stepMarks[i] = makeLabel(QString(), QString(), steps);
        // Names count from 1 like the visible numbers: index 1 gives the text "access-step-2" and
        // the mark "access-step-2-done".
        m_stepMarks[i]->setObjectName(QStringLiteral("access-step-%1-done").arg(i + 1));
        m_stepMarks[i]->setStyleSheet(QStringLiteral("color: #22c55e; font-weight: 700;"));
        row->addWidget(text, 1);
        row->addWidget(m_stepMarks[i]);
        steps->body()->addLayout(row);
    }
    steps->body()->addWidget(
        makeLabel(tr("VPN 连接成功后，请实际打开获授权的业务资源确认可达。"), QStringLiteral("small"), steps));
    layout->addWidget(steps);

    m_revoked = new AccessNoticeCard(QStringLiteral("access-revoked-card"), QStringLiteral("access-recheck"), content);
    m_moved =
        new AccessNoticeCard(QStringLiteral("access-moved-card"), QStringLiteral("access-moved-reconnect"), content);
    m_preparing = new TunnelPreparingCard(
        PrepProgress{}, [this] { m_model->cancelPreparation(); }, language, content);
    m_loading = new QWidget(content);
    m_loading->setObjectName(QStringLiteral("employee-loading"));
    auto *loadingRow = new QHBoxLayout(m_loading);
    // The equal stretches on both sides keep the spinner centred.
    loadingRow->addStretch(1);
    loadingRow->addWidget(new Spinner(24, m_loading));
    loadingRow->addStretch(1);
    m_error = new AccessNoticeCard(QStringLiteral("employee-error-card"), QStringLiteral("employee-retry"), content);
    m_hero = new TunnelHero(tunnel, services.tunnelDisclosure(), language, content);
    // The model is this page's child, so it is there whenever the card is.
    m_hero->setPrepare([model = m_model] { return model->prepareConnect(); });
    // This order sets the places in the layout; the precedence between the cards is the if chain
    // in render().
    m_cardFocus = addAccessCards(layout,
                                 {static_cast<QWidget *>(m_revoked), static_cast<QWidget *>(m_moved),
                                  static_cast<QWidget *>(m_preparing), m_loading, static_cast<QWidget *>(m_error),
                                  static_cast<QWidget *>(m_hero)},
                                 this);

    m_slots = std::make_unique<AccessSlots>(services, layout, content);
    layout->addStretch(1);

    connect(m_revoked, &AccessNoticeCard::triggered, this, [this] { reload(); });
    connect(m_moved, &AccessNoticeCard::triggered, this, [this] { reconnectHere(); });
    connect(m_error, &AccessNoticeCard::triggered, this, [this] { reload(); });
    // A fetch registers this computer's key again: while the access is on another computer, that
    // is the reconnect, asked first.
    connect(refresh, &QPushButton::clicked, this, [this] {
        if (m_services.session().notices().accessMoved())
            reconnectHere();
        else
            reload();
    });
    // Must follow the creation of the cards, m_slots and m_cardFocus, because it renders before it
    // returns.
    followAccess(this, m_model, state, tunnel, [this] { render(); });
}

EmployeeAccessPage::~EmployeeAccessPage() = default;

void EmployeeAccessPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Later show events stop here. The flag is set before the fetch starts, so a failed first
    // fetch is repeated through the buttons, not by showing the page again.
    if (m_loaded)
        return;
    m_loaded = true;
    reload();
}

void EmployeeAccessPage::reload()
{
    // Nothing waits for the fetch here; render() reads its loading, error and configuration state
    // from the model.
    detach(m_model->fetch(), "employee access fetch");
}

void EmployeeAccessPage::reconnectHere()
{
    // Both the moved card and the refresh button lead here, and the refresh button stays enabled,
    // so the flag keeps a second question from opening over the first.
    if (m_reconnecting)
        return;
    m_reconnecting = true;
    // The flag emits no signal; rendering now disables the moved card's button while the question
    // is open.
    render();
    auto asking = ConfirmDialog::ask(this, tr("在本机重新连接"),
                                     tr("接入将转回本机，另一台电脑的连接会断开。要在本机重新连接吗？"), tr("取消"),
                                     tr("重新连接"), QStringLiteral("access-moved-confirm"));
    QCoro::connect(std::move(asking), this, [this](bool yes) {
        // The flag is cleared first on both paths, so the render that follows does not leave the
        // moved card disabled.
        m_reconnecting = false;
        // The notice is looked up again because it can disappear while the question is open; then
        // there is nothing to take back, and a yes is treated like a no.
        if (!yes || !m_services.session().notices().accessMoved()) {
            render();
            return;
        }
        // The tunnel card comes back and connects as its own button does: the configuration it
        // fetches registers this computer's key again.
        m_services.session().clearAccessMoved();
        // With the notice cleared, the moved card is no longer a candidate, so the page has
        // switched cards before toggle() starts its work.
        render();
        m_hero->toggle();
    });
}

void EmployeeAccessPage::render()
{
    // Opens the span in which cards may change visibility; settle() at the end closes it and lets
    // the shown card take over the keyboard focus.
    m_cardFocus->begin();
    const Session &state = m_services.session();
    const EmployeeAccess &m = *m_model;
    const bool revoked = state.notices().accessRevoked().has_value();
    // A revocation outranks a move, so with both notices present the moved card is neither filled
    // nor shown.
    const bool moved = !revoked && state.notices().accessMoved().has_value();

    m_subtitle->setText(subtitleFor(state.orgName(), state.displayName(), state.account()));
    // The first step is constantly done, and the last needs a finished connection: with a
    // configuration present and the tunnel still connecting, the marks are "✓", "✓" and empty.
    const bool done[3] = {true, m.conf().has_value(), m_services.tunnelService().status() == TunnelStatus::connected};
    for (int i = 0; i < 3; ++i) {
        m_stepMarks[i]->setText(done[i] ? kDone : QString());
        // A screen reader hears each step with whether it is done, not a bare mark.
        const QString state = done[i] ? tr("已完成") : tr("未完成");
        m_stepMarks[i]->setAccessibleName(state);
        m_stepTexts[i]->setAccessibleName(m_stepTexts[i]->text() + QStringLiteral(", ") + state);
    }

    // The first match wins. A moved notice waits while the tunnel is up, so the card that can stop
    // it is not replaced. A refresh with a configuration at hand keeps the tunnel card instead of
    // the spinner. An error gives way only when there is a configuration and the tunnel is up:
    // after a failed refresh with the tunnel down the result is "error", with it connected
    // "tunnel". The final branch covers the time before the first fetch, when there is no
    // configuration, error or progress yet.
    QString shown;
    if (revoked)
        shown = QStringLiteral("revoked");
    else if (moved && !tunnelUp(m_services.tunnelService()))
        shown = QStringLiteral("moved");
    else if (m.progress())
        shown = QStringLiteral("preparing");
    else if (m.loading() && !m.conf())
        shown = QStringLiteral("loading");
    else if (m.error() && !(m.conf() && tunnelUp(m_services.tunnelService())))
        shown = QStringLiteral("error");
    else if (m.conf())
        shown = QStringLiteral("tunnel");
    else
        shown = QStringLiteral("loading");
    m_shown = shown;

    if (revoked)
        showRevokedCard(m_revoked, state, m.loading());
    if (moved) {
        // The dereference relies on moved, which is true only when the notice has a value.
        m_moved->setTexts(tr("接入已转移到另一台电脑"), velmoraTr(*state.notices().accessMoved()),
                          tr("在本机重新连接"));
        // No spinner is asked for: the button is disabled because a question is open, not because
        // work is running.
        m_moved->setBusy(m_reconnecting);
    }
    if (m.progress())
        m_preparing->setProgress(*m.progress());
    if (m.error()) {
        // The whole message goes into the title, so the empty text label is hidden and takes no
        // room in the card.
        m_error->setTexts(tr("获取接入配置失败：") + *m.error(), QString(), tr("重试"));
        m_error->textLabel()->hide();
        m_error->setBusy(m.loading());
    }
    // Set whichever card is shown, so reconnectHere() can call toggle() on a card that already has
    // the model's current values.
    m_hero->setConf(m.conf());
    m_hero->setName(m.connectionName());
    m_hero->setRestricted(m.restricted());

    m_revoked->setVisible(shown == QLatin1String("revoked"));
    m_moved->setVisible(shown == QLatin1String("moved"));
    m_preparing->setVisible(shown == QLatin1String("preparing"));
    m_loading->setVisible(shown == QLatin1String("loading"));
    m_error->setVisible(shown == QLatin1String("error"));
    m_hero->setVisible(shown == QLatin1String("tunnel"));
    // Only a revocation hides the slots; they stay visible under the moved, loading and error
    // cards.
    m_slots->setVisible(!revoked);
    m_cardFocus->settle();
}
