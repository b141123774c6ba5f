/*
 * Collects the current and the new password and sends them to the employee or the administrator
 * endpoint of the personal account. submit() checks the fields, marks the dialog busy and starts
 * the request; _changed() receives the outcome, ends the busy state and either closes the dialog
 * or leaves it open with an error. run() wraps all of this in a coroutine for the caller.
 */
#include "app/screens/profile/change_password_dialog.h"

#include "app/api/api.h"
#include "app/api/api_outcome.h"
#include "app/screens/login/sign_in_errors.h"
#include "app/screens/widgets/async.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/notice.h"
#include "app/session/session.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ChangePasswordDialog::ChangePasswordDialog(Session &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("changePasswordDialog"));
    setWindowTitle(tr("修改密码"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->addWidget(makeLabel(tr("修改密码"), QStringLiteral("heading"), this));
    m_old = new QLineEdit(this);
    m_old->setObjectName(QStringLiteral("oldPassword"));
    m_old->setPlaceholderText(tr("当前密码"));
    m_old->setAccessibleName(m_old->placeholderText());
    m_old->setEchoMode(QLineEdit::Password);
    m_new = new QLineEdit(this);
    m_new->setObjectName(QStringLiteral("newPassword"));
    m_new->setPlaceholderText(tr("新密码"));
    m_new->setAccessibleName(m_new->placeholderText());
    m_new->setEchoMode(QLineEdit::Password);
    layout->addWidget(m_old);
    layout->addWidget(m_new);
    m_error = makeLabel(QString(), QStringLiteral("error"), this);
    m_error->setObjectName(QStringLiteral("changePasswordError"));
    m_error->hide();
    layout->addWidget(m_error);
    auto *buttons = new QHBoxLayout;
    auto *cancel = makeButton(tr("取消"), QString(), QStringLiteral("changePasswordCancel"), this);
    m_ok = makeButton(tr("确定"), QStringLiteral("primary"), QStringLiteral("changePasswordOk"), this);
    buttons->addWidget(cancel, 1);
    buttons->addWidget(m_ok, 1);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ok, &QPushButton::clicked, this, &ChangePasswordDialog::submit);
    // Enter in a field submits; Esc cancels.
    m_ok->setDefault(true);
    setMinimumWidth(320);
}

QString ChangePasswordDialog::errorText() const
{
    return errorLineText(m_error);
}

namespace {

// The two kinds of account have separate endpoints. The arguments are taken by value because a
// coroutine keeps its parameters in its own frame: references to the caller's temporaries would
// dangle once it suspends.
QCoro::Task<> changePassword(Api api, bool employee, QString oldPassword, QString newPassword)
{
    if (employee)
        co_await api.employeeChangePassword(oldPassword, newPassword);
    else
        co_await api.adminChangePassword(oldPassword, newPassword);
}

} // namespace

void ChangePasswordDialog::submit()
{
    // The disabled button stops clicks, but submit() is public and can be called directly, so the
    // flag is what keeps a second request from starting while one is running.
    if (m_busy)
        return;
    // Both fields are required; what else makes a good new password the service judges.
    if (m_old->text().isEmpty()) {
        showErrorLine(m_error, tr("请输入当前密码"));
        m_old->setFocus();
        return;
    }
    if (m_new->text().isEmpty()) {
        showErrorLine(m_error, tr("请输入新密码"));
        m_new->setFocus();
        return;
    }
    Api api = m_state.personalApi().scopedTo(this);
    m_busy = true;
    m_ok->setEnabled(false);
    auto changing = changePassword(api, m_state.personalIsEmployee(), m_old->text(), m_new->text());
    // attempt() turns the request into an Outcome, so failures reach _changed() too. With the
    // dialog as context, the callback is dropped if the dialog is destroyed first.
    QCoro::connect(attempt(std::move(changing)), this, [this](const Outcome<void> &outcome) { _changed(outcome); });
}

void ChangePasswordDialog::_changed(const Outcome<void> &outcome)
{
    // Reset before the outcome is looked at, so a failed attempt can be sent again.
    m_busy = false;
    m_ok->setEnabled(true);
    if (!outcome) {
        // Kept open so the person can correct what they typed.
        showErrorLine(m_error, prefixedErrorText("修改失败：", outcome.failure()));
        return;
    }
    m_changed = true;
    // The notice goes on the parent because this dialog is about to close; without a parent there
    // is none.
    if (parentWidget())
        showNotice(parentWidget(), tr("密码已修改"));
    accept();
}

QCoro::Task<> ChangePasswordDialog::run(QWidget *parent, Session &state)
{
    co_await runDialog(new ChangePasswordDialog(state, parent));
}
