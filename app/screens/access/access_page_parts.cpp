#include "app/screens/access/access_page_parts.h"

#include "app/core/app_state.h"
#include "app/core/velmora_translator.h"
#include "app/screens/access/access_notice_card.h"
#include "app/screens/resources/business_resource_list.h"
#include "app/screens/vcom/vcom_entry_card.h"
#include "app/tunnel/tunnel_service.h"

#include <QVBoxLayout>
#include <QWidget>

bool tunnelUp(const TunnelService &tunnel)
{
    const TunnelStatus s = tunnel.status();
    return s == TunnelStatus::connected || s == TunnelStatus::connecting || s == TunnelStatus::disconnecting ||
           tunnel.stopUnconfirmed();
}

void showRevokedCard(AccessNoticeCard *card, const AppState &state, bool busy)
{
    card->setTexts(velmoraTr(QStringLiteral("已失去访问企业网络资源的权限")),
                   velmoraTr(state.accessRevokedNotice().value_or(QString())),
                   velmoraTr(QStringLiteral("重新检查权限")));
    card->setBusy(busy);
}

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
    m_resources->setVisible(visible);
    m_serial->setVisible(visible);
}
