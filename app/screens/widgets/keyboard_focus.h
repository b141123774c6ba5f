#pragma once

#include <QList>
#include <QObject>

class QWidget;

// What happens to the keyboard focus when control is disabled while it has it (a button busy with
// its own work, a countdown): the focus goes to next (when given, shown and enabled; else Qt's next
// in the Tab chain), so typing goes on somewhere sensible. With comeBack the focus returns to
// control once it is enabled again, unless the person moved it meanwhile.
void handFocusWhileDisabled(QWidget *control, QWidget *next = nullptr, bool comeBack = true);

// Gives the keyboard focus to the control page chose with setInitialFocus, else to its first field
// (a line edit) that is shown and enabled, else to its first Tab stop. Done once the events pending
// now are handled, so that it comes after the focus moves of the stack that shows the page; a focus
// moved meanwhile (the person typed on, the page chose) stays where it is.
void focusFirstField(QWidget *page);
// The control that takes the focus when page is shown (a screen without fields: its main button).
void setInitialFocus(QWidget *page, QWidget *control);

// Panels shown one at a time in one place (the cards of the access screens). When the shown panel
// takes the focus away (it hides, or disables the control that had it), the focus goes to the first
// control of the panel shown then, as soon as one can take it; a person who moves the focus
// meanwhile keeps it where they put it. Call begin() before and settle() after each change of the
// panels.
class PanelFocus : public QObject {
public:
    PanelFocus(QList<QWidget *> panels, QObject *parent);
    void begin();
    void settle();

private:
    bool inPanels(const QWidget *w) const;

    QList<QWidget *> m_panels;
    bool m_pending = false;
    bool m_settling = false;
};
