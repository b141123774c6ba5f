#pragma once

#include "app/base/velmora_localizations.h"
#include "app/screens/access/access_page_parts.h"

#include <QWidget>

#include <memory>

class AccessNoticeCard;
class Card;
class AdminAccess;
class AppServices;
class PanelFocus;
class QLabel;
class QPushButton;
class QVBoxLayout;
class TunnelHero;
class TunnelPreparingCard;

// The administrator's "接入" tab: creates this computer's access client on first use, keeps its
// configuration fresh and hosts the tunnel card. Below it: the access rules of this client, then
// the business resources list and the serial devices entry, each in a slot of its own.
class AccessTab : public QWidget {
    Q_OBJECT
public:
    explicit AccessTab(AppServices &services, QWidget *parent = nullptr);
    ~AccessTab() override;

    AdminAccess &model() const { return *m_model; }
    // Where the business resources list and the serial devices entry go; hidden while revoked.
    QVBoxLayout *resourcesSlot() const { return m_slots->resources(); }
    QVBoxLayout *serialDevicesSlot() const { return m_slots->serialDevices(); }

    // "revoked", "preparing", "setup", "stale" or "tunnel": the main card shown.
    QString shownCard() const { return m_shown; }
    TunnelHero *hero() const { return m_hero; }

    // The buttons' actions.
    void connectFirstTime();
    void recheck();
    void forget();

Q_SIGNALS:
    // "访问权限": the access rules screen of this client.
    void accessRulesRequested(const QString &clientId, const QString &name);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void render();

    AppServices &m_services;
    VelmoraLocalizations::Language m_language;
    AdminAccess *m_model;
    bool m_loaded = false;
    bool m_rechecking = false;
    QString m_shown;
    PanelFocus *m_cardFocus = nullptr;

    AccessNoticeCard *m_revoked;
    TunnelPreparingCard *m_preparing;
    AccessNoticeCard *m_setup;
    AccessNoticeCard *m_stale;
    TunnelHero *m_hero;
    Card *m_rulesCard;
    QPushButton *m_rulesEntry;
    std::unique_ptr<AccessSlots> m_slots;
};
