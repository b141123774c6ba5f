#pragma once

// The layout check of the GUI tests: for a window as shown (the module's window is 430 x 720), every
// visible widget stays inside the window and inside each widget it sits in (content of a scroll area
// may run below its view, never beside it), nothing is squeezed below its minimum size, and every text
// fits its widget: labels (a word-wrapped one is tall enough for its lines), buttons, check boxes,
// line edits' text or placeholder and combo boxes; no text in a column of several is stretched to
// more than twice its height (a layout spreading its lines). A label that elides on purpose ends its text with
// "…" and carries the whole text in its tooltip. Dialogs open on the window are checked with it: at
// most the window's width, centred on it.
//
//     QVERIFY_LAYOUT_FITS(&app, QStringLiteral("profile en glass_dark"));
//
// The message names each widget (class, object name, text), what does not fit and by how much.

#include <QString>
#include <QStringList>

class QWidget;

namespace layout_fit {

constexpr int kWindowWidth = 430;
constexpr int kWindowHeight = 720;

// Everything of window (and of the dialogs open on it) that does not fit; empty when all fits.
QStringList problems(QWidget *window);

// Lets pending layouts and style changes settle, then returns problems(window) as one message
// headed by context; an empty text when all fits.
QString check(QWidget *window, const QString &context);

} // namespace layout_fit

#define QVERIFY_LAYOUT_FITS(window, context)                                                                           \
    do {                                                                                                               \
        const QString layoutFitMessage = layout_fit::check((window), (context));                                       \
        QVERIFY2(layoutFitMessage.isEmpty(), qPrintable(layoutFitMessage));                                            \
    } while (false)
