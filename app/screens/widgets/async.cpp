#include "app/screens/widgets/async.h"

#include <QCoro/QCoroSignal>

namespace {

// Turns "finished or destroyed" into one signal, so a dialog closed by its parent's destruction
// still ends the wait.
class DialogWaiter : public QObject {
    Q_OBJECT
public:
    void finish(int r)
    {
        if (m_done)
            return;
        m_done = true;
        result = r;
        Q_EMIT done();
    }
    int result = QDialog::Rejected;

Q_SIGNALS:
    void done();

private:
    bool m_done = false;
};

} // namespace

QCoro::Task<int> openDialog(QDialog *dialog)
{
    if (!dialog)
        co_return QDialog::Rejected;
    auto *waiter = new DialogWaiter;
    QObject::connect(dialog, &QDialog::finished, waiter, &DialogWaiter::finish);
    QObject::connect(dialog, &QObject::destroyed, waiter, [waiter] { waiter->finish(QDialog::Rejected); });
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    co_await qCoro(waiter, &DialogWaiter::done);
    const int result = waiter->result;
    waiter->deleteLater();
    co_return result;
}

#include "async.moc"
