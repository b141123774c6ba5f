#pragma once

#include <QWidget>

class AgreementLine;
class AppServices;
class Session;
class PhoneCodeForm;
class QLineEdit;
class QPushButton;

// "注册账号": phone, captcha then SMS code, a password with its rules, an optional organization
// name. A finished sign-up signs in with the new account.
class SignupScreen : public QWidget {
    Q_OBJECT
public:
    SignupScreen(AppServices &services, const QString &phone = {}, QWidget *parent = nullptr);

    QString errorText() const;
    void sendCode();
    void submit();

    // The text of the first rule the inputs break, "" when they pass (translated).
    static QString validate(const QString &phone, const QString &code, const QString &password, const QString &confirm);

private:
    void back();

    AppServices &m_services;
    Session &m_state;
    PhoneCodeForm *m_form;
    QLineEdit *m_password;
    QLineEdit *m_confirm;
    QLineEdit *m_org;
    AgreementLine *m_agreement;
    QPushButton *m_submit;
};
