/*
 * Builds a card with a title and state tag on top, an optional detail line and a row of buttons
 * below.
 */
#include "app/screens/orgs/org_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

// An empty state or detail adds no label, so no blank tag or line is left. The leading stretch
// pushes the buttons added later to the far end of the row.
OrgRow::OrgRow(const QString &title, const QString &detail, const QString &state, QWidget *parent)
    : Card(parent), m_state(state), m_actions(new QHBoxLayout)
{
    auto *head = new QHBoxLayout;
    auto *titleLabel = makeLabel(title, QStringLiteral("heading"), this);
    titleLabel->setObjectName(QStringLiteral("orgRowTitle"));
    head->addWidget(titleLabel, 1);
    if (!state.isEmpty()) {
        auto *tag = makeLabel(state, QStringLiteral("tag"), this);
        tag->setObjectName(QStringLiteral("orgRowState"));
        head->addWidget(tag, 0, Qt::AlignTop);
    }
    body()->addLayout(head);
    if (!detail.isEmpty())
        body()->addWidget(makeLabel(detail, QStringLiteral("muted"), this));
    m_actions->addStretch();
    body()->addLayout(m_actions);
}

// Buttons appear in the order of the calls. The caller connects the returned button; the row
// itself attaches no action.
QPushButton *OrgRow::addAction(const QString &text, const QString &objectName, const QString &variant)
{
    auto *button = makeButton(text, variant, objectName, this);
    m_actions->addWidget(button);
    return button;
}

QString OrgRow::membershipStateText(const QString &status, bool current)
{
    if (current)
        return tr("当前企业");
    if (status == u"invited")
        return tr("待接受");
    if (status == u"active")
        return tr("已加入");
    if (status == u"declined" || status == u"rejected")
        return tr("已拒绝");
    if (status == u"removed")
        return tr("已移除");
    if (status == u"suspended")
        return tr("已停用");
    // A status without a text here is shown as it came.
    return status;
}
