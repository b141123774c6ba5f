#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>

// "该手机号尚未注册": offers to open the sign-up for a phone the service does not know.
class PhoneNotRegisteredDialog : public QDialog {
    Q_OBJECT
public:
    PhoneNotRegisteredDialog(const QString &phone, QWidget *parent = nullptr);

    // True when the person chose "立即注册".
    static QCoro::Task<bool> ask(QString phone, QWidget *parent);
};
