#pragma once

#include "app/api/api.h"
#include "app/api/console_records.h"
#include "app/base/outcome.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QList>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The members tab's dialogs. Each that changes something makes its call itself and stays open with
// the reason when a check or the call fails, so nothing typed is lost; it closes once the cloud took
// the change.

// A dialog with a form: an error line and the primary button disabled while its call runs.
class MemberFormDialog : public QDialog {
    Q_OBJECT
public:
    MemberFormDialog(Api api, const QString &objectName, QWidget *parent);
    QString errorText() const;
    bool busy() const { return m_busy; }
    // Not while the call runs (its answer decides whether the dialog closes), unless the dialog
    // lets Cancel abort its call.
    void reject() override;
    // Cancel or Esc ended a call before its answer came: the change may or may not have been made.
    bool abandonedCall() const { return m_abandoned; }

protected:
    QLineEdit *addField(const QString &label, const QString &name);
    void addButtons(const QString &okText, const QString &okName);
    void fail(const QString &text);
    // Runs call; closes (accepted) when it went through, else shows prefix + its error.
    void call(QCoro::Task<Outcome<void>> calling, const char *prefix);
    // What a call's requests are scoped to: with cancelAborts, Cancel and Esc close the dialog at
    // any time and abort the call's requests in flight.
    QObject *callScope();
    void setCancelAborts(bool aborts) { m_cancelAborts = aborts; }
    virtual void submit() = 0;

    Api m_api;
    QVBoxLayout *m_layout;
    QLabel *m_error;
    QPushButton *m_ok = nullptr;
    QList<QWidget *> m_inputs;
    bool m_busy = false;

private:
    void setCalling(bool calling);

    QObject *m_callScope = nullptr;
    quint64 m_call = 0;
    bool m_cancelAborts = false;
    bool m_abandoned = false;
};

// "改手机 · {name}": the user's new phone, a mainland mobile number.
class MemberPhoneDialog : public MemberFormDialog {
    Q_OBJECT
public:
    MemberPhoneDialog(Api api, ClientUser user, const QString &name, QWidget *parent = nullptr);
    // How the dialog ended: cancelled before any call, the cloud took the new phone, or cancelled
    // while the call ran (whether it reached the cloud is not known).
    enum class Ended { cancelled, changed, abandoned };
    static QCoro::Task<Ended> run(QWidget *parent, Api api, ClientUser user, QString name);

protected:
    void submit() override;

private:
    ClientUser m_user;
    QLineEdit *m_phone;
};

// "重置密码": a new password for the user; its text is kept for the credentials dialog.
class ResetPasswordDialog : public MemberFormDialog {
    Q_OBJECT
public:
    ResetPasswordDialog(Api api, ClientUser user, QWidget *parent = nullptr);
    // The password that was set, or nullopt when cancelled.
    static QCoro::Task<std::optional<QString>> run(QWidget *parent, Api api, ClientUser user);
    QString password() const;

protected:
    void submit() override;

private:
    ClientUser m_user;
    QLineEdit *m_password;
};

// "添加员工": name, sign-in account, initial password, phone and (when the organization has
// sites) the site; an empty name sends the account as the display name.
class AddMemberSheet : public MemberFormDialog {
    Q_OBJECT
public:
    AddMemberSheet(Api api, QList<Site> sites, QWidget *parent = nullptr);
    struct Created {
        QString account;
        QString password;
    };
    static QCoro::Task<std::optional<Created>> run(QWidget *parent, Api api, QList<Site> sites);
    Created created() const;

protected:
    void submit() override;

private:
    QList<Site> m_sites;
    QLineEdit *m_name;
    QLineEdit *m_account;
    QLineEdit *m_password;
    QLineEdit *m_phone;
    QComboBox *m_site = nullptr;
};

// The account and password to hand to an employee, with "复制全部" for the clipboard.
class CredentialsDialog : public QDialog {
    Q_OBJECT
public:
    CredentialsDialog(const QString &title, const QString &account, const QString &password, bool chinese,
                      QWidget *parent = nullptr);
    static QCoro::Task<> present(QWidget *parent, QString title, QString account, QString password, bool chinese);
    // What "复制全部" puts on the clipboard.
    static QString clipboardText(const QString &account, const QString &password, bool chinese);
};

// A confirmation with "取消" and a red "删除"; true when confirmed.
QCoro::Task<bool> confirmDestructive(QWidget *parent, QString title, QString text, QString objectName);
