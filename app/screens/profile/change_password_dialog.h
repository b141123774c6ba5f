#pragma once

#include "app/base/outcome.h"

#include <QCoro/QCoroTask>
#include <QDialog>

class Session;
class QLabel;
class QLineEdit;
class QPushButton;

// "修改密码": current and new password, masked. The change goes to the personal account.
class ChangePasswordDialog : public QDialog {
    Q_OBJECT
public:
    ChangePasswordDialog(Session &state, QWidget *parent = nullptr);

    // Shows the dialog until the password was changed or the person cancelled.
    static QCoro::Task<> run(QWidget *parent, Session &state);
    // Sends the change; the dialog closes when it went through and shows the error otherwise.
    void submit();
    QString errorText() const;
    bool changed() const { return m_changed; }

private:
    void _changed(const Outcome<void> &outcome);

    Session &m_state;
    QLineEdit *m_old;
    QLineEdit *m_new;
    QLabel *m_error;
    QPushButton *m_ok;
    bool m_busy = false;
    bool m_changed = false;
};
