/*
 * Paints the panel above the sign-in form and lays out its mark, name, tagline and chips. Both the
 * mark and the panel read their colour from the palette's Highlight while painting, so a repaint
 * picks up a changed palette without rebuilding anything. The child widgets lie over the panel's
 * own painting.
 */
#include "app/screens/login/brand_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The product mark: two linked nodes inside a rounded square.
class BrandMark : public QWidget {
public:
    explicit BrandMark(QWidget *parent) : QWidget(parent) { setFixedSize(48, 48); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 235));
        p.drawRoundedRect(rect(), 14, 14);
        const QColor c = palette().color(QPalette::Highlight);
        p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
        // The link is centred in the 48 pixel square: the midpoint of (15, 31) and (33, 17) is
        // (24, 24). The nodes are drawn afterwards and cover its ends.
        p.drawLine(QPointF(15, 31), QPointF(33, 17));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(15, 31), 6, 6);
        p.drawEllipse(QPointF(33, 17), 6, 6);
    }
};

QLabel *chip(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(
        QStringLiteral("color: white; background: rgba(255,255,255,46); border: 1px solid rgba(255,255,255,90);"
                       "border-radius: 10px; padding: 1px 8px; font-size: 11px;"));
    // Long translations must not widen the window: the chip gives way instead.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setMinimumWidth(0);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

BrandPanel::BrandPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("brandPanel"));
    setMinimumHeight(138);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 20, 22, 18);
    auto *top = new QHBoxLayout;
    top->addWidget(new BrandMark(this));
    auto *names = new QVBoxLayout;
    auto *name = new QLabel(tr("沃岚通"), this);
    name->setTextFormat(Qt::PlainText);
    name->setObjectName(QStringLiteral("brandName"));
    name->setStyleSheet(QStringLiteral("color: white; font-size: 24px; font-weight: 700;"));
    auto *tagline = new QLabel(tr("CLOUD CONSOLE"), this);
    tagline->setTextFormat(Qt::PlainText);
    tagline->setObjectName(QStringLiteral("brandTagline"));
    tagline->setStyleSheet(QStringLiteral("color: rgba(255,255,255,200); font-size: 11px; letter-spacing: 2px;"));
    names->addWidget(name);
    names->addWidget(tagline);
    top->addLayout(names, 1);
    layout->addLayout(top);
    layout->addSpacing(10);
    auto *points = new QHBoxLayout;
    points->setSpacing(8);
    for (const QString &point : {tr("异地组网"), tr("零信任"), tr("云管理")}) {
        QLabel *c = chip(point, this);
        // The chips ignore their width hint, so the stretch factor decides each one's share. Hints
        // of 60, 45 and 45 split 300 free pixels into 120, 90 and 90, which gives a longer text
        // more room.
        points->addWidget(c, c->sizeHint().width());
    }
    layout->addLayout(points);
}

void BrandPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette().color(QPalette::Highlight);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, accent.lighter(125));
    g.setColorAt(1, accent.darker(125));
    QPainterPath path;
    // The shape is inset by 12 pixels at the sides and 10 at the top. The layout margins of 22 and
    // 20 therefore leave 10 pixels between its edge and the contents there; changing one set of
    // numbers means changing the other.
    path.addRoundedRect(QRectF(rect()).adjusted(12, 10, -12, 0), 20, 20);
    p.fillPath(path, g);
    // Two soft circles give the panel some depth.
    p.setClipPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 30));
    // This circle runs past the top and right edges, so the clip path is what keeps it inside the
    // rounded corner.
    p.drawEllipse(QPointF(width() - 40, 20), 70, 70);
    // The centre lies 10 pixels below the panel, so only the upper 40 pixels of the circle can
    // show.
    p.drawEllipse(QPointF(width() - 110, height() + 10), 50, 50);
}
