/*
 * Builds an access page from the top down and ties it to the objects it displays. A page calls
 * addAccessBody first, because the head, the cards and the slots are appended to the layout it
 * returns, and followAccess last, because that renders at once and needs the page's widgets to
 * exist. Which card is visible is left to the page's render function.
 */
#include "app/screens/access/access_page_parts.h"

#include "app/access/access_model.h"
#include "app/base/velmora_translator.h"
#include "app/screens/access/access_notice_card.h"
#include "app/screens/resources/business_resource_list.h"
#include "app/screens/vcom/vcom_entry_card.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/keyboard_focus.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/scroll_body.h"
#include "app/session/session.h"
#include "app/tunnel/tunnel_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

QVBoxLayout *addAccessBody(QWidget *page)
{
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *layout = addScrollBody(outer);
    layout->setContentsMargins(14, 16, 14, 16);
    layout->setSpacing(12);
    return layout;
}

AccessHead addAccessHead(QVBoxLayout *layout, const QString &subtitle, const QString &refreshName)
{
    // The new widgets are parented to the widget that carries the layout, so layout must already
    // be installed on one, as the layout from addAccessBody is.
    QWidget *content = layout->parentWidget();
    auto *head = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(makeLabel(Velmora::tr("接入"), QStringLiteral("title"), content));
    auto *subtitleLabel = makeLabel(subtitle, QStringLiteral("muted"), content);
    titles->addWidget(subtitleLabel);
    // The stretch of 1 gives the titles the spare width and keeps the refresh button at the far
    // edge.
    head->addLayout(titles, 1);
    auto *refresh = makeButton(Velmora::tr("刷新"), QStringLiteral("link"), refreshName, content);
    head->addWidget(refresh, 0, Qt::AlignTop);
    layout->addLayout(head);
    return {subtitleLabel, refresh};
}

PanelFocus *addAccessCards(QVBoxLayout *layout, const QList<QWidget *> &cards, QWidget *page)
{
    for (QWidget *card : cards) {
        // A card hidden explicitly stays hidden when its parent is shown, so no card appears
        // before a render picks it.
        card->hide();
        layout->addWidget(card);
    }
    return new PanelFocus(cards, page);
}

void followAccess(QWidget *page, AccessModel *model, Session &state, TunnelService &tunnel,
                  const std::function<void()> &render)
{
    // With page as the context object, Qt drops these connections when the page is destroyed, and
    // render is not called on a dead page.
    QObject::connect(model, &AccessModel::changed, page, render);
    QObject::connect(model, &AccessModel::noticeRequested, page,
                     [page](const QString &text) { showNotice(page, text); });
    QObject::connect(&state, &Session::changed, page, render);
    QObject::connect(&tunnel, &TunnelService::changed, page, render);
    render();
}

bool tunnelUp(const TunnelService &tunnel)
{
    const TunnelStatus s = tunnel.status();
    // An unconfirmed stop counts as up whatever the status says, and so does an unknown status.
    return s == TunnelStatus::connected || s == TunnelStatus::connecting || s == TunnelStatus::disconnecting ||
           s == TunnelStatus::unknown || tunnel.stopUnconfirmed();
}

void showRevokedCard(AccessNoticeCard *card, const Session &state, bool busy)
{
    card->setTexts(Velmora::tr("已失去访问企业网络资源的权限"),
                   velmoraTr(state.notices().accessRevoked().value_or(QString())), Velmora::tr("重新检查权限"));
    card->setBusy(busy);
}

// Members are initialised in the order the class declares them, so each wrapper widget must stay
// declared before the layout that is installed on it.
AccessSlots::AccessSlots(AppServices &services, QVBoxLayout *layout, QWidget *content)
    : m_resources(new QWidget(content)), m_resourcesSlot(new QVBoxLayout(m_resources)), m_serial(new QWidget(content)),
      m_serialSlot(new QVBoxLayout(m_serial))
{
    m_resources->setObjectName(QStringLiteral("business-resources-slot"));
    m_resourcesSlot->setContentsMargins(0, 0, 0, 0);
    m_resourcesSlot->addWidget(new BusinessResourceList(services, m_resources));
    layout->addWidget(m_resources);
    m_serial->setObjectName(QStringLiteral("serial-devices-slot"));
    m_serialSlot->setContentsMargins(0, 0, 0, 0);
    m_serialSlot->addWidget(new VcomEntryCard(services, m_serial));
    layout->addWidget(m_serial);
}

void AccessSlots::setVisible(bool visible)
{
    // Hiding the wrappers also hides whatever else was added to the slots.
    m_resources->setVisible(visible);
    m_serial->setVisible(visible);
}
