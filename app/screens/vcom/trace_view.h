#pragma once

#include "app/vcom/byte_trace.h"
#include "app/vcom/modbus_rtu.h"

#include <QAbstractScrollArea>
#include <QColor>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

// The records of a byte trace, painted: only the rows in view are drawn, however many records
// there are. Bytes: one row per line of a chunk, with its time (since the first record, or on the
// clock), a direction mark in the direction's colour, the bytes in hex and the printable ones beside
// them. Decoded (Modbus RTU): one two-line row per frame. Keyboard: up/down, page up/down,
// home/end move the selected row; the selected row's whole text is currentText().
//
// Holds the records it shows by pointer (no copy of their bytes), within the same bound as the ring
// they came from: the oldest go first.
class TraceView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TraceView(QWidget *parent = nullptr);

    struct Colors {
        QColor text, muted, toGateway, fromGateway, highlight, error, success;
    };
    void setColors(const Colors &colors);

    // New records, oldest first; missed records before them show as a gap row.
    void append(const std::vector<std::shared_ptr<const trace::Chunk>> &chunks, uint64_t missedChunks = 0,
                uint64_t missedBytes = 0);
    // Frames whose silence has passed by nowUs (decoded mode).
    void flush(int64_t nowUs);
    void clear();
    // Decoded with format; none: bytes.
    void setDecoding(std::optional<modbus::LineFormat> format);
    bool decoding() const { return _format.has_value(); }
    void setAbsoluteTimes(bool absolute);

    // Selects the next row (after the selected one, wrapping) where needle starts, also one that runs on
    // into the next chunks of the same direction; false when there is none.
    bool findNext(const std::vector<uint8_t> &needle);
    // Parses "01 03", "0103", "01,03" (hex pairs); none for anything else or nothing.
    static std::optional<std::vector<uint8_t>> parseHex(const QString &text);

    std::vector<std::shared_ptr<const trace::Chunk>> chunks() const { return {_chunks.begin(), _chunks.end()}; }
    // Bytes held, each way.
    qint64 bytesToGateway() const { return _toBytes; }
    qint64 bytesFromGateway() const { return _fromBytes; }
    int rowCount() const { return int(_rows.size()); }
    int currentRow() const { return _current; }
    void setCurrentRow(int row);
    // The whole text of a row, as a person reads it (what the row paints, untruncated).
    QString rowText(int row) const;
    QString currentText() const { return rowText(_current); }
    std::size_t frameCount() const { return _frames.size(); }
    const std::deque<modbus::Frame> &frames() const { return _frames; }

    // Chunk bytes per line for a viewport width.
    int bytesPerLine() const { return _perLine; }

Q_SIGNALS:
    void currentChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    enum class RowKind { Line, Frame, Gap };
    struct Row {
        RowKind kind = RowKind::Line;
        std::size_t index = 0; // the chunk (Line), the frame (Frame), the gap (Gap)
        int offset = 0;        // the line's first byte in its chunk
    };
    struct Gap {
        uint64_t chunks = 0, bytes = 0;
        std::size_t beforeChunk = 0; // the chunk index it comes before
    };
    void rebuildRows();
    void addRowsFor(std::size_t chunkIndex);
    void addFrames(std::vector<modbus::Frame> frames);
    void trim();
    void updateScroll(bool follow);
    int rowHeight() const;
    int lineHeight() const;
    void layoutColumns();
    QString timeText(int64_t us) const;
    void ensureVisible(int row);
    // Whether needle starts at offset of the chunk, running on into the chunks after it while
    // they go the same way.
    bool matchesAt(std::size_t chunkIndex, std::size_t offset, const std::vector<uint8_t> &needle) const;

    std::deque<std::shared_ptr<const trace::Chunk>> _chunks;
    std::size_t _dropped = 0; // chunks dropped from the front (indexes stay stable)
    std::size_t _usage = 0;
    qint64 _toBytes = 0, _fromBytes = 0;
    std::deque<modbus::Frame> _frames;
    std::size_t _droppedFrames = 0;
    std::vector<Gap> _gaps;
    std::vector<Row> _rows;
    std::optional<modbus::LineFormat> _format;
    std::optional<modbus::Decoder> _decoder;
    int64_t _firstUs = -1;
    bool _absolute = false;
    int _current = -1;
    // The bytes find marked in the selected row.
    int _markFrom = -1, _markLength = 0;
    Colors _colors;
    int _perLine = 8;
    int _timeWidth = 0, _markWidth = 0, _charWidth = 0;
};
