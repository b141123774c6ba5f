#include "app/screens/login/phone_code_send.h"

#include "app/screens/login/sign_in_errors.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/countdown_button.h"
#include "app/screens/widgets/keyboard_focus.h"
#include "app/screens/widgets/notice.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

PhoneCodeForm::PhoneCodeForm(QWidget *screen, QBoxLayout *layout, QWidget *parent, const PhoneCodeFields &fields)
    : QObject(screen), m_screen(screen)
{
    if (!fields.phoneName.isEmpty()) {
        m_phone = makeInput(fields.phonePlaceholder, fields.phoneName, parent);
        m_phone->setMaxLength(11);
        layout->addWidget(m_phone);
    }
    auto *row = new QHBoxLayout;
    m_code = makeInput(fields.codePlaceholder, fields.codeName, parent);
    m_code->setMaxLength(6);
    m_send = new CountdownButton(fields.sendText, fields.countdownText, parent);
    m_send->setObjectName(fields.sendName);
    if (fields.sendMinimumWidth > 0)
        m_send->setMinimumWidth(fields.sendMinimumWidth);
    row->addWidget(m_code, 1);
    row->addWidget(m_send);
    layout->addLayout(row);
}

void PhoneCodeForm::wire(const std::function<void()> &send, PhoneEnter enter)
{
    connect(m_send, &QPushButton::clicked, m_screen, send);
    if (m_phone) {
        if (enter == PhoneEnter::sendOrCode) {
            connect(m_phone, &QLineEdit::returnPressed, m_screen, [this] {
                if (m_send->running())
                    m_code->setFocus(Qt::TabFocusReason);
                else
                    m_send->click();
            });
        } else {
            connect(m_phone, &QLineEdit::returnPressed, m_screen, send);
        }
    }
    handFocusWhileDisabled(m_send, m_code, false);
}

QLabel *PhoneCodeForm::addErrorLine(QBoxLayout *layout, QWidget *parent, const QString &name)
{
    m_error = makeLabel(QString(), QStringLiteral("error"), parent);
    m_error->setObjectName(name);
    m_error->hide();
    layout->addWidget(m_error);
    return m_error;
}

QString PhoneCodeForm::errorText() const
{
    return errorLineText(m_error);
}

void PhoneCodeForm::setError(const QString &text) const
{
    showErrorLine(m_error, text);
}

void PhoneCodeForm::setBusyControls(const QList<QWidget *> &controls, bool keepSendEnabled,
                                    std::function<void(bool)> onBusy)
{
    m_busyControls = controls;
    m_keepSendEnabled = keepSendEnabled;
    m_onBusy = std::move(onBusy);
}

void PhoneCodeForm::setBusy(bool busy)
{
    m_busy = busy;
    for (QWidget *control : m_busyControls)
        control->setEnabled(!busy);
    if (!m_keepSendEnabled)
        m_send->setEnabled(!busy);
    if (m_onBusy)
        m_onBusy(busy);
}

std::optional<QString> PhoneCodeForm::phoneToSend() const
{
    if (m_busy || m_send->running())
        return std::nullopt;
    if (!m_phone)
        return QString();
    const QString phone = m_phone->text().trimmed();
    if (!isMainlandPhone(phone)) {
        setError(QCoreApplication::translate("PhoneCodeSend", "请输入 11 位大陆手机号"));
        return std::nullopt;
    }
    return phone;
}

std::optional<PhoneCodeForm::PhoneAndCode> PhoneCodeForm::phoneAndCode() const
{
    if (m_busy)
        return std::nullopt;
    PhoneAndCode entered;
    if (m_phone) {
        entered.phone = m_phone->text().trimmed();
        if (!isMainlandPhone(entered.phone)) {
            setError(QCoreApplication::translate("PhoneCodeSend", "请输入 11 位大陆手机号"));
            return std::nullopt;
        }
    }
    entered.code = m_code->text().trimmed();
    if (!isSixDigitCode(entered.code)) {
        setError(QCoreApplication::translate("PhoneCodeSend", "请输入 6 位短信验证码"));
        return std::nullopt;
    }
    return entered;
}

void PhoneCodeForm::showSent(const QString &resendText, bool focusCode, const QString &notice) const
{
    if (!resendText.isEmpty())
        m_send->setIdleText(resendText);
    m_send->start();
    if (focusCode)
        m_code->setFocus();
    showNotice(m_screen, notice);
}
