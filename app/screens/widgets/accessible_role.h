#pragma once

#include <QAccessible>

class QWidget;

// Gives widget the accessible role that its class does not say: a checkable button that is a tab of
// a tab list or one of a radio group (Qt would announce it as a check box), a tab list, a status
// text drawn by the widget itself. Call in its constructor; an interface made earlier (Qt makes one
// when a text is set while an assistive technology listens) is replaced by one with this role. A button keeps its name
// (accessible name, else its text), its checked state (announced as selected for a tab) and its press action.
void setAccessibleRole(QWidget *widget, QAccessible::Role role);
