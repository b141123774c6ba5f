/*
 * Tells the person that an account is closed by writing to support and prepares that mail; nothing
 * here deletes anything itself. present() is a coroutine that ends when runDialog() does. A click
 * on the mail button gets its link from mailUrl() and hands it to the URL opener, whose answer
 * decides whether the dialog closes.
 */
#include "app/screens/profile/account_deletion_dialog.h"

#include "app/base/url_opener.h"
#include "app/base/velmora_localizations.h"
#include "app/screens/widgets/async.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/notice.h"
#include "app/services/app_services.h"
#include "app/session/privacy_consent.h"
#include "app/session/session.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QUrlQuery>
#include <QVBoxLayout>

AccountDeletionDialog::AccountDeletionDialog(AppServices &services, QWidget *parent)
    : QDialog(parent), m_services(services)
{
    setObjectName(QStringLiteral("accountDeletionDialog"));
    setWindowTitle(tr("注销账号"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->addWidget(makeLabel(tr("注销账号"), QStringLiteral("heading"), this));
    auto *text = makeLabel(tr(VelmoraTexts::kAccountDeletion), QString(), this);
    text->setObjectName(QStringLiteral("accountDeletionText"));
    makeSelectableByMouse(text);
    layout->addWidget(text);
    // Selectable, so the address can be copied by hand where no mail program is set up.
    auto *address = makeLabel(services.settings().supportEmail, QStringLiteral("muted"), this);
    makeSelectableByMouse(address);
    layout->addWidget(address);
    // The main action on a row of its own, the other two under it: three buttons side by side do
    // not fit the window's width in every language.
    auto *policy = makeButton(tr("查看隐私政策"), QString(), QStringLiteral("deletionPolicy"), this);
    auto *mail = makeButton(tr("发送邮件"), QStringLiteral("primary"), QStringLiteral("deletionMail"), this);
    auto *cancel = makeButton(tr("取消"), QString(), QStringLiteral("deletionCancel"), this);
    layout->addWidget(mail);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cancel, 1);
    buttons->addWidget(policy, 1);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(policy, &QPushButton::clicked, this, [this] { m_services.privacyConsent().openPolicy(); });
    // The account is read at the click, not when the dialog is built. If the opener reports
    // failure, the dialog stays open and the notice gives the address to write to.
    connect(mail, &QPushButton::clicked, this, [this] {
        const QUrl url = mailUrl(m_services.settings().supportEmail, m_services.session().account());
        if (m_services.urlOpener().open(url))
            accept();
        else
            showNotice(this, m_services.settings().supportEmail);
    });
    setMinimumWidth(360);
}

QUrl AccountDeletionDialog::mailUrl(const QString &supportEmail, const QString &account)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // A mailto link has no host part, so the whole address goes into the path.
    url.setPath(supportEmail);
    QUrlQuery query;
    QString subject = QStringLiteral("注销账号");
    // Account li01 gives the subject "注销账号 li01"; an empty account leaves the two words without a
    // trailing space. The subject does not go through tr(), so it reads the same in every
    // interface language.
    if (!account.isEmpty())
        subject += QStringLiteral(" ") + account;
    query.addQueryItem(QStringLiteral("subject"), subject);
    url.setQuery(query);
    return url;
}

QCoro::Task<> AccountDeletionDialog::present(QWidget *parent, AppServices &services)
{
    co_await runDialog(new AccountDeletionDialog(services, parent));
}
