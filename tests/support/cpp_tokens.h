#pragma once

// A small C++ tokenizer for the tests that read the sources (the texts of the command line and of
// the screens): comments and preprocessor lines dropped, string literals decoded, adjacent
// literals joined into one string.

#include <QList>
#include <QString>

namespace cpp_tokens {

struct Token {
    enum Kind { Identifier, String, Punctuation };
    Kind kind;
    QString text; // a string's contents with its escapes undone; adjacent strings joined
    int line;
};

// A small C++ tokenizer: comments and preprocessor lines dropped, string literals decoded.
inline QList<Token> tokenize(const QString &src)
{
    QList<Token> tokens;
    int line = 1;
    bool lineStart = true;
    for (qsizetype i = 0; i < src.size();) {
        const QChar c = src.at(i);
        if (c == QLatin1Char('\n')) {
            ++line;
            ++i;
            lineStart = true;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (lineStart && c == QLatin1Char('#')) {
            while (i < src.size() && src.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        lineStart = false;
        if (src.mid(i, 2) == QLatin1String("//")) {
            while (i < src.size() && src.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (src.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = src.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? src.size() : end + 2;
            line += int(src.mid(i, stop - i).count(QLatin1Char('\n')));
            i = stop;
            continue;
        }
        if (c == QLatin1Char('"')) {
            const int startLine = line;
            QString text;
            for (++i; i < src.size() && src.at(i) != QLatin1Char('"'); ++i) {
                if (src.at(i) == QLatin1Char('\\') && i + 1 < src.size()) {
                    const QChar e = src.at(++i);
                    text += e == QLatin1Char('n') ? QLatin1Char('\n') : e == QLatin1Char('t') ? QLatin1Char('\t') : e;
                } else {
                    text += src.at(i);
                }
            }
            ++i;
            // A prefix such as u8 stays an identifier before it; joined literals form one string.
            if (!tokens.isEmpty() && tokens.last().kind == Token::String)
                tokens.last().text += text;
            else
                tokens.append({Token::String, text, startLine});
            continue;
        }
        if (c == QLatin1Char('\'')) {
            for (++i; i < src.size() && src.at(i) != QLatin1Char('\''); ++i) {
                if (src.at(i) == QLatin1Char('\\'))
                    ++i;
            }
            ++i;
            tokens.append({Token::Punctuation, QStringLiteral("'"), line});
            continue;
        }
        if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
            const qsizetype start = i;
            while (i < src.size() && (src.at(i).isLetterOrNumber() || src.at(i) == QLatin1Char('_')))
                ++i;
            const QString word = src.mid(start, i - start);
            if (word.endsWith(QLatin1Char('R')) && i < src.size() && src.at(i) == QLatin1Char('"')) {
                // A raw string: R"delimiter( ... )delimiter"
                const qsizetype open = src.indexOf(QLatin1Char('('), i);
                const QString close = QLatin1Char(')') + src.mid(i + 1, open - i - 1) + QLatin1Char('"');
                const qsizetype end = src.indexOf(close, open);
                const qsizetype stop = end < 0 ? src.size() : end + close.size();
                tokens.append({Token::String, src.mid(open + 1, (end < 0 ? src.size() : end) - open - 1), line});
                line += int(src.mid(i, stop - i).count(QLatin1Char('\n')));
                i = stop;
                continue;
            }
            tokens.append({Token::Identifier, word, line});
            continue;
        }
        if (src.mid(i, 2) == QLatin1String("<<")) {
            tokens.append({Token::Punctuation, QStringLiteral("<<"), line});
            i += 2;
            continue;
        }
        tokens.append({Token::Punctuation, QString(c), line});
        ++i;
    }
    return tokens;
}

} // namespace cpp_tokens
