/*
 * Holds the fixed colours of the four themes and turns them into a Qt palette and a style sheet.
 * forCode() fills a ThemeStyle from a theme code; palette() and styleSheet() only read its fields.
 * The sheet is a template whose %NAME% marks are replaced by colours, some of them derived by
 * lowering the alpha of accent or muted. Its rules find widgets through dynamic properties such as
 * role, variant, card and hero, so a widget gets its look only if that property is set on it.
 * blend() makes the in-between styles of an animated change from two finished ones.
 */
#include "app/screens/widgets/theme_style.h"

namespace {

QColor rgba(int r, int g, int b, int a = 255)
{
    return QColor(r, g, b, a);
}

// Moves each channel, alpha included, the fraction t of the way from a to b: a red of 0.2 and one
// of 0.6 at t = 0.25 give 0.3. t is used as it comes, without clamping.
QColor mix(const QColor &a, const QColor &b, qreal t)
{
    auto lerp = [t](float x, float y) { return x + (y - x) * float(t); };
    return QColor::fromRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
                            lerp(a.alphaF(), b.alphaF()));
}

} // namespace

QString cssColor(const QColor &color)
{
    // All four channels are written as integers from 0 to 255, alpha too, which Qt style sheets
    // accept where web CSS expects an alpha from 0 to 1. Black at alpha 110 gives
    // "rgba(0,0,0,110)".
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

// Tells a real code from one that forCode() would replace by its fallback. The two lists are
// separate, so a theme added there has to be added here as well.
bool ThemeStyle::isKnownCode(const QString &code)
{
    return code == u"glass_light" || code == u"glass_warm" || code == u"glass_dark" || code == u"classic";
}

ThemeStyle ThemeStyle::forCode(const QString &code)
{
    // Starts from the defaults glass = true and dark = false and the three colours common to all
    // themes; the branches set the rest. A colour left out of a branch would stay an invalid
    // QColor, so a new theme has to fill each one.
    ThemeStyle s;
    s.danger = rgba(229, 72, 77);
    s.success = rgba(34, 166, 103);
    s.accentText = rgba(255, 255, 255);
    if (code == u"glass_warm") {
        s.code = code;
        s.background = rgba(255, 236, 226);
        s.backgroundEnd = rgba(255, 249, 244);
        s.card = rgba(255, 255, 255, 190);
        s.cardBorder = rgba(255, 255, 255, 235);
        s.text = rgba(58, 36, 28);
        s.muted = rgba(140, 110, 98);
        s.accent = rgba(240, 108, 78);
        s.field = rgba(255, 255, 255, 215);
        s.fieldBorder = rgba(240, 200, 185);
        s.dock = rgba(255, 255, 255, 200);
        s.heroStart = rgba(255, 138, 101);
        s.heroEnd = rgba(240, 98, 146);
    } else if (code == u"glass_dark") {
        s.code = code;
        s.dark = true;
        s.background = rgba(14, 20, 36);
        s.backgroundEnd = rgba(26, 34, 56);
        // White at alpha 22 only lightens the dark page a little, while the light glass themes use
        // a mostly opaque white for their cards.
        s.card = rgba(255, 255, 255, 22);
        s.cardBorder = rgba(255, 255, 255, 40);
        s.text = rgba(232, 238, 248);
        s.muted = rgba(150, 162, 184);
        s.accent = rgba(96, 158, 255);
        s.field = rgba(255, 255, 255, 18);
        s.fieldBorder = rgba(255, 255, 255, 48);
        s.dock = rgba(30, 40, 64, 220);
        s.heroStart = rgba(48, 84, 170);
        s.heroEnd = rgba(92, 62, 168);
    } else if (code == u"classic") {
        s.code = code;
        s.glass = false;
        s.background = rgba(244, 246, 249);
        // Equal to background, so the window gradient comes out as one flat colour.
        s.backgroundEnd = rgba(244, 246, 249);
        s.card = rgba(255, 255, 255);
        s.cardBorder = rgba(225, 229, 235);
        s.text = rgba(28, 33, 40);
        s.muted = rgba(110, 118, 130);
        s.accent = rgba(31, 111, 235);
        s.field = rgba(255, 255, 255);
        s.fieldBorder = rgba(208, 213, 221);
        s.dock = rgba(255, 255, 255);
        s.heroStart = rgba(31, 111, 235);
        s.heroEnd = rgba(23, 86, 190);
    } else {
        // Stores the fallback's own code and not the argument, so for an unknown or empty code the
        // field still names the style that is really in use.
        s.code = QStringLiteral("glass_light");
        s.background = rgba(222, 236, 255);
        s.backgroundEnd = rgba(246, 250, 255);
        s.card = rgba(255, 255, 255, 185);
        s.cardBorder = rgba(255, 255, 255, 235);
        s.text = rgba(22, 34, 56);
        s.muted = rgba(104, 118, 142);
        s.accent = rgba(47, 124, 246);
        s.field = rgba(255, 255, 255, 215);
        s.fieldBorder = rgba(196, 214, 240);
        s.dock = rgba(255, 255, 255, 205);
        s.heroStart = rgba(64, 140, 255);
        s.heroEnd = rgba(58, 96, 230);
    }
    return s;
}

ThemeStyle ThemeStyle::blend(const ThemeStyle &from, const ThemeStyle &to, qreal t)
{
    // What is not mixed below (the flags, the code, borders, muted, field, dock and hero colours)
    // switches at once when t reaches 0.5. At t = 0.25 from glass_light to glass_dark the style
    // still counts as light, while the background's red has already gone from 222 to 170.
    ThemeStyle s = t < 0.5 ? from : to;
    s.background = mix(from.background, to.background, t);
    s.backgroundEnd = mix(from.backgroundEnd, to.backgroundEnd, t);
    s.card = mix(from.card, to.card, t);
    s.text = mix(from.text, to.text, t);
    s.accent = mix(from.accent, to.accent, t);
    return s;
}

QColor ThemeStyle::focusRing() const
{
    // The text colour: it contrasts with the page, the fields and the accent-filled buttons alike.
    QColor ring = text;
    // Keeps the ring solid even if a theme is given a translucent text colour.
    ring.setAlpha(255);
    return ring;
}

QPalette ThemeStyle::palette() const
{
    QPalette p;
    if (dark) {
        p.setColor(QPalette::Window, background);
        p.setColor(QPalette::WindowText, text);
        // A fixed opaque colour, because the dark theme's card and field are almost transparent
        // white and give no solid base to a widget painted from the palette.
        p.setColor(QPalette::Base, rgba(24, 32, 52));
        p.setColor(QPalette::AlternateBase, rgba(32, 42, 66));
        p.setColor(QPalette::Text, text);
        p.setColor(QPalette::Button, rgba(36, 46, 72));
        p.setColor(QPalette::ButtonText, text);
        p.setColor(QPalette::ToolTipBase, rgba(36, 46, 72));
        p.setColor(QPalette::ToolTipText, text);
        p.setColor(QPalette::PlaceholderText, muted);
        // setColor() without a group writes the role for all groups, so these disabled colours
        // have to come after the general ones; set earlier, they would be overwritten.
        p.setColor(QPalette::Disabled, QPalette::Text, muted);
        p.setColor(QPalette::Disabled, QPalette::ButtonText, muted);
        p.setColor(QPalette::Disabled, QPalette::WindowText, muted);
    } else {
        // Shared by the three light themes: background, text and muted come from the theme, while
        // Base, AlternateBase and Button are the same for all of them.
        p.setColor(QPalette::Window, background);
        p.setColor(QPalette::WindowText, text);
        p.setColor(QPalette::Base, rgba(255, 255, 255));
        p.setColor(QPalette::AlternateBase, rgba(246, 248, 252));
        p.setColor(QPalette::Text, text);
        p.setColor(QPalette::Button, rgba(250, 251, 253));
        p.setColor(QPalette::ButtonText, text);
        p.setColor(QPalette::PlaceholderText, muted);
    }
    // Set for dark and light alike, so selections and links follow the accent. Visited links get
    // the same colour and do not stand out from the others.
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, accentText);
    p.setColor(QPalette::Link, accent);
    p.setColor(QPalette::LinkVisited, accent);
    return p;
}

// Builds the sheet in two steps: the template with its marks, then the replacements. Among rules
// of equal weight the later one wins, and [variant] weighs as much as :focus. The plain
// QPushButton:focus rule therefore also overrides the padding of the variants above it, and each
// variant whose padding differs needs a focus rule of its own further down.
QString ThemeStyle::styleSheet() const
{
    // Applies to cards, heroes and list widgets, the users of %R%; the other controls have fixed
    // radii in the template.
    const QString radius = glass ? QStringLiteral("16px") : QStringLiteral("8px");
    // A focus border is thicker, and the padding shrinks by the same amount so that the content
    // does not move. A plain button goes from 1 + 8 to 2 + 7 pixels, a primary one, which has no
    // border, from 0 + 10 to 2 + 8. The check box reaches the same end with a transparent 2px
    // border that only changes colour. Change a border or a padding here together with its focus
    // rule.
    QString css = QStringLiteral(R"(
QWidget { color: %TEXT%; font-size: 14px; }
QDialog { background: %BG%; }
QFrame[card="true"] { background: %CARD%; border: 1px solid %CARDBORDER%; border-radius: %R%; }
QFrame[hero="true"] { border: none; border-radius: %R%;
  background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %HERO1%, stop:1 %HERO2%); }
QFrame[hero="true"] QLabel { color: white; background: transparent; }
QLabel { background: transparent; }
QLabel[role="title"] { font-size: 22px; font-weight: 600; }
QLabel[role="heading"] { font-size: 17px; font-weight: 600; }
QLabel[role="muted"] { color: %MUTED%; font-size: 13px; }
QLabel[role="small"] { color: %MUTED%; font-size: 12px; }
QLabel[role="error"] { color: %DANGER%; font-size: 13px; }
QLabel[role="heading"][outcome="failed"] { color: %DANGER%; }
QLabel[role="danger"] { color: %DANGER%; }
QLabel[role="tag"] { color: %ACCENT%; border: 1px solid %ACCENT%; border-radius: 9px; padding: 1px 8px; font-size: 12px; }
QLabel[role="tag"][outcome="failed"] { color: %DANGER%; border: 1px solid %DANGER%; }
QLabel[role="tag"][outcome="skipped"], QLabel[role="tag"][outcome="notRun"] { color: %MUTED%; border: 1px solid %MUTED%; }
QLabel[role="avatar"] { color: white; background: %ACCENT%; border-radius: 24px; font-size: 22px; font-weight: 600; }
QLineEdit { background: %FIELD%; border: 1px solid %FIELDBORDER%; border-radius: 10px; padding: 9px 10px; color: %TEXT%; }
QLineEdit:focus { border: 2px solid %ACCENT%; padding: 8px 9px; }
QPushButton { background: %FIELD%; border: 1px solid %FIELDBORDER%; border-radius: 10px; padding: 8px 14px; color: %TEXT%; }
QPushButton:hover { border: 1px solid %ACCENT%; }
QPushButton:disabled { color: %MUTED%; }
QPushButton[variant="primary"] { background: %ACCENT%; color: %ACCENTTEXT%; border: none; font-weight: 600; padding: 10px 14px; }
QPushButton[variant="primary"]:disabled { background: %ACCENTDIM%; }
QPushButton[variant="danger"] { color: %DANGER%; }
QPushButton[variant="link"] { background: transparent; border: none; color: %ACCENT%; padding: 2px 4px; }
QPushButton[variant="row"] { background: transparent; border: none; border-radius: 0; text-align: left; padding: 12px 14px; }
QPushButton[variant="row"]:hover { background: %ROWHOVER%; }
QPushButton[variant="destructive"] { background: %DANGER%; color: white; border: none; font-weight: 600; padding: 10px 14px; }
QPushButton[variant="chip"] { border-radius: 14px; padding: 5px 14px; font-size: 13px; }
QPushButton[variant="shortcut"] { background: %CARD%; border: 1px solid %CARDBORDER%; border-radius: 12px; padding: 8px 4px; font-size: 13px; }
QPushButton[variant="chip"]:checked { background: %ACCENT%; color: %ACCENTTEXT%; border: 1px solid %ACCENT%; }
QPushButton:focus { border: 2px solid %FOCUS%; padding: 7px 13px; }
QPushButton[variant="primary"]:focus { border: 2px solid %FOCUS%; padding: 8px 12px; }
QPushButton[variant="link"]:focus { border: 2px solid %FOCUS%; border-radius: 6px; padding: 0px 2px; }
QPushButton[variant="row"]:focus { border: 2px solid %FOCUS%; border-radius: 6px; padding: 10px 12px; }
QPushButton[variant="destructive"]:focus { border: 2px solid %FOCUS%; padding: 8px 12px; }
QPushButton[variant="chip"]:focus { border: 2px solid %FOCUS%; padding: 4px 13px; }
QPushButton[variant="shortcut"]:focus { border: 2px solid %FOCUS%; padding: 7px 3px; }
QComboBox { background: %FIELD%; border: 1px solid %FIELDBORDER%; border-radius: 10px; padding: 7px 10px; color: %TEXT%; }
QComboBox:focus { border: 2px solid %FOCUS%; padding: 6px 9px; }
QComboBox::drop-down { border: none; width: 24px; }
QComboBox::down-arrow { image: url(:/widgets/chevron_down.png); width: 10px; height: 6px; }
QCheckBox { background: transparent; border: 2px solid transparent; border-radius: 6px; }
QCheckBox:focus { border: 2px solid %FOCUS%; }
QCheckBox::indicator { width: 15px; height: 15px; border: 1px solid %FIELDBORDER%; border-radius: 4px; background: %FIELD%; }
QCheckBox::indicator:checked { background: %ACCENT%; border: 1px solid %ACCENT%; }
QRadioButton { background: transparent; spacing: 8px; padding: 4px 0; }
QRadioButton::indicator { width: 15px; height: 15px; border: 1px solid %FIELDBORDER%; border-radius: 8px; background: %FIELD%; }
QRadioButton::indicator:checked { border: 1px solid %ACCENT%;
  background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, stop:0 %ACCENT%, stop:0.5 %ACCENT%, stop:0.56 %FIELD%, stop:1 %FIELD%); }
QRadioButton:focus { color: %ACCENT%; }
QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }
QStackedWidget { background: transparent; }
QListWidget { background: %CARD%; border: 1px solid %CARDBORDER%; border-radius: %R%; }
QListWidget::item { padding: 10px; }
QListWidget::item:selected { background: %ROWHOVER%; color: %TEXT%; }
QScrollBar:vertical { background: transparent; border: none; width: 10px; margin: 2px 2px 2px 0; }
QScrollBar:horizontal { background: transparent; border: none; height: 10px; margin: 0 2px 2px 2px; }
QScrollBar::handle:vertical { background: %SCROLL%; border-radius: 4px; min-height: 28px; }
QScrollBar::handle:horizontal { background: %SCROLL%; border-radius: 4px; min-width: 28px; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %SCROLLHOVER%; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: transparent; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QLabel#notice { background: rgba(30,36,48,225); color: white; border-radius: 12px; padding: 10px 16px; }
)");
    // The accent at 110 of 255, about 43 percent, fills a disabled primary button, so it looks
    // faded but keeps the theme's hue.
    QColor dim = accent;
    dim.setAlpha(110);
    // About 11 percent of the accent: a light tint under hovered rows and selected list items,
    // whose text keeps its normal colour.
    QColor rowHover = accent;
    rowHover.setAlpha(28);
    // The scroll bar handle is the muted colour at two strengths, 110 at rest and 190 when hovered
    // or pressed.
    QColor scroll = muted;
    scroll.setAlpha(110);
    QColor scrollHover = muted;
    scrollHover.setAlpha(190);
    // replace() changes css in place and returns it, so the chain works on one string. A mark
    // includes both percent signs, so %CARD% does not match inside %CARDBORDER%, and the inserted
    // values contain no percent sign; the order of the calls is therefore free. A new mark in the
    // template needs a call here, or it stays in the sheet as plain text. Dialogs take
    // backgroundEnd for %BG%, a flat colour in place of the window's gradient.
    css.replace(QStringLiteral("%TEXT%"), cssColor(text))
        .replace(QStringLiteral("%BG%"), cssColor(backgroundEnd))
        .replace(QStringLiteral("%CARDBORDER%"), cssColor(cardBorder))
        .replace(QStringLiteral("%CARD%"), cssColor(card))
        .replace(QStringLiteral("%HERO1%"), cssColor(heroStart))
        .replace(QStringLiteral("%HERO2%"), cssColor(heroEnd))
        .replace(QStringLiteral("%MUTED%"), cssColor(muted))
        .replace(QStringLiteral("%DANGER%"), cssColor(danger))
        .replace(QStringLiteral("%ACCENTTEXT%"), cssColor(accentText))
        .replace(QStringLiteral("%ACCENTDIM%"), cssColor(dim))
        .replace(QStringLiteral("%ACCENT%"), cssColor(accent))
        .replace(QStringLiteral("%FIELDBORDER%"), cssColor(fieldBorder))
        .replace(QStringLiteral("%FIELD%"), cssColor(field))
        .replace(QStringLiteral("%ROWHOVER%"), cssColor(rowHover))
        .replace(QStringLiteral("%FOCUS%"), cssColor(focusRing()))
        .replace(QStringLiteral("%SCROLLHOVER%"), cssColor(scrollHover))
        .replace(QStringLiteral("%SCROLL%"), cssColor(scroll))
        .replace(QStringLiteral("%R%"), radius);
    return css;
}
