#pragma once

#include "app/base/outcome.h"
#include "app/console/console_pages.h"
#include "app/screens/console/member_list_delegate.h"

#include <QWidget>

#include <optional>

class AccessClientListModel;
class AppServices;
class ClientUserListModel;
class QBoxLayout;
class QConcatenateTablesProxyModel;
class QLabel;
class QListView;
class QModelIndex;
class QPushButton;
class Spinner;

// The administrator home's "成员" tab: the organization's employee accounts as cards and its access
// clients below them, in one list view (a delegate paints the rows). A row opens its actions
// (click, Enter, or the row's "⋯" button): access rules, phone, suspend or resume, password reset
// and delete for a member; access rules and revoke for a client. "添加员工" creates an account;
// the header opens the invited members and the organization's access rules.
class MembersTab : public QWidget {
    Q_OBJECT
public:
    explicit MembersTab(AppServices &services, QWidget *parent = nullptr);

    void load();
    bool loading() const { return m_loading; }
    // "加载失败：…" of the last load, "" after a successful one.
    QString errorText() const { return m_error; }
    QListView *list() const { return m_list; }
    const ClientUserListModel &users() const { return *m_users; }
    const AccessClientListModel &clients() const { return *m_clients; }
    // This computer's own access client ("本机"), "" when the store names none.
    QString ownClientId() const { return m_state.ownClientId; }
    // The list's row of a user (by username) or an access client (by id); -1 when not shown.
    int userRow(const QString &username) const;
    int clientRow(const QString &id) const;

    // Opens the actions of a row of the list.
    void openActions(const QModelIndex &index);
    void addMember();
    void openInvitedMembers();
    void openOrganizationRules();

Q_SIGNALS:
    // After each load, successful or not.
    void loaded();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _loaded(const Outcome<MembersPage> &outcome);
    void render();
    void placeRowButton();
    void fitHeaderButtons();
    void userAction(const ClientUser &user, const QString &action);
    void clientAction(const AccessClient &client, const QString &action);
    void setUserStatus(const ClientUser &user, const QString &status);
    void deleteUser(const ClientUser &user);
    void resetPassword(const ClientUser &user);
    void revokeClient(const AccessClient &client);
    void _userDone(const QString &id, const Outcome<void> &outcome);
    void openAccessRules(const QString &deviceId, const QString &title);

    AppServices &m_services;
    bool m_chinese;
    bool m_loading = false;
    bool m_reloadAgain = false;
    bool m_loadedOnce = false;
    bool m_adding = false;
    QString m_error;
    QList<Site> m_sites;
    MemberRowState m_state;

    ClientUserListModel *m_users;
    MemberSectionModel *m_sections;
    AccessClientListModel *m_clients;
    QConcatenateTablesProxyModel *m_rows;
    MemberListDelegate *m_delegate;

    QBoxLayout *m_headerButtons;
    QPushButton *m_invited;
    QPushButton *m_orgRules;
    QPushButton *m_refresh;
    QPushButton *m_add;
    QPushButton *m_rowButton;
    QLabel *m_status;
    Spinner *m_spinner;
    QListView *m_list;
};
