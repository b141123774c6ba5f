#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class QLabel;

// A card on the theme's hero gradient: a large white title, a subtitle, an optional trailing
// element and, when actions are given, a translucent bar spreading them evenly with thin
// separators between them.
class HeroCard : public QWidget {
    Q_OBJECT
public:
    HeroCard(const QString &title, const QString &subtitle, QWidget *trailing = nullptr,
             const QList<QWidget *> &actions = {}, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QWidget *actionBar() const { return m_bar; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QLabel *m_title;
    QLabel *m_subtitle;
    QWidget *m_bar = nullptr;
    QColor m_start{64, 140, 255};
    QColor m_end{120, 90, 255};
};
