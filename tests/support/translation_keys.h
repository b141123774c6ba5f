#pragma once

#include "app/base/velmora_localizations.h"

#include <QString>

// A Chinese text that both the English and the Korean tables translate: a whole row, a prefix that
// a rest follows, or a text with values inside as written in the source ("退出码 %1").
inline bool isTranslationSource(const QString &s)
{
    if (VelmoraLocalizations::englishTable().contains(s) && VelmoraLocalizations::koreanTable().contains(s))
        return true;
    for (const auto &row : VelmoraLocalizations::prefixRows()) {
        if (s == QString::fromUtf8(row.prefix))
            return true;
    }
    for (const auto &row : VelmoraLocalizations::patternRows()) {
        if (s == QString::fromUtf8(row.source))
            return true;
    }
    return false;
}
