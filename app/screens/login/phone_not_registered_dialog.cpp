#include "app/screens/login/phone_not_registered_dialog.h"

#include "app/screens/widgets/async.h"
#include "app/screens/widgets/card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

PhoneNotRegisteredDialog::PhoneNotRegisteredDialog(const QString &phone, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("phoneNotRegisteredDialog"));
    setWindowTitle(tr("该手机号尚未注册"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->addWidget(makeLabel(tr("该手机号尚未注册"), QStringLiteral("heading"), this));
    auto *text = makeLabel(tr("手机号") + QStringLiteral(" ") + phone + QStringLiteral(" ") +
                               tr("尚未注册沃岚通账号，是否立即注册成为用户？"),
                           QString(), this);
    text->setObjectName(QStringLiteral("phoneNotRegisteredText"));
    layout->addWidget(text);
    auto *buttons = new QHBoxLayout;
    auto *cancel = makeButton(tr("取消"), QString(), QStringLiteral("notRegisteredCancel"), this);
    auto *signup = makeButton(tr("立即注册"), QStringLiteral("primary"), QStringLiteral("notRegisteredSignup"), this);
    buttons->addWidget(cancel, 1);
    buttons->addWidget(signup, 1);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(signup, &QPushButton::clicked, this, &QDialog::accept);
    setMinimumWidth(320);
}

QCoro::Task<bool> PhoneNotRegisteredDialog::ask(QString phone, QWidget *parent)
{
    co_return co_await runDialog(new PhoneNotRegisteredDialog(phone, parent));
}
