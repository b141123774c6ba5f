/*
 * Watches the mouse events of the whole application and drops a double click whose first press
 * went to another window. The filter remembers the window of the last press and the button whose
 * release is still to be dropped, and both carry over from one event to the next.
 */
#include "app/screens/widgets/double_click_guard.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace {

class DoubleClickGuard : public QObject {
public:
    explicit DoubleClickGuard(QObject *parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // The application filter also sees events sent to objects that are not widgets, such
            // as QWindow; they leave the record alone.
            if (auto *w = qobject_cast<QWidget *>(watched)) {
                m_pressWindow = w->window();
                // A new press ends the wait for a dropped release, so one that never arrived
                // cannot swallow this click's.
                m_dropRelease = Qt::NoButton;
            }
            break;
        case QEvent::MouseButtonDblClick:
            if (auto *w = qobject_cast<QWidget *>(watched)) {
                if (m_pressWindow != w->window()) {
                    m_dropRelease = static_cast<QMouseEvent *>(event)->button();
                    return true;
                }
            }
            break;
        case QEvent::MouseButtonRelease:
            // Releases of other buttons pass through while one is awaited.
            if (m_dropRelease != Qt::NoButton && qobject_cast<QWidget *>(watched) &&
                static_cast<QMouseEvent *>(event)->button() == m_dropRelease) {
                m_dropRelease = Qt::NoButton;
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The window of the last press a widget got; gone (a closed sheet deleted) counts as another.
    QPointer<QWidget> m_pressWindow;
    Qt::MouseButton m_dropRelease = Qt::NoButton;
};

} // namespace

void installDoubleClickGuard()
{
    static const char kName[] = "velmoraDoubleClickGuard";
    // Without an application nothing is installed, and a later call can still do it.
    if (!qApp || qApp->findChild<QObject *>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly))
        return;
    auto *guard = new DoubleClickGuard(qApp);
    guard->setObjectName(QString::fromLatin1(kName));
    qApp->installEventFilter(guard);
}
