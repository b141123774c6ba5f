#pragma once

#include "app/api/account_records.h"

#include <QList>
#include <QWidget>

// After a phone sign-in that matches several accounts: "验证成功，请选择要登录的账号" and one button
// per account ("choice_<i>"): organization or "企业", " · ", "管理员" or "员工", "（account）".
class AccountChoiceList : public QWidget {
    Q_OBJECT
public:
    explicit AccountChoiceList(QWidget *parent = nullptr);
    void setChoices(const QList<AccountChoice> &choices);
    QList<AccountChoice> choices() const { return m_choices; }
    void setBusy(bool busy);

    // The shown text of one entry.
    static QString entryText(const AccountChoice &choice);

Q_SIGNALS:
    void picked(const AccountChoice &choice);

private:
    QList<AccountChoice> m_choices;
    QWidget *m_rows;
};
