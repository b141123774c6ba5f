/*
 * Maps each VisualTheme to its stored code, its Chinese name and description, and the traits that
 * decide dock and palette. Reading a code back goes through allVisualThemes and visualThemeCode,
 * so a theme absent from that list cannot be restored from its code. Names and descriptions are
 * source texts that still have to pass through the translator before display.
 */
#include "app/base/visual_theme.h"

QList<VisualTheme> allVisualThemes()
{
    return {VisualTheme::glassLight, VisualTheme::glassWarm, VisualTheme::glassDark, VisualTheme::classic};
}

QString visualThemeCode(VisualTheme theme)
{
    switch (theme) {
    case VisualTheme::glassLight:
        return QStringLiteral("glass_light");
    case VisualTheme::glassWarm:
        return QStringLiteral("glass_warm");
    case VisualTheme::glassDark:
        return QStringLiteral("glass_dark");
    case VisualTheme::classic:
        return QStringLiteral("classic");
    }
    // Reached only by a value outside the four enumerators, such as one made by a cast.
    return QStringLiteral("glass_light");
}

std::optional<VisualTheme> visualThemeFromCode(const QString &code)
{
    // The match is exact: "glass_dark" is found on the third pass, while "Glass_Dark" ends in
    // nullopt.
    for (VisualTheme t : allVisualThemes()) {
        if (visualThemeCode(t) == code)
            return t;
    }
    return std::nullopt;
}

QString visualThemeName(VisualTheme theme)
{
    switch (theme) {
    case VisualTheme::glassLight:
        // QT_TRANSLATE_NOOP yields the bare literal and just marks it for lupdate.
        return QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "晴空蓝玻璃"));
    case VisualTheme::glassWarm:
        return QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "暖橙珊瑚玻璃"));
    case VisualTheme::glassDark:
        return QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "深色液态夜幕"));
    case VisualTheme::classic:
        return QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "经典浅色"));
    }
    return {};
}

QString visualThemeDescription(VisualTheme theme)
{
    switch (theme) {
    case VisualTheme::glassLight:
        return QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "通透晴空浅底，默认推荐"));
    case VisualTheme::glassWarm:
        return QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "暖珊瑚高光，柔和温馨"));
    case VisualTheme::glassDark:
        return QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "深邃夜幕磨砂，夜间护眼"));
    case VisualTheme::classic:
        return QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "纯白商务实色，经典高对比"));
    }
    return {};
}

bool isGlass(VisualTheme theme)
{
    return theme != VisualTheme::classic;
}

bool isDark(VisualTheme theme)
{
    return theme == VisualTheme::glassDark;
}
