#include "app/screens/widgets/scroll_body.h"

#include <QApplication>
#include <QScrollArea>
#include <QVBoxLayout>

void followFocus(QScrollArea *area)
{
    QObject::connect(qApp, &QApplication::focusChanged, area, [area](QWidget *, QWidget *now) {
        QWidget *content = area->widget();
        if (now && content && content->isAncestorOf(now))
            area->ensureWidgetVisible(now);
    });
}

QVBoxLayout *addScrollBody(QVBoxLayout *outer, int stretch)
{
    auto *scroll = new QScrollArea(outer->parentWidget());
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not a Tab stop of its own: Tab walks the controls inside and the area scrolls to each.
    scroll->setFocusPolicy(Qt::NoFocus);
    followFocus(scroll);
    outer->addWidget(scroll, stretch);
    auto *content = new QWidget(scroll);
    scroll->setWidget(content);
    return new QVBoxLayout(content);
}
