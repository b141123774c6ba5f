/*
 * Shows a short text on a label laid over the window, at most one at a time. The label is a direct
 * child of the window, found again by its object name, so no other record of it is kept. It
 * follows the window's size through an event filter and removes itself by a timer.
 */
#include "app/screens/widgets/notice.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kNoticeMs = 3500;

class NoticeLabel : public QLabel {
public:
    explicit NoticeLabel(QWidget *window) : QLabel(window)
    {
        setObjectName(QStringLiteral("notice"));
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setAlignment(Qt::AlignCenter);
        // Clicks go through to whatever lies under the notice.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        window->installEventFilter(this);
    }

    void place()
    {
        QWidget *w = parentWidget();
        // A window 300 wide gives 260, one 1000 wide gives 360; the next line keeps at least 120.
        const int width = qMin(w->width() - 40, 360);
        setFixedWidth(qMax(width, 120));
        // The width has to be fixed first, since the height of wrapped text depends on it.
        adjustSize();
        move((w->width() - this->width()) / 2, w->height() - height() - 96);
        raise();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            place();
        // The event is only observed; the window still handles its own resize.
        return false;
    }
};

} // namespace

void showNotice(QWidget *anchor, const QString &text)
{
    if (!anchor || text.isEmpty())
        return;
    QWidget *window = anchor->window();
    const auto old = window->findChildren<QLabel *>(QStringLiteral("notice"), Qt::FindDirectChildrenOnly);
    // Deleted at once, so a search by name finds only the new label. The old timer has its label
    // as context and ends with it.
    for (QLabel *label : old)
        delete label;
    auto *label = new NoticeLabel(window);
    label->setText(text);
    label->place();
    label->show();
    QPointer<QLabel> guard(label);
    QTimer::singleShot(kNoticeMs, label, [guard] {
        if (guard)
            guard->deleteLater();
    });
}

QString currentNotice(const QWidget *anchor)
{
    if (!anchor)
        return {};
    const QWidget *window = anchor->window();
    const auto labels = window->findChildren<QLabel *>(QStringLiteral("notice"), Qt::FindDirectChildrenOnly);
    return labels.isEmpty() ? QString() : labels.last()->text();
}
