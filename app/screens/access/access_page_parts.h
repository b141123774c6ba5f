#pragma once

class AccessNoticeCard;
class AppServices;
class AppState;
class QVBoxLayout;
class QWidget;
class TunnelService;

// What the administrator's access tab and the employee's access page share.

// A tunnel that is up, or may still be (a stop that did not complete): the card that can bring it
// down keeps its place over the cards that would hide it.
bool tunnelUp(const TunnelService &tunnel);

// The revoked card: the session's notice under "已失去访问企业网络资源的权限", with
// "重新检查权限"; busy while a check runs.
void showRevokedCard(AccessNoticeCard *card, const AppState &state, bool busy);

// The slots under the access cards, each a frameless widget added to layout: the business resources
// list ("business-resources-slot") and the serial devices entry ("serial-devices-slot"), both
// hidden while access is revoked.
class AccessSlots {
public:
    AccessSlots(AppServices &services, QVBoxLayout *layout, QWidget *content);

    QVBoxLayout *resources() const { return m_resourcesSlot; }
    QVBoxLayout *serialDevices() const { return m_serialSlot; }
    void setVisible(bool visible);

private:
    QWidget *m_resources;
    QVBoxLayout *m_resourcesSlot;
    QWidget *m_serial;
    QVBoxLayout *m_serialSlot;
};
