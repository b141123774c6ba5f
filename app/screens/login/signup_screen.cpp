#include "app/screens/login/signup_screen.h"

#include "app/api/api.h"
#include "app/api/api_outcome.h"
#include "app/core/app_services.h"
#include "app/core/app_state.h"
#include "app/core/privacy_consent.h"
#include "app/screens/login/phone_code_send.h"
#include "app/screens/login/sign_in_errors.h"
#include "app/screens/login/slider_captcha_dialog.h"
#include "app/screens/login/sms_step_screen.h"
#include "app/screens/widgets/agreement_line.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/countdown_button.h"
#include "app/screens/widgets/keyboard_focus.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/page_stack.h"
#include "app/screens/widgets/scroll_body.h"
#include "app/session/sign_in_steps.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SignupScreen::SignupScreen(AppServices &services, const QString &phone, QWidget *parent)
    : QWidget(parent), m_services(services), m_state(services.appState())
{
    setObjectName(QStringLiteral("signupScreen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *header = new PageHeader(tr("注册账号"), this);
    outer->addWidget(header);
    connect(header, &PageHeader::backRequested, this, &SignupScreen::back);
    auto *layout = addScrollBody(outer, 1);
    QWidget *content = layout->parentWidget();
    layout->setContentsMargins(12, 0, 12, 12);

    auto *card = new Card(content);
    auto *form = card->body();
    form->addWidget(makeLabel(tr("手机号验证即可开通，无需等待审核"), QStringLiteral("muted"), card));
    auto input = [card](const QString &placeholder, const QString &name) {
        auto *edit = new QLineEdit(card);
        edit->setPlaceholderText(placeholder);
        edit->setAccessibleName(edit->placeholderText());
        edit->setObjectName(name);
        return edit;
    };
    m_phone = input(tr("手机号"), QStringLiteral("signupPhone"));
    m_phone->setMaxLength(11);
    m_phone->setText(phone);
    form->addWidget(m_phone);
    auto *row = new QHBoxLayout;
    m_code = input(tr("短信验证码"), QStringLiteral("signupCode"));
    m_code->setMaxLength(6);
    m_send = new CountdownButton(
        tr("获取验证码"), [](int s) { return QString::number(s) + QStringLiteral("s"); }, card);
    m_send->setObjectName(QStringLiteral("signupSendCode"));
    m_send->setMinimumWidth(110);
    row->addWidget(m_code, 1);
    row->addWidget(m_send);
    form->addLayout(row);
    m_password = input(tr("设置登录密码"), QStringLiteral("signupPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addWidget(m_password);
    form->addWidget(makeLabel(tr("8 位以上，需同时包含字母和数字"), QStringLiteral("small"), card));
    m_confirm = input(tr("确认密码"), QStringLiteral("signupConfirm"));
    m_confirm->setEchoMode(QLineEdit::Password);
    form->addWidget(m_confirm);
    m_org = input(tr("企业名称（选填）"), QStringLiteral("signupOrg"));
    form->addWidget(m_org);
    m_agreement = new AgreementLine(card);
    form->addWidget(m_agreement);
    connect(m_agreement, &AgreementLine::termsRequested, this, [this] { m_services.privacyConsent().openTerms(); });
    connect(m_agreement, &AgreementLine::policyRequested, this, [this] { m_services.privacyConsent().openPolicy(); });
    m_error = makeLabel(QString(), QStringLiteral("error"), card);
    m_error->setObjectName(QStringLiteral("signupError"));
    m_error->hide();
    form->addWidget(m_error);
    m_submit = makeButton(tr("注册并开通"), QStringLiteral("primary"), QStringLiteral("signupSubmit"), card);
    form->addWidget(m_submit);
    auto *toLogin = makeButton(tr("已有账号？直接登录"), QStringLiteral("link"), QStringLiteral("signupToLogin"), card);
    form->addWidget(toLogin, 0, Qt::AlignHCenter);
    layout->addWidget(card);
    layout->addStretch();

    connect(m_send, &QPushButton::clicked, this, [this] { sendCode(); });
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
    connect(toLogin, &QPushButton::clicked, this, &SignupScreen::back);
    // Enter in the phone field asks for the code; in the other fields it submits the form.
    connect(m_phone, &QLineEdit::returnPressed, this, [this] { sendCode(); });
    for (QLineEdit *field : {m_code, m_password, m_confirm, m_org})
        connect(field, &QLineEdit::returnPressed, this, [this] { submit(); });
    // While a code is sent or the form submitted, the typing goes on in the code field.
    handFocusWhileDisabled(m_send, m_code, false);
    handFocusWhileDisabled(m_submit);
}

QString SignupScreen::errorText() const
{
    return errorLineText(m_error);
}

void SignupScreen::setError(const QString &text)
{
    showErrorLine(m_error, text);
}

void SignupScreen::setBusy(bool busy)
{
    m_busy = busy;
    m_submit->setEnabled(!busy);
    m_send->setEnabled(!busy);
}

void SignupScreen::back()
{
    if (PageStack *stack = PageStack::of(this))
        stack->pop();
}

QString SignupScreen::validate(const QString &phone, const QString &code, const QString &password,
                               const QString &confirm)
{
    if (!isMainlandPhone(phone))
        return tr("请输入 11 位大陆手机号");
    if (!isSixDigitCode(code))
        return tr("请输入 6 位短信验证码");
    if (!isAcceptablePassword(password))
        return tr("密码至少 8 位，需同时包含字母和数字");
    if (password != confirm)
        return tr("两次输入的密码不一致");
    return {};
}

void SignupScreen::sendCode()
{
    if (m_busy || m_send->running())
        return;
    const PhoneCodeForm form{this, m_send, [this](const QString &text) { setError(text); },
                             [this](bool busy) { setBusy(busy); }};
    const QString phone = m_phone->text().trimmed();
    if (!acceptsCodePhone(form, phone))
        return;
    Api api = m_state.api().scopedTo(this);
    sendPhoneCode(
        form, &m_state.api(),
        [api, phone](const QString &captchaToken) { return attemptCall(api, &Api::signupCode, phone, captchaToken); },
        [this, form](const Outcome<void> &outcome) {
            if (!outcome)
                return setError(signInErrorText(outcome.failure()));
            showPhoneCodeSent(form, QString(), m_code, tr("验证码已发送，请查收短信"));
        });
}

void SignupScreen::submit()
{
    if (m_busy)
        return;
    if (!m_agreement->isChecked()) {
        setError(tr("请先阅读并同意用户许可协议和隐私政策"));
        return;
    }
    SignupForm form;
    form.phone = m_phone->text().trimmed();
    form.code = m_code->text().trimmed();
    form.password = m_password->text();
    const QString problem = validate(form.phone, form.code, form.password, m_confirm->text());
    if (!problem.isEmpty()) {
        setError(problem);
        return;
    }
    form.organization = m_org->text().trimmed();
    setBusy(true);
    setError(QString());
    // The new account signs in at once; a finished sign-in replaces the login flow, and this screen.
    auto signingUp = signUpAndSignIn(m_state, form);
    QCoro::connect(std::move(signingUp), this, [this](const Outcome<std::optional<LoginPending>> &outcome) {
        setBusy(false);
        if (!outcome)
            return setError(signInErrorText(outcome.failure()));
        if (outcome.value()) {
            if (PageStack *stack = PageStack::of(this))
                stack->push(new SmsStepScreen(m_services, *outcome.value()));
        }
    });
}
