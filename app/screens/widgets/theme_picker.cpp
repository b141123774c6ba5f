#include "app/screens/widgets/theme_picker.h"

#include "app/core/app_state.h"
#include "app/core/velmora_translator.h"
#include "app/screens/widgets/accessible_role.h"
#include "app/screens/widgets/async.h"
#include "app/screens/widgets/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A small gradient swatch of a theme.
QPixmap swatch(VisualTheme theme)
{
    const ThemeStyle s = ThemeStyle::forCode(visualThemeCode(theme));
    QPixmap pm(40, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 40, 40);
    g.setColorAt(0, s.background);
    g.setColorAt(1, s.accent);
    p.setBrush(g);
    p.setPen(QPen(s.cardBorder.isValid() ? s.muted : Qt::gray, 1));
    p.drawRoundedRect(QRectF(0.5, 0.5, 39, 39), 10, 10);
    return pm;
}

} // namespace

ThemePicker::ThemePicker(VisualTheme current, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("themePicker"));
    setWindowTitle(tr("选择界面主题"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 16);
    auto *title = new QLabel(tr("选择界面主题"), this);
    title->setProperty("role", QStringLiteral("heading"));
    layout->addWidget(title);
    const auto themes = allVisualThemes();
    for (VisualTheme theme : themes) {
        auto *row = new QPushButton(this);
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
        icon->setPixmap(swatch(theme));
        h->addWidget(icon);
        auto *texts = new QVBoxLayout;
        auto *name = new QLabel(velmoraTr(visualThemeName(theme)), row);
        name->setStyleSheet(QStringLiteral("font-weight: 600;"));
        auto *desc = new QLabel(velmoraTr(visualThemeDescription(theme)), row);
        desc->setProperty("role", QStringLiteral("small"));
        texts->addWidget(name);
        texts->addWidget(desc);
        h->addLayout(texts, 1);
        if (theme == current)
            h->addWidget(new QLabel(QStringLiteral("✓"), row));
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

QCoro::Task<> ThemePicker::pick(QWidget *parent, AppState &state)
{
    auto *picker = new ThemePicker(state.visualTheme(), parent);
    QPointer<ThemePicker> guard(picker);
    const int result = co_await openDialog(picker);
    if (!guard)
        co_return;
    const std::optional<VisualTheme> theme = guard->chosen();
    guard->deleteLater();
    if (result == QDialog::Accepted && theme)
        co_await state.setVisualTheme(*theme);
}
