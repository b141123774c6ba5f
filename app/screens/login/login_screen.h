#pragma once

#include "app/api/account_records.h"
#include "app/base/outcome.h"

#include <QWidget>

class AccountChoiceList;
class AgreementLine;
class AppServices;
class Session;
class PhoneCodeForm;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class Spinner;
struct LoginPending;

// The screen shown while nobody is signed in: phone with SMS code ("验证码登录") or account and
// password ("密码登录"), the authenticator code when the console asks for it, the agreement line,
// and the way to sign-up. Second steps open the step screen; several accounts on one phone give
// the account choice.
class LoginScreen : public QWidget {
    Q_OBJECT
public:
    enum class Mode { phone, password };

    explicit LoginScreen(AppServices &services, QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    QString errorText() const;
    bool busy() const;
    bool authenticatorAsked() const { return m_mfaAsked; }
    QString challenge() const { return m_challenge; }

    void passwordSignIn();
    void sendCode();
    void phoneSignIn();

private:
    QWidget *buildPasswordPage();
    QWidget *buildPhonePage();
    void submit();
    void setBusy(bool busy);
    void setError(const QString &text);
    void askAuthenticator();
    void showFailure(const Failure &failure);
    bool checkAgreement();
    // Once the authenticator code was asked for it goes with every sign-in and must be six digits:
    // the code ("" while not asked for) with the screen turned busy, or nothing with the error shown.
    std::optional<QString> startSignIn();
    void openStep(const LoginPending &pending);
    void openSignup(const QString &phone);
    void pick(const AccountChoice &choice);
    void askToRegister(const QString &phone);

    AppServices &m_services;
    Session &m_state;
    Mode m_mode = Mode::password;
    bool m_mfaAsked = false;
    bool m_sentAuthenticator = false;
    QString m_challenge;

    QPushButton *m_modePhone;
    QPushButton *m_modePassword;
    QStackedWidget *m_pages;
    QLineEdit *m_account;
    QLineEdit *m_password;
    PhoneCodeForm *m_form;
    QLineEdit *m_mfa;
    AgreementLine *m_agreement;
    QPushButton *m_login;
    Spinner *m_spinner;
    AccountChoiceList *m_choices;
};
