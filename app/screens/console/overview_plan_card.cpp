/*
 * Turns the session's plan fields into short texts and shows them in a card with an optional
 * button. OverviewPlan is a snapshot taken by fromState(), and its text methods use nothing but
 * its own fields. The card reads those texts once, in its constructor, so a changed plan needs a
 * new card. After that only the width matters: resizeEvent() finds a change between wide and
 * narrow, and place() moves the button.
 */
#include "app/screens/console/overview_plan_card.h"

#include "app/base/velmora_translator.h"
#include "app/session/session.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {
} // namespace

OverviewPlan OverviewPlan::fromState(const Session &state)
{
    OverviewPlan p;
    p.code = state.plan().code;
    p.name = state.plan().name;
    p.status = state.plan().status;
    p.expiresAt = state.plan().expiresAt;
    p.licensedSoft = state.plan().licensedSoft;
    p.licensedHw = state.plan().licensedHw;
    p.licensedDevices = state.plan().licensedDevices;
    p.deviceCount = state.plan().deviceCount;
    p.role = state.role();
    return p;
}

// A missing code counts as free, so title(), tag() and action() treat an unknown plan as the free
// one.
bool OverviewPlan::isFree() const
{
    return !code || *code == u"free";
}

QString OverviewPlan::title() const
{
    if (isFree())
        return Velmora::tr("免费体验版");
    if (name && !name->isEmpty())
        return *name;
    return Velmora::tr("当前套餐");
}

// An empty result makes the card leave the label out. A free plan has no tag whatever its status.
QString OverviewPlan::tag() const
{
    if (isFree() || !status)
        return {};
    if (*status == u"grace")
        return Velmora::tr("宽限期");
    if (*status == u"suspended")
        return Velmora::tr("已暂停");
    return {};
}

// Joins the parts that are known. An expiry of 2030-05-01T23:30:00Z with 10 software, 5 hardware
// and 7 used gives, untranslated, "到期：2030-05-01 · 软件 10 · 硬件 5 · 已用 7 台".
QString OverviewPlan::detail() const
{
    QStringList parts;
    QDateTime expires;
    if (expiresAt)
        expires = QDateTime::fromString(*expiresAt, Qt::ISODateWithMs);
    // When the whole text is no ISO date and time, its first ten characters are tried as a date:
    // 2030-05-01xyz still gives 2030-05-01.
    if (!expires.isValid() && expiresAt)
        expires = QDateTime(QDate::fromString(expiresAt->left(10), Qt::ISODate), QTime(0, 0));
    if (expires.isValid())
        parts << Velmora::tr("到期：{date}")
                     .replace(QStringLiteral("{date}"), expires.date().toString(QStringLiteral("yyyy-MM-dd")));
    else
        parts << Velmora::tr("不限期");
    // The split is shown only if both numbers are known; otherwise the total is used, provided it
    // is at least 1.
    if (licensedSoft && licensedHw)
        parts << Velmora::tr("软件 {soft} · 硬件 {hw}")
                     .replace(QStringLiteral("{soft}"), QString::number(*licensedSoft))
                     .replace(QStringLiteral("{hw}"), QString::number(*licensedHw));
    else if (licensedDevices && *licensedDevices >= 1)
        parts << Velmora::tr("授权 {count} 台").replace(QStringLiteral("{count}"), QString::number(*licensedDevices));
    // A count of zero is shown; only a missing one is left out.
    if (deviceCount)
        parts << Velmora::tr("已用 {count} 台").replace(QStringLiteral("{count}"), QString::number(*deviceCount));
    return parts.join(QStringLiteral(" · "));
}

// The role is checked first, so a viewer gets no button even on a free or suspended plan. A paid
// plan in any other status gets none either.
QString OverviewPlan::action() const
{
    if (role == u"org_viewer")
        return {};
    if (isFree())
        return Velmora::tr("去升级");
    if (status && (*status == u"grace" || *status == u"suspended"))
        return Velmora::tr("去续费");
    return {};
}

OverviewPlanCard::OverviewPlanCard(const OverviewPlan &plan, QWidget *parent) : Card(parent)
{
    setObjectName(QStringLiteral("overviewPlanCard"));
    m_texts = new QWidget(this);
    auto *texts = new QVBoxLayout(m_texts);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto *caption = makeLabel(Velmora::tr("当前套餐"), QStringLiteral("small"), m_texts);
    titleRow->addWidget(caption);
    auto *name = makeLabel(plan.title(), QStringLiteral("heading"), m_texts);
    name->setObjectName(QStringLiteral("planName"));
    titleRow->addWidget(name, 1);
    const QString tag = plan.tag();
    if (!tag.isEmpty()) {
        auto *tagLabel = makeLabel(tag, QStringLiteral("tag"), m_texts);
        tagLabel->setObjectName(QStringLiteral("planTag"));
        tagLabel->setStyleSheet(QStringLiteral("color: #e5484d; border-color: #e5484d;"));
        titleRow->addWidget(tagLabel, 0, Qt::AlignVCenter);
    }
    texts->addLayout(titleRow);
    auto *detail = makeLabel(plan.detail(), QStringLiteral("muted"), m_texts);
    detail->setObjectName(QStringLiteral("planDetail"));
    texts->addWidget(detail);

    m_wide = new QHBoxLayout;
    m_wide->setSpacing(12);
    m_wide->addWidget(m_texts, 1);
    body()->addLayout(m_wide);
    m_below = new QHBoxLayout;
    // The leading stretch pushes the button to the right edge when it is moved to this row.
    m_below->addStretch(1);
    body()->addLayout(m_below);
    const QString action = plan.action();
    if (!action.isEmpty()) {
        m_button = makeButton(action, QStringLiteral("primary"), QStringLiteral("planAction"), this);
        m_button->setAccessibleName(action);
        connect(m_button, &QPushButton::clicked, this, &OverviewPlanCard::actionRequested);
        m_wide->addWidget(m_button, 0, Qt::AlignVCenter);
    }
}

void OverviewPlanCard::resizeEvent(QResizeEvent *event)
{
    Card::resizeEvent(event);
    // A width of exactly kNarrowWidth is still wide. The layouts are touched only when the limit
    // is crossed, not at each step of a resize.
    const bool narrow = event->size().width() < kNarrowWidth;
    if (narrow != m_narrow)
        place(narrow);
}

void OverviewPlanCard::place(bool narrow)
{
    // Recorded even without a button, or each later resize would call this again.
    m_narrow = narrow;
    if (!m_button)
        return;
    if (narrow) {
        // The button leaves one layout before it joins the other, since a widget belongs in one
        // layout at a time. Its alignment belongs to the layout item, so it is given again on the
        // way back.
        m_wide->removeWidget(m_button);
        m_below->addWidget(m_button);
    } else {
        m_below->removeWidget(m_button);
        m_wide->addWidget(m_button, 0, Qt::AlignVCenter);
    }
}
