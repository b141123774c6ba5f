#include "app/screens/widgets/async.h"

#include "app/base/signal_wait.h"
#include "app/screens/widgets/dialog_placement.h"
#include "app/screens/widgets/double_click_guard.h"

#include <QApplication>
#include <QPointer>

void giveFocusBackWhenDone(QDialog *dialog)
{
    // A dialog opened by the first click of a double click does not get its second.
    installDoubleClickGuard();
    const QPointer<QWidget> opener = QApplication::focusWidget();
    QObject::connect(dialog, &QDialog::finished, dialog, [opener] {
        if (!opener || !opener->isVisible() || !opener->isEnabled())
            return;
        // A window manager gives the activation back to the opener's window itself; where
        // none does (or the closed dialog still counts as active), it is asked for.
        if (QApplication::activeWindow() != opener->window())
            opener->activateWindow();
        opener->setFocus(Qt::PopupFocusReason);
    });
}

QCoro::Task<int> openDialog(QDialog *dialog)
{
    if (!dialog)
        co_return QDialog::Rejected;
    int result = QDialog::Rejected;
    QObject receiver;
    QObject::connect(dialog, &QDialog::finished, &receiver, [&result](int code) { result = code; });
    // The opener gets the focus back as soon as the dialog is done, before the caller goes on.
    giveFocusBackWhenDone(dialog);
    SignalAwaiter finished(dialog, &QDialog::finished);
    dialog->setWindowModality(Qt::WindowModal);
    placeOverWindow(dialog);
    dialog->open();
    co_await finished;
    co_return result;
}

QCoro::Task<bool> runDialog(QDialog *dialog)
{
    QPointer<QDialog> guard(dialog);
    auto opening = openDialog(dialog);
    const int result = co_await std::move(opening);
    if (guard)
        guard->deleteLater();
    co_return result == QDialog::Accepted;
}
