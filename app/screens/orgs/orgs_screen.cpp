/*
 * Lists either the person's own organization with the memberships and invitations, or the members
 * of the current organization, depending on the mode. load fetches a page, _loaded stores it and
 * render rebuilds the rows from the stored fields. Buttons in the rows start a switch, an answer
 * or a status change; the last two end in _changed, which loads again so that the rows follow the
 * server. m_loading keeps loads from overlapping, and m_busy does the same for the changes.
 */
#include "app/screens/orgs/orgs_screen.h"

#include "app/api/api.h"
#include "app/api/api_outcome.h"
#include "app/base/velmora_translator.h"
#include "app/screens/login/sign_in_errors.h"
#include "app/screens/orgs/invite_member_dialog.h"
#include "app/screens/orgs/org_row.h"
#include "app/screens/widgets/async.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/confirm_dialog.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/page_stack.h"
#include "app/screens/widgets/scroll_body.h"
#include "app/services/app_services.h"
#include "app/session/identity_steps.h"
#include "app/session/session.h"
#include "app/tunnel/tunnel_service.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Converts to local time before cutting off the time of day, so 20:00 UTC shows as the next day at
// UTC+8. Text that does not parse is cut to 10 characters, the length of yyyy-MM-dd.
QString shortDate(const QString &text)
{
    const QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    return dt.isValid() ? dt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd")) : text.left(10);
}

// What the screen lists, read through api (the screen's scoped copy).
QCoro::Task<OrgsPage> fetchPage(Api api, OrgsScreen::Mode mode)
{
    // The parts a mode does not read keep their defaults: no sites for organizations, no identity
    // for members. Api is taken by value, because the coroutine still needs it after load has
    // returned and its temporary is gone.
    OrgsPage page;
    if (mode == OrgsScreen::Mode::organizations) {
        auto reading = api.organizations();
        const QJsonObject reply = co_await std::move(reading);
        const Organizations orgs = Organizations::fromJson(reply);
        page.identity = orgs.identity;
        page.memberships = orgs.memberships;
    } else {
        auto readingMembers = api.memberships();
        const QJsonObject reply = co_await std::move(readingMembers);
        page.memberships = Membership::listOf(reply);
        // Asked for after the memberships have arrived; the invite dialog offers these sites.
        auto readingSites = api.sites();
        const QList<QJsonObject> siteList = co_await std::move(readingSites);
        page.sites = recordsFrom<Site>(siteList);
    }
    co_return page;
}

} // namespace

OrgsScreen::OrgsScreen(AppServices &services, Mode mode, QWidget *parent)
    : QWidget(parent), m_services(services), m_mode(mode)
{
    setObjectName(mode == Mode::organizations ? QStringLiteral("orgsScreen") : QStringLiteral("membersScreen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *header = new PageHeader(mode == Mode::organizations ? tr("企业与邀请") : tr("受邀成员"), this);
    outer->addWidget(header);
    connect(header, &PageHeader::backRequested, this, &OrgsScreen::back);
    auto *layout = addScrollBody(outer, 1);
    QWidget *content = layout->parentWidget();
    layout->setContentsMargins(14, 0, 14, 16);
    layout->setSpacing(10);
    layout->addWidget(makeLabel(mode == Mode::organizations
                                    ? tr("保留自己的企业，也可以受邀加入其他企业。切换前会先断开当前 VPN。")
                                    : tr("已有沃岚通账号的员工通过邀请加入，无需另建账号或重置密码。"),
                                QStringLiteral("muted"), content));
    if (mode == Mode::members) {
        auto *invite =
            makeButton(tr("邀请已有账号"), QStringLiteral("primary"), QStringLiteral("inviteMember"), content);
        layout->addWidget(invite);
        // The lambda has the local button of the same name in scope, hence the explicit this->.
        connect(invite, &QPushButton::clicked, this, [this] { this->invite(); });
    }
    m_status = makeLabel(QString(), QStringLiteral("muted"), content);
    m_status->setObjectName(QStringLiteral("orgsStatus"));
    layout->addWidget(m_status);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(10);
    layout->addLayout(m_rows);
    layout->addStretch();
    load();
}

void OrgsScreen::back()
{
    if (PageStack *stack = PageStack::of(this))
        stack->pop();
}

// The rows of the previous load stay on screen under the loading text until render replaces them.
// A call during a running load is dropped, not queued.
void OrgsScreen::load()
{
    if (m_loading)
        return;
    Session &state = m_services.session();
    m_loading = true;
    m_error.clear();
    m_status->setText(tr("加载中…"));
    m_status->show();
    // Organizations belong to the person, whichever identity is active.
    const Api api = m_mode == Mode::organizations ? state.personalApi() : state.api();
    auto loading = attempt(fetchPage(api.scopedTo(this), m_mode));
    QCoro::connect(std::move(loading), this, [this](const Outcome<OrgsPage> &outcome) { _loaded(outcome); });
}

// A failure leaves the fields of the last good load untouched; render shows the error in place of
// their rows. loaded is emitted after success and failure alike, once the rows are in place.
void OrgsScreen::_loaded(const Outcome<OrgsPage> &outcome)
{
    m_loading = false;
    if (!outcome) {
        m_error = prefixedErrorText("加载失败：", outcome.failure());
    } else {
        m_identity = outcome.value().identity;
        m_memberships = outcome.value().memberships;
        m_sites = outcome.value().sites;
    }
    render();
    Q_EMIT loaded();
}

// takeAt hands the layout item to the caller but does not touch its widget, so both have to be
// disposed of here. The loop handles widgets alone, which is enough while render and its helpers
// put nothing else into m_rows.
void OrgsScreen::clearRows()
{
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Out of the tree at once; deleted later because one of its buttons may be the caller.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
}

void OrgsScreen::render()
{
    clearRows();
    if (!m_error.isEmpty()) {
        m_status->setText(m_error);
        // Made without a parent, like the rows below; adding it to the layout gives it one.
        auto *retry = makeButton(tr("重试"), QString(), QStringLiteral("orgsRetry"));
        connect(retry, &QPushButton::clicked, this, [this] { load(); });
        m_rows->addWidget(retry);
        return;
    }
    m_status->clear();
    m_status->hide();
    if (m_mode == Mode::organizations)
        renderOrganizations();
    else
        renderMembers();
}

// Puts the person's own organization first and the memberships after it. Without a membership id
// the own identity is the active one: its row gets the current tag and no switch button. With
// membership 7 active, the own row offers a switch, row 7 is tagged as current, and another active
// row, say 9, offers a switch too.
void OrgsScreen::renderOrganizations()
{
    const Session &state = m_services.session();
    const std::optional<QString> current = state.membershipId();
    const bool ownAdmin = m_identity.isAdmin();
    // Falls back to the account name, so the row has a title when the identity names no
    // organization.
    QString ownName = m_identity.orgName;
    if (ownName.isEmpty())
        ownName = state.account();
    auto *own = new OrgRow(ownName, ownAdmin ? tr("自己的企业 · 管理员") : tr("原属企业 · 员工"),
                           current ? QString() : tr("当前企业"));
    own->setObjectName(QStringLiteral("identityRow"));
    if (current) {
        QPushButton *sw = own->addAction(tr("切换"), QStringLiteral("switchPersonal"), QStringLiteral("primary"));
        connect(sw, &QPushButton::clicked, this, [this] { switchTo(std::nullopt); });
    }
    m_rows->addWidget(own);

    int shown = 0;
    for (const Membership &m : std::as_const(m_memberships)) {
        // The button handlers capture this copy by value. They outlive the loop, and a reload
        // replaces the list that m refers to.
        const QString id = m.id;
        const QString &status = m.status;
        const bool isCurrent = current && *current == id;
        QString detail = m.siteName;
        // For an open invitation the expiry takes the place of the site name.
        if (status == u"invited" && !m.expiresAt.isEmpty())
            detail = tr("邀请有效期至") + QStringLiteral(" ") + shortDate(m.expiresAt);
        auto *row = new OrgRow(m.orgName, detail, OrgRow::membershipStateText(m.status, isCurrent));
        row->setObjectName(QStringLiteral("membership_") + id);
        if (status == u"invited") {
            QPushButton *accept =
                row->addAction(tr("接受邀请"), QStringLiteral("accept_") + id, QStringLiteral("primary"));
            QPushButton *decline = row->addAction(tr("拒绝"), QStringLiteral("decline_") + id);
            connect(accept, &QPushButton::clicked, this, [this, id] { answer(id, true); });
            connect(decline, &QPushButton::clicked, this, [this, id] { answer(id, false); });
        } else if (status == u"active" && !isCurrent) {
            QPushButton *sw = row->addAction(tr("切换"), QStringLiteral("switch_") + id, QStringLiteral("primary"));
            connect(sw, &QPushButton::clicked, this, [this, id] { switchTo(id); });
        }
        m_rows->addWidget(row);
        ++shown;
    }
    // Counts memberships alone, so the note can appear below the own row.
    if (shown == 0)
        m_rows->addWidget(makeLabel(tr("暂无其他企业或邀请"), QStringLiteral("muted")));
}

// An active member can be suspended or removed, a suspended one restored or removed. Other states,
// such as an open invitation, leave just the removal, and a removed member has no buttons.
void OrgsScreen::renderMembers()
{
    if (m_memberships.isEmpty()) {
        m_rows->addWidget(makeLabel(tr("暂无受邀成员"), QStringLiteral("muted")));
        return;
    }
    for (const Membership &m : std::as_const(m_memberships)) {
        const QString id = m.id;
        const QString &status = m.status;
        // The current flag is false, because these rows are about other people's memberships and
        // go by status alone.
        auto *row = new OrgRow(m.memberLabel(), m.siteName, OrgRow::membershipStateText(m.status, false));
        row->setObjectName(QStringLiteral("member_") + id);
        if (status == u"active") {
            QPushButton *suspend = row->addAction(tr("停用"), QStringLiteral("suspend_") + id);
            connect(suspend, &QPushButton::clicked, this,
                    [this, id] { setMemberStatus(id, QStringLiteral("suspended")); });
        } else if (status == u"suspended") {
            QPushButton *restore = row->addAction(tr("恢复"), QStringLiteral("restore_") + id);
            connect(restore, &QPushButton::clicked, this,
                    [this, id] { setMemberStatus(id, QStringLiteral("active")); });
        }
        if (status != u"removed") {
            QPushButton *remove = row->addAction(tr("移除"), QStringLiteral("remove_") + id, QStringLiteral("danger"));
            connect(remove, &QPushButton::clicked, this,
                    [this, id] { setMemberStatus(id, QStringLiteral("removed")); });
        }
        m_rows->addWidget(row);
    }
}

// nullopt means the person's own identity. The tunnel is passed as a callback, so
// switchOrganization decides when to disconnect it. The callback captures the tunnel service and
// not this screen, which the switch may replace.
void OrgsScreen::switchTo(std::optional<QString> membership)
{
    if (m_busy)
        return;
    Session &state = m_services.session();
    TunnelService &tunnel = m_services.tunnelService();
    m_busy = true;
    // A new context rebuilds the home, and this screen with it: then the callback is skipped.
    auto switching =
        switchOrganization(state, std::move(membership), [&tunnel]() { return tunnel.disconnectForSwitch(); });
    QCoro::connect(std::move(switching), this, [this](const Outcome<SwitchEnd> &outcome) {
        m_busy = false;
        // Success gives no notice; a failed switch leaves the screen in place to show one.
        if (!outcome)
            showNotice(this, prefixedErrorText(QT_TRANSLATE_NOOP("Velmora", "操作失败："), outcome.failure()));
    });
}

// Goes through the personal Api, the one the invitations were read with, so it works while another
// organization is active.
void OrgsScreen::answer(QString id, bool accept)
{
    if (m_busy)
        return;
    m_busy = true;
    auto answering =
        attemptCall(m_services.session().personalApi().scopedTo(this), &Api::answerInvitation, std::move(id), accept);
    QCoro::connect(std::move(answering), this, [this](const Outcome<void> &outcome) { _changed(outcome); });
}

void OrgsScreen::invite()
{
    Session &state = m_services.session();
    // The dialog gets the sites of the last good load, and "" when the session has no organization
    // id.
    auto inviting = InviteMemberDialog::run(this, state.api(), m_sites, state.orgId().value_or(QString()));
    QCoro::connect(std::move(inviting), this, [this](bool sent) {
        // A cancelled dialog changed nothing, so there is no notice and no reload.
        if (!sent)
            return;
        showNotice(this, tr("操作成功"));
        load();
    });
}

// Restoring takes effect at once; suspending and removing take access away, so they ask first. The
// lambda keeps its own id and status, because the answer comes after this method has returned.
void OrgsScreen::setMemberStatus(QString id, QString status)
{
    if (m_busy)
        return;
    if (status == u"active") {
        _applyMemberStatus(std::move(id), std::move(status));
        return;
    }
    // Picks the wording of the question: "removed" gives the removal texts, and what else gets
    // here the suspension texts.
    const bool removing = status == u"removed";
    auto asking = ConfirmDialog::ask(this, removing ? tr("移除成员") : tr("停用成员"),
                                     tr("仅收回本企业的接入权限，不影响对方个人账号和其他企业。"), tr("取消"),
                                     removing ? tr("移除") : tr("停用"), QStringLiteral("memberStatusDialog"));
    QCoro::connect(std::move(asking), this, [this, id, status](bool confirmed) {
        if (confirmed)
            _applyMemberStatus(id, status);
    });
}

// Uses the Api of the active organization, unlike answer, since the change concerns its members
// and not the person's own memberships.
void OrgsScreen::_applyMemberStatus(QString id, QString status)
{
    m_busy = true;
    auto changing = attemptCall(m_services.session().api().scopedTo(this), &Api::membershipStatus, std::move(id),
                                std::move(status));
    QCoro::connect(std::move(changing), this, [this](const Outcome<void> &outcome) { _changed(outcome); });
}

// Shared end of an answer and a status change. It loads again after a failure too, so the rows
// show what the server holds and not what the click intended.
void OrgsScreen::_changed(const Outcome<void> &outcome)
{
    m_busy = false;
    showNotice(this, outcome ? tr("操作成功")
                             : prefixedErrorText(QT_TRANSLATE_NOOP("Velmora", "操作失败："), outcome.failure()));
    load();
}
