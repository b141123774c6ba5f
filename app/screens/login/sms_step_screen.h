#pragma once

#include "app/api/login_pending.h"

#include <QWidget>

class AppServices;
class AppState;
class CountdownButton;
class QLabel;
class QLineEdit;
class QPushButton;

// The second step of a sign-in: an SMS code to the bound phone ("短信验证"), or binding a phone
// first ("绑定手机号"). Send, count down, verify, then AppState::finishLogin.
class SmsStepScreen : public QWidget {
    Q_OBJECT
public:
    SmsStepScreen(AppServices &services, LoginPending pending, QWidget *parent = nullptr);

    const LoginPending &pending() const { return m_pending; }
    bool bindsPhone() const { return m_pending.step == u"phone"; }
    QString errorText() const;

    void send();
    void verify();

private:
    void setError(const QString &text);
    void setBusy(bool busy);

    AppState &m_state;
    LoginPending m_pending;
    bool m_busy = false;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_code;
    CountdownButton *m_send;
    QPushButton *m_verify;
    QLabel *m_error;
};
