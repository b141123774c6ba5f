/*
 * Lists accounts as buttons and reports the clicked one through picked, carrying the whole record.
 * setChoices replaces the rows each time it is called, and setBusy blocks them together through
 * their shared parent.
 */
#include "app/screens/login/account_choice_list.h"

#include "app/screens/widgets/card.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AccountChoiceList::AccountChoiceList(QWidget *parent) : QWidget(parent), m_rows(new QWidget(this))
{
    setObjectName(QStringLiteral("accountChoice"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeLabel(tr("验证成功，请选择要登录的账号"), QStringLiteral("heading"), this));
    new QVBoxLayout(m_rows);
    m_rows->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_rows);
}

// Without an organization name, a choice that is no administrator and has the account li reads 企业
// · 员工（li） before translation.
QString AccountChoiceList::entryText(const AccountChoice &choice)
{
    const QString org = choice.orgName.isEmpty() ? tr("企业") : choice.orgName;
    return org + QStringLiteral(" · ") + (choice.isAdmin() ? tr("管理员") : tr("员工")) +
           tr("（%1）").arg(choice.account);
}

void AccountChoiceList::setChoices(const QList<AccountChoice> &choices)
{
    m_choices = choices;
    // Deleting the old buttons also takes them out of the layout, so rows don't pile up and names
    // such as choice_0 stay unique.
    const auto old = m_rows->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly);
    for (QPushButton *b : old)
        delete b;
    for (int i = 0; i < choices.size(); ++i) {
        auto *row = makeButton(entryText(choices.at(i)), QString(), QStringLiteral("choice_%1").arg(i), m_rows);
        row->setStyleSheet(QStringLiteral("text-align: left;"));
        m_rows->layout()->addWidget(row);
        // The handler keeps its own copy of the record, so it doesn't depend on m_choices.
        const AccountChoice choice = choices.at(i);
        connect(row, &QPushButton::clicked, this, [this, choice] { Q_EMIT picked(choice); });
    }
}

void AccountChoiceList::setBusy(bool busy)
{
    m_rows->setEnabled(!busy);
}
