#pragma once

#include <QList>
#include <QString>

#include <optional>

// The four looks of the client. Stored in the preferences under "vl_visual_theme" by code.
enum class VisualTheme { glassLight, glassWarm, glassDark, classic };

// All themes in the order the picker lists them.
QList<VisualTheme> allVisualThemes();

// "glass_light", "glass_warm", "glass_dark", "classic".
QString visualThemeCode(VisualTheme theme);
// The theme of a stored code; nullopt for anything that is not one of the four codes.
std::optional<VisualTheme> visualThemeFromCode(const QString &code);

// Chinese source texts (shown through the translator).
QString visualThemeName(VisualTheme theme);
QString visualThemeDescription(VisualTheme theme);

// Glass themes use the floating dock; only the dark glass theme uses a dark palette.
bool isGlass(VisualTheme theme);
bool isDark(VisualTheme theme);
