#include "app/screens/widgets/async.h"

#include "app/base/signal_wait.h"

QCoro::Task<int> openDialog(QDialog *dialog)
{
    if (!dialog)
        co_return QDialog::Rejected;
    int result = QDialog::Rejected;
    QObject receiver;
    QObject::connect(dialog, &QDialog::finished, &receiver, [&result](int code) { result = code; });
    SignalAwaiter finished(dialog, &QDialog::finished);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    co_await finished;
    co_return result;
}
