/*
 * Asks for an account and a site and sends one invitation to join the organization. run shows the
 * dialog and reports its result; submit checks the inputs and starts the request, and _invited
 * either closes the dialog or shows the error and leaves it open. m_busy and the disabled button
 * keep a second request from starting while one is under way.
 */
#include "app/screens/orgs/invite_member_dialog.h"

#include "app/api/api.h"
#include "app/api/api_outcome.h"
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

InviteMemberDialog::InviteMemberDialog(Api &api, QList<Site> sites, QString orgId, QWidget *parent)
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
    m_account->setAccessibleName(m_account->placeholderText());
    layout->addWidget(m_account);
    auto *siteLabel = makeLabel(tr("归属站点"), QStringLiteral("small"), this);
    layout->addWidget(siteLabel);
    m_site = new QComboBox(this);
    siteLabel->setBuddy(m_site);
    m_site->setObjectName(QStringLiteral("inviteSite"));
    // The name is what the person sees; the id goes along as item data, which submit reads back as
    // the site to send.
    for (const Site &site : std::as_const(sites))
        m_site->addItem(site.name, site.id);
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
    connect(m_ok, &QPushButton::clicked, this, &InviteMemberDialog::submit);
    // Enter in the field invites; Esc cancels.
    m_ok->setDefault(true);
    // Without a site no invitation can be made, so the dialog says so at once instead of waiting
    // for a click.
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

// Checks run in the order of the fields and stop at the first miss. The account is trimmed, so one
// of spaces alone counts as empty.
void InviteMemberDialog::submit()
{
    if (m_busy)
        return;
    const QString account = m_account->text().trimmed();
    if (account.isEmpty()) {
        showErrorLine(m_error, tr("请填写登录账号或邮箱"));
        return;
    }
    const QString siteId = m_site->currentData().toString();
    // An empty list has no current item, and its data reads as "". This holds the rule even when
    // submit is called directly, past the disabled button.
    if (siteId.isEmpty()) {
        showErrorLine(m_error, tr("请先创建可用站点"));
        return;
    }
    m_busy = true;
    m_ok->setEnabled(false);
    auto inviting = attemptCall(m_api.scopedTo(this), &Api::inviteMember, account, siteId, m_orgId);
    QCoro::connect(std::move(inviting), this, [this](const Outcome<void> &outcome) { _invited(outcome); });
}

// A failure leaves the inputs as they were, so the person can correct them and send again. accept
// is reached on success alone, which is what makes run give true.
void InviteMemberDialog::_invited(const Outcome<void> &outcome)
{
    m_busy = false;
    m_ok->setEnabled(true);
    if (!outcome) {
        // QT_TRANSLATE_NOOP only marks the prefix for translation under "Velmora" and passes the
        // source text on unchanged.
        showErrorLine(m_error, prefixedErrorText(QT_TRANSLATE_NOOP("Velmora", "操作失败："), outcome.failure()));
        return;
    }
    accept();
}

QCoro::Task<bool> InviteMemberDialog::run(QWidget *parent, Api &api, QList<Site> sites, QString orgId)
{
    co_return co_await runDialog(new InviteMemberDialog(api, std::move(sites), std::move(orgId), parent));
}
