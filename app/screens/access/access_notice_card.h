#pragma once

#include "app/screens/widgets/card.h"

class QLabel;
class QPushButton;
class Spinner;

// A card with a title, an explanation and one action button, which can show a spinner while its
// action runs: the revoked, no-configuration, stale and error cards of the access screens.
class AccessNoticeCard : public Card {
    Q_OBJECT
public:
    AccessNoticeCard(const QString &objectName, const QString &buttonName, QWidget *parent = nullptr);

    void setTexts(const QString &title, const QString &text, const QString &buttonText);
    // Disabled, and with a spinner when spinning.
    void setBusy(bool busy, bool spinning = false);

    QLabel *titleLabel() const { return m_title; }
    QLabel *textLabel() const { return m_text; }
    QPushButton *button() const { return m_button; }

Q_SIGNALS:
    void triggered();

private:
    QLabel *m_title;
    QLabel *m_text;
    QPushButton *m_button;
    Spinner *m_spinner;
};
