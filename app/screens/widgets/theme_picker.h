#pragma once

#include "app/base/visual_theme.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QPixmap>

#include <optional>

class Session;

// "选择界面主题": the four visual themes with their names and descriptions; the current one is
// marked. Each row is a button named "theme_<code>".
class ThemePicker : public QDialog {
    Q_OBJECT
public:
    ThemePicker(VisualTheme current, QWidget *parent = nullptr);
    std::optional<VisualTheme> chosen() const { return m_chosen; }

    // The small picture of a theme in its row: each theme's looks different.
    static QPixmap swatch(VisualTheme theme);

    // Shows the picker and applies the chosen theme through Session.
    static QCoro::Task<> pick(QWidget *parent, Session &state);

private:
    std::optional<VisualTheme> m_chosen;
};
