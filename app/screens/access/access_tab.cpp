/*
 * Presents the state of this computer's access as one of five main cards and turns the buttons
 * into calls on the model. Changes of the model, the session and the tunnel lead to render(),
 * which chooses the card afresh and pushes the model's values into the widgets. Loading waits
 * until the tab is first shown. Connecting for the first time and deleting the configuration each
 * ask in a dialog and go on only when it is accepted.
 */
#include "app/screens/access/access_tab.h"

#include "app/access/admin_access.h"
#include "app/base/velmora_localizations.h"
#include "app/screens/access/access_notice_card.h"
#include "app/screens/access/access_page_parts.h"
#include "app/screens/access/tunnel_hero.h"
#include "app/screens/access/tunnel_preparing_card.h"
#include "app/screens/widgets/async.h"
#include "app/screens/widgets/confirm_dialog.h"
#include "app/screens/widgets/keyboard_focus.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/scroll_body.h"
#include "app/screens/widgets/tunnel_privacy_dialog.h"
#include "app/services/app_services.h"
#include "app/session/privacy_consent.h"
#include "app/session/session.h"
#include "app/tunnel/tunnel_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AccessTab::AccessTab(AppServices &services, QWidget *parent) : QWidget(parent), m_services(services)
{
    setObjectName(QStringLiteral("accessTab"));
    Session &state = services.session();
    TunnelService &tunnel = services.tunnelService();
    // The tab is the model's QObject parent and so deletes it; m_model is a plain pointer that
    // must not be deleted elsewhere.
    m_model = new AdminAccess(state, tunnel, services.secureStore(), services.clock(), this);
    const auto language = VelmoraLocalizations::forSettings(services.settings()).language();
    m_language = language;

    auto *layout = addAccessBody(this);
    QWidget *content = layout->parentWidget();
    QPushButton *refresh = addAccessHead(layout, tr("把本机接入企业内网"), QStringLiteral("accessRefresh")).refresh;

    m_revoked = new AccessNoticeCard(QStringLiteral("access-revoked-card"), QStringLiteral("access-recheck"), content);
    m_preparing = new TunnelPreparingCard(
        PrepProgress{}, [this] { m_model->cancelPreparation(); }, language, content);
    m_setup = new AccessNoticeCard(QStringLiteral("access-setup-card"), QStringLiteral("access-connect"), content);
    m_setup->setTexts(tr("准备接入企业内网"), tr("首次点击将自动完成本机授权配置并建立安全连接"),
                      tr("一键连接企业内网"));
    m_stale = new AccessNoticeCard(QStringLiteral("access-stale-card"), QStringLiteral("access-reconfigure"), content);
    m_stale->setTexts(
        tr("本机接入配置已失效"),
        tr("检测到同一账号在其他设备上重新生成过接入配置（或本机配置较旧）。点下方「重新配置并连接」即可恢复。"),
        tr("重新配置并连接"));
    m_hero = new TunnelHero(tunnel, services.tunnelDisclosure(), language, content);
    // The model is this tab's child, so it is there whenever the card is.
    m_hero->setPrepare([model = m_model] { return model->prepareConnect(); });
    m_hero->setOnForget([this] { forget(); });
    // The list order sets the places in the layout and the order given to PanelFocus; which card
    // wins is decided in render().
    m_cardFocus = addAccessCards(layout,
                                 {static_cast<QWidget *>(m_revoked), static_cast<QWidget *>(m_preparing),
                                  static_cast<QWidget *>(m_setup), static_cast<QWidget *>(m_stale),
                                  static_cast<QWidget *>(m_hero)},
                                 this);

    m_rulesCard = new Card(content);
    m_rulesCard->setObjectName(QStringLiteral("access-rules-card"));
    m_rulesCard->body()->setContentsMargins(0, 4, 0, 10);
    m_rulesCard->body()->setSpacing(0);
    m_rulesEntry = makeButton(tr("访问权限") + QStringLiteral("  ›"), QStringLiteral("row"),
                              QStringLiteral("access-rules-entry"), m_rulesCard);
    m_rulesCard->body()->addWidget(m_rulesEntry);
    auto *rulesHint = makeLabel(tr("设置本机允许访问的子网"), QStringLiteral("muted"), m_rulesCard);
    rulesHint->setContentsMargins(14, 0, 14, 0);
    m_rulesCard->body()->addWidget(rulesHint);
    layout->addWidget(m_rulesCard);

    m_slots = std::make_unique<AccessSlots>(services, layout, content);
    // The stretch takes the spare height, so the cards stay together at the top when the page is
    // taller than they are.
    layout->addStretch(1);

    connect(m_setup, &AccessNoticeCard::triggered, this, [this] { connectFirstTime(); });
    // A stale configuration is replaced by the same path that creates the first one, including the
    // privacy question.
    connect(m_stale, &AccessNoticeCard::triggered, this, [this] { connectFirstTime(); });
    connect(m_revoked, &AccessNoticeCard::triggered, this, [this] { recheck(); });
    connect(refresh, &QPushButton::clicked, this, [this] { recheck(); });
    connect(m_rulesEntry, &QPushButton::clicked, this, [this] {
        // The id and the name are read at the click, so the signal carries the model's current
        // values, not those from construction.
        Q_EMIT accessRulesRequested(m_model->clientId().value_or(QString()), m_model->connectionName());
    });
    // This comes last because it calls render() at once, and render() uses the cards, m_rulesCard,
    // m_slots and m_cardFocus.
    followAccess(this, m_model, state, tunnel, [this] { render(); });
}

AccessTab::~AccessTab() = default;

void AccessTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events repeat whenever the tab comes back into view. The flag is set before the load
    // starts, so the tab starts this load once, whatever its outcome.
    if (m_loaded)
        return;
    m_loaded = true;
    detach(m_model->load(), "access tab load");
}

void AccessTab::render()
{
    // The cards' visibility changes must stay between begin() and settle(), so that the keyboard
    // focus can move from the card that is hidden to the one that is shown.
    m_cardFocus->begin();
    const Session &state = m_services.session();
    const AdminAccess &m = *m_model;
    const bool revoked = state.notices().accessRevoked().has_value();

    // The first match wins. A stale configuration gives way while the tunnel is up: with stale()
    // true and the tunnel connecting, the result is "tunnel", so the card that can stop it stays;
    // once the tunnel is down, the next render gives "stale".
    QString shown;
    if (revoked)
        shown = QStringLiteral("revoked");
    else if (m.progress())
        shown = QStringLiteral("preparing");
    else if (!m.conf())
        shown = QStringLiteral("setup");
    else if (m.stale() && !tunnelUp(m_services.tunnelService()))
        shown = QStringLiteral("stale");
    else
        shown = QStringLiteral("tunnel");
    m_shown = shown;

    // m_rechecking is included because the check is tracked by the tab as well as by the model's
    // own busy state.
    if (revoked)
        showRevokedCard(m_revoked, state, m.busy() || m_rechecking);
    // The progress is optional and is dereferenced only when present, which can also be the case
    // while the revoked card covers the preparing one.
    if (m.progress())
        m_preparing->setProgress(*m.progress());
    m_setup->setBusy(m.busy(), true);
    m_stale->setBusy(m.busy(), true);
    // The tunnel card gets its values even while hidden, so they are current when it is shown.
    m_hero->setConf(m.conf());
    m_hero->setName(m.connectionName());
    m_hero->setBusy(m.busy());
    m_hero->setRestricted(m.restricted());

    m_revoked->setVisible(shown == QLatin1String("revoked"));
    m_preparing->setVisible(shown == QLatin1String("preparing"));
    m_setup->setVisible(shown == QLatin1String("setup"));
    m_stale->setVisible(shown == QLatin1String("stale"));
    m_hero->setVisible(shown == QLatin1String("tunnel"));
    // The rules belong to a client, so the entry needs a client id as well as a configuration.
    m_rulesCard->setVisible(!revoked && m.conf() && m.clientId());
    m_slots->setVisible(!revoked);
    m_cardFocus->settle();
}

void AccessTab::connectFirstTime()
{
    // The model's busy state is tested before the question, so no privacy dialog opens while
    // another operation runs.
    if (m_model->busy())
        return;
    auto asking = TunnelPrivacyDialog::requireAcceptance(this, m_services.tunnelDisclosure(), m_language);
    // The continuation is bound to this tab and is not called if the tab is gone by the time the
    // question is answered.
    QCoro::connect(std::move(asking), this, [this](bool accepted) {
        if (accepted)
            detach(m_model->generateAndConnect(), "first connect");
    });
}

void AccessTab::recheck()
{
    // The refresh button is not disabled during a check, so the flag is what turns a second click
    // into nothing.
    if (m_rechecking)
        return;
    m_rechecking = true;
    // A change of m_rechecking emits no signal, so both places that set it render by hand: here to
    // disable the revoked card's button, and in the continuation to release it.
    render();
    auto checking = m_model->recheckAccess();
    QCoro::connect(std::move(checking), this, [this] {
        m_rechecking = false;
        render();
    });
}

void AccessTab::forget()
{
    auto *dialog = new ConfirmDialog(tr("删除本机接入配置"),
                                     tr("仅清除本机保存的配置，不影响该接入身份：同一账号每个平台保留一个员工终端，重新"
                                        "生成会替换该平台其他设备的密钥。如需彻底吊销请到「成员」页操作。"),
                                     tr("取消"), tr("删除"), this);
    dialog->setObjectName(QStringLiteral("forget-dialog"));
    dialog->setOkVariant(QStringLiteral("danger"));
    // Cancelling leaves the model untouched; the configuration is dropped only after the dialog is
    // accepted.
    QCoro::connect(runDialog(dialog), this, [this](bool accepted) {
        if (accepted)
            detach(m_model->forget(), "forget configuration");
    });
}
