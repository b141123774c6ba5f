#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

class AccountCard;
class AppServices;
class PlanCard;
class QCheckBox;
class QLabel;
class ElidedLabel;
class QPushButton;
class QVBoxLayout;
class UpdateCard;

// "我的": update offer, account, plan, the list (organizations, theme, start at login, phone,
// password, version, agreements, account deletion) and sign-out. Used by administrators and employees.
class ProfileTab : public QWidget {
    Q_OBJECT
public:
    explicit ProfileTab(AppServices &services, QWidget *parent = nullptr);

    void refresh();
    void signOut();
    void changePassword();
    void openUpgrade();
    void openOrganizations();
    void openChangePhone();
    // The start-at-login switch: writes or removes the login entry, or says it could not.
    void setLoginStart(bool enabled);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // A row of the list: a button (returned) unless it is only read (then null).
    QPushButton *addRow(QVBoxLayout *list, const QString &name, const QString &title, ElidedLabel **value,
                        bool pressable = true);

    AppServices &m_services;
    UpdateCard *m_update;
    AccountCard *m_account;
    PlanCard *m_plan;
    QPushButton *m_orgRow;
    ElidedLabel *m_orgValue = nullptr;
    ElidedLabel *m_themeValue = nullptr;
    QCheckBox *m_loginStart = nullptr;
    ElidedLabel *m_phoneValue = nullptr;
    ElidedLabel *m_versionValue = nullptr;
    QLabel *m_footer;
    QPushButton *m_signOutButton;
    bool m_signingOut = false;
};
