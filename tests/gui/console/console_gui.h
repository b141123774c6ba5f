#pragma once

// Helpers of the console screens' GUI tests: the row menus, dialogs and a check that texts fit.

#include "app/screens/widgets/theme_style.h"
#include "tests/support/gui_session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>

namespace consolegui {

// The look of the window program (its light glass theme), so that sizes and pictures are the real ones.
inline void applyTheme()
{
    const ThemeStyle style = ThemeStyle::forCode(QStringLiteral("glass_light"));
    QApplication::setPalette(style.palette());
    qApp->setStyleSheet(style.styleSheet());
}

// The popup menu shown now, waiting for it.
inline QMenu *shownMenu()
{
    QMenu *menu = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            return menu != nullptr;
        },
        gui::kWaitMs);
    return shown ? menu : nullptr;
}

// Triggers the action named name of the shown menu; false when there is none or it is disabled.
inline bool trigger(const QString &name)
{
    QMenu *menu = shownMenu();
    if (!menu)
        return false;
    for (QAction *a : menu->actions()) {
        if (a->objectName() == name && a->isEnabled()) {
            menu->setActiveAction(a);
            QTest::keyClick(menu, Qt::Key_Return);
            return true;
        }
    }
    menu->close();
    return false;
}

// The action names of the shown menu, closing it.
inline QStringList menuActions()
{
    QStringList names;
    if (QMenu *menu = shownMenu()) {
        for (QAction *a : menu->actions())
            names << a->objectName();
        menu->close();
    }
    return names;
}

// Every visible button and one-line label under root shows its whole text.
inline QStringList cutTexts(QWidget *root)
{
    QStringList cut;
    const auto buttons = root->findChildren<QAbstractButton *>();
    for (QAbstractButton *b : buttons) {
        if (b->isVisibleTo(root) && !b->text().isEmpty() && b->sizeHint().width() > b->width())
            cut << b->text();
    }
    const auto labels = root->findChildren<QLabel *>();
    for (QLabel *l : labels) {
        if (!l->isVisibleTo(root) || l->wordWrap() || l->text().isEmpty() || l->textFormat() == Qt::RichText)
            continue;
        if (l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width() + 1)
            cut << l->text();
    }
    return cut;
}

// Waits until dialog is gone: the coroutine that opened it has ended (it deletes the dialog).
inline bool waitGone(QDialog *dialog)
{
    QPointer<QDialog> guard(dialog);
    return QTest::qWaitFor([&] { return guard.isNull(); }, gui::kWaitMs);
}

// A visible dialog named name, waiting for it.
inline QDialog *dialog(const QString &name)
{
    return gui::waitFor<QDialog>(nullptr, name);
}

} // namespace consolegui
