#pragma once

// What people read about a decoded Modbus RTU frame: named functions and exceptions, the register
// or coil range, the values, the CRC and the pairing, in the language translate gives (the screen's
// tr(), the command line's cliText()). The texts are Chinese source texts looked up in the tables.

#include "app/vcom/modbus_rtu.h"

#include <QString>

#include <functional>

namespace modbus_text {

using Translate = std::function<QString(const char *source)>;

QString functionName(uint8_t function, const Translate &tr);
QString exceptionName(uint8_t code, const Translate &tr);
QString problemText(modbus::Problem problem, const Translate &tr);
// "100–109" (start to last), or "100" for one; "" without a range.
QString rangeText(const modbus::Frame &frame);
// The values in decimal, at most max of them and "…" after; coils as 0/1 without spaces.
QString valuesText(const modbus::Frame &frame, int max = 16);
// "CRC 正确" / "CRC 错误（应为 CDC5）"; "" when the frame is too short to carry one.
QString crcText(const modbus::Frame &frame, const Translate &tr);
// The bytes in hex, spaced.
QString hexText(const std::vector<uint8_t> &bytes);

// One line: address, function (with "请求"/"回复"/"异常"), range, values, CRC, and for a reply the
// request it answers and the time between; a frame that does not parse: its bytes and the reason.
QString summary(const modbus::Frame &frame, const Translate &tr);
// The first part of summary(): address, function and kind ("" before the header is known).
QString head(const modbus::Frame &frame, const Translate &tr);
// The rest of summary() after head().
QString details(const modbus::Frame &frame, const Translate &tr);

} // namespace modbus_text
