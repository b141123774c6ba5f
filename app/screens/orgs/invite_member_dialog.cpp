#include "app/screens/orgs/invite_member_dialog.h"

#include "app/api/api.h"
#include "app/screens/login/sign_in_errors.h"
#include "app/screens/widgets/async.h"
#include "app/screens/widgets/card.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

InviteMemberDialog::InviteMemberDialog(Api &api, QList<QJsonObject> sites, QString orgId, QWidget *parent)
    : QDialog(parent), m_api(api), m_orgId(std::move(orgId))
{
    setObjectName(QStringLiteral("inviteMemberDialog"));
    setWindowTitle(tr("邀请已有账号"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->addWidget(makeLabel(tr("邀请已有账号"), QStringLiteral("heading"), this));
    layout->addWidget(
        makeLabel(tr("对方接受后成为本企业员工，保留其原有企业和个人账号。"), QStringLiteral("muted"), this));
    m_account = new QLineEdit(this);
    m_account->setObjectName(QStringLiteral("inviteAccount"));
    m_account->setPlaceholderText(tr("登录账号或邮箱"));
    layout->addWidget(m_account);
    layout->addWidget(makeLabel(tr("归属站点"), QStringLiteral("small"), this));
    m_site = new QComboBox(this);
    m_site->setObjectName(QStringLiteral("inviteSite"));
    for (const QJsonObject &site : std::as_const(sites)) {
        const QJsonValue id = site.value(u"id");
        m_site->addItem(site.value(u"name").toString(),
                        id.isDouble() ? QString::number(id.toInteger()) : id.toString());
    }
    layout->addWidget(m_site);
    m_error = makeLabel(QString(), QStringLiteral("error"), this);
    m_error->setObjectName(QStringLiteral("inviteError"));
    m_error->hide();
    layout->addWidget(m_error);
    auto *buttons = new QHBoxLayout;
    auto *cancel = makeButton(tr("取消"), QString(), QStringLiteral("inviteCancel"), this);
    m_ok = makeButton(tr("邀请"), QStringLiteral("primary"), QStringLiteral("inviteOk"), this);
    buttons->addWidget(cancel, 1);
    buttons->addWidget(m_ok, 1);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ok, &QPushButton::clicked, this, [this] { detach(submit()); });
    if (sites.isEmpty()) {
        showErrorLine(m_error, tr("请先创建可用站点"));
        m_ok->setEnabled(false);
    }
    setMinimumWidth(340);
}

QString InviteMemberDialog::errorText() const
{
    return errorLineText(m_error);
}

QCoro::Task<> InviteMemberDialog::submit()
{
    if (m_busy)
        co_return;
    const QString account = m_account->text().trimmed();
    if (account.isEmpty()) {
        showErrorLine(m_error, tr("请填写登录账号或邮箱"));
        co_return;
    }
    const QString siteId = m_site->currentData().toString();
    if (siteId.isEmpty()) {
        showErrorLine(m_error, tr("请先创建可用站点"));
        co_return;
    }
    Api &api = m_api;
    const QString orgId = m_orgId;
    QPointer<InviteMemberDialog> self(this);
    m_busy = true;
    m_ok->setEnabled(false);
    std::exception_ptr failure;
    try {
        co_await api.inviteMember(account, siteId, orgId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    m_busy = false;
    m_ok->setEnabled(true);
    if (failure) {
        showErrorLine(m_error, prefixedErrorText("操作失败：", failure));
        co_return;
    }
    accept();
}

QCoro::Task<bool> InviteMemberDialog::run(QWidget *parent, Api &api, QList<QJsonObject> sites, QString orgId)
{
    auto *dialog = new InviteMemberDialog(api, std::move(sites), std::move(orgId), parent);
    QPointer<InviteMemberDialog> guard(dialog);
    const int result = co_await openDialog(dialog);
    if (guard)
        guard->deleteLater();
    co_return result == QDialog::Accepted;
}
