#pragma once

#include <QString>

// A byte count as the serial screens show it: "{n} B" below 1024, "{n/1024:.1} KB" up to 1048575,
// else "{n/1048576:.1} MB".
inline QString vcomByteCount(qint64 n)
{
    if (n < 1024)
        return QStringLiteral("%1 B").arg(n);
    if (n > 1048575)
        return QStringLiteral("%1 MB").arg(double(n) / 1048576.0, 0, 'f', 1);
    return QStringLiteral("%1 KB").arg(double(n) / 1024.0, 0, 'f', 1);
}
