// Every Chinese text the screens show has an English and a Korean row: the sources of app/screens
// are read, and a string literal with Chinese characters or full-width punctuation that is no
// source text of both tables is reported with its file, line and text. Developer log lines and
// texts a function chooses by language itself (it has its own English and Korean versions) are
// left out. Planted cases show what is found and what passes.
#include "app/base/velmora_localizations.h"
#include "tests/support/cpp_tokens.h"
#include "tests/support/translation_keys.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

using cpp_tokens::Token;

// Chinese characters or the punctuation of Chinese sentences ("：", "（", "。", "、"); full-width
// symbols such as "＋" read the same in every language.
bool isChinese(const QString &s)
{
    static const QRegularExpression re(QStringLiteral(
        "[\\x{4e00}-\\x{9fff}\\x{3000}-\\x{303f}\\x{ff01}\\x{ff08}\\x{ff09}\\x{ff0c}\\x{ff1a}\\x{ff1b}\\x{ff1f}]"));
    return s.contains(re);
}

bool isPunctuation(const Token &t, const char *text)
{
    return t.kind == Token::Punctuation && t.text == QLatin1String(text);
}

// The blocks of the tokens: for each "{", the index of its "}" (or the end).
QList<qsizetype> blockEnds(const QList<Token> &tokens)
{
    QList<qsizetype> ends(tokens.size(), -1);
    QList<qsizetype> open;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (isPunctuation(tokens.at(i), "{")) {
            open.append(i);
        } else if (isPunctuation(tokens.at(i), "}") && !open.isEmpty()) {
            ends[open.takeLast()] = i;
        }
    }
    for (qsizetype i : std::as_const(open))
        ends[i] = tokens.size();
    return ends;
}

// A namespace's, class's or enum's block rather than a function's.
bool isScopeBlock(const QList<Token> &tokens, qsizetype brace)
{
    for (qsizetype i = brace - 1; i >= 0 && i >= brace - 6; --i) {
        const Token &t = tokens.at(i);
        if (t.kind == Token::Identifier &&
            (t.text == u"namespace" || t.text == u"class" || t.text == u"struct" || t.text == u"enum"))
            return true;
        if (isPunctuation(t, ";") || isPunctuation(t, "}") || isPunctuation(t, ")"))
            return false;
    }
    return false;
}

// The statement of token i starts with a developer log call.
bool inLogStatement(const QList<Token> &tokens, qsizetype i)
{
    qsizetype start = i;
    while (start > 0 && !isPunctuation(tokens.at(start - 1), ";") && !isPunctuation(tokens.at(start - 1), "{") &&
           !isPunctuation(tokens.at(start - 1), "}"))
        --start;
    static const QRegularExpression log(QStringLiteral("^(qC?(Debug|Info|Warning|Critical)|qFatal)$"));
    for (qsizetype k = start; k < i; ++k) {
        if (tokens.at(k).kind == Token::Identifier && log.match(tokens.at(k).text).hasMatch())
            return true;
    }
    return false;
}

// Whether the function holding token i chooses its texts by language itself (it names a
// Language:: value, as the disclosure's body or the tunnel card's uptime line do).
bool inLanguageChoice(const QList<Token> &tokens, const QList<qsizetype> &ends, qsizetype i)
{
    for (qsizetype b = 0; b < i; ++b) {
        if (ends.at(b) < i || !isPunctuation(tokens.at(b), "{") || isScopeBlock(tokens, b))
            continue;
        // The outermost function block around i.
        for (qsizetype k = b; k + 3 < ends.at(b) && k + 3 < tokens.size(); ++k) {
            if (tokens.at(k).text == u"Language" && isPunctuation(tokens.at(k + 1), ":") &&
                isPunctuation(tokens.at(k + 2), ":") && tokens.at(k + 3).kind == Token::Identifier)
                return true;
        }
        return false;
    }
    return false;
}

// The faults of one source file, as "file:line: text".
QStringList problems(const QString &file, const QString &source)
{
    QStringList found;
    const QList<Token> tokens = cpp_tokens::tokenize(source);
    const QList<qsizetype> ends = blockEnds(tokens);
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens.at(i);
        if (t.kind != Token::String || !isChinese(t.text) || isTranslationSource(t.text))
            continue;
        if (inLogStatement(tokens, i) || inLanguageChoice(tokens, ends, i))
            continue;
        found.append(QStringLiteral("%1:%2: no English or Korean row for \"%3\"").arg(file).arg(t.line).arg(t.text));
    }
    return found;
}

} // namespace

class ScreenTextsTest : public QObject {
    Q_OBJECT
private slots:
    void everyShownTextHasRows();
    void plantedTexts_data();
    void plantedTexts();
};

void ScreenTextsTest::everyShownTextHasRows()
{
    const QString root = QStringLiteral(VELMORA_SOURCE_DIR);
    QDirIterator it(root + QStringLiteral("/app/screens"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    QStringList found;
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
        found += problems(path.mid(root.size() + 1), QString::fromUtf8(f.readAll()));
        ++files;
    }
    QVERIFY(files > 0);
    for (const QString &line : std::as_const(found))
        qWarning("%s", qPrintable(line)); // each in full: the failure message below is cut at its length limit
    QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 texts without rows in translations/velmora_en.ts and "
                                                        "velmora_ko.ts:\n")
                                             .arg(found.size()) +
                                         found.join(QLatin1Char('\n'))));
}

void ScreenTextsTest::plantedTexts_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("problems");
    QTest::newRow("a text without rows") << R"(auto *l = new QLabel(tr("从来没有翻译过的话"));)" << 1;
    QTest::newRow("through velmoraTr") << R"(x = velmoraTr(QStringLiteral("从来没有翻译过的话"));)" << 1;
    QTest::newRow("a full-width colon added") << R"(x = tr("到期") + QStringLiteral("：");)" << 1;
    QTest::newRow("over two lines") << "x = tr(\"从来没有\"\n       \"翻译过的话\");" << 1;
    QTest::newRow("a raw string") << "x = QStringLiteral(R\"(从来没有翻译过的话)\");" << 1;
    QTest::newRow("a full-width symbol") << R"(x = QStringLiteral("＋ ") + tr("登录");)" << 0;
    QTest::newRow("a text with rows") << R"(auto *l = new QLabel(tr("登录"));)" << 0;
    QTest::newRow("a prefix row") << R"(x = prefixedErrorText("操作失败：", f);)" << 0;
    QTest::newRow("comments") << "// 从来没有翻译过的话\n/* 从来没有翻译过的话 */ x = 1;" << 0;
    QTest::newRow("a developer log line") << R"(qCWarning(lc) << "从来没有翻译过的话" << x;)" << 0;
    QTest::newRow("texts chosen by language")
        << "QString body(Language l) { switch (l) { case Language::English: return QStringLiteral(\"Hi\");\n"
           "case Language::Korean: return QStringLiteral(\"안녕\"); case Language::Chinese: break; }\n"
           "return QStringLiteral(\"从来没有翻译过的话\"); }"
        << 0;
    QTest::newRow("only English beside it")
        << "QString body(bool e) { if (e) return tr(\"English\"); return QStringLiteral(\"从来没有翻译过的话\"); }"
        << 1;
    QTest::newRow("in a namespace's function")
        << "namespace { QString f() { return tr(\"从来没有翻译过的话\"); } }" << 1;
}

void ScreenTextsTest::plantedTexts()
{
    QFETCH(QString, source);
    QFETCH(int, problems);
    const QStringList found = ::problems(QStringLiteral("planted.cpp"), source);
    QVERIFY2(found.size() == problems, qPrintable(found.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(ScreenTextsTest)
#include "tst_screen_texts.moc"
