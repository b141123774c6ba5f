/*
 * Replaces the phone number of the personal account in two steps: send requests a code for the new
 * number, and verify submits the number with the code that came back. Both steps read their input
 * from the shared PhoneCodeForm, which also shows the errors and the busy state. A refused step
 * leaves the screen open for another try. A successful change shows a notice, emits finished(true)
 * and leaves the page stack, while the back button emits finished(false) and leaves without a
 * change.
 */
#include "app/screens/login/change_phone_screen.h"

#include "app/api/api.h"
#include "app/api/api_outcome.h"
#include "app/screens/login/phone_code_send.h"
#include "app/screens/login/sign_in_errors.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/keyboard_focus.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/page_stack.h"
#include "app/session/session.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ChangePhoneScreen::ChangePhoneScreen(Session &state, const QString &phoneMasked, QWidget *parent)
    : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("changePhoneScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    auto *header = new PageHeader(tr("更换手机号"), this);
    layout->addWidget(header);
    connect(header, &PageHeader::backRequested, this, [this] {
        // The signal goes out before the pop, so listeners hear of it while the screen is still on
        // its stack. Without a stack the signal is all that happens.
        Q_EMIT finished(false);
        if (PageStack *stack = PageStack::of(this))
            stack->pop();
    });
    auto *card = new Card(this);
    auto *current =
        makeLabel(tr("已绑定手机：") + (phoneMasked.isEmpty() ? tr("未绑定") : phoneMasked), QString(), card);
    current->setObjectName(QStringLiteral("currentPhone"));
    card->body()->addWidget(current);
    card->body()->addWidget(makeLabel(tr("验证码会发到新手机号，验证通过后立即生效；之后登录短信验证都用新号。"),
                                      QStringLiteral("muted"), card));
    m_form = new PhoneCodeForm(this, card->body(), card,
                               {QStringLiteral("newPhoneInput"), tr("新手机号"), QStringLiteral("changePhoneCode"),
                                tr("验证码"), QStringLiteral("changePhoneSend"), tr("发送验证码"),
                                [](int s) { return QString::number(s) + tr("秒后可重新发送"); }});
    m_form->addErrorLine(card->body(), card, QStringLiteral("changePhoneError"));
    m_submit = makeButton(tr("验证并更换"), QStringLiteral("primary"), QStringLiteral("changePhoneSubmit"), card);
    card->body()->addWidget(m_submit);
    auto *cardRow = new QHBoxLayout;
    cardRow->setContentsMargins(12, 0, 12, 0);
    cardRow->addWidget(card);
    layout->addLayout(cardRow);
    layout->addStretch();
    // The submit button has to exist by now, since the form is given the control itself to block
    // while a request runs.
    m_form->setBusyControls({m_submit});
    connect(m_submit, &QPushButton::clicked, this, [this] { verify(); });
    // Enter in the phone field sends the code, in the code field it verifies.
    m_form->wire([this] { send(); });
    connect(m_form->code(), &QLineEdit::returnPressed, this, [this] { verify(); });
    handFocusWhileDisabled(m_submit, m_form->code(), false);
}

// Keeps the first 3 and last 4 characters. Below 7 these parts would overlap, so 123456 would
// become 123****3456; such short input is returned unchanged instead.
QString ChangePhoneScreen::maskPhone(const QString &phone)
{
    if (phone.size() < 7)
        return phone;
    return phone.left(3) + QStringLiteral("****") + phone.right(4);
}

QString ChangePhoneScreen::errorText() const
{
    return m_form->errorText();
}

void ChangePhoneScreen::send()
{
    // The phone belongs to the personal account, whichever identity is active.
    Api api = m_state.personalApi().scopedTo(this);
    // Read once and captured by value, so the request made later by the sender uses the identity
    // that was current when send was called.
    const bool employee = m_state.personalIsEmployee();
    sendPhoneCode(
        m_form, nullptr,
        [api, employee](const QString &phone, const QString &) {
            // The sender's second argument, a captcha token on the sign-in screen, is ignored
            // because this call takes only the phone.
            return attemptCall(api, &Api::mePhoneSend, employee, phone);
        },
        [this](const QString &phone, const Outcome<void> &outcome) {
            if (!outcome)
                return m_form->setError(prefixedErrorText("发送失败：", outcome.failure()));
            m_sentTo = phone;
            m_form->showSent(tr("重新发送"), true, tr("验证码已发送到新手机"));
        });
}

void ChangePhoneScreen::verify()
{
    // The form hands over phone and code together or nothing at all; without them no request
    // starts and the busy state is not touched.
    const std::optional<PhoneCodeForm::PhoneAndCode> entered = m_form->phoneAndCode();
    if (!entered)
        return;
    Api api = m_state.personalApi().scopedTo(this);
    const bool employee = m_state.personalIsEmployee();
    m_form->setBusy(true);
    m_form->setError(QString());
    // The phone is also captured for the reply, so the notice names the number that was submitted
    // even if the field has changed since. With this as the context, a reply that arrives after
    // the screen is destroyed is dropped.
    auto verifying = attemptCall(api, &Api::mePhoneVerify, employee, entered->phone, entered->code);
    QCoro::connect(std::move(verifying), this,
                   [this, phone = entered->phone](const Outcome<void> &outcome) { _verified(phone, outcome); });
}

// Ends the busy state before looking at the outcome, so the form can be used again after a failure
// as well.
void ChangePhoneScreen::_verified(const QString &phone, const Outcome<void> &outcome)
{
    m_form->setBusy(false);
    if (!outcome) {
        m_form->setError(prefixedErrorText("修改失败：", outcome.failure()));
        return;
    }
    // The notice is attached to the window and not to this screen, which is about to leave its
    // stack.
    QWidget *anchor = window();
    showNotice(anchor, tr("手机号已更换为") + QStringLiteral(" ") + maskPhone(phone));
    Q_EMIT finished(true);
    if (PageStack *stack = PageStack::of(this))
        stack->pop();
}
