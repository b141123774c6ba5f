#pragma once

#include "app/api/account_records.h"
#include "app/api/console_records.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

class AppServices;
class QLabel;
class QVBoxLayout;

// The organizations screen. "企业与邀请": the personal identity and every membership of the
// account, switching ("切换", the tunnel is brought down first) and answering invitations.
// "受邀成员" (administrators): the organization's memberships, inviting an existing account,
// suspending and removing members.
class OrgsScreen : public QWidget {
    Q_OBJECT
public:
    enum class Mode { organizations, members };

    OrgsScreen(AppServices &services, Mode mode, QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    bool loading() const { return m_loading; }
    QString errorText() const { return m_error; }

    QCoro::Task<> load();
    // Moves the session to membership (nullopt: the personal identity).
    QCoro::Task<> switchTo(std::optional<QString> membership);
    QCoro::Task<> answer(QString id, bool accept);
    QCoro::Task<> invite();
    QCoro::Task<> setMemberStatus(QString id, QString status);

Q_SIGNALS:
    // After each load, successful or not.
    void loaded();

private:
    void render();
    void renderOrganizations();
    void renderMembers();
    void clearRows();
    void back();

    AppServices &m_services;
    Mode m_mode;
    bool m_loading = false;
    bool m_busy = false;
    QString m_error;
    Identity m_identity;
    QList<Membership> m_memberships;
    QList<Site> m_sites;
    QVBoxLayout *m_rows;
    QLabel *m_status;
};
