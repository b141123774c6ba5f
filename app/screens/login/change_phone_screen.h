#pragma once

#include "app/base/outcome.h"

#include <QWidget>

class Session;
class PhoneCodeForm;
class QPushButton;

// "更换手机号" for the personal identity: a code to the new phone, verified, and the phone is
// changed. Emits finished(true) after a change, finished(false) when left without one.
class ChangePhoneScreen : public QWidget {
    Q_OBJECT
public:
    ChangePhoneScreen(Session &state, const QString &phoneMasked, QWidget *parent = nullptr);

    QString errorText() const;
    void send();
    void verify();

    // "138****0000" for "13800000000".
    static QString maskPhone(const QString &phone);

Q_SIGNALS:
    void finished(bool changed);

private:
    void _verified(const QString &phone, const Outcome<void> &outcome);

    Session &m_state;
    QString m_sentTo;
    PhoneCodeForm *m_form;
    QPushButton *m_submit;
};
