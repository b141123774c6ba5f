/*
 * Runs the second step of a sign-in on one card, either confirming a known phone by SMS or binding
 * a new one. The pending login picks the variant through bindsPhone, which decides the texts, the
 * phone input and the request that sends the code. PhoneCodeForm holds the inputs, the error line
 * and the busy state, while send and verify supply the requests. A successful check does no
 * navigation here, as finishSecondStep carries the sign-in through.
 */
#include "app/screens/login/sms_step_screen.h"

#include "app/api/api.h"
#include "app/api/api_outcome.h"
#include "app/screens/login/phone_code_send.h"
#include "app/screens/login/sign_in_errors.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/keyboard_focus.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/page_stack.h"
#include "app/services/app_services.h"
#include "app/session/session.h"
#include "app/session/sign_in_steps.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The body must ask m_pending, through bindsPhone, and not the parameter, which has been moved
// from by then.
SmsStepScreen::SmsStepScreen(AppServices &services, LoginPending pending, QWidget *parent)
    : QWidget(parent), m_state(services.session()), m_pending(std::move(pending))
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
        // No code is sent before the person asks for one.
        intro = tr("本设备首次登录或距上次验证已超过 30 天，需要短信验证：点「发送验证码」，验证码将发送到 %1。")
                    .arg(m_pending.phoneMasked);
    }
    m_intro = makeLabel(intro, QStringLiteral("muted"), card);
    m_intro->setObjectName(QStringLiteral("stepIntro"));
    card->body()->addWidget(m_intro);
    // The last entry turns a number of seconds into the caption of the waiting send button: 30
    // gives "30秒后可重新发送".
    m_form = new PhoneCodeForm(this, card->body(), card,
                               {bindsPhone() ? QStringLiteral("stepPhoneInput") : QString(), tr("手机号"),
                                QStringLiteral("stepCodeInput"), tr("短信验证码"), QStringLiteral("stepSendButton"),
                                tr("发送验证码"), [](int s) { return QString::number(s) + tr("秒后可重新发送"); }});
    m_form->addErrorLine(card->body(), card, QStringLiteral("stepError"));
    m_verify = makeButton(bindsPhone() ? tr("绑定并登录") : tr("验证并登录"), QStringLiteral("primary"),
                          QStringLiteral("stepVerifyButton"), card);
    card->body()->addWidget(m_verify);
    m_form->setBusyControls({m_verify});
    // While a code is sent or checked the buttons wait: the typing goes on in the code field.
    m_form->wire([this] { send(); });
    handFocusWhileDisabled(m_verify, m_form->code(), false);

    auto *cardRow = new QHBoxLayout;
    cardRow->setContentsMargins(12, 0, 12, 0);
    cardRow->addWidget(card);
    layout->addLayout(cardRow);
    layout->addStretch();

    connect(m_verify, &QPushButton::clicked, this, [this] { verify(); });
    connect(m_form->code(), &QLineEdit::returnPressed, this, [this] { verify(); });
}

QString SmsStepScreen::errorText() const
{
    return m_form->errorText();
}

// The request lambda works on copies of the Api, the pending login and the variant, so it does not
// reach back into the screen. Binding sends the typed phone along; the plain SMS step ignores it
// and goes by the pending login alone.
void SmsStepScreen::send()
{
    Api api = m_state.api().scopedTo(this);
    const LoginPending pending = m_pending;
    const bool bind = bindsPhone();
    sendPhoneCode(
        m_form, nullptr,
        [api, pending, bind](const QString &phone, const QString &) {
            if (bind)
                return attemptCall(api, &Api::phoneSend, pending, phone);
            return attemptCall(api, &Api::smsSend, pending);
        },
        [this](const QString &, const Outcome<void> &outcome) {
            if (!outcome)
                return m_form->setError(signInErrorText(outcome.failure()));
            m_form->showSent(tr("重新发送"), true, tr("验证码已发送，请查收短信"));
            // Once a code is out, the intro stops asking the person to request one and names the
            // masked phone it went to. The binding text holds before and after, so it stays.
            if (!bindsPhone())
                m_intro->setText(tr("本设备首次登录或距上次验证已超过 30 天，请输入发送到") + QStringLiteral(" ") +
                                 m_pending.phoneMasked + QStringLiteral(" ") + tr("的验证码。"));
        });
}

// Stops before any request when the form yields no phone and code. The old error is cleared first,
// so a message seen afterwards belongs to this attempt.
void SmsStepScreen::verify()
{
    const std::optional<PhoneCodeForm::PhoneAndCode> entered = m_form->phoneAndCode();
    if (!entered)
        return;
    m_form->setBusy(true);
    m_form->setError(QString());
    // Finishing replaces the whole login flow with the home: then the callback is skipped.
    auto verifying = finishSecondStep(m_state, m_pending, entered->phone, entered->code);
    QCoro::connect(std::move(verifying), this, [this](const Outcome<void> &outcome) {
        // Released on both outcomes, so that the person can correct the code and try again after a
        // failure.
        m_form->setBusy(false);
        if (!outcome)
            m_form->setError(signInErrorText(outcome.failure()));
    });
}
