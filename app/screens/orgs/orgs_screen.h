#pragma once

#include "app/api/account_records.h"
#include "app/api/console_records.h"
#include "app/base/outcome.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <optional>

class AppServices;

// One load's result.
struct OrgsPage {
    Identity identity;
    QList<Membership> memberships;
    QList<Site> sites;
};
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

    // Each starts the work; its result arrives while the screen still exists.
    void load();
    // Moves the session to membership (nullopt: the personal identity).
    void switchTo(std::optional<QString> membership);
    void answer(QString id, bool accept);
    void invite();
    void setMemberStatus(QString id, QString status);

Q_SIGNALS:
    // After each load, successful or not.
    void loaded();

private:
    void render();
    void renderOrganizations();
    void renderMembers();
    void clearRows();
    void back();
    void _loaded(const Outcome<OrgsPage> &outcome);
    void _applyMemberStatus(QString id, QString status);
    void _changed(const Outcome<void> &outcome);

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
