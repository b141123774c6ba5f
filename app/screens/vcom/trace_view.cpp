/*
 * Paints captured serial bytes as rows, either raw hex lines or decoded Modbus frames, with a
 * current row, a search and keyboard movement. append() stores chunks and makes rows from their
 * bytes, or feeds them to the decoder and makes rows from the frames that come out; trim() then
 * drops the oldest data and updateScroll() fits the scroll bar, whose unit is one row. A row holds
 * no data, only a kind, an index and an offset. Chunk and frame indexes keep counting when old
 * entries go, so _dropped or _droppedFrames must be subtracted before looking into the containers.
 */
#include "app/screens/vcom/trace_view.h"

#include "app/base/velmora_translator.h"
#include "app/vcom/modbus_text.h"

#include <QAccessible>
#include <QDateTime>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>

namespace {

// Frames kept in decoded mode; a quarter of them goes when there are more.
constexpr std::size_t kMaxFrames = 20000;
constexpr int kPad = 6;

// ASCII from space to tilde stands for itself; control bytes and those from 0x7F up become a dot,
// so a byte fills exactly one column.
QChar printable(uint8_t b)
{
    return b >= 0x20 && b < 0x7F ? QChar(b) : QChar(u'.');
}

int findIn(const std::vector<uint8_t> &hay, const std::vector<uint8_t> &needle)
{
    if (needle.empty() || hay.size() < needle.size())
        return -1;
    const auto it = std::search(hay.begin(), hay.end(), needle.begin(), needle.end());
    return it == hay.end() ? -1 : int(it - hay.begin());
}

} // namespace

TraceView::TraceView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    horizontalScrollBar()->setEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _colors = {palette().color(QPalette::Text), palette().color(QPalette::PlaceholderText), QColor(0x25, 0x63, 0xEB),
               QColor(0x16, 0xA3, 0x4A),        palette().color(QPalette::Highlight),       QColor(0xDC, 0x26, 0x26),
               QColor(0x16, 0xA3, 0x4A)};
    layoutColumns();
}

void TraceView::setColors(const Colors &colors)
{
    _colors = colors;
    viewport()->update();
}

int TraceView::lineHeight() const
{
    return fontMetrics().height() + 2;
}

// A decoded frame takes two text lines and 4 pixels more, a raw line just one: with a line height
// of 18, that is 40 or 18. The height is the same for the rows of a mode, which lets the scroll
// and mouse code divide by it.
int TraceView::rowHeight() const
{
    return _format ? 2 * lineHeight() + 4 : lineHeight();
}

void TraceView::layoutColumns()
{
    const QFontMetrics fm = fontMetrics();
    _charWidth = std::max(1, fm.horizontalAdvance(QLatin1Char('0')));
    _timeWidth = fm.horizontalAdvance(QStringLiteral("00:00:00.000000")) + kPad;
    _markWidth = fm.horizontalAdvance(QStringLiteral("→")) + kPad;
    // hex "00 " and the printable byte per byte, a space between the two columns.
    const int left = viewport()->width() - kPad - _timeWidth - _markWidth - 2 * _charWidth;
    // A byte needs four characters, three for hex and one for text. With 8-pixel characters, 560
    // pixels give 17, lowered to 16; 400 give 12, lowered to 8; 200 give 6, kept as it is; the
    // least is 4.
    int per = left / (4 * _charWidth);
    per = per >= 16 ? 16 : per >= 8 ? 8 : std::max(per, 4);
    if (per != _perLine) {
        // Raw rows are cut at _perLine bytes, so a new value makes them stale. Decoded rows do not
        // depend on it; there the value waits until decoding is switched off and the rows are
        // rebuilt.
        _perLine = per;
        if (!_format)
            rebuildRows();
    }
}

QString TraceView::timeText(int64_t us) const
{
    if (_absolute) {
        const QDateTime t = QDateTime::fromMSecsSinceEpoch(us / 1000);
        // QDateTime holds only milliseconds, so the six digits come from the original value: a
        // remainder of 1234 is padded to 001234.
        return t.toString(QStringLiteral("HH:mm:ss.")) +
               QStringLiteral("%1").arg(us % 1000000, 6, 10, QLatin1Char('0'));
    }
    // Counts from the first chunk since clear(), even after trim() dropped that chunk; a negative
    // _firstUs means that none has come. A time 1500000 µs later reads +1.500000.
    const int64_t since = _firstUs < 0 ? 0 : us - _firstUs;
    return QStringLiteral("+") + QString::number(double(since) / 1e6, 'f', 6);
}

void TraceView::setAbsoluteTimes(bool absolute)
{
    _absolute = absolute;
    viewport()->update();
    // The text of the current row contains its time, so listeners have to read it again although
    // the row is the same.
    Q_EMIT currentChanged();
}

void TraceView::append(const std::vector<std::shared_ptr<const trace::Chunk>> &chunks, uint64_t missedChunks,
                       uint64_t missedBytes)
{
    // Has to be read before rows are added: the grown range would make a view at its end look
    // scrolled up. One row short of the end still counts as following.
    const bool follow = verticalScrollBar()->value() >= verticalScrollBar()->maximum() - 1;
    if (missedChunks > 0) {
        // The loss lies before the new chunks, so the gap is tied to the absolute index that the
        // next chunk will get: with 10 dropped and 5 held, 15. It is stored in decoded mode too,
        // where it has no row, so that it appears after a switch to raw lines.
        _gaps.push_back({missedChunks, missedBytes, _dropped + _chunks.size()});
        if (!_format)
            _rows.push_back({RowKind::Gap, _gaps.size() - 1, 0});
    }
    for (const auto &chunk : chunks) {
        if (_firstUs < 0)
            _firstUs = chunk->timeUs;
        _chunks.push_back(chunk);
        // The overhead makes many tiny chunks reach the limit as well; trim() must subtract the
        // same sum.
        _usage += chunk->bytes.size() + trace::kRecordOverhead;
        (chunk->direction == trace::Direction::ToGateway ? _toBytes : _fromBytes) += qint64(chunk->bytes.size());
        if (_decoder)
            addFrames(_decoder->feed(*chunk));
        else
            addRowsFor(_dropped + _chunks.size() - 1);
    }
    trim();
    updateScroll(follow);
}

// Lets the decoder finish frames by the time alone, without new bytes. If none come out, the
// scroll bar and the picture are left alone.
void TraceView::flush(int64_t nowUs)
{
    if (!_decoder)
        return;
    const bool follow = verticalScrollBar()->value() >= verticalScrollBar()->maximum() - 1;
    std::vector<modbus::Frame> frames = _decoder->flush(nowUs);
    if (frames.empty())
        return;
    addFrames(std::move(frames));
    trim();
    updateScroll(follow);
}

// Takes an absolute index. A chunk of 20 bytes at 8 per line gives rows at offsets 0, 8 and 16; an
// empty chunk gives no row.
void TraceView::addRowsFor(std::size_t chunkIndex)
{
    const auto &chunk = _chunks[chunkIndex - _dropped];
    for (int offset = 0; offset < int(chunk->bytes.size()); offset += _perLine)
        _rows.push_back({RowKind::Line, chunkIndex, offset});
}

void TraceView::addFrames(std::vector<modbus::Frame> frames)
{
    for (modbus::Frame &frame : frames) {
        _frames.push_back(std::move(frame));
        _rows.push_back({RowKind::Frame, _droppedFrames + _frames.size() - 1, 0});
    }
}

void TraceView::trim()
{
    bool dropped = false;
    // Over the limit, the oldest chunks go until three quarters of it are left, not just until the
    // rest fits. rebuildRows() walks over everything held, and this spares it from running on
    // nearly every append once the limit is reached.
    if (_usage > trace::kDefaultCapacity) {
        while (!_chunks.empty() && _usage > trace::kDefaultCapacity / 4 * 3) {
            const trace::Chunk &gone = *_chunks.front();
            _usage -= gone.bytes.size() + trace::kRecordOverhead;
            (gone.direction == trace::Direction::ToGateway ? _toBytes : _fromBytes) -= qint64(gone.bytes.size());
            _chunks.pop_front();
            ++_dropped;
        }
        // A gap directly before the first chunk still held has beforeChunk equal to _dropped and
        // stays; the ones before dropped chunks go.
        std::erase_if(_gaps, [this](const Gap &g) { return g.beforeChunk < _dropped; });
        dropped = true;
    }
    // Frames have a limit of their own and may outlast the chunks they came from. 20001 frames
    // lose 5000 and leave 15001.
    if (_frames.size() > kMaxFrames) {
        const std::size_t n = kMaxFrames / 4;
        _frames.erase(_frames.begin(), _frames.begin() + std::ptrdiff_t(n));
        _droppedFrames += n;
        dropped = true;
    }
    // The rows still refer to dropped entries and must be replaced before anything paints or reads
    // them.
    if (dropped)
        rebuildRows();
}

void TraceView::rebuildRows()
{
    const Row was = _current >= 0 && _current < int(_rows.size()) ? _rows[std::size_t(_current)] : Row{};
    const bool hadCurrent = _current >= 0;
    _rows.clear();
    if (_format) {
        for (std::size_t i = 0; i < _frames.size(); ++i)
            _rows.push_back({RowKind::Frame, _droppedFrames + i, 0});
    } else {
        // Gaps keep their indexes (rows refer to them), ordered as they came.
        std::size_t gap = 0;
        for (std::size_t i = 0; i < _chunks.size(); ++i) {
            while (gap < _gaps.size() && _gaps[gap].beforeChunk <= _dropped + i) {
                _rows.push_back({RowKind::Gap, gap, 0});
                ++gap;
            }
            addRowsFor(_dropped + i);
        }
        for (; gap < _gaps.size(); ++gap)
            _rows.push_back({RowKind::Gap, gap, 0});
    }
    _current = -1;
    if (hadCurrent) {
        for (int r = 0; r < int(_rows.size()); ++r) {
            const Row &row = _rows[std::size_t(r)];
            // Ends on the last row of the same chunk that starts at or before the old offset:
            // going from 8 to 16 bytes per line, offset 24 lands on the row at 16. If the chunk
            // was dropped, nothing fits and there is no current row.
            if (row.kind == was.kind && row.index == was.index && row.offset <= was.offset)
                _current = r;
        }
    }
    _markFrom = -1;
    updateScroll(false);
    Q_EMIT currentChanged();
}

void TraceView::clear()
{
    _chunks.clear();
    _dropped = 0;
    _usage = 0;
    _toBytes = _fromBytes = 0;
    _frames.clear();
    _droppedFrames = 0;
    _gaps.clear();
    _rows.clear();
    _firstUs = -1;
    _current = -1;
    _markFrom = -1;
    // A new decoder forgets a frame that was only partly received, so its bytes do not join those
    // that come after the clear.
    if (_format)
        _decoder.emplace(*_format);
    updateScroll(false);
    Q_EMIT currentChanged();
}

void TraceView::setDecoding(std::optional<modbus::LineFormat> format)
{
    _format = format;
    _decoder.reset();
    _frames.clear();
    _droppedFrames = 0;
    if (_format) {
        // What is held is decoded again from its start: a frame open at the end stays open.
        _decoder.emplace(*_format);
        for (const auto &chunk : _chunks) {
            for (modbus::Frame &f : _decoder->feed(*chunk))
                _frames.push_back(std::move(f));
        }
        // Unlike trim(), this cuts to exactly the newest kMaxFrames: of 20500 frames the first 500
        // go, and _droppedFrames becomes 500.
        if (_frames.size() > kMaxFrames) {
            const std::size_t n = _frames.size() - kMaxFrames;
            _frames.erase(_frames.begin(), _frames.begin() + std::ptrdiff_t(n));
            _droppedFrames = n;
        }
    }
    // The old position means nothing among the new rows, so rebuildRows() must not look for it;
    // the view goes to the end instead.
    _current = -1;
    rebuildRows();
    updateScroll(true);
}

void TraceView::updateScroll(bool follow)
{
    // Counts whole rows, and at least one, so that the page step is not zero in a tiny view. 400
    // pixels at 18 per row give 22; 100 rows then make the maximum 78.
    const int visible = std::max(1, viewport()->height() / rowHeight());
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setRange(0, std::max(0, int(_rows.size()) - visible));
    if (follow)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    viewport()->update();
}

void TraceView::setCurrentRow(int row)
{
    if (_rows.empty()) {
        _current = -1;
        return;
    }
    // Clamping here lets the key handler pass positions beyond either end.
    row = std::clamp(row, 0, int(_rows.size()) - 1);
    // _markFrom is a byte offset that belongs to the old row and would mark unrelated bytes in
    // another one.
    if (row != _current)
        _markFrom = -1;
    _current = row;
    ensureVisible(row);
    viewport()->update();
    Q_EMIT currentChanged();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

// Scrolls by the least amount: with a page of 22 and row 0 on top, row 30 moves the top to 9, so
// that rows 9 to 30 show.
void TraceView::ensureVisible(int row)
{
    QScrollBar *bar = verticalScrollBar();
    if (row < bar->value())
        bar->setValue(row);
    else if (row >= bar->value() + bar->pageStep())
        bar->setValue(row - bar->pageStep() + 1);
}

QString TraceView::rowText(int r) const
{
    if (r < 0 || r >= int(_rows.size()))
        return {};
    const Row &row = _rows[std::size_t(r)];
    if (row.kind == RowKind::Gap) {
        const Gap &g = _gaps[row.index];
        return Velmora::tr("漏掉 %1 段，共 %2 字节（跟不上或已被覆盖）").arg(g.chunks).arg(g.bytes);
    }
    const auto translate = [](const char *s) { return velmoraTr(QString::fromUtf8(s)); };
    if (row.kind == RowKind::Frame) {
        const modbus::Frame &f = _frames[row.index - _droppedFrames];
        return timeText(f.firstUs) + QLatin1Char(' ') +
               (f.direction == trace::Direction::ToGateway ? Velmora::tr("发往网关") : Velmora::tr("来自网关")) +
               QStringLiteral(" #") + QString::number(f.id) + QLatin1Char(' ') + modbus_text::summary(f, translate);
    }
    const trace::Chunk &c = *_chunks[row.index - _dropped];
    const int end = std::min(int(c.bytes.size()), row.offset + _perLine);
    QString ascii;
    for (int i = row.offset; i < end; ++i)
        ascii += printable(c.bytes[std::size_t(i)]);
    const std::vector<uint8_t> part(c.bytes.begin() + row.offset, c.bytes.begin() + end);
    return timeText(c.timeUs) + QLatin1Char(' ') +
           (c.direction == trace::Direction::ToGateway ? Velmora::tr("发往网关") : Velmora::tr("来自网关")) +
           QLatin1Char(' ') + modbus_text::hexText(part) + QStringLiteral(" |") + ascii + QLatin1Char('|');
}

// Compares across chunk borders: 01 03 00 is found where one chunk ends in 01 03 and the next one
// in the same direction starts with 00. A chunk of the other direction, or the end of the data,
// fails the match. The inner loop steps over empty chunks of the same direction.
bool TraceView::matchesAt(std::size_t chunkIndex, std::size_t offset, const std::vector<uint8_t> &needle) const
{
    std::size_t at = chunkIndex - _dropped;
    const trace::Direction direction = _chunks[at]->direction;
    for (const uint8_t b : needle) {
        while (offset >= _chunks[at]->bytes.size()) {
            offset = 0;
            if (++at >= _chunks.size() || _chunks[at]->direction != direction)
                return false;
        }
        if (_chunks[at]->bytes[offset++] != b)
            return false;
    }
    return true;
}

bool TraceView::findNext(const std::vector<uint8_t> &needle)
{
    if (needle.empty() || _rows.empty())
        return false;
    const int n = int(_rows.size());
    const int from = _current < 0 ? 0 : _current + 1;
    for (int k = 0; k < n; ++k) {
        // Begins after the current row, wraps around and tries the current row last: of 5 rows
        // with row 3 current, the order is 4, 0, 1, 2, 3.
        const int r = (from + k) % n;
        const Row &row = _rows[std::size_t(r)];
        int at = -1;
        if (row.kind == RowKind::Frame) {
            at = findIn(_frames[row.index - _droppedFrames].bytes, needle);
        } else if (row.kind == RowKind::Line) {
            // A match that starts on this line; it may go on into the next chunks of the same
            // direction (a frame the port handed over in pieces).
            const trace::Chunk &c = *_chunks[row.index - _dropped];
            for (int start = row.offset; start < std::min(int(c.bytes.size()), row.offset + _perLine); ++start) {
                if (matchesAt(row.index, std::size_t(start), needle)) {
                    at = start;
                    break;
                }
            }
        }
        if (at >= 0) {
            setCurrentRow(r);
            // Set after setCurrentRow(), which clears the mark when the row changes.
            _markFrom = at;
            _markLength = int(needle.size());
            viewport()->update();
            return true;
        }
    }
    return false;
}

std::optional<std::vector<uint8_t>> TraceView::parseHex(const QString &text)
{
    QString digits = text;
    static const QRegularExpression separators(QStringLiteral("[\\s,:\\-]"));
    digits.remove(separators);
    // One leading 0x is accepted if the text has no space, as in 0x0103. In "0x01 0x03" the x
    // stays and the pattern below refuses it, as it does an odd number of digits or none.
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) && digits.size() > 2 && !text.contains(u' '))
        digits = digits.mid(2);
    static const QRegularExpression hex(QStringLiteral("^([0-9A-Fa-f]{2})+$"));
    if (!hex.match(digits).hasMatch())
        return std::nullopt;
    const QByteArray raw = QByteArray::fromHex(digits.toLatin1());
    return std::vector<uint8_t>(raw.begin(), raw.end());
}

void TraceView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.setFont(font());
    const int lh = lineHeight(), rh = rowHeight();
    const QFontMetrics fm = fontMetrics();
    const int first = verticalScrollBar()->value();
    const int width = viewport()->width();
    for (int r = first, y = 0; r < int(_rows.size()) && y < viewport()->height(); ++r, y += rh) {
        const Row &row = _rows[std::size_t(r)];
        const bool selected = r == _current;
        if (selected) {
            QColor band = _colors.highlight;
            band.setAlpha(hasFocus() ? 60 : 30);
            p.fillRect(0, y, width, rh, band);
        }
        const int base = y + fm.ascent() + 1;
        // Handled before the direction is looked up, because the index of a gap row counts in
        // _gaps and not in _chunks.
        if (row.kind == RowKind::Gap) {
            p.setPen(_colors.error);
            p.drawText(QRect(kPad, y, width - 2 * kPad, rh), Qt::AlignVCenter | Qt::TextSingleLine,
                       fm.elidedText(rowText(r), Qt::ElideRight, width - 2 * kPad));
            continue;
        }
        const bool toGateway = row.kind == RowKind::Frame
                                   ? _frames[row.index - _droppedFrames].direction == trace::Direction::ToGateway
                                   : _chunks[row.index - _dropped]->direction == trace::Direction::ToGateway;
        const QColor dirColor = toGateway ? _colors.toGateway : _colors.fromGateway;
        int x = kPad;
        if (row.kind == RowKind::Frame) {
            const modbus::Frame &f = _frames[row.index - _droppedFrames];
            p.setPen(_colors.muted);
            p.drawText(x, base, timeText(f.firstUs));
            x += _timeWidth;
            p.setPen(dirColor);
            p.drawText(x, base, toGateway ? QStringLiteral("→") : QStringLiteral("←"));
            x += _markWidth;
            const auto translate = [](const char *s) { return velmoraTr(QString::fromUtf8(s)); };
            // Line 1: what it is; line 2: its range, values, CRC and pairing, or its bytes and why not.
            QString head = QStringLiteral("#") + QString::number(f.id);
            if (f.hasHeader)
                head += QLatin1Char(' ') + modbus_text::head(f, translate);
            p.setPen(f.ok() ? _colors.text : _colors.error);
            p.drawText(x, base, fm.elidedText(head, Qt::ElideRight, width - x - kPad));
            const QString tail = modbus_text::details(f, translate);
            p.setPen(f.ok() ? _colors.muted : _colors.error);
            p.drawText(kPad + _timeWidth + _markWidth, base + lh,
                       fm.elidedText(tail, Qt::ElideRight, width - (kPad + _timeWidth + _markWidth) - kPad));
            continue;
        }
        const trace::Chunk &c = *_chunks[row.index - _dropped];
        p.setPen(_colors.muted);
        // Only the first line of a chunk shows the time and the arrow, so they also tell where a
        // chunk starts.
        if (row.offset == 0)
            p.drawText(x, base, timeText(c.timeUs));
        x += _timeWidth;
        p.setPen(dirColor);
        if (row.offset == 0)
            p.drawText(x, base, toGateway ? QStringLiteral("→") : QStringLiteral("←"));
        x += _markWidth;
        const int end = std::min(int(c.bytes.size()), row.offset + _perLine);
        // The hex column takes 3 * _perLine characters and one space: at 16 bytes and 8 pixels,
        // the text column begins 392 pixels after it.
        const int asciiX = x + (3 * _perLine + 1) * _charWidth;
        for (int i = row.offset; i < end; ++i) {
            const int col = i - row.offset;
            // i counts from the start of the chunk, as _markFrom does. A match that runs on is
            // marked only as far as the current row goes.
            const bool marked = selected && _markFrom >= 0 && i >= _markFrom && i < _markFrom + _markLength;
            if (marked) {
                QColor mark = _colors.highlight;
                mark.setAlpha(140);
                p.fillRect(x + 3 * col * _charWidth, y, 2 * _charWidth, lh, mark);
                p.fillRect(asciiX + col * _charWidth, y, _charWidth, lh, mark);
            }
            p.setPen(dirColor);
            p.drawText(x + 3 * col * _charWidth, base,
                       QStringLiteral("%1").arg(c.bytes[std::size_t(i)], 2, 16, QLatin1Char('0')).toUpper());
            p.setPen(_colors.text);
            p.drawText(asciiX + col * _charWidth, base, QString(printable(c.bytes[std::size_t(i)])));
        }
    }
    if (_rows.empty()) {
        p.setPen(_colors.muted);
        p.drawText(viewport()->rect().adjusted(kPad, kPad, -kPad, -kPad), Qt::AlignCenter | Qt::TextWordWrap,
                   Velmora::tr("还没有数据。上位机收发时，字节会显示在这里。"));
    }
    if (hasFocus()) {
        QPen ring(_colors.highlight, 2);
        p.setPen(ring);
        p.setBrush(Qt::NoBrush);
        // Drawn last, over the rows, and inset so that the 2-pixel pen stays inside the viewport.
        p.drawRect(viewport()->rect().adjusted(1, 1, -1, -1));
    }
}

void TraceView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The columns come first, since the bytes per line decide how many rows updateScroll() has to
    // cover.
    layoutColumns();
    updateScroll(verticalScrollBar()->value() >= verticalScrollBar()->maximum() - 1);
}

void TraceView::keyPressEvent(QKeyEvent *event)
{
    const int page = std::max(1, verticalScrollBar()->pageStep());
    switch (event->key()) {
    case Qt::Key_Up:
        // Without a current row, Up starts at the last row, while Down reaches the first because
        // -1 + 1 is 0.
        setCurrentRow(_current < 0 ? int(_rows.size()) - 1 : _current - 1);
        break;
    case Qt::Key_Down:
        setCurrentRow(_current + 1);
        break;
    case Qt::Key_PageUp:
        setCurrentRow(_current < 0 ? 0 : _current - page);
        break;
    case Qt::Key_PageDown:
        setCurrentRow(_current + page);
        break;
    case Qt::Key_Home:
        setCurrentRow(0);
        break;
    case Qt::Key_End:
        setCurrentRow(int(_rows.size()) - 1);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TraceView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    // The scroll value counts rows: value 10, y 45 and a row height of 18 give 10 + 2 = 12.
    const int r = verticalScrollBar()->value() + int(event->position().y()) / rowHeight();
    if (r < int(_rows.size()))
        setCurrentRow(r);
}

void TraceView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Gives the arrow keys a row to start from, the newest one.
    if (_current < 0 && !_rows.empty())
        setCurrentRow(int(_rows.size()) - 1);
    viewport()->update();
}

void TraceView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // The focus ring and the strength of the current row's band both depend on the focus.
    viewport()->update();
}
