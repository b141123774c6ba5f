#include "app/screens/login/signup_screen.h"

#include "app/api/api.h"
#include "app/api/api_outcome.h"
#include "app/screens/login/phone_code_send.h"
#include "app/screens/login/sign_in_errors.h"
#include "app/screens/login/slider_captcha_dialog.h"
#include "app/screens/login/sms_step_screen.h"
#include "app/screens/widgets/agreement_line.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/keyboard_focus.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/page_stack.h"
#include "app/screens/widgets/scroll_body.h"
#include "app/services/app_services.h"
#include "app/session/privacy_consent.h"
#include "app/session/session.h"
#include "app/session/sign_in_steps.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SignupScreen::SignupScreen(AppServices &services, const QString &phone, QWidget *parent)
    : QWidget(parent), m_services(services), m_state(services.session())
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
    m_form = new PhoneCodeForm(this, form, card,
                               {QStringLiteral("signupPhone"), tr("手机号"), QStringLiteral("signupCode"),
                                tr("短信验证码"), QStringLiteral("signupSendCode"), tr("获取验证码"),
                                [](int s) { return QString::number(s) + QStringLiteral("s"); }, 110});
    m_form->phone()->setText(phone);
    m_password = makeInput(tr("设置登录密码"), QStringLiteral("signupPassword"), card);
    m_password->setEchoMode(QLineEdit::Password);
    form->addWidget(m_password);
    form->addWidget(makeLabel(tr("8 位以上，需同时包含字母和数字"), QStringLiteral("small"), card));
    m_confirm = makeInput(tr("确认密码"), QStringLiteral("signupConfirm"), card);
    m_confirm->setEchoMode(QLineEdit::Password);
    form->addWidget(m_confirm);
    m_org = makeInput(tr("企业名称（选填）"), QStringLiteral("signupOrg"), card);
    form->addWidget(m_org);
    m_agreement = new AgreementLine(card);
    form->addWidget(m_agreement);
    m_agreement->openDocumentsWith(m_services.privacyConsent());
    m_form->addErrorLine(form, card, QStringLiteral("signupError"));
    m_submit = makeButton(tr("注册并开通"), QStringLiteral("primary"), QStringLiteral("signupSubmit"), card);
    form->addWidget(m_submit);
    auto *toLogin = makeButton(tr("已有账号？直接登录"), QStringLiteral("link"), QStringLiteral("signupToLogin"), card);
    form->addWidget(toLogin, 0, Qt::AlignHCenter);
    layout->addWidget(card);
    layout->addStretch();

    m_form->setBusyControls({m_submit});
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
    connect(toLogin, &QPushButton::clicked, this, &SignupScreen::back);
    // Enter in the phone field asks for the code; in the other fields it submits the form.
    for (QLineEdit *field : {m_form->code(), m_password, m_confirm, m_org})
        connect(field, &QLineEdit::returnPressed, this, [this] { submit(); });
    // While a code is sent, the typing goes on in the code field.
    m_form->wire([this] { sendCode(); });
    handFocusWhileDisabled(m_submit);
}

QString SignupScreen::errorText() const
{
    return m_form->errorText();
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
    Api api = m_state.api().scopedTo(this);
    sendPhoneCode(
        m_form, &m_state.api(),
        [api](const QString &phone, const QString &captchaToken) {
            return attemptCall(api, &Api::signupCode, phone, captchaToken);
        },
        [this](const QString &, const Outcome<void> &outcome) {
            if (!outcome)
                return m_form->setError(signInErrorText(outcome.failure()));
            m_form->showSent(QString(), true, tr("验证码已发送，请查收短信"));
        });
}

void SignupScreen::submit()
{
    if (m_form->busy())
        return;
    if (!m_agreement->isChecked()) {
        m_form->setError(tr("请先阅读并同意用户许可协议和隐私政策"));
        return;
    }
    SignupForm form;
    form.phone = m_form->phone()->text().trimmed();
    form.code = m_form->code()->text().trimmed();
    form.password = m_password->text();
    const QString problem = validate(form.phone, form.code, form.password, m_confirm->text());
    if (!problem.isEmpty()) {
        m_form->setError(problem);
        return;
    }
    form.organization = m_org->text().trimmed();
    m_form->setBusy(true);
    m_form->setError(QString());
    // The new account signs in at once; a finished sign-in replaces the login flow, and this screen.
    auto signingUp = signUpAndSignIn(m_state, form);
    QCoro::connect(std::move(signingUp), this, [this](const Outcome<std::optional<LoginPending>> &outcome) {
        m_form->setBusy(false);
        if (!outcome)
            return m_form->setError(signInErrorText(outcome.failure()));
        if (outcome.value()) {
            if (PageStack *stack = PageStack::of(this))
                stack->push(new SmsStepScreen(m_services, *outcome.value()));
        }
    });
}
