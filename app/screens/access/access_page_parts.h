#pragma once

#include <QList>
#include <QString>

#include <functional>

class AccessModel;
class AccessNoticeCard;
class AppServices;
class Session;
class PanelFocus;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;
class TunnelService;

// What the administrator's access tab and the employee's access page share.

// The page's scrolling body (its layout, in the scroll area's content widget), then its head: the
// title "接入" over a muted subtitle, with the "刷新" button (named refreshName) beside them.
QVBoxLayout *addAccessBody(QWidget *page);
struct AccessHead {
    QLabel *subtitle;
    QPushButton *refresh;
};
AccessHead addAccessHead(QVBoxLayout *layout, const QString &subtitle, const QString &refreshName);

// The main cards, one shown at a time: added to layout hidden, in this order; the card shown next
// takes over the keyboard focus that a card gave up (the returned PanelFocus, a child of page).
PanelFocus *addAccessCards(QVBoxLayout *layout, const QList<QWidget *> &cards, QWidget *page);

// Renders page now and again on each change of the model, the session or the tunnel; the
// model's notices are shown over page.
void followAccess(QWidget *page, AccessModel *model, Session &state, TunnelService &tunnel,
                  const std::function<void()> &render);

// A tunnel that is up, or may still be (a stop that did not complete): the card that can bring it
// down keeps its place over the cards that would hide it.
bool tunnelUp(const TunnelService &tunnel);

// The revoked card: the session's notice under "已失去访问企业网络资源的权限", with
// "重新检查权限"; busy while a check runs.
void showRevokedCard(AccessNoticeCard *card, const Session &state, bool busy);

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
