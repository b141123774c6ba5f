/*
 * Turns decoded frames into the short texts shown to people. summary joins head, which names
 * address and function, with details, which lists range, values, CRC and pairing or, for a frame
 * with a problem, its bytes and the reason. Fixed phrases pass through the caller's translate
 * function before numbers are filled in, so a translation must keep the %1 and %2 markers. Nothing
 * is decoded here and no state is kept: what appears depends on the flags the decoder set in the
 * frame.
 */
#include "app/vcom/modbus_text.h"

namespace modbus_text {

using modbus::Frame;
using modbus::Kind;
using modbus::Problem;
using modbus::Values;

QString functionName(uint8_t function, const Translate &tr)
{
    switch (function) {
    case 0x01:
        return tr("读线圈");
    case 0x02:
        return tr("读离散输入");
    case 0x03:
        return tr("读保持寄存器");
    case 0x04:
        return tr("读输入寄存器");
    case 0x05:
        return tr("写单个线圈");
    case 0x06:
        return tr("写单个寄存器");
    case 0x07:
        return tr("读异常状态");
    case 0x08:
        return tr("诊断");
    case 0x0B:
        return tr("读通信事件计数");
    case 0x0C:
        return tr("读通信事件记录");
    case 0x0F:
        return tr("写多个线圈");
    case 0x10:
        return tr("写多个寄存器");
    case 0x11:
        return tr("报告从站标识");
    case 0x16:
        return tr("屏蔽写寄存器");
    case 0x17:
        return tr("读写多个寄存器");
    case 0x18:
        return tr("读 FIFO 队列");
    case 0x2B:
        return tr("封装接口");
    default:
        // Unknown codes appear as a decimal number, so 0x41 reads as 65.
        return tr("功能码 %1").arg(function);
    }
}

QString exceptionName(uint8_t code, const Translate &tr)
{
    switch (code) {
    case 0x01:
        return tr("非法功能");
    case 0x02:
        return tr("非法数据地址");
    case 0x03:
        return tr("非法数据值");
    case 0x04:
        return tr("从站设备故障");
    case 0x05:
        return tr("已确认，处理中");
    case 0x06:
        return tr("从站设备忙");
    case 0x07:
        return tr("否定确认");
    case 0x08:
        return tr("存储奇偶校验错误");
    case 0x0A:
        return tr("网关路径不可用");
    case 0x0B:
        return tr("网关目标设备无响应");
    default:
        return tr("异常码 %1").arg(code);
    }
}

// None gives an empty text. The switch has no default, and the final return covers values outside
// the enum.
QString problemText(Problem problem, const Translate &tr)
{
    switch (problem) {
    case Problem::None:
        return {};
    case Problem::TooShort:
        return tr("太短，不是完整的帧");
    case Problem::CrcWrong:
        return tr("CRC 错误");
    case Problem::LengthMismatch:
        return tr("长度与功能码不符");
    case Problem::BadQuantity:
        return tr("数量或字节数不合规");
    case Problem::BadCoilValue:
        return tr("线圈值不是 FF00 或 0000");
    case Problem::ReplyMismatch:
        return tr("回复与请求的数量不符");
    }
    return {};
}

QString rangeText(const Frame &frame)
{
    if (!frame.hasRange)
        return {};
    // A quantity of 0 can occur in a frame with a problem; showing just the start avoids a last
    // number below the first.
    if (frame.quantity <= 1)
        return QString::number(frame.start);
    // Inclusive end: start 100 and quantity 10 give 109. The sum is an int, so a range running
    // past 65535 is shown as it is and does not wrap round.
    return QStringLiteral("%1–%2").arg(frame.start).arg(int(frame.start) + frame.quantity - 1);
}

QString valuesText(const Frame &frame, int max)
{
    if (frame.valueKind == Values::None || frame.values.empty())
        return {};
    QString out;
    // The limit counts values, not characters, and the same number decides below whether the
    // ellipsis is added.
    const int shown = std::min(int(frame.values.size()), max);
    for (int i = 0; i < shown; ++i) {
        if (frame.valueKind == Values::Coils) {
            out += frame.values[std::size_t(i)] ? QLatin1Char('1') : QLatin1Char('0');
        } else {
            if (i > 0)
                out += QLatin1Char(' ');
            out += QString::number(frame.values[std::size_t(i)]);
        }
    }
    if (shown < int(frame.values.size()))
        out += QStringLiteral(" …");
    return out;
}

// Needs hasCrc, because decode leaves both CRC fields at 0 for a frame that is too short. A
// computed 0x1234 is shown as 3412.
QString crcText(const Frame &frame, const Translate &tr)
{
    if (!frame.hasCrc)
        return {};
    if (frame.crcGiven == frame.crcComputed)
        return tr("CRC 正确");
    // On the wire low byte first, as a person compares it with the bytes.
    const QString expected = QStringLiteral("%1%2")
                                 .arg(frame.crcComputed & 0xFF, 2, 16, QLatin1Char('0'))
                                 .arg(frame.crcComputed >> 8, 2, 16, QLatin1Char('0'))
                                 .toUpper();
    return tr("CRC 错误（应为 %1）").arg(expected);
}

QString hexText(const std::vector<uint8_t> &bytes)
{
    QString out;
    // Three characters for each byte: two digits and a space.
    out.reserve(int(bytes.size()) * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(' ');
        out += QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

// Requests and replies share function names, so a word for the kind follows. An exception gets
// none here, because details opens with the exception itself.
QString head(const Frame &frame, const Translate &tr)
{
    if (!frame.hasHeader)
        return {};
    QString function = functionName(frame.function, tr);
    if (frame.kind == Kind::Request)
        function += QLatin1Char(' ') + tr("请求");
    else if (frame.kind == Kind::Reply)
        function += QLatin1Char(' ') + tr("回复");
    return tr("地址 %1").arg(frame.address) + QStringLiteral("  ") + function;
}

QString details(const Frame &frame, const Translate &tr)
{
    QStringList parts;
    if (frame.kind == Kind::Exception && frame.hasHeader)
        parts << tr("异常：%1").arg(exceptionName(frame.exception, tr));
    // Only a frame without a problem shows range and values; otherwise the raw bytes stand in for
    // them, followed by the reason.
    if (frame.ok()) {
        const QString range = rangeText(frame);
        if (!range.isEmpty())
            parts << range;
        const QString values = valuesText(frame);
        if (!values.isEmpty())
            parts << QStringLiteral("= ") + values;
    } else {
        parts << hexText(frame.bytes);
        parts << tr("无法解析：%1").arg(problemText(frame.problem, tr));
    }
    const QString crc = crcText(frame, tr);
    // The last part is then the general reason added just above, as a wrong CRC is never ok. It is
    // replaced by the text with the expected CRC, so the error is not named twice.
    if (frame.problem == Problem::CrcWrong)
        parts.last() = tr("无法解析：%1").arg(crc);
    else if (!crc.isEmpty())
        parts << crc;
    // Microseconds become milliseconds with one decimal: 12345 is shown as 12.3. The time rests on
    // chunk times, not on those of single bytes.
    if (frame.requestId)
        parts << tr("应答 #%1，用时 %2 ms")
                     .arg(*frame.requestId)
                     .arg(QString::number(double(frame.replyAfterUs) / 1000.0, 'f', 1));
    return parts.join(QStringLiteral("  "));
}

QString summary(const Frame &frame, const Translate &tr)
{
    const QString first = head(frame, tr);
    const QString rest = details(frame, tr);
    // Without a header, that is with fewer than two bytes, the line starts directly with the
    // details and has no leading spaces.
    if (first.isEmpty())
        return rest;
    return rest.isEmpty() ? first : first + QStringLiteral("  ") + rest;
}

} // namespace modbus_text
