#pragma once

#include "app/screens/widgets/card.h"

class QHBoxLayout;
class QPushButton;

// One entry of the organizations screen: a title, a detail line, a state tag and its actions.
class OrgRow : public Card {
    Q_OBJECT
public:
    OrgRow(const QString &title, const QString &detail, const QString &state, QWidget *parent = nullptr);
    QPushButton *addAction(const QString &text, const QString &objectName, const QString &variant = {});
    QString stateText() const { return m_state; }

    // The tag of a membership: "当前企业" for the active one, else by its status (translated).
    static QString membershipStateText(const QString &status, bool current);

private:
    QString m_state;
    QHBoxLayout *m_actions;
};
