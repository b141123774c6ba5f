#pragma once

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QDialog>
#include <QPointer>

// Lets a coroutine run on its own; it must handle its own failures.
inline void detach(QCoro::Task<> &&task)
{
    auto dropped = std::move(task);
    Q_UNUSED(dropped);
}

// Opens dialog (window-modal, without a nested event loop) and completes with its result code.
// A dialog destroyed before it finished counts as rejected.
QCoro::Task<int> openDialog(QDialog *dialog);
