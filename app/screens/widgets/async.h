#pragma once

#include "app/base/detach.h"

#include <QCoro/QCoroTask>
#include <QDialog>

// Opens dialog (window-modal, without a nested event loop) and completes with its result code.
// A dialog destroyed before it finished counts as rejected.
QCoro::Task<int> openDialog(QDialog *dialog);
