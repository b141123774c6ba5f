/*
 * Asks a two-answer question in a dialog and turns the button pressed into a bool. ask() builds
 * the dialog, applies the optional name and variant, and hands it to runDialog, which opens it,
 * waits and deletes it. The buttons end the dialog through accept() and reject(), and that result
 * code is what runDialog reads.
 */
#include "app/screens/widgets/confirm_dialog.h"

#include "app/screens/widgets/async.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/elided_label.h"
#include "app/screens/widgets/plain_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

ConfirmDialog::ConfirmDialog(const QString &title, const QString &text, const QString &cancelText,
                             const QString &okText, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(plaintext::oneLine(title));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    // Titles name what is asked about ("删除员工 · name"): one line, elided.
    auto *heading = makeNameLabel(title, QStringLiteral("heading"), this);
    heading->setObjectName(QStringLiteral("confirmTitle"));
    layout->addWidget(heading);
    auto *body = makeLabel(text, QString(), this);
    body->setObjectName(QStringLiteral("confirmText"));
    layout->addWidget(body);
    auto *buttons = new QHBoxLayout;
    // Created before OK, so it also comes first in the tab order.
    auto *cancel = makeButton(cancelText, QString(), QStringLiteral("confirmCancel"), this);
    auto *ok = makeButton(okText, QStringLiteral("primary"), QStringLiteral("confirmOk"), this);
    buttons->addWidget(cancel, 1);
    buttons->addWidget(ok, 1);
    layout->addLayout(buttons);
    // The question's default answer is the one that changes nothing.
    cancel->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // placeOverWindow lowers this for a narrower parent window: over one 280 wide the minimum
    // becomes 280.
    setMinimumWidth(320);
}

void ConfirmDialog::setOkVariant(const QString &variant)
{
    // Found by the object name the constructor gives it, so the name has to change in both places.
    auto *ok = findChild<QPushButton *>(QStringLiteral("confirmOk"));
    ok->setProperty("variant", variant);
    // Style sheet rules that select on a property are matched when the widget is polished; without
    // this the button would keep its old look.
    ok->style()->unpolish(ok);
    ok->style()->polish(ok);
}

// The strings are taken by value because a coroutine keeps its parameters across the wait, while a
// reference could outlive the caller's temporary.
QCoro::Task<bool> ConfirmDialog::ask(QWidget *parent, QString title, QString text, QString cancelText, QString okText,
                                     QString objectName, QString okVariant)
{
    auto *dialog = new ConfirmDialog(title, text, cancelText, okText, parent);
    if (!objectName.isEmpty())
        dialog->setObjectName(objectName);
    if (!okVariant.isEmpty())
        dialog->setOkVariant(okVariant);
    co_return co_await runDialog(dialog);
}
