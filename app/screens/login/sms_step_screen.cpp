#include "app/screens/login/sms_step_screen.h"

#include "app/api/api.h"
#include "app/api/api_outcome.h"
#include "app/core/app_services.h"
#include "app/core/app_state.h"
#include "app/screens/login/phone_code_send.h"
#include "app/screens/login/sign_in_errors.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/countdown_button.h"
#include "app/screens/widgets/keyboard_focus.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/page_stack.h"
#include "app/session/sign_in_steps.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SmsStepScreen::SmsStepScreen(AppServices &services, LoginPending pending, QWidget *parent)
    : QWidget(parent), m_state(services.appState()), m_pending(std::move(pending))
{
    setObjectName(QStringLiteral("smsStepScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    auto *header = new PageHeader(bindsPhone() ? tr("绑定手机号") : tr("短信验证"), this);
    layout->addWidget(header);
    connect(header, &PageHeader::backRequested, this, [this] {
        if (PageStack *stack = PageStack::of(this))
            stack->pop();
    });

    auto *card = new Card(this);
    QString intro;
    if (bindsPhone()) {
        intro = tr("为保障账号安全，账号需绑定手机号。绑定后首次登录及每 30 天需短信验证一次。");
    } else {
        intro = tr("本设备首次登录或距上次验证已超过 30 天，请输入发送到") + QStringLiteral(" ") +
                m_pending.phoneMasked + QStringLiteral(" ") + tr("的验证码。");
    }
    auto *introLabel = makeLabel(intro, QStringLiteral("muted"), card);
    introLabel->setObjectName(QStringLiteral("stepIntro"));
    card->body()->addWidget(introLabel);
    if (bindsPhone()) {
        m_phone = new QLineEdit(card);
        m_phone->setObjectName(QStringLiteral("stepPhoneInput"));
        m_phone->setPlaceholderText(tr("手机号"));
        m_phone->setAccessibleName(m_phone->placeholderText());
        m_phone->setMaxLength(11);
        card->body()->addWidget(m_phone);
    }
    auto *row = new QHBoxLayout;
    m_code = new QLineEdit(card);
    m_code->setObjectName(QStringLiteral("stepCodeInput"));
    m_code->setPlaceholderText(tr("短信验证码"));
    m_code->setAccessibleName(m_code->placeholderText());
    m_code->setMaxLength(6);
    m_send = new CountdownButton(
        tr("发送验证码"), [](int s) { return QString::number(s) + tr("秒后可重新发送"); }, card);
    m_send->setObjectName(QStringLiteral("stepSendButton"));
    row->addWidget(m_code, 1);
    row->addWidget(m_send);
    card->body()->addLayout(row);
    m_error = makeLabel(QString(), QStringLiteral("error"), card);
    m_error->setObjectName(QStringLiteral("stepError"));
    m_error->hide();
    card->body()->addWidget(m_error);
    m_verify = makeButton(bindsPhone() ? tr("绑定并登录") : tr("验证并登录"), QStringLiteral("primary"),
                          QStringLiteral("stepVerifyButton"), card);
    card->body()->addWidget(m_verify);
    // While a code is sent or checked the buttons wait: the typing goes on in the code field.
    handFocusWhileDisabled(m_send, m_code, false);
    handFocusWhileDisabled(m_verify, m_code, false);

    auto *cardRow = new QHBoxLayout;
    cardRow->setContentsMargins(12, 0, 12, 0);
    cardRow->addWidget(card);
    layout->addLayout(cardRow);
    layout->addStretch();

    connect(m_send, &QPushButton::clicked, this, [this] { send(); });
    connect(m_verify, &QPushButton::clicked, this, [this] { verify(); });
    connect(m_code, &QLineEdit::returnPressed, this, [this] { verify(); });
    if (m_phone)
        connect(m_phone, &QLineEdit::returnPressed, this, [this] { send(); });
}

QString SmsStepScreen::errorText() const
{
    return errorLineText(m_error);
}

void SmsStepScreen::setError(const QString &text)
{
    showErrorLine(m_error, text);
}

void SmsStepScreen::setBusy(bool busy)
{
    m_busy = busy;
    m_verify->setEnabled(!busy);
    m_send->setEnabled(!busy);
}

void SmsStepScreen::send()
{
    if (m_busy || m_send->running())
        return;
    const PhoneCodeForm form{this, m_send, [this](const QString &text) { setError(text); },
                             [this](bool busy) { setBusy(busy); }};
    const QString phone = m_phone ? m_phone->text().trimmed() : QString();
    if (m_phone && !acceptsCodePhone(form, phone))
        return;
    Api api = m_state.api().scopedTo(this);
    const LoginPending pending = m_pending;
    const bool bind = bindsPhone();
    sendPhoneCode(
        form, nullptr,
        [api, pending, bind, phone](const QString &) {
            if (bind)
                return attemptCall(api, &Api::phoneSend, pending, phone);
            return attemptCall(api, &Api::smsSend, pending);
        },
        [this, form](const Outcome<void> &outcome) {
            if (!outcome)
                return setError(signInErrorText(outcome.failure()));
            showPhoneCodeSent(form, tr("重新发送"), m_code, tr("验证码已发送，请查收短信"));
        });
}

void SmsStepScreen::verify()
{
    if (m_busy)
        return;
    const QString phone = m_phone ? m_phone->text().trimmed() : QString();
    if (m_phone && !isMainlandPhone(phone)) {
        setError(tr("请输入 11 位大陆手机号"));
        return;
    }
    const QString code = m_code->text().trimmed();
    if (!isSixDigitCode(code)) {
        setError(tr("请输入 6 位短信验证码"));
        return;
    }
    setBusy(true);
    setError(QString());
    // Finishing replaces the whole login flow with the home: then the callback is skipped.
    auto verifying = finishSecondStep(m_state, m_pending, phone, code);
    QCoro::connect(std::move(verifying), this, [this](const Outcome<void> &outcome) {
        setBusy(false);
        if (!outcome)
            setError(signInErrorText(outcome.failure()));
    });
}
