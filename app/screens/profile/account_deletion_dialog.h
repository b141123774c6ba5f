#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QUrl>

class AppServices;

// "注销账号": how an account is deleted (by mail to support), with "发送邮件", "查看隐私政策"
// and "取消".
class AccountDeletionDialog : public QDialog {
    Q_OBJECT
public:
    AccountDeletionDialog(AppServices &services, QWidget *parent = nullptr);

    // The mail to support: mailto:{support} with a subject naming the account.
    static QUrl mailUrl(const QString &supportEmail, const QString &account);
    static QCoro::Task<> present(QWidget *parent, AppServices &services);

private:
    AppServices &m_services;
};
