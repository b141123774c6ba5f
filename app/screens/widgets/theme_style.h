#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

// Colours and style sheet of one visual theme. Glass themes draw translucent cards on a gradient
// and use the floating dock; only the dark glass theme has a dark palette.
struct ThemeStyle {
    QString code;
    bool glass = true;
    bool dark = false;
    QColor background;    // top of the window gradient
    QColor backgroundEnd; // bottom of the window gradient
    QColor card;
    QColor cardBorder;
    QColor text;
    QColor muted;
    QColor accent;
    QColor accentText;
    QColor danger;
    QColor success;
    QColor field;
    QColor fieldBorder;
    QColor dock;
    QColor heroStart;
    QColor heroEnd;

    // "glass_light", "glass_warm", "glass_dark" or "classic"; anything else gives glass_light.
    static ThemeStyle forCode(const QString &code);
    static bool isKnownCode(const QString &code);

    // The ring drawn around the control that has the keyboard focus.
    QColor focusRing() const;
    QPalette palette() const;
    QString styleSheet() const;

    // Linear mix used while a theme change is animated (t from 0 to 1).
    static ThemeStyle blend(const ThemeStyle &from, const ThemeStyle &to, qreal t);
};

// rgba() text for style sheets.
QString cssColor(const QColor &color);
