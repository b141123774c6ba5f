/*
 * Paints device rows as cards of a fixed height, reading the records straight from the source
 * model behind the view's proxies. paint() resolves the index with deviceAt(), then lays out the
 * icon, the state mark, the two text lines and the chips. The mark is measured before the title,
 * because the title gets the width that the mark leaves. The clock is read at paint time, so the
 * ages in the chips are as fresh as the last repaint.
 */
#include "app/screens/console/device_card_delegate.h"

#include "app/base/clock.h"
#include "app/base/velmora_translator.h"
#include "app/console/console_list_models.h"
#include "app/screens/console/device_icon.h"
#include "app/screens/console/device_texts.h"

#include <QAbstractProxyModel>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kGap = 5;     // above and below each card
constexpr int kPad = 14;    // inside the card
constexpr int kIcon = 36;   // the device icon
constexpr int kChipH = 22;  // a detail chip
constexpr int kChipPad = 8; // left and right inside a chip

// Sets bold in both directions, so a bold view font doesn't carry over into the plain texts.
QFont sized(const QFont &base, int px, bool bold = false)
{
    QFont f = base;
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

} // namespace

// The model and the clock are held by reference and must outlive the delegate. The style is a
// default until setThemeStyle() is called, which stores it without repainting.
DeviceCardDelegate::DeviceCardDelegate(const DeviceListModel &devices, const Clock &clock,
                                       VelmoraLocalizations language, QObject *parent)
    : QStyledItemDelegate(parent), m_devices(devices), m_clock(clock), m_language(std::move(language)),
      m_style(ThemeStyle::forCode({}))
{
}

// The height is the same for all devices, so the contents must fit it: 106 less 11 for the gaps
// and half-pixel insets is 95, less 12 at the top and bottom is 71, and icon, space and chip take
// 36 + 8 + 22 = 66. The width of 400 stands in when the view gives none.
QSize DeviceCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width() > 0 ? option.rect.width() : 400, kCardHeight};
}

// Maps the index down through however many proxies lie above the model, since a filtered or sorted
// row number means nothing in the source. Null comes back for an invalid index, another model or a
// row past the end, and paint() then skips the row.
const Device *DeviceCardDelegate::deviceAt(const QModelIndex &index) const
{
    QModelIndex source = index;
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(source.model()))
        source = proxy->mapToSource(source);
    if (!source.isValid() || source.model() != &m_devices || source.row() >= m_devices.rowCount())
        return nullptr;
    return &m_devices.at(source.row());
}

// A device awaiting its first online time has one chip, the time since it was added. Others have
// two or three: the overlay address or a dash, the LAN subnet if known, and the last-seen age. The
// order matters, as the chips at the end are the first to be cut or dropped on a narrow card.
QStringList DeviceCardDelegate::chips(const Device &d, const QDateTime &now) const
{
    if (d.awaitsFirstOnline())
        return {Velmora::tr("添加于 {ago}")
                    .replace(QStringLiteral("{ago}"), deviceText::age(d.prebindAt, now, m_language))};
    QStringList out{d.overlayIp.isEmpty() ? QStringLiteral("—") : d.overlayIp};
    if (!d.lanSubnet.isEmpty())
        out << d.lanSubnet;
    out << deviceText::age(d.lastSeenAt, now, m_language);
    return out;
}

void DeviceCardDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Device *d = deviceAt(index);
    if (!d)
        return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(option.rect).adjusted(0.5, kGap + 0.5, -0.5, -kGap - 0.5);
    const bool selected = option.state & QStyle::State_Selected;
    const bool focused = option.state & QStyle::State_HasFocus;
    const bool hovered = option.state & QStyle::State_MouseOver;
    QColor fill = m_style.card;
    if (fill.alpha() < 200 && !m_style.dark)
        fill.setAlpha(235); // glass cards over a plain list background
    p->setBrush(fill);
    // Selection and focus each give the strong accent border here; hovering gives a lighter one
    // and yields to both.
    QColor border = (selected || focused) ? m_style.accent : m_style.cardBorder;
    if (hovered && !selected && !focused)
        border = m_style.accent.lighter(140);
    p->setPen(QPen(border, (selected || focused) ? 1.6 : 1.0));
    const qreal radius = m_style.glass ? 16 : 8;
    p->drawRoundedRect(card, radius, radius);

    const QRect inner = card.toRect().adjusted(kPad, kPad - 2, -kPad, -kPad + 2);
    paintDeviceIcon(*p, QRectF(inner.left(), inner.top(), kIcon, kIcon), d->isClient(),
                    deviceIconColor(d->online, m_style.muted));

    // The state mark at the right.
    const QFont markFont = sized(option.font, 12);
    const QFontMetrics markFm(markFont);
    int markWidth = 0;
    // Limits the mark to half the inner width, so a long state text cannot push out the title.
    const int maxMark = inner.width() / 2;
    p->setFont(markFont);
    if (d->awaitsFirstOnline()) {
        const QString tag = markFm.elidedText(deviceText::stateText(*d), Qt::ElideRight, maxMark - 16);
        // The 16 is 8 on either side of the text, and the same 16 was taken off the limit before
        // eliding.
        markWidth = markFm.horizontalAdvance(tag) + 16;
        const QRectF r(inner.right() - markWidth, inner.top() + 2, markWidth, 20);
        p->setPen(QPen(m_style.accent, 1));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(r, 10, 10);
        p->drawText(r, Qt::AlignCenter, tag);
    } else {
        const QString label = markFm.elidedText(deviceText::stateText(*d), Qt::ElideRight, maxMark - 14);
        const int textW = markFm.horizontalAdvance(label);
        // The 14 is the dot's 8 plus a space of 6. For a label 30 wide the mark takes 44: the
        // dot's centre is 40 left of the edge, so it spans from 44 to 36.
        markWidth = textW + 14;
        const QColor dot = deviceIconColor(d->online, m_style.muted);
        p->setPen(Qt::NoPen);
        p->setBrush(dot);
        p->drawEllipse(QPointF(inner.right() - textW - 10, inner.top() + 12), 4, 4);
        p->setPen(m_style.muted);
        p->drawText(QRect(inner.right() - textW, inner.top() + 2, textW, 20), Qt::AlignVCenter | Qt::AlignRight, label);
    }

    const int textLeft = inner.left() + kIcon + 12;
    const QFont titleFont = sized(option.font, 15, true);
    const QFontMetrics titleFm(titleFont);
    p->setFont(titleFont);
    p->setPen(m_style.text);
    const int titleWidth = inner.right() - markWidth - 8 - textLeft;
    const QString title = d->sn.isEmpty() ? QStringLiteral("—") : d->sn;
    p->drawText(QRect(textLeft, inner.top(), titleWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
                titleFm.elidedText(title, Qt::ElideRight, titleWidth));
    const QFont subFont = sized(option.font, 13);
    const QFontMetrics subFm(subFont);
    p->setFont(subFont);
    p->setPen(m_style.muted);
    // The subtitle may use the full width, as it does not share the title's line with the mark.
    const int subWidth = inner.right() - textLeft;
    p->drawText(QRect(textLeft, inner.top() + 20, subWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                subFm.elidedText(deviceText::cardSubtitle(*d), Qt::ElideRight, subWidth));

    // The chips, as many as fit; the last one that does not fit is cut.
    const QFont chipFont = sized(option.font, 12);
    const QFontMetrics chipFm(chipFont);
    p->setFont(chipFont);
    QColor chipFill = m_style.accent;
    chipFill.setAlpha(m_style.dark ? 48 : 22);
    int x = textLeft;
    const int y = inner.top() + kIcon + 8;
    const QStringList texts = chips(*d, m_clock.now());
    for (const QString &text : texts) {
        const int room = inner.right() - x;
        // Stops when there isn't room for the padding, an ellipsis and 4 more. With an ellipsis 12
        // wide that is 16 + 12 + 4 = 32, so no chip is drawn that holds next to nothing.
        if (room < 2 * kChipPad + chipFm.horizontalAdvance(QStringLiteral("…")) + 4)
            break;
        const QString shown = chipFm.elidedText(text, Qt::ElideRight, room - 2 * kChipPad);
        const int w = chipFm.horizontalAdvance(shown) + 2 * kChipPad;
        p->setPen(Qt::NoPen);
        p->setBrush(chipFill);
        p->drawRoundedRect(QRectF(x, y, w, kChipH), 8, 8);
        p->setPen(m_style.text);
        p->drawText(QRect(x, y, w, kChipH), Qt::AlignCenter, shown);
        x += w + 6;
    }
    p->restore();
}
