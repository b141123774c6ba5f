#include "app/screens/login/phone_code_send.h"

#include "app/screens/login/sign_in_errors.h"
#include "app/screens/widgets/countdown_button.h"
#include "app/screens/widgets/notice.h"

#include <QCoreApplication>

bool acceptsCodePhone(const PhoneCodeForm &form, const QString &phone)
{
    if (isMainlandPhone(phone))
        return true;
    form.setError(QCoreApplication::translate("PhoneCodeSend", "请输入 11 位大陆手机号"));
    return false;
}

void showPhoneCodeSent(const PhoneCodeForm &form, const QString &resendText, QWidget *codeInput, const QString &notice)
{
    if (!resendText.isEmpty())
        form.button->setIdleText(resendText);
    form.button->start();
    if (codeInput)
        codeInput->setFocus();
    showNotice(form.screen, notice);
}
