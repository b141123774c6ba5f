#pragma once

#include "app/base/detach.h"

#include <QCoro/QCoroTask>
#include <QDialog>

// Opens dialog (window-modal, without a nested event loop) and completes with its result code.
// A dialog destroyed before it finished counts as rejected. Once it is closed (Esc closes it too),
// the keyboard focus is back on the control that had it when the dialog opened.
QCoro::Task<int> openDialog(QDialog *dialog);

// Gives the keyboard focus back to the control that has it now once dialog is finished (for a
// dialog opened without openDialog).
void giveFocusBackWhenDone(QDialog *dialog);
