#pragma once

// Helpers of the layout tests of the session screens (tst_screen_layouts, tst_home_layouts).

#include "app/base/visual_theme.h"
#include "tests/support/gui_session.h"
#include "tests/support/layout_fit.h"
#include "tests/support/task_capture.h"

#include <QDialog>
#include <QtTest>

namespace layout_session {

// Rows of each language with each theme.
inline void languagesAndThemes()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("theme");
    for (const char *locale : {"zh_CN", "en_US", "ko_KR"}) {
        for (const char *theme : {"glass_light", "glass_warm", "glass_dark", "classic"})
            QTest::addRow("%s %s", locale, theme) << locale << theme;
    }
}

// What a fault message names: the screen and the row.
inline QString context(const QString &screen)
{
    return screen + QLatin1Char(' ') + QString::fromLatin1(QTest::currentDataTag());
}
inline QString context(const char *screen)
{
    return context(QString::fromUtf8(screen));
}

inline void useTheme(gui::Session &session, const QString &code)
{
    AWAIT_TASK(session.state().setVisualTheme(visualThemeFromCode(code).value_or(VisualTheme::glassLight)));
}

// As the program shows it: the window's fixed width, its height.
inline void showWindow(QWidget &window)
{
    window.setFixedWidth(layout_fit::kWindowWidth);
    window.resize(layout_fit::kWindowWidth, layout_fit::kWindowHeight);
    window.show();
}

// The dialog shown over window, if any.
inline QDialog *openDialog(QWidget *window)
{
    const auto dialogs = window->findChildren<QDialog *>();
    for (QDialog *d : dialogs) {
        if (d->isVisible())
            return d;
    }
    return nullptr;
}

} // namespace layout_session
