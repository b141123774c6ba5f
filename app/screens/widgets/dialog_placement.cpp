#include "app/screens/widgets/dialog_placement.h"

#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QTimer>

namespace {

// Lives as a child of the dialog and watches the window the dialog belongs to.
class WindowFollower : public QObject {
public:
    WindowFollower(QDialog *dialog, QWidget *window) : QObject(dialog), m_dialog(dialog), m_window(window)
    {
        window->installEventFilter(this);
        dialog->installEventFilter(this);
        fit();
    }

    ~WindowFollower() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            if (watched == m_window)
                fit();
            else if (event->type() == QEvent::Resize)
                centre(); // the dialog's own size changed (its content grew)
            break;
        case QEvent::Show:
            if (watched == m_dialog)
                fit();
            break;
        case QEvent::WindowActivate:
            // The window beneath was activated while the dialog blocks it (a click on it, the
            // second of a double click that opened the dialog, before the window system showed
            // the dialog): the dialog takes the keyboard back, so typing and Esc reach it.
            if (watched == m_window && m_dialog->isVisible() && m_dialog->isModal())
                QTimer::singleShot(0, m_dialog, [dialog = m_dialog] {
                    if (dialog && dialog->isVisible() && !dialog->isActiveWindow()) {
                        dialog->raise();
                        dialog->activateWindow();
                    }
                });
            break;
        case QEvent::LayoutRequest:
            // Content shown or changed (an error line): the dialog grows to hold its texts.
            if (watched == m_dialog && m_dialog->isVisible())
                fit();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void fit()
    {
        if (!m_window || !m_dialog)
            return;
        const int most = m_window->width();
        m_dialog->setMaximumWidth(most);
        if (m_dialog->minimumWidth() > most)
            m_dialog->setMinimumWidth(most);
        const int width = qMin(m_dialog->width(), most);
        int height = m_dialog->height();
        // Word-wrapped texts need more lines when narrower: the height follows the width.
        if (m_dialog->hasHeightForWidth())
            height = qMax(height, m_dialog->heightForWidth(width));
        if (QSize(width, height) != m_dialog->size())
            m_dialog->resize(width, height);
        centre();
    }

    void centre()
    {
        if (!m_window || !m_dialog || m_centring)
            return;
        m_centring = true;
        const QRect area = m_window->geometry();
        QRect frame = m_dialog->geometry();
        frame.moveCenter(area.center());
        m_dialog->move(m_dialog->pos() + (frame.topLeft() - m_dialog->geometry().topLeft()));
        m_centring = false;
    }

    QPointer<QDialog> m_dialog;
    QPointer<QWidget> m_window;
    bool m_centring = false;
};

} // namespace

void placeOverWindow(QDialog *dialog)
{
    if (!dialog || !dialog->parentWidget())
        return;
    QWidget *window = dialog->parentWidget()->window();
    if (window == dialog)
        return;
    new WindowFollower(dialog, window);
}
