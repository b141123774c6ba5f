#pragma once

#include "app/api/login_pending.h"

#include <QWidget>

class AppServices;
class Session;
class PhoneCodeForm;
class QLabel;
class QPushButton;

// The second step of a sign-in: an SMS code to the bound phone ("短信验证"), or binding a phone
// first ("绑定手机号"). Send, count down, verify, then Session::finishLogin.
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
    Session &m_state;
    LoginPending m_pending;
    PhoneCodeForm *m_form;
    QLabel *m_intro = nullptr;
    QPushButton *m_verify;
};
