#include "app/screens/widgets/keyboard_focus.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace {

class FocusHandoff : public QObject {
public:
    FocusHandoff(QWidget *control, QWidget *next, bool comeBack)
        : QObject(control), m_control(control), m_next(next), m_comeBack(comeBack)
    {
        control->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
            if (m_moving)
                return;
            if (old == m_control && !m_control->isEnabled()) {
                // Qt marks the control disabled before it moves the focus on: this move is the handoff.
                m_handed = true;
                if (m_next && now != m_next && m_next->isVisible() && m_next->isEnabled()) {
                    m_moving = true;
                    m_next->setFocus(Qt::OtherFocusReason);
                    m_moving = false;
                }
            } else if (old && now && old->isEnabled() && old->isVisible()) {
                // Moved on by the person (a control that Qt moved the focus through, disabled or
                // hidden in turn, is not the person).
                m_handed = false;
            }
        });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_control && event->type() == QEvent::EnabledChange && m_control->isEnabled() && m_handed) {
            m_handed = false;
            if (m_comeBack && m_control->isVisible()) {
                m_moving = true;
                m_control->setFocus(Qt::OtherFocusReason);
                m_moving = false;
            }
        }
        return false;
    }

private:
    QWidget *m_control;
    QPointer<QWidget> m_next;
    bool m_comeBack;
    bool m_handed = false;
    bool m_moving = false;
};

} // namespace

void handFocusWhileDisabled(QWidget *control, QWidget *next, bool comeBack)
{
    new FocusHandoff(control, next, comeBack);
}

namespace {

bool takesFocus(const QWidget *w, const QWidget *page)
{
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isVisible() && w->isEnabled() &&
           w->window() == page->window() && page->isAncestorOf(w);
}

QWidget *firstFocusable(QWidget *page, bool fieldsOnly)
{
    // The focus chain holds the Tab order.
    for (QWidget *w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (!takesFocus(w, page))
            continue;
        if (!fieldsOnly || (qobject_cast<QLineEdit *>(w) && !static_cast<QLineEdit *>(w)->isReadOnly()))
            return w;
    }
    return nullptr;
}

} // namespace

const char kInitialFocus[] = "velmoraInitialFocus";

void setInitialFocus(QWidget *page, QWidget *control)
{
    page->setProperty(kInitialFocus, QVariant::fromValue(static_cast<QObject *>(control)));
}

void focusFirstField(QWidget *page)
{
    // A move of the focus between now and then (by the person, or by the page itself) is kept.
    const QPointer<QWidget> before = QApplication::focusWidget();
    QTimer::singleShot(0, page, [page, before] {
        if (!page->isVisible() || QApplication::focusWidget() != before)
            return;
        auto *chosen = qobject_cast<QWidget *>(page->property(kInitialFocus).value<QObject *>());
        if (chosen && takesFocus(chosen, page)) {
            chosen->setFocus(Qt::OtherFocusReason);
            return;
        }
        QWidget *target = firstFocusable(page, true);
        if (!target)
            target = firstFocusable(page, false);
        if (target)
            target->setFocus(Qt::OtherFocusReason);
    });
}

PanelFocus::PanelFocus(QList<QWidget *> panels, QObject *parent) : QObject(parent), m_panels(std::move(panels))
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (m_settling)
            return;
        if (old && inPanels(old) && (!old->isEnabled() || !old->isVisible()))
            m_pending = true; // taken away by the panel, not by the person
        else if (old && now && old->isEnabled() && old->isVisible())
            m_pending = false; // moved on by the person (a window that becomes active moves nothing)
    });
}

bool PanelFocus::inPanels(const QWidget *w) const
{
    for (const QWidget *panel : m_panels) {
        if (panel == w || panel->isAncestorOf(w))
            return true;
    }
    return false;
}

void PanelFocus::begin()
{
    // The window's own focus widget: it is kept while the window is not the active one, too.
    QWidget *focused = m_panels.isEmpty() ? nullptr : m_panels.first()->window()->focusWidget();
    if (focused && inPanels(focused))
        m_pending = true;
}

void PanelFocus::settle()
{
    if (!m_pending)
        return;
    for (QWidget *panel : std::as_const(m_panels)) {
        if (!panel->isVisible())
            continue;
        QWidget *focused = panel->window()->focusWidget();
        if (focused && (focused == panel || panel->isAncestorOf(focused))) {
            m_pending = false; // still where it was
            return;
        }
        if (QWidget *target = firstFocusable(panel, false)) {
            m_settling = true;
            target->setFocus(Qt::OtherFocusReason);
            m_settling = false;
            m_pending = false;
        }
        return;
    }
}
