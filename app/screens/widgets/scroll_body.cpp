#include "app/screens/widgets/scroll_body.h"

#include <QApplication>
#include <QScrollArea>
#include <QVBoxLayout>

void followFocus(QScrollArea *area)
{
    // The focus also changes while the area is being destroyed (a child that had it loses it),
    // when it is no longer a scroll area: it is asked through its QObject, taken while it was one.
    QObject *self = area;
    QObject::connect(qApp, &QApplication::focusChanged, area, [self](QWidget *, QWidget *now) {
        auto *intact = qobject_cast<QScrollArea *>(self);
        QWidget *content = intact ? intact->widget() : nullptr;
        if (now && content && content->isAncestorOf(now))
            intact->ensureWidgetVisible(now);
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
