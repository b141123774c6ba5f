#pragma once

#include <QString>

// Texts from the cloud, a user or a file as the screens show them: never as markup, and a name on
// one line that cannot turn the text after it around.
namespace plaintext {

// text on one line: line breaks, tabs and other control characters become spaces, and the
// characters that override or embed a writing direction (U+202A..U+202E, U+2066..U+2069) are left
// out, so a name cannot draw the rest of a line backwards or spread over several rows.
QString oneLine(const QString &text);

// A tooltip that shows text as it is: Qt reads a tooltip that looks like markup as markup, so such
// a text is escaped.
QString toolTip(const QString &text);

// The first letter or digit of name (upper case) for an avatar, "?" when it has none.
QString initial(const QString &name);

} // namespace plaintext
