#pragma once

#include "app/base/outcome.h"

#include <QWidget>

class AppState;
class CountdownButton;
class QLabel;
class QLineEdit;
class QPushButton;

// "更换手机号" for the personal identity: a code to the new phone, verified, and the phone is
// changed. Emits finished(true) after a change, finished(false) when left without one.
class ChangePhoneScreen : public QWidget {
    Q_OBJECT
public:
    ChangePhoneScreen(AppState &state, const QString &phoneMasked, QWidget *parent = nullptr);

    QString errorText() const;
    void send();
    void verify();

    // "138****0000" for "13800000000".
    static QString maskPhone(const QString &phone);

Q_SIGNALS:
    void finished(bool changed);

private:
    void setError(const QString &text);
    void setBusy(bool busy);
    void _verified(const QString &phone, const Outcome<void> &outcome);

    AppState &m_state;
    bool m_busy = false;
    QString m_sentTo;
    QLineEdit *m_phone;
    QLineEdit *m_code;
    CountdownButton *m_send;
    QPushButton *m_submit;
    QLabel *m_error;
};
