#pragma once

#include <QJsonObject>
#include <QList>
#include <QWidget>

// After a phone sign-in that matches several accounts: "验证成功，请选择要登录的账号" and one button
// per account ("choice_<i>"): organization or "企业", " · ", "管理员" or "员工", "（account）".
class AccountChoiceList : public QWidget {
    Q_OBJECT
public:
    explicit AccountChoiceList(QWidget *parent = nullptr);
    void setChoices(const QList<QJsonObject> &choices);
    QList<QJsonObject> choices() const { return m_choices; }
    void setBusy(bool busy);

    // The shown text of one entry.
    static QString entryText(const QJsonObject &choice);

Q_SIGNALS:
    void picked(const QJsonObject &choice);

private:
    QList<QJsonObject> m_choices;
    QWidget *m_rows;
};
