// Every text velmora-cli prints for a person goes through the translation tables: the sources of
// cli/ are read, and a literal printed or thrown as it is, or a source text missing from the
// English or Korean table, is reported with its file and line. Planted cases show that each kind
// is found and that the allowed forms (command lines to type, machine-readable keys) pass.
#include "app/base/velmora_localizations.h"
#include "tests/support/cpp_tokens.h"
#include "tests/support/translation_keys.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

using cpp_tokens::Token;
using cpp_tokens::tokenize;

// One character from U+4E00 to U+9FFF is enough. Chinese punctuation such as the full-width colon
// lies outside that range and does not count.
bool hasHan(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    return s.contains(re);
}

// Covers the block of composed syllables, U+AC00 to U+D7AF; single Korean letters lie in other
// blocks and do not count.
bool hasHangul(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("[\\x{ac00}-\\x{d7af}]"));
    return s.contains(re);
}

// A literal that may be printed as it is: the program's name before a message, a command line to
// type, an option's name, a path after an address.
bool printableAsItIs(const QString &s)
{
    // The anchors make the whole literal fit one form: "velmora-cli: " passes, but "velmora-cli:
    // failed" does not, as nothing may follow the prefix.
    static const QRegularExpression allowed(
        QStringLiteral("^\\s*(velmora-cli( translate)?: |velmora-cli [a-z]+( --?[a-z][-a-z]*)*\\n?|/[a-z]+\\n?|"
                       "--?[a-z][-a-z]*(, --?[a-z][-a-z]*)*)$"));
    static const QRegularExpression letters(QStringLiteral("[A-Za-z]"));
    // Han or Hangul is refused first. Of the rest, a text without Latin letters, such as spaces or
    // "-", passes without being held against the pattern.
    return !hasHan(s) && !hasHangul(s) && (!s.contains(letters) || allowed.match(s).hasMatch());
}

// Calls whose string arguments are no printed text as they are: translated sources, a usage's
// command line, the keys of records, the placeholders replaced in a translated text, and the
// condition of an if before the print it guards.
bool skipsArguments(const QString &name)
{
    // Skipping applies only to the search for untranslated prints. Han and Hangul literals inside
    // these calls are still looked up in the tables by the first loop of problems().
    static const QStringList names{QStringLiteral("cliText"),   QStringLiteral("tr"),    QStringLiteral("cliUsage"),
                                   QStringLiteral("shownText"), QStringLiteral("value"), QStringLiteral("contains"),
                                   QStringLiteral("replace"),   QStringLiteral("if"),    QStringLiteral("while")};
    return names.contains(name);
}

// The faults of one source file, as "file:line: what".
QStringList problems(const QString &file, const QString &source)
{
    // Two passes over the same tokens: the first judges literals wherever they stand, the second
    // only those in statements that print or throw. A Chinese literal that is printed raw and also
    // missing from the tables is therefore reported by both.
    QStringList found;
    const QList<Token> tokens = tokenize(source);
    const auto report = [&](const Token &t, const QString &what) {
        found.append(QStringLiteral("%1:%2: %3 \"%4\"").arg(file).arg(t.line).arg(what, t.text));
    };
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens.at(i);
        if (t.kind == Token::String && (hasHan(t.text) || hasHangul(t.text)) && !isTranslationSource(t.text))
            report(t, QStringLiteral("not a source text of the English and Korean tables:"));
        // Catches a text such as cliText("signed out"), which has no Han and so slips past the
        // check above. Leaving out Han here keeps a missing Chinese source from being reported
        // twice.
        if (t.kind == Token::Identifier && (t.text == QLatin1String("cliText") || t.text == QLatin1String("tr")) &&
            i + 2 < tokens.size() && tokens.at(i + 1).text == QLatin1String("(") &&
            tokens.at(i + 2).kind == Token::String && !isTranslationSource(tokens.at(i + 2).text) &&
            !hasHan(tokens.at(i + 2).text))
            report(tokens.at(i + 2), QStringLiteral("translated but not a source text of the tables:"));
    }
    // Statements that print (a stream's <<) or throw a message.
    qsizetype start = 0;
    // Runs one step past the last token, so that a final statement without a semicolon is examined
    // too. The comparison with the size comes first and keeps at(end) within the list.
    for (qsizetype end = 0; end <= tokens.size(); ++end) {
        const bool boundary = end == tokens.size() || (tokens.at(end).kind == Token::Punctuation &&
                                                       (tokens.at(end).text == QLatin1String(";") ||
                                                        tokens.at(end).text == QLatin1String("{") ||
                                                        tokens.at(end).text == QLatin1String("}")));
        if (!boundary)
            continue;
        // Settled for the whole statement before any literal is judged, since a literal can stand
        // ahead of the token that marks the statement as printing.
        bool prints = false;
        for (qsizetype i = start; i < end; ++i) {
            const QString &x = tokens.at(i).text;
            prints = prints || (tokens.at(i).kind == Token::Punctuation && x == QLatin1String("<<")) ||
                     (tokens.at(i).kind == Token::Identifier &&
                      (x == QLatin1String("throw") || x == QLatin1String("runtime_error") ||
                       x == QLatin1String("UsageError")));
        }
        for (qsizetype i = start; prints && i < end; ++i) {
            const Token &t = tokens.at(i);
            if (t.kind == Token::Identifier && skipsArguments(t.text) && i + 1 < end &&
                tokens.at(i + 1).text == QLatin1String("(")) {
                // The first step of the loop lands on the opening parenthesis and makes the depth
                // 1; nested calls raise it further, and the matching parenthesis brings it back to
                // 0. For cliText("x").arg("y") the skip ends after "x", so "y" is still judged.
                int depth = 0;
                for (++i; i < end; ++i) {
                    if (tokens.at(i).kind != Token::Punctuation)
                        continue;
                    depth += tokens.at(i).text == QLatin1String("(")   ? 1
                             : tokens.at(i).text == QLatin1String(")") ? -1
                                                                       : 0;
                    if (depth == 0)
                        break;
                }
                continue;
            }
            if (t.kind == Token::String && !printableAsItIs(t.text))
                report(t, QStringLiteral("printed without the translation function:"));
        }
        // The boundary token belongs to neither statement. As braces are boundaries as well, a
        // function's header is kept apart from the first statement of its body.
        start = end + 1;
    }
    return found;
}

} // namespace

// One test runs problems() over the real sources of cli/ and expects no fault. The other runs it
// over small planted snippets with a known number of faults, which shows that an empty result for
// the real sources means something.
class CliTextsTest : public QObject {
    Q_OBJECT
private slots:
    void everyPrintedTextIsTranslated();
    void plantedTexts_data();
    void plantedTexts();
};

void CliTextsTest::everyPrintedTextIsTranslated()
{
    const QDir dir(QStringLiteral(VELMORA_SOURCE_DIR "/cli"));
    // Takes the files directly in cli/; entryList() does not descend into subfolders.
    const QStringList files = dir.entryList({QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files);
    // Guards against a wrong or empty folder, where the loop would read nothing and the test would
    // pass.
    QVERIFY(files.contains(QStringLiteral("main.cpp")));
    QStringList found;
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(name));
        found += problems(QStringLiteral("cli/") + name, QString::fromUtf8(f.readAll()));
    }
    // All faults are gathered first and printed together, one per line, instead of stopping at the
    // first file.
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

void CliTextsTest::plantedTexts_data()
{
    QTest::addColumn<QString>("source");
    // The expected number of faults; the test compares the count alone, not the wording or the
    // line.
    QTest::addColumn<int>("problems");
    QTest::newRow("an English line printed") << R"(cliOut() << "signed out\n";)" << 1;
    QTest::newRow("an English line through QStringLiteral")
        << R"(cliErr() << "velmora-cli: " << QStringLiteral("not signed in") << "\n";)" << 1;
    // The statement runs on to its semicolon across three lines. The program's name passes, so
    // "run again" is the single fault.
    QTest::newRow("over several lines") << "cliErr() << \"velmora-cli: \"\n   << x\n   << \"run again\";" << 1;
    QTest::newRow("a Chinese source printed untranslated") << R"(cliOut() << "未登录" << "\n";)" << 1;
    QTest::newRow("a message thrown as it is") << R"(throw std::runtime_error("no code given");)" << 1;
    QTest::newRow("a thrown usage error") << R"(throw UsageError("standard input is not a terminal");)" << 1;
    // Reported once: the table lookup finds it, while the second pass skips the arguments of
    // cliText.
    QTest::newRow("a source missing from the tables") << R"(cliOut() << cliText("从来没有翻译过的话") << "\n";)" << 1;
    QTest::newRow("an English text passed as a source") << R"(cliOut() << cliText("signed out") << "\n";)" << 1;
    // Nothing is printed here; Hangul that is not a source text is a fault wherever it stands.
    QTest::newRow("a Korean literal") << R"(const char *k = "로그아웃";)" << 1;
    QTest::newRow("a helper's own stream") << R"(void f(QTextStream &s) { s << "commands:\n"; })" << 1;
    QTest::newRow("a translated source") << R"(cliOut() << cliText("未登录") << "\n";)" << 0;
    QTest::newRow("a source written in place") << R"(cliOut() << Cli::tr("未登录") << "\n";)" << 0;
    QTest::newRow("a source in place missing from the tables")
        << R"(cliOut() << Cli::tr("从来没有翻译过的话") << "\n";)" << 1;
    QTest::newRow("a translated source with a value")
        << R"(cliOut() << cliText("已切换到 %1").arg(QStringLiteral("-")) << "\n";)" << 0;
    QTest::newRow("a shown notice") << R"(cliErr() << shownText(s, QStringLiteral("请输入账号和密码")) << "\n";)" << 0;
    QTest::newRow("a usage line") << R"(cliErr() << cliUsage("status [--json]");)" << 0;
    QTest::newRow("the program's name and a command to type")
        << R"(cliErr() << "velmora-cli: " << x << "  velmora-cli connect --regenerate\n";)" << 0;
    // optionLine is not among the skipped calls, so the literal passes by fitting the option form
    // of the pattern.
    QTest::newRow("an option's name") << R"(s << optionLine(QStringLiteral("-h, --help"), x);)" << 0;
    // The quoted words in the comment must not count as a literal, the key is skipped as an
    // argument of value(), and the two spaces contain no letter.
    QTest::newRow("record keys and comments")
        << "// prints \"hello world\"\ncliOut() << r.value(QStringLiteral(\"device_name\")).toString() << \"  \";" << 0;
    QTest::newRow("a condition before the print")
        << R"(if (n == QLatin1String("本机接入配置已失效")) cliErr() << "  velmora-cli connect --regenerate\n";)" << 0;
    // Only the parentheses after if are skipped; the scan resumes behind them and reaches the
    // printed text.
    QTest::newRow("the print after a condition")
        << R"(if (n == QLatin1String("x")) cliErr() << "run connect again\n";)" << 1;
    // Without << or a throw the statement does not count as printing, so its key is never judged.
    QTest::newRow("JSON keys set") << R"(o.insert(QStringLiteral("signedIn"), true);)" << 0;
}

void CliTextsTest::plantedTexts()
{
    QFETCH(QString, source);
    QFETCH(int, problems);
    // The leading :: is needed because the fetched number of the same name hides the function.
    const QStringList found = ::problems(QStringLiteral("planted.cpp"), source);
    QVERIFY2(found.size() == problems, qPrintable(found.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(CliTextsTest)
#include "tst_cli_texts.moc"
