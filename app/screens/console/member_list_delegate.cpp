/*
 * Sizes and paints the rows of a list joined from three models: users, text sections and access
 * clients. Both sizeHint() and paint() ask kindOf() which source model a row comes from, then read
 * the record directly from that model instead of through item roles. Users and clients have fixed
 * heights, while a section's height is measured from its wrapped text, so sectionHeight() and
 * paintSection() must keep the same paddings, gaps and fonts. The models are used by reference and
 * must outlive the delegate. Theme colours, busy ids and the own client's id come from the shared
 * row state.
 */
#include "app/screens/console/member_list_delegate.h"

#include "app/base/velmora_translator.h"
#include "app/console/console_list_models.h"
#include "app/screens/console/console_row_paint.h"
#include "app/screens/widgets/plain_text.h"

#include <QConcatenateTablesProxyModel>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QListView>
#include <QPainter>
#include <QRegularExpression>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qreal kPad = 14;
constexpr qreal kAvatar = 40;
// Fixed heights have to hold the offsets used in the paint methods: a user's last text line ends
// 14 + 10 + 36 + 20 = 80 below the top, a client's ends at 14 + 22 + 20 = 56.
constexpr qreal kUserHeight = 100;
constexpr qreal kClientHeight = 64;

qreal wrappedHeight(const QFont &font, qreal width, const QString &text)
{
    if (text.isEmpty())
        return 0;
    // The height of 100000 is just a bound that isn't reached, so the width alone decides where
    // the text wraps.
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 100000), Qt::TextWordWrap, text).height();
}

// Leaves its font and pen set on the painter, so callers that draw text themselves afterwards set
// their own first.
void drawElided(QPainter *p, const QRectF &rect, const QString &text, const QFont &font, const QColor &color)
{
    p->setFont(font);
    p->setPen(color);
    p->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width()));
}

QFont baseFont(const QFont &f)
{
    QFont out = f;
    // A pixel size replaces the point size of the view's font, so the text keeps to the pixel
    // offsets of the rows.
    out.setPixelSize(13);
    return out;
}

} // namespace

QVariant MemberSectionModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row &r = m_rows.at(index.row());
    if (role == Qt::DisplayRole)
        return r.title;
    // A screen reader hears the title and the text as one phrase, such as "title, text", or the
    // title alone when there is no text.
    if (role == Qt::AccessibleTextRole)
        return r.text.isEmpty() ? r.title : r.title + u", "_s + r.text;
    return {};
}

// Changes as little as it can: equal rows emit nothing, an equal count updates in place, and a
// different count removes the old rows and inserts the new ones. Going from 2 rows to 3 removes
// 0..1 and then inserts 0..2.
void MemberSectionModel::setRows(const QList<Row> &rows)
{
    if (rows == m_rows)
        return;
    if (rows.size() == m_rows.size()) {
        m_rows = rows;
        // The count is at least 1 here, since two empty lists are equal and have returned above,
        // so both indexes are valid.
        emit dataChanged(index(0), index(int(m_rows.size()) - 1));
        return;
    }
    // Removing and inserting, unlike a model reset, concerns these rows alone, so the joined list
    // can keep its state for users and clients. Empty ranges are skipped because a begin call
    // needs a last row that is not before the first.
    if (!m_rows.isEmpty()) {
        beginRemoveRows({}, 0, int(m_rows.size()) - 1);
        m_rows.clear();
        endRemoveRows();
    }
    if (!rows.isEmpty()) {
        beginInsertRows({}, 0, int(rows.size()) - 1);
        m_rows = rows;
        endInsertRows();
    }
}

MemberListDelegate::MemberListDelegate(const QConcatenateTablesProxyModel &rows, const ClientUserListModel &users,
                                       const MemberSectionModel &sections, const AccessClientListModel &clients,
                                       const MemberRowState &state, QObject *parent)
    : QStyledItemDelegate(parent), m_rows(rows), m_users(users), m_sections(sections), m_clients(clients),
      m_state(state)
{
}

MemberListDelegate::Kind MemberListDelegate::kindOf(const QModelIndex &index, int *sourceRow) const
{
    // Checked before mapping, because mapToSource() expects an index of the joined model. In this
    // case *sourceRow is left as the caller set it.
    if (!index.isValid() || index.model() != &m_rows)
        return Kind::none;
    const QModelIndex source = m_rows.mapToSource(index);
    if (sourceRow)
        *sourceRow = source.row();
    // Source models are told apart by address, so the delegate must be given the very objects that
    // were added to the joined model.
    if (source.model() == &m_users)
        return Kind::user;
    if (source.model() == &m_sections)
        return Kind::section;
    if (source.model() == &m_clients)
        return Kind::client;
    return Kind::none;
}

// Falls back from the display name to the username and then to a general word. A display name of
// blanks counts as missing: "  " with username "li01" gives "li01".
QString MemberListDelegate::nameOf(const ClientUser &u)
{
    // Names are drawn on one line (a row, a dialog title): no line breaks or direction overrides.
    if (const QString name = plaintext::oneLine(u.displayName); !name.trimmed().isEmpty())
        return name;
    if (!u.username.isEmpty())
        return plaintext::oneLine(u.username);
    return Velmora::tr("员工");
}

QString MemberListDelegate::clientNameOf(const AccessClient &c)
{
    const QString name = plaintext::oneLine(c.name);
    if (name.trimmed().isEmpty())
        return Velmora::tr("员工终端");
    // The name this program gives a computer's client when it makes one ("本机-12345") stays so in
    // the cloud and is shown in the screen's language.
    static const QRegularExpression ownDefault(u"^\u672C\u673A-(\\d{1,6})$"_s);
    // The template is translated first and the number put in afterwards, since a text with the
    // number already in it would not match a translation key. "本机-12345" yields 12345; seven
    // digits don't match and the name is shown unchanged.
    if (const QRegularExpressionMatch m = ownDefault.match(name); m.hasMatch())
        return Velmora::tr("本机-{n}").replace(u"{n}"_s, m.captured(1));
    return name;
}

// With a rect 300 wide the text wraps at 300 - 28 = 272. A title 18 high and a text 16 high give
// 14 + 18 + 6 + 16 + 14 = 68; without text it is 46.
qreal MemberListDelegate::sectionHeight(const QStyleOptionViewItem &option, const MemberSectionModel::Row &row) const
{
    const qreal width = std::max<qreal>(option.rect.width() - 2 * kPad, 80);
    const QFont title = consolepaint::titleFont(option.font);
    const QFont text = baseFont(option.font);
    qreal h = kPad + wrappedHeight(title, width, row.title);
    if (!row.text.isEmpty())
        h += 6 + wrappedHeight(text, width, row.text);
    return h + kPad;
}

QSize MemberListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    int row = -1;
    // Taken from the view's viewport less the spacing on both sides: 400 with spacing 8 gives 384.
    // It is never below 120, and 300 is used while no view is set.
    const int width = m_view ? std::max(m_view->viewport()->width() - 2 * m_view->spacing(), 120) : 300;
    // The copy carries this width to sectionHeight(). paintSection() wraps at the width of the
    // painted rect, so the two should agree or the text may need more lines than were measured.
    QStyleOptionViewItem sized = option;
    sized.rect.setWidth(width);
    switch (kindOf(index, &row)) {
    case Kind::user:
        return {width, int(kUserHeight)};
    case Kind::client:
        return {width, int(kClientHeight)};
    case Kind::section:
        // Rounded up, as cutting 67.3 down to 67 could clip the last line.
        return {width, int(std::ceil(sectionHeight(sized, m_sections.at(row))))};
    case Kind::none:
        break;
    }
    return {};
}

void MemberListDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    int row = -1;
    switch (kindOf(index, &row)) {
    case Kind::user:
        paintUser(p, option, m_users.at(row));
        break;
    case Kind::client:
        paintClient(p, option, m_clients.at(row));
        break;
    case Kind::section:
        paintSection(p, option, m_sections.at(row));
        break;
    case Kind::none:
        break;
    }
}

void MemberListDelegate::paintUser(QPainter *p, const QStyleOptionViewItem &option, const ClientUser &u) const
{
    const ThemeStyle &s = m_state.style;
    const QRectF r(option.rect);
    consolepaint::card(p, r, s, option);
    const QString name = nameOf(u);
    const QFont title = consolepaint::titleFont(option.font);
    const QFont text = baseFont(option.font);
    const QFont small = consolepaint::smallFont(option.font);
    // Paired with the restore at the end, so this row's font, pen and brush don't carry over to
    // the next one.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);

    // Avatar with the name's first character.
    const QRectF avatar(r.left() + kPad, r.top() + kPad, kAvatar, kAvatar);
    p->setPen(Qt::NoPen);
    p->setBrush(s.accent);
    p->drawEllipse(avatar);
    QFont avatarFont = title;
    avatarFont.setPixelSize(18);
    p->setFont(avatarFont);
    p->setPen(s.accentText);
    p->drawText(avatar, Qt::AlignCenter, plaintext::initial(name));

    // The state at the right: the online dot, or the action under way.
    const bool busy = m_state.busyUsers.contains(u.id);
    const QString state = busy ? Velmora::tr("处理中…") : (u.online ? Velmora::tr("在线") : Velmora::tr("离线"));
    // Measured before the name is laid out, because the name and its tag get what the state leaves
    // over.
    const qreal stateWidth = consolepaint::dotWidth(state, small);
    const qreal right = r.right() - kPad;
    // The vertical centre shared by the name, the tag and the state, 24 below the row's top.
    const qreal firstLine = r.top() + kPad + 10;
    consolepaint::dot(p, right - stateWidth, firstLine,
                      busy ? s.accent : (u.online ? consolepaint::online() : consolepaint::grey()), state, small,
                      s.muted);

    const qreal x = avatar.right() + 12;
    // In a row from 0 to 400, x is 66 and right is 386. A state 50 wide puts this at 326, and a
    // tag of 52 plus its gap of 8 leaves 200 for the name.
    qreal nameRight = right - stateWidth - 10;
    // Any status other than "active" counts as suspended, an empty one included.
    const bool suspended = u.status != "active"_L1;
    const QString tagText = Velmora::tr("已停用");
    const qreal tagW = suspended ? consolepaint::tagWidth(tagText, small) + 8 : 0;
    const QFontMetricsF titleMetrics(title);
    // Shortened here, not just in drawElided(), because the tag is placed right after the text as
    // shown. The minimum of 20 keeps the width positive in a very narrow row.
    const QString shownName = titleMetrics.elidedText(name, Qt::ElideRight, std::max<qreal>(nameRight - x - tagW, 20));
    drawElided(p, QRectF(x, firstLine - 11, nameRight - x - tagW, 22), shownName, title, s.text);
    if (suspended) {
        const qreal nameW = titleMetrics.horizontalAdvance(shownName);
        consolepaint::tag(p, QPointF(x + nameW + 8, firstLine - consolepaint::tagHeight(small) / 2), tagText,
                          consolepaint::grey(), small);
    }

    const qreal lineWidth = right - x;
    const QString site = u.siteName.isEmpty() ? Velmora::tr("默认站点") : u.siteName;
    drawElided(p, QRectF(x, firstLine + 14, lineWidth, 20), u"@"_s + u.username + u" · "_s + site, text, s.muted);
    // This line gives up 24 px on the right because its height (60 to 80 from the top) overlaps
    // the "⋯" at 66 to 86. The line above ends at 58 and can use the full width.
    if (u.phone.isEmpty())
        drawElided(p, QRectF(x, firstLine + 36, lineWidth - 24, 20), Velmora::tr("未绑定手机（首次登录时绑定）"), text,
                   consolepaint::amber());
    else
        drawElided(p, QRectF(x, firstLine + 36, lineWidth - 24, 20), Velmora::tr("手机") + u" "_s + u.phone, text,
                   s.muted);
    // The row opens its actions.
    p->setFont(title);
    p->setPen(s.muted);
    p->drawText(QRectF(right - 24, r.bottom() - kPad - 20, 24, 20), Qt::AlignRight | Qt::AlignVCenter, u"⋯"_s);
    p->restore();
}

void MemberListDelegate::paintClient(QPainter *p, const QStyleOptionViewItem &option, const AccessClient &c) const
{
    const ThemeStyle &s = m_state.style;
    const QRectF r(option.rect);
    consolepaint::card(p, r, s, option);
    const QFont title = consolepaint::titleFont(option.font);
    const QFont text = baseFont(option.font);
    const QFont small = consolepaint::smallFont(option.font);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // A phone: a rounded body with a screen line, green when online.
    const QColor iconColor = c.online ? consolepaint::online() : consolepaint::grey();
    // Centred on the row's height, so the icon stays in the middle if kClientHeight changes.
    const QRectF phone(r.left() + kPad + 4, r.center().y() - 12, 16, 24);
    p->setPen(QPen(iconColor, 2));
    p->setBrush(Qt::NoBrush);
    p->drawRoundedRect(phone, 3, 3);
    p->drawLine(QPointF(phone.center().x() - 2, phone.bottom() - 4),
                QPointF(phone.center().x() + 2, phone.bottom() - 4));

    const qreal x = phone.right() + 14;
    const qreal right = r.right() - kPad;
    const bool busy = m_state.busyClients.contains(c.id);
    // Leaves 24 px for the "⋯" column. When busy, the state's width sets the limit instead: with
    // right at 386 and a state 60 wide, the title ends at 316.
    qreal titleRight = right - 24;
    if (busy) {
        const QString state = Velmora::tr("处理中…");
        const qreal w = consolepaint::dotWidth(state, small);
        consolepaint::dot(p, right - w, r.top() + kPad + 10, s.accent, state, small, s.muted);
        titleRight = right - w - 10;
    }
    // The empty check matters: without it, a client with an empty id would be marked as this
    // device while no own id is known.
    const bool own = !m_state.ownClientId.isEmpty() && c.id == m_state.ownClientId;
    const QString ownText = Velmora::tr("本机");
    const qreal tagW = own ? consolepaint::tagWidth(ownText, small) + 8 : 0;
    const QFontMetricsF titleMetrics(title);
    const QString shown =
        titleMetrics.elidedText(clientNameOf(c), Qt::ElideRight, std::max<qreal>(titleRight - x - tagW, 20));
    drawElided(p, QRectF(x, r.top() + kPad - 1, titleRight - x - tagW, 22), shown, title, s.text);
    if (own)
        consolepaint::tag(p,
                          QPointF(x + titleMetrics.horizontalAdvance(shown) + 8,
                                  r.top() + kPad + 10 - consolepaint::tagHeight(small) / 2),
                          ownText, s.accent, small);
    // A missing address is shown as a dash so the line keeps its shape, while a missing site is
    // left out: "ios · — · A" or "ios · —".
    QString sub = c.platform + u" · "_s + (c.overlayIp.isEmpty() ? u"—"_s : c.overlayIp);
    if (!c.siteName.isEmpty())
        sub += u" · "_s + c.siteName;
    drawElided(p, QRectF(x, r.top() + kPad + 22, right - x - 24, 20), sub, text, s.muted);
    p->setFont(title);
    p->setPen(s.muted);
    // The rect spans the full height, so the "⋯" is centred vertically, unlike in user rows, where
    // it sits at the bottom.
    p->drawText(QRectF(right - 24, r.top(), 24, r.height()), Qt::AlignRight | Qt::AlignVCenter, u"⋯"_s);
    p->restore();
}

void MemberListDelegate::paintSection(QPainter *p, const QStyleOptionViewItem &option,
                                      const MemberSectionModel::Row &row) const
{
    const ThemeStyle &s = m_state.style;
    const QRectF r(option.rect);
    // The clients heading gets no card behind it but keeps the same padding, because
    // sectionHeight() doesn't distinguish between kinds.
    const bool card = row.kind != MemberSectionModel::Kind::clientsHeading;
    if (card)
        consolepaint::card(p, r, s, option);
    const qreal width = std::max<qreal>(r.width() - 2 * kPad, 80);
    const QFont title = consolepaint::titleFont(option.font);
    const QFont text = baseFont(option.font);
    p->save();
    qreal y = r.top() + kPad;
    // Measured with the same function, font and padding as in sectionHeight(); y then moves down
    // by the measured height, so a title of several lines pushes the text below it.
    const qreal th = wrappedHeight(title, width, row.title);
    p->setFont(title);
    // An error colours the title alone; the text under it stays muted.
    p->setPen(row.kind == MemberSectionModel::Kind::clientsError ? consolepaint::danger() : s.text);
    p->drawText(QRectF(r.left() + kPad, y, width, th), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, row.title);
    y += th;
    if (!row.text.isEmpty()) {
        // The same gap of 6 that sectionHeight() adds, likewise only when there is text; change
        // both together.
        y += 6;
        const qreal h = wrappedHeight(text, width, row.text);
        p->setFont(text);
        p->setPen(s.muted);
        p->drawText(QRectF(r.left() + kPad, y, width, h), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, row.text);
    }
    p->restore();
}
