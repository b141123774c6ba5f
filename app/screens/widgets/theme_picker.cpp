/*
 * Lets the user choose a theme from a dialog of checkable rows, each with a painted swatch, a
 * name, a description and a column for the mark. pick() opens the dialog with the session's
 * current theme and waits for it; a click on a row stores that row's theme and accepts, while
 * cancelling leaves the choice empty. The theme goes to the session only after that, so the dialog
 * itself changes nothing.
 */
#include "app/screens/widgets/theme_picker.h"

#include "app/base/velmora_translator.h"
#include "app/screens/widgets/accessible_role.h"
#include "app/screens/widgets/async.h"
#include "app/screens/widgets/theme_style.h"
#include "app/session/session.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A row of the picker: a button whose texts sit in its own layout, so its height follows the
// wrapped description instead of the button's one-line size hint.
class ThemeRow : public QPushButton {
public:
    using QPushButton::QPushButton;

    // Both size hints come from the layout once the row has one; until then the button's own hints
    // apply.
    QSize sizeHint() const override { return layoutSize(layout() ? layout()->sizeHint() : QPushButton::sizeHint()); }
    QSize minimumSizeHint() const override
    {
        return layoutSize(layout() ? layout()->minimumSize() : QPushButton::minimumSizeHint());
    }
    bool hasHeightForWidth() const override { return layout() && layout()->hasHeightForWidth(); }
    int heightForWidth(int width) const override
    {
        // The minimum height still holds, so a short description gives a row of 64 and a longer
        // one that wraps makes it grow.
        return qMax(minimumHeight(),
                    layout() ? layout()->totalHeightForWidth(width) : QPushButton::heightForWidth(width));
    }

private:
    // Raises a size to at least the minimum set on the row: a layout hint of 300 x 50 becomes 300
    // x 64.
    QSize layoutSize(QSize size) const { return size.expandedTo(minimumSize()); }
};

} // namespace

QPixmap ThemePicker::swatch(VisualTheme theme)
{
    // Each theme's own look in small: the window's background, a card on it and the accent.
    const ThemeStyle s = ThemeStyle::forCode(visualThemeCode(theme));
    constexpr int kSize = 40;
    QPixmap pm(kSize, kSize);
    // A new pixmap has undefined content; the clear fill keeps the corners outside the rounded
    // frame transparent.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel offset puts the 1-wide border on pixel centres, so it is not smeared over two
    // pixels by the antialiasing.
    const QRectF frame(0.5, 0.5, kSize - 1, kSize - 1);
    if (s.glass) {
        // Glass: the background's gradient with a frosted pane and the hero's gradient.
        QLinearGradient bg(0, 0, kSize, kSize);
        bg.setColorAt(0, s.heroStart);
        bg.setColorAt(1, s.heroEnd);
        p.setBrush(bg);
        p.setPen(QPen(s.dark ? s.cardBorder : s.fieldBorder, 1));
        p.drawRoundedRect(frame, 10, 10);
        QColor pane = s.dark ? s.background : s.backgroundEnd;
        // At 200 of 255 the pane lets a little of the gradient beneath it show through.
        pane.setAlpha(200);
        p.setBrush(pane);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(8, 16, 24, 16), 5, 5);
        p.setBrush(s.accent);
        p.drawEllipse(QRectF(12, 20, 8, 8));
    } else {
        // Classic: a flat white card with square corners on a grey page, a solid accent bar on top.
        p.setBrush(s.background);
        p.setPen(QPen(s.fieldBorder, 1));
        p.drawRoundedRect(frame, 4, 4);
        p.setBrush(s.card);
        p.setPen(QPen(s.cardBorder, 1));
        p.drawRect(QRectF(6.5, 12.5, 27, 21));
        p.setPen(Qt::NoPen);
        p.setBrush(s.accent);
        p.drawRect(QRectF(6, 6, 28, 5));
        p.setBrush(s.muted);
        p.drawRect(QRectF(10, 18, 19, 2));
        p.drawRect(QRectF(10, 24, 13, 2));
    }
    return pm;
}

ThemePicker::ThemePicker(VisualTheme current, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("themePicker"));
    setWindowTitle(tr("选择界面主题"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 16);
    auto *title = new QLabel(tr("选择界面主题"), this);
    title->setTextFormat(Qt::PlainText);
    title->setProperty("role", QStringLiteral("heading"));
    layout->addWidget(title);
    const auto themes = allVisualThemes();
    for (VisualTheme theme : themes) {
        auto *row = new ThemeRow(this);
        row->setObjectName(QStringLiteral("theme_") + visualThemeCode(theme));
        row->setProperty("variant", QStringLiteral("row"));
        row->setCheckable(true);
        row->setChecked(theme == current);
        row->setMinimumHeight(64);
        // One of a radio group: named by the theme, described by its line, checked when in use.
        setAccessibleRole(row, QAccessible::RadioButton);
        row->setAccessibleName(velmoraTr(visualThemeName(theme)));
        row->setAccessibleDescription(velmoraTr(visualThemeDescription(theme)));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(12, 8, 12, 8);
        auto *icon = new QLabel(row);
        icon->setTextFormat(Qt::PlainText);
        icon->setPixmap(swatch(theme));
        icon->setObjectName(QStringLiteral("themeSwatch_") + visualThemeCode(theme));
        h->addWidget(icon, 0, Qt::AlignVCenter);
        auto *texts = new QVBoxLayout;
        auto *name = new QLabel(velmoraTr(visualThemeName(theme)), row);
        name->setTextFormat(Qt::PlainText);
        name->setStyleSheet(QStringLiteral("font-weight: 600;"));
        auto *desc = new QLabel(velmoraTr(visualThemeDescription(theme)), row);
        desc->setTextFormat(Qt::PlainText);
        desc->setProperty("role", QStringLiteral("small"));
        desc->setWordWrap(true);
        texts->setSpacing(2);
        texts->addWidget(name);
        texts->addWidget(desc);
        // Stretch 1 gives the texts the width left over by the swatch and the mark; the
        // description wraps to that width.
        h->addLayout(texts, 1);
        // The mark keeps a column of its own beside the texts (empty on the other rows).
        auto *mark = new QLabel(theme == current ? QStringLiteral("✓") : QString(), row);
        mark->setTextFormat(Qt::PlainText);
        mark->setObjectName(QStringLiteral("themeMark"));
        // The width is measured from the tick and not from the label's own text, so an empty mark
        // takes the same room and the descriptions wrap alike on each row.
        mark->setFixedWidth(mark->fontMetrics().horizontalAdvance(QStringLiteral("✓")) + 6);
        mark->setAlignment(Qt::AlignCenter);
        h->addWidget(mark, 0, Qt::AlignVCenter);
        // The lambda keeps its own copy of the loop's theme. The choice is stored before accept(),
        // so chosen() already has its value when the dialog finishes.
        connect(row, &QPushButton::clicked, this, [this, theme] {
            m_chosen = theme;
            accept();
        });
        layout->addWidget(row);
    }
    auto *cancel = new QPushButton(tr("取消"), this);
    cancel->setObjectName(QStringLiteral("themeCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(cancel);
    setMinimumWidth(340);
}

// state is held by reference across both waits, so the session has to outlive the task. Without a
// choice the task ends and setVisualTheme is not called; clicking the theme already in use does
// call it.
QCoro::Task<> ThemePicker::pick(QWidget *parent, Session &state)
{
    const std::optional<VisualTheme> theme =
        co_await runDialog(new ThemePicker(state.theme().current(), parent), &ThemePicker::chosen);
    if (theme)
        co_await state.setVisualTheme(*theme);
}
