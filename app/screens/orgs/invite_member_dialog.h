#pragma once

#include "app/api/console_records.h"
#include "app/base/outcome.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QList>

class Api;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "邀请已有账号": an existing account (login name or e-mail) and the site it belongs to.
class InviteMemberDialog : public QDialog {
    Q_OBJECT
public:
    InviteMemberDialog(Api &api, QList<Site> sites, QString orgId, QWidget *parent = nullptr);

    // True when an invitation was sent.
    static QCoro::Task<bool> run(QWidget *parent, Api &api, QList<Site> sites, QString orgId);
    // Sends the invitation; the dialog closes when it went through and shows the error otherwise.
    void submit();
    QString errorText() const;

private:
    void _invited(const Outcome<void> &outcome);

    Api &m_api;
    QString m_orgId;
    QLineEdit *m_account;
    QComboBox *m_site;
    QLabel *m_error;
    QPushButton *m_ok;
    bool m_busy = false;
};
