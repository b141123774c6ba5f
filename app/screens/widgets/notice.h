#pragma once

#include <QString>

class QWidget;

// Shows a short notice at the bottom of anchor's window for a few seconds. The label is named
// "notice"; a newer notice replaces an older one.
void showNotice(QWidget *anchor, const QString &text);

// The text of the notice currently shown in anchor's window, "" when none.
QString currentNotice(const QWidget *anchor);
