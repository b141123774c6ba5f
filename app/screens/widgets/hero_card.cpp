/*
 * Builds a card once in the constructor and paints only its background in paintEvent. The labels,
 * the trailing widget and the action bar are child widgets whose backgrounds are transparent or
 * translucent, so the gradient shows through them. Widgets passed in become children of the card
 * or of its bar and are deleted with it. After construction the title is the one text that can
 * change here.
 */
#include "app/screens/widgets/hero_card.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr qreal kRadius = 18;
}

HeroCard::HeroCard(const QString &title, const QString &subtitle, QWidget *trailing, const QList<QWidget *> &actions,
                   QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("hero-card"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(6);

    auto *top = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_title = new QLabel(title, this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setObjectName(QStringLiteral("hero-title"));
    m_title->setStyleSheet(QStringLiteral("color: white; font-size: 24px; font-weight: 700; background: transparent;"));
    m_subtitle = new QLabel(subtitle, this);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setObjectName(QStringLiteral("hero-subtitle"));
    m_subtitle->setWordWrap(true);
    m_subtitle->setStyleSheet(
        QStringLiteral("color: rgba(255,255,255,0.85); font-size: 13px; background: transparent;"));
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    // Stretch 1 gives the texts all the spare width, which keeps the trailing widget at the right
    // edge.
    top->addLayout(texts, 1);
    if (trailing) {
        trailing->setParent(this);
        top->addWidget(trailing, 0, Qt::AlignTop);
    }
    layout->addLayout(top);

    // Without actions m_bar stays null, so actionBar() returns null then.
    if (!actions.isEmpty()) {
        m_bar = new QFrame(this);
        m_bar->setObjectName(QStringLiteral("hero-actions"));
        // The selectors go by object name, so the bar's background does not spread to the action
        // widgets inside it.
        m_bar->setStyleSheet(
            QStringLiteral("QFrame#hero-actions { background: rgba(255,255,255,0.16); border-radius: 12px; }"
                           "QFrame#hero-separator { background: rgba(255,255,255,0.35); }"));
        auto *bar = new QHBoxLayout(m_bar);
        bar->setContentsMargins(6, 6, 6, 6);
        bar->setSpacing(0);
        for (qsizetype i = 0; i < actions.size(); ++i) {
            // A separator goes before each action except the first: three actions get two
            // separators. Only the actions have a stretch, so they share the width left over.
            if (i > 0) {
                auto *sep = new QFrame(m_bar);
                sep->setObjectName(QStringLiteral("hero-separator"));
                sep->setFixedWidth(1);
                sep->setMinimumHeight(28);
                bar->addWidget(sep);
            }
            actions[i]->setParent(m_bar);
            bar->addWidget(actions[i], 1);
        }
        layout->addSpacing(6);
        layout->addWidget(m_bar);
    }
}

void HeroCard::setTitle(const QString &title)
{
    m_title->setText(title);
}

void HeroCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Made from the current rect on each paint, so the gradient still runs from corner to corner
    // after a resize.
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    g.setColorAt(0, m_start);
    g.setColorAt(1, m_end);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    p.fillPath(path, g);
}
