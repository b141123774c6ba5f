#pragma once

#include "app/base/detach.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>
#include <type_traits>

// Opens dialog (window-modal, without a nested event loop) and completes with its result code.
// A dialog destroyed before it finished counts as rejected. Once it is closed (Esc closes it too),
// the keyboard focus is back on the control that had it when the dialog opened.
QCoro::Task<int> openDialog(QDialog *dialog);

// Gives the keyboard focus back to the control that has it now once dialog is finished (for a
// dialog opened without openDialog).
void giveFocusBackWhenDone(QDialog *dialog);

// Opens dialog with openDialog, waits for its end and then deletes it (later, from the event loop;
// a dialog that went with its parent meanwhile is left alone). True when it was accepted.
QCoro::Task<bool> runDialog(QDialog *dialog);

namespace async_detail {
template <typename T> struct Optional {
    using type = std::optional<T>;
};
template <typename T> struct Optional<std::optional<T>> {
    using type = std::optional<T>;
};
template <typename Read, typename Dialog>
using ReadOptional = typename Optional<std::remove_cvref_t<std::invoke_result_t<Read, Dialog &>>>::type;
} // namespace async_detail

// The same, with what an accepted dialog holds: read (a member such as &PickerDialog::chosen, or a
// callable taking the dialog) is applied while the dialog still exists. nullopt when it was
// rejected or is gone (or when read itself gives an optional that is empty).
template <typename Dialog, typename Read>
QCoro::Task<async_detail::ReadOptional<Read, Dialog>> runDialog(Dialog *dialog, Read read)
{
    QPointer<Dialog> guard(dialog);
    auto opening = openDialog(dialog);
    const int result = co_await std::move(opening);
    async_detail::ReadOptional<Read, Dialog> value;
    if (guard) {
        if (result == QDialog::Accepted)
            value = std::invoke(read, *guard);
        guard->deleteLater();
    }
    co_return value;
}
