/*
 * Assembles a notice card whose title, text and button label stay empty until setTexts fills them.
 * A click on the button is passed on as triggered, so the owner decides what the action does and
 * reports its progress back through setBusy.
 */
#include "app/screens/access/access_notice_card.h"

#include "app/screens/widgets/spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

AccessNoticeCard::AccessNoticeCard(const QString &objectName, const QString &buttonName, QWidget *parent) : Card(parent)
{
    // The labels' names derive from the card's: "access-stale-card" gives
    // "access-stale-card-title" and "access-stale-card-text".
    setObjectName(objectName);
    m_title = makeLabel(QString(), QStringLiteral("heading"), this);
    m_title->setObjectName(objectName + QStringLiteral("-title"));
    m_text = makeLabel(QString(), QStringLiteral("muted"), this);
    m_text->setObjectName(objectName + QStringLiteral("-text"));
    body()->addWidget(m_title);
    body()->addWidget(m_text);
    auto *row = new QHBoxLayout;
    m_button = makeButton(QString(), QStringLiteral("primary"), buttonName, this);
    m_button->setMinimumHeight(40);
    m_spinner = new Spinner(18, this);
    m_spinner->hide();
    row->addWidget(m_spinner);
    row->addWidget(m_button, 1);
    body()->addSpacing(4);
    body()->addLayout(row);
    connect(m_button, &QPushButton::clicked, this, &AccessNoticeCard::triggered);
}

void AccessNoticeCard::setTexts(const QString &title, const QString &text, const QString &buttonText)
{
    m_title->setText(title);
    m_text->setText(text);
    m_button->setText(buttonText);
}

void AccessNoticeCard::setBusy(bool busy, bool spinning)
{
    m_button->setEnabled(!busy);
    // The spinner needs both flags: setBusy(true) disables the button without one, and spinning
    // has no effect while busy is false.
    m_spinner->setVisible(busy && spinning);
}
