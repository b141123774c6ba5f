#include "app/screens/login/change_phone_screen.h"

#include "app/api/api.h"
#include "app/api/api_outcome.h"
#include "app/core/app_state.h"
#include "app/screens/login/phone_code_send.h"
#include "app/screens/login/sign_in_errors.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/countdown_button.h"
#include "app/screens/widgets/keyboard_focus.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/page_stack.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ChangePhoneScreen::ChangePhoneScreen(AppState &state, const QString &phoneMasked, QWidget *parent)
    : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("changePhoneScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    auto *header = new PageHeader(tr("更换手机号"), this);
    layout->addWidget(header);
    connect(header, &PageHeader::backRequested, this, [this] {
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
    m_phone = new QLineEdit(card);
    m_phone->setObjectName(QStringLiteral("newPhoneInput"));
    m_phone->setPlaceholderText(tr("新手机号"));
    m_phone->setAccessibleName(m_phone->placeholderText());
    m_phone->setMaxLength(11);
    card->body()->addWidget(m_phone);
    auto *row = new QHBoxLayout;
    m_code = new QLineEdit(card);
    m_code->setObjectName(QStringLiteral("changePhoneCode"));
    m_code->setPlaceholderText(tr("验证码"));
    m_code->setAccessibleName(m_code->placeholderText());
    m_code->setMaxLength(6);
    m_send = new CountdownButton(
        tr("发送验证码"), [](int s) { return QString::number(s) + tr("秒后可重新发送"); }, card);
    m_send->setObjectName(QStringLiteral("changePhoneSend"));
    row->addWidget(m_code, 1);
    row->addWidget(m_send);
    card->body()->addLayout(row);
    m_error = makeLabel(QString(), QStringLiteral("error"), card);
    m_error->setObjectName(QStringLiteral("changePhoneError"));
    m_error->hide();
    card->body()->addWidget(m_error);
    m_submit = makeButton(tr("验证并更换"), QStringLiteral("primary"), QStringLiteral("changePhoneSubmit"), card);
    card->body()->addWidget(m_submit);
    auto *cardRow = new QHBoxLayout;
    cardRow->setContentsMargins(12, 0, 12, 0);
    cardRow->addWidget(card);
    layout->addLayout(cardRow);
    layout->addStretch();
    connect(m_send, &QPushButton::clicked, this, [this] { send(); });
    connect(m_submit, &QPushButton::clicked, this, [this] { verify(); });
    // Enter in the phone field sends the code, in the code field it verifies.
    connect(m_phone, &QLineEdit::returnPressed, this, [this] { send(); });
    connect(m_code, &QLineEdit::returnPressed, this, [this] { verify(); });
    handFocusWhileDisabled(m_send, m_code, false);
    handFocusWhileDisabled(m_submit, m_code, false);
}

QString ChangePhoneScreen::maskPhone(const QString &phone)
{
    if (phone.size() < 7)
        return phone;
    return phone.left(3) + QStringLiteral("****") + phone.right(4);
}

QString ChangePhoneScreen::errorText() const
{
    return errorLineText(m_error);
}

void ChangePhoneScreen::setError(const QString &text)
{
    showErrorLine(m_error, text);
}

void ChangePhoneScreen::setBusy(bool busy)
{
    m_busy = busy;
    m_submit->setEnabled(!busy);
    m_send->setEnabled(!busy);
}

void ChangePhoneScreen::send()
{
    if (m_busy || m_send->running())
        return;
    const PhoneCodeForm form{this, m_send, [this](const QString &text) { setError(text); },
                             [this](bool busy) { setBusy(busy); }};
    const QString phone = m_phone->text().trimmed();
    if (!acceptsCodePhone(form, phone))
        return;
    // The phone belongs to the personal account, whichever identity is active.
    Api api = m_state.personalApi().scopedTo(this);
    const bool employee = m_state.personalIsEmployee();
    sendPhoneCode(
        form, nullptr,
        [api, employee, phone](const QString &) { return attemptCall(api, &Api::mePhoneSend, employee, phone); },
        [this, form, phone](const Outcome<void> &outcome) {
            if (!outcome)
                return setError(prefixedErrorText("发送失败：", outcome.failure()));
            m_sentTo = phone;
            showPhoneCodeSent(form, tr("重新发送"), nullptr, tr("验证码已发送到新手机"));
        });
}

void ChangePhoneScreen::verify()
{
    if (m_busy)
        return;
    const QString phone = m_phone->text().trimmed();
    if (!isMainlandPhone(phone)) {
        setError(tr("请输入 11 位大陆手机号"));
        return;
    }
    const QString code = m_code->text().trimmed();
    if (!isSixDigitCode(code)) {
        setError(tr("请输入 6 位短信验证码"));
        return;
    }
    Api api = m_state.personalApi().scopedTo(this);
    const bool employee = m_state.personalIsEmployee();
    setBusy(true);
    setError(QString());
    auto verifying = attemptCall(api, &Api::mePhoneVerify, employee, phone, code);
    QCoro::connect(std::move(verifying), this,
                   [this, phone](const Outcome<void> &outcome) { _verified(phone, outcome); });
}

void ChangePhoneScreen::_verified(const QString &phone, const Outcome<void> &outcome)
{
    setBusy(false);
    if (!outcome) {
        setError(prefixedErrorText("修改失败：", outcome.failure()));
        return;
    }
    QWidget *anchor = window();
    showNotice(anchor, tr("手机号已更换为") + QStringLiteral(" ") + maskPhone(phone));
    Q_EMIT finished(true);
    if (PageStack *stack = PageStack::of(this))
        stack->pop();
}
