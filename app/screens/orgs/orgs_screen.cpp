#include "app/screens/orgs/orgs_screen.h"

#include "app/api/api.h"
#include "app/core/app_services.h"
#include "app/core/app_state.h"
#include "app/core/velmora_translator.h"
#include "app/screens/login/sign_in_errors.h"
#include "app/screens/orgs/invite_member_dialog.h"
#include "app/screens/orgs/org_row.h"
#include "app/screens/widgets/async.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/confirm_dialog.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/page_stack.h"
#include "app/screens/widgets/scroll_body.h"
#include "app/tunnel/tunnel_service.h"

#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString shortDate(const QString &text)
{
    const QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    return dt.isValid() ? dt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd")) : text.left(10);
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
        connect(invite, &QPushButton::clicked, this, [this] { detach(this->invite()); });
    }
    m_status = makeLabel(QString(), QStringLiteral("muted"), content);
    m_status->setObjectName(QStringLiteral("orgsStatus"));
    layout->addWidget(m_status);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(10);
    layout->addLayout(m_rows);
    layout->addStretch();
    detach(load());
}

void OrgsScreen::back()
{
    if (PageStack *stack = PageStack::of(this))
        stack->pop();
}

QCoro::Task<> OrgsScreen::load()
{
    if (m_loading)
        co_return;
    QPointer<OrgsScreen> self(this);
    AppState &state = m_services.appState();
    const Mode mode = m_mode;
    m_loading = true;
    m_error.clear();
    m_status->setText(tr("加载中…"));
    m_status->show();
    Identity identity;
    QList<Membership> memberships;
    QList<Site> sites;
    std::exception_ptr failure;
    try {
        if (mode == Mode::organizations) {
            // Organizations belong to the person, whichever identity is active.
            Api api = state.personalApi();
            const QJsonObject reply = co_await api.organizations();
            const Organizations orgs = Organizations::fromJson(reply);
            identity = orgs.identity;
            memberships = orgs.memberships;
        } else {
            Api &api = state.api();
            const QJsonObject reply = co_await api.memberships();
            memberships = Membership::listOf(reply);
            const QList<QJsonObject> siteList = co_await api.sites();
            sites = recordsFrom<Site>(siteList);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    m_loading = false;
    if (failure) {
        m_error = prefixedErrorText("加载失败：", failure);
    } else {
        m_identity = identity;
        m_memberships = memberships;
        m_sites = sites;
    }
    render();
    Q_EMIT loaded();
}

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
        auto *retry = makeButton(tr("重试"), QString(), QStringLiteral("orgsRetry"));
        connect(retry, &QPushButton::clicked, this, [this] { detach(load()); });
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

void OrgsScreen::renderOrganizations()
{
    const AppState &state = m_services.appState();
    const std::optional<QString> current = state.membershipId();
    const bool ownAdmin = m_identity.isAdmin();
    QString ownName = m_identity.orgName;
    if (ownName.isEmpty())
        ownName = state.account();
    auto *own = new OrgRow(ownName, ownAdmin ? tr("自己的企业 · 管理员") : tr("原属企业 · 员工"),
                           current ? QString() : tr("当前企业"));
    own->setObjectName(QStringLiteral("identityRow"));
    if (current) {
        QPushButton *sw = own->addAction(tr("切换"), QStringLiteral("switchPersonal"), QStringLiteral("primary"));
        connect(sw, &QPushButton::clicked, this, [this] { detach(switchTo(std::nullopt)); });
    }
    m_rows->addWidget(own);

    int shown = 0;
    for (const Membership &m : std::as_const(m_memberships)) {
        const QString id = m.id;
        const QString &status = m.status;
        const bool isCurrent = current && *current == id;
        QString detail = m.siteName;
        if (status == u"invited" && !m.expiresAt.isEmpty())
            detail = tr("邀请有效期至") + QStringLiteral(" ") + shortDate(m.expiresAt);
        auto *row = new OrgRow(m.orgName, detail, OrgRow::membershipStateText(m.status, isCurrent));
        row->setObjectName(QStringLiteral("membership_") + id);
        if (status == u"invited") {
            QPushButton *accept =
                row->addAction(tr("接受邀请"), QStringLiteral("accept_") + id, QStringLiteral("primary"));
            QPushButton *decline = row->addAction(tr("拒绝"), QStringLiteral("decline_") + id);
            connect(accept, &QPushButton::clicked, this, [this, id] { detach(answer(id, true)); });
            connect(decline, &QPushButton::clicked, this, [this, id] { detach(answer(id, false)); });
        } else if (status == u"active" && !isCurrent) {
            QPushButton *sw = row->addAction(tr("切换"), QStringLiteral("switch_") + id, QStringLiteral("primary"));
            connect(sw, &QPushButton::clicked, this, [this, id] { detach(switchTo(id)); });
        }
        m_rows->addWidget(row);
        ++shown;
    }
    if (shown == 0)
        m_rows->addWidget(makeLabel(tr("暂无其他企业或邀请"), QStringLiteral("muted")));
}

void OrgsScreen::renderMembers()
{
    if (m_memberships.isEmpty()) {
        m_rows->addWidget(makeLabel(tr("暂无受邀成员"), QStringLiteral("muted")));
        return;
    }
    for (const Membership &m : std::as_const(m_memberships)) {
        const QString id = m.id;
        const QString &status = m.status;
        auto *row = new OrgRow(m.memberLabel(), m.siteName, OrgRow::membershipStateText(m.status, false));
        row->setObjectName(QStringLiteral("member_") + id);
        if (status == u"active") {
            QPushButton *suspend = row->addAction(tr("停用"), QStringLiteral("suspend_") + id);
            connect(suspend, &QPushButton::clicked, this,
                    [this, id] { detach(setMemberStatus(id, QStringLiteral("suspended"))); });
        } else if (status == u"suspended") {
            QPushButton *restore = row->addAction(tr("恢复"), QStringLiteral("restore_") + id);
            connect(restore, &QPushButton::clicked, this,
                    [this, id] { detach(setMemberStatus(id, QStringLiteral("active"))); });
        }
        if (status != u"removed") {
            QPushButton *remove = row->addAction(tr("移除"), QStringLiteral("remove_") + id, QStringLiteral("danger"));
            connect(remove, &QPushButton::clicked, this,
                    [this, id] { detach(setMemberStatus(id, QStringLiteral("removed"))); });
        }
        m_rows->addWidget(row);
    }
}

QCoro::Task<> OrgsScreen::switchTo(std::optional<QString> membership)
{
    if (m_busy)
        co_return;
    QPointer<OrgsScreen> self(this);
    AppState &state = m_services.appState();
    TunnelService &tunnel = m_services.tunnelService();
    m_busy = true;
    std::exception_ptr failure;
    try {
        // A new context rebuilds the home, and this screen with it.
        // Made apart from the co_await: g++ 12 destroys lambda temporaries of such a statement twice.
        auto switching = state.switchOrganization(membership, [&tunnel]() { return tunnel.disconnectForSwitch(); });
        co_await std::move(switching);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    m_busy = false;
    if (failure)
        showNotice(this, prefixedErrorText("操作失败：", failure));
}

QCoro::Task<> OrgsScreen::answer(QString id, bool accept)
{
    if (m_busy)
        co_return;
    QPointer<OrgsScreen> self(this);
    Api api = m_services.appState().personalApi();
    m_busy = true;
    std::exception_ptr failure;
    try {
        co_await api.answerInvitation(id, accept);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    m_busy = false;
    showNotice(this, failure ? prefixedErrorText("操作失败：", failure) : tr("操作成功"));
    co_await load();
}

QCoro::Task<> OrgsScreen::invite()
{
    QPointer<OrgsScreen> self(this);
    AppState &state = m_services.appState();
    const bool sent = co_await InviteMemberDialog::run(this, state.api(), m_sites, state.orgId().value_or(QString()));
    if (!self || !sent)
        co_return;
    showNotice(this, tr("操作成功"));
    co_await load();
}

QCoro::Task<> OrgsScreen::setMemberStatus(QString id, QString status)
{
    if (m_busy)
        co_return;
    QPointer<OrgsScreen> self(this);
    if (status != u"active") {
        const bool removing = status == u"removed";
        // Named first: g++ 12 mishandles conditional temporaries passed into a co_await call.
        const QString title = removing ? tr("移除成员") : tr("停用成员");
        const QString ok = removing ? tr("移除") : tr("停用");
        const bool confirmed =
            co_await ConfirmDialog::ask(this, title, tr("仅收回本企业的接入权限，不影响对方个人账号和其他企业。"),
                                        tr("取消"), ok, QStringLiteral("memberStatusDialog"));
        if (!self || !confirmed)
            co_return;
    }
    Api &api = m_services.appState().api();
    m_busy = true;
    std::exception_ptr failure;
    try {
        co_await api.membershipStatus(id, status);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    m_busy = false;
    showNotice(this, failure ? prefixedErrorText("操作失败：", failure) : tr("操作成功"));
    co_await load();
}
