/*
 * Three cards that turn the session's state into labels. Each constructor builds its widgets with
 * empty text, and refresh() fills them from the Session passed in, so a card shows nothing useful
 * until its first refresh and has to be refreshed again after a change. The cards keep no
 * reference to the session. Clicks leave as signals, which the owner of the card has to connect.
 * The text rules sit in static functions that work without a widget.
 */
#include "app/screens/profile/profile_cards.h"

#include "app/base/velmora_translator.h"
#include "app/screens/widgets/elided_label.h"
#include "app/screens/widgets/plain_text.h"
#include "app/session/session.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {

// Style sheet rules that select on a property are not evaluated again when the property changes,
// so the label is unpolished and polished to take on the new look.
void setRole(QLabel *label, const QString &role)
{
    label->setProperty("role", role);
    label->style()->unpolish(label);
    label->style()->polish(label);
}

// Cuts a timestamp down to its date, trying the strictest reading first: a date and time with
// milliseconds, then without, then the first ten characters as a plain date.
// "2026-12-31T23:30:00Z" gives "2026-12-31", with no conversion to local time. Text that fits none
// of these comes back unchanged, so the person still sees what was sent.
QString dateOnly(const QString &text)
{
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(text, Qt::ISODate);
    if (dt.isValid())
        return dt.toString(QStringLiteral("yyyy-MM-dd"));
    const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : text;
}

} // namespace

// ---- UpdateCard ----

UpdateCard::UpdateCard(QWidget *parent) : Card(parent)
{
    setObjectName(QStringLiteral("updateCard"));
    auto *row = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    m_title = makeLabel(QString(), QStringLiteral("heading"), this);
    texts->addWidget(m_title);
    texts->addWidget(makeLabel(tr("下载新安装包覆盖安装即可完成更新"), QStringLiteral("muted"), this));
    row->addLayout(texts, 1);
    auto *download = makeButton(tr("下载"), QStringLiteral("primary"), QStringLiteral("updateDownload"), this);
    row->addWidget(download);
    body()->addLayout(row);
    // m_url is read at the click, so the signal carries the link from the latest refresh.
    connect(download, &QPushButton::clicked, this, [this] { Q_EMIT downloadRequested(m_url); });
    // Hidden explicitly, so showing the parent does not reveal an empty card before refresh() has
    // found an update.
    hide();
}

void UpdateCard::refresh(const Session &state)
{
    const auto info = state.updateInfo();
    if (!info) {
        hide();
        return;
    }
    m_url = info->url;
    m_title->setText(tr("发现新版本 v") + info->version);
    show();
}

// ---- AccountCard ----

AccountCard::AccountCard(QWidget *parent) : Card(parent)
{
    setObjectName(QStringLiteral("accountCard"));
    auto *row = new QHBoxLayout;
    m_avatar = makeLabel(QString(), QStringLiteral("avatar"), this);
    m_avatar->setObjectName(QStringLiteral("accountAvatar"));
    m_avatar->setFixedSize(48, 48);
    m_avatar->setAlignment(Qt::AlignCenter);
    row->addWidget(m_avatar);
    auto *texts = new QVBoxLayout;
    // Name and account elide (the whole value in the tooltip); the role tag sits under them, so
    // a long account never pushes it out of the card.
    m_name = new ElidedLabel(QStringLiteral("heading"), this);
    m_name->setObjectName(QStringLiteral("accountName"));
    m_handle = new ElidedLabel(QStringLiteral("muted"), this);
    m_handle->setObjectName(QStringLiteral("accountHandle"));
    texts->setSpacing(3);
    texts->addWidget(m_name);
    texts->addWidget(m_handle);
    m_role = makeLabel(QString(), QStringLiteral("tag"), this);
    m_role->setObjectName(QStringLiteral("accountRole"));
    texts->addWidget(m_role, 0, Qt::AlignLeft);
    row->addLayout(texts, 1);
    body()->addLayout(row);
}

QString AccountCard::avatarLetter(const QString &displayName)
{
    return plaintext::initial(displayName);
}

// Falls back from the display name to the account, and to a dash when both are empty, so the
// heading line is not left blank.
QString AccountCard::shownName(const QString &displayName, const QString &account)
{
    if (!displayName.isEmpty())
        return displayName;
    if (!account.isEmpty())
        return account;
    return QStringLiteral("—");
}

// Returns an empty string when the line would add nothing: name Li with account li01 gives
// "@li01", while name li01 with account li01 gives nothing.
QString AccountCard::handle(const QString &displayName, const QString &account)
{
    if (account.isEmpty() || account == displayName)
        return {};
    return QStringLiteral("@") + account;
}

void AccountCard::refresh(const Session &state)
{
    m_avatar->setText(avatarLetter(state.displayName()));
    m_name->setFullText(shownName(state.displayName(), state.account()));
    const QString h = handle(state.displayName(), state.account());
    m_handle->setFullText(h);
    // An empty handle is hidden, not just blank, so that it takes up no line between the name and
    // the tag.
    m_handle->setVisible(!h.isEmpty());
    // The order matters: an employee is labelled as such whatever role() says, and any
    // administrator who is neither superadmin nor org_viewer ends up in the last branch.
    if (state.userType() == UserType::employee)
        m_role->setText(tr("员工"));
    else if (state.isSuperadmin())
        m_role->setText(tr("超级管理员"));
    else if (state.role() == u"org_viewer")
        m_role->setText(tr("只读管理员"));
    else
        m_role->setText(tr("企业管理员"));
}

// ---- PlanCard ----

PlanCard::PlanCard(QWidget *parent) : Card(parent)
{
    setObjectName(QStringLiteral("planCard"));
    auto *row = new QHBoxLayout;
    m_name = makeLabel(QString(), QStringLiteral("heading"), this);
    m_name->setObjectName(QStringLiteral("planName"));
    m_status = makeLabel(QString(), QStringLiteral("tag"), this);
    m_status->setObjectName(QStringLiteral("planStatus"));
    row->addWidget(m_name, 1);
    row->addWidget(m_status);
    body()->addLayout(row);
    m_detail = makeLabel(QString(), QStringLiteral("muted"), this);
    m_detail->setObjectName(QStringLiteral("planDetail"));
    body()->addWidget(m_detail);
    m_note = makeLabel(QString(), QStringLiteral("small"), this);
    m_note->setObjectName(QStringLiteral("planNote"));
    body()->addWidget(m_note);
    m_upgrade = makeButton(tr("查看套餐与升级方案"), QString(), QStringLiteral("planUpgrade"), this);
    body()->addWidget(m_upgrade);
    connect(m_upgrade, &QPushButton::clicked, this, &PlanCard::upgradeRequested);
}

bool PlanCard::shownFor(const Session &state)
{
    return state.role() != u"superadmin";
}

QString PlanCard::detailLine(const Session &state)
{
    const auto expires = state.plan().expiresAt;
    QString line =
        Velmora::tr("到期：") + (expires && !expires->isEmpty() ? dateOnly(*expires) : Velmora::tr("不限期"));
    const QString unit = Velmora::tr("台");
    // The split into software and hardware needs both counts. Each arg() call fills the lowest
    // markers left, so the two-string call fills %3, in both places, and %4: 3 and 2 give " · 软件 3
    // 台 + 硬件 2 台". With one of the two missing, the total is used if it is at least 1; otherwise
    // the part is left out.
    if (state.plan().licensedSoft && state.plan().licensedHw) {
        line += QStringLiteral(" · %1 %2 %3 + %4 %5 %3")
                    .arg(Velmora::tr("软件"))
                    .arg(*state.plan().licensedSoft)
                    .arg(unit, Velmora::tr("硬件"))
                    .arg(*state.plan().licensedHw);
    } else if (state.plan().licensedDevices && *state.plan().licensedDevices >= 1) {
        line += QStringLiteral(" · %1 %2 %3").arg(Velmora::tr("授权")).arg(*state.plan().licensedDevices).arg(unit);
    }
    // A count of 0 is still shown; the part is dropped when the count is absent.
    if (state.plan().deviceCount)
        line += QStringLiteral(" · %1 %2 %3").arg(Velmora::tr("已用")).arg(*state.plan().deviceCount).arg(unit);
    return line;
}

void PlanCard::refresh(const Session &state)
{
    const auto name = state.plan().name;
    m_name->setText(name && !name->isEmpty() ? velmoraTr(*name) : tr("当前套餐"));
    const auto code = state.plan().code;
    // A plan without a code counts as free. This is tested before the status, so a free plan in
    // grace shows the free tag and not the warning.
    const bool free = !code || *code == u"free";
    const auto status = state.plan().status;
    if (free) {
        m_status->setText(tr("免费体验版"));
        setRole(m_status, QStringLiteral("tag"));
        // Text, role and visibility are all set again in each shown branch, because an earlier
        // refresh may have left the tag red or hidden.
        m_status->show();
    } else if (status == u"grace" || status == u"suspended") {
        m_status->setText(*status == u"grace" ? tr("宽限期") : tr("已暂停"));
        setRole(m_status, QStringLiteral("danger"));
        m_status->show();
    } else {
        m_status->hide();
    }
    m_detail->setText(detailLine(state));
    const bool employee = state.userType() == UserType::employee;
    QString note;
    if (free)
        note = tr("体验版提供基础连接，不开放二层网络。个人版适合单人使用，标准版/旗舰版适合团队与多站点管理。");
    // Both notes can apply: an employee on a free plan reads the trial text and, on a second line,
    // the advice to ask the administrator. On a paid plan the advice stands alone.
    if (employee)
        note = note.isEmpty() ? tr("请联系企业管理员升级套餐")
                              : note + QStringLiteral("\n") + tr("请联系企业管理员升级套餐");
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
    // Employees and read-only administrators get no upgrade button.
    m_upgrade->setVisible(!employee && state.role() != u"org_viewer");
}
