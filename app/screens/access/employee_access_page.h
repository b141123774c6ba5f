#pragma once

#include "app/screens/access/access_page_parts.h"

#include <QWidget>

#include <memory>

class AccessNoticeCard;
class AppServices;
class PanelFocus;
class EmployeeAccess;
class QLabel;
class QVBoxLayout;
class Spinner;
class TunnelHero;
class TunnelPreparingCard;

// The employee's "接入" page: who is signed in where, the three access steps, then (by precedence)
// the revoked card, the moved card (the access went to another computer where the same employee
// signed in; its reconnect takes it back after a question), the preparing card, a spinner, the
// error card or the tunnel card; below them
// the business resources list and the serial devices entry, each in a slot of its own.
class EmployeeAccessPage : public QWidget {
    Q_OBJECT
public:
    explicit EmployeeAccessPage(AppServices &services, QWidget *parent = nullptr);
    ~EmployeeAccessPage() override;

    EmployeeAccess &model() const { return *m_model; }
    QVBoxLayout *resourcesSlot() const { return m_slots->resources(); }
    QVBoxLayout *serialDevicesSlot() const { return m_slots->serialDevices(); }
    // "revoked", "moved", "preparing", "loading", "error" or "tunnel".
    QString shownCard() const { return m_shown; }
    TunnelHero *hero() const { return m_hero; }

    // "组织 · 姓名" under the header.
    static QString subtitleFor(const std::optional<QString> &orgName, const QString &displayName,
                               const QString &account);

    // Fetch (first show, "刷新", "重试", "重新检查权限").
    void reload();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void render();
    // Asks, then takes the access back to this computer: a fresh configuration for this
    // computer's key, and the tunnel connected with it.
    void reconnectHere();

    AppServices &m_services;
    EmployeeAccess *m_model;
    bool m_loaded = false;
    QString m_shown;
    PanelFocus *m_cardFocus = nullptr;

    QLabel *m_subtitle;
    QLabel *m_stepMarks[3];
    QLabel *m_stepTexts[3];
    AccessNoticeCard *m_revoked;
    AccessNoticeCard *m_moved;
    bool m_reconnecting = false;
    TunnelPreparingCard *m_preparing;
    QWidget *m_loading;
    AccessNoticeCard *m_error;
    TunnelHero *m_hero;
    std::unique_ptr<AccessSlots> m_slots;
};
