#include "app/screens/widgets/scroll_body.h"

#include <QScrollArea>
#include <QVBoxLayout>

QVBoxLayout *addScrollBody(QVBoxLayout *outer, int stretch)
{
    auto *scroll = new QScrollArea(outer->parentWidget());
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not a Tab stop of its own: Tab walks the controls inside and the area scrolls to each.
    scroll->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(scroll, stretch);
    auto *content = new QWidget(scroll);
    scroll->setWidget(content);
    return new QVBoxLayout(content);
}
