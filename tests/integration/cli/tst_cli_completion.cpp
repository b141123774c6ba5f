// The shell completions the package installs (packaging/linux/completions): bash's is sourced and
// asked to complete words as bash would at a prompt; zsh's word function is asked the same. The
// commands they offer are those of `velmora-cli --help`, and for each command the options of its
// own usage (`velmora-cli COMMAND --help`) with -h, --help and --verbose, so a command or option
// added to the program and not to the completions is caught.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString kBash = QStringLiteral(VELMORA_SOURCE_DIR "/packaging/linux/completions/velmora-cli");
const QString kZsh = QStringLiteral(VELMORA_SOURCE_DIR "/packaging/linux/completions/_velmora-cli");

QString run(const QString &program, const QStringList &args, const QString &workDir = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"VELMORA_LOCALE"_s, u"en_US"_s);
    p.setProcessEnvironment(env);
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(program, args);
    p.closeWriteChannel();
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return u"<timed out>"_s;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return u"<failed: "_s + QString::fromUtf8(p.readAllStandardError()) + u">"_s;
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString cli(const QStringList &args)
{
    return run(QStringLiteral(VELMORA_BINARY_DIR "/cli/velmora-cli"), args);
}

// What bash's completion function puts in COMPREPLY for these words (the last one being
// completed), split as bash splits a line: "--lang=" is "--lang" "=" "".
QSet<QString> bashComplete(const QStringList &words, const QString &workDir = {})
{
    const QString script = u"source \"$1\"; shift; COMP_WORDS=(velmora-cli \"$@\"); COMP_CWORD=$#; "
                           u"COMP_LINE=\"${COMP_WORDS[*]}\"; COMP_POINT=${#COMP_LINE}; _velmora_cli; "
                           u"printf '%s\\n' \"${COMPREPLY[@]}\""_s;
    const QString out = run(u"bash"_s, QStringList{u"-c"_s, script, u"bash"_s, kBash} + words, workDir);
    const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
    return QSet<QString>(lines.begin(), lines.end());
}

// The candidates of zsh's completion for these words, filtered by the word being completed as
// compadd does; "__files__" where it hands over to _files.
QSet<QString> zshComplete(const QStringList &words)
{
    const QString script = u"source \"$1\"; shift; _velmora_cli_candidates \"$@\"; "
                           u"for w in $reply; do [[ $w == __files__ || $w == ${@[-1]}* ]] && print -r -- $w; done"_s;
    const QString out = run(u"zsh"_s, QStringList{u"-f"_s, u"-c"_s, script, u"zsh"_s, kZsh} + words);
    const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
    return QSet<QString>(lines.begin(), lines.end());
}

QSet<QString> setOf(const QStringList &l)
{
    return QSet<QString>(l.begin(), l.end());
}

// The commands `velmora-cli --help` lists.
QStringList commandsOfHelp()
{
    QStringList names;
    bool inCommands = false;
    for (const QString &line : cli({u"--help"_s}).split(u'\n')) {
        if (line == u"commands:"_s) {
            inCommands = true;
        } else if (inCommands && line.startsWith(u"  "_s)) {
            names.append(line.mid(2).section(u' ', 0, 0));
        } else if (inCommands) {
            break;
        }
    }
    return names;
}

} // namespace

class TstCliCompletion : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(kBash));
        QVERIFY(QFile::exists(kZsh));
        if (QStandardPaths::findExecutable(u"bash"_s).isEmpty())
            QSKIP("bash is not installed");
    }

    // Every command of the program's help, and only those (with "help").
    void commandsAreTheProgramsCommands()
    {
        const QStringList commands = commandsOfHelp();
        QVERIFY2(commands.size() > 10, qPrintable(commands.join(u' ')));
        QCOMPARE(bashComplete({QString()}), setOf(commands + QStringList{u"help"_s}));
        QCOMPARE(bashComplete({u"--verbose"_s, QString()}), setOf(commands + QStringList{u"help"_s}));
        if (!QStandardPaths::findExecutable(u"zsh"_s).isEmpty())
            QCOMPARE(zshComplete({QString()}), setOf(commands + QStringList{u"help"_s}));
    }

    // Each command's options are those of its usage line, with every command's.
    void optionsAreEachCommandsUsage()
    {
        static const QRegularExpression option(u"--[a-z][-a-z]*"_s);
        const bool zsh = !QStandardPaths::findExecutable(u"zsh"_s).isEmpty();
        for (const QString &command : commandsOfHelp()) {
            const QString usage = cli({command, u"--help"_s}).section(u'\n', 0, 0);
            QVERIFY2(usage.startsWith(u"usage: velmora-cli "_s + command), qPrintable(usage));
            QSet<QString> expected{u"-h"_s, u"--help"_s, u"--verbose"_s};
            for (const auto &m : option.globalMatch(usage))
                expected.insert(m.captured());
            QVERIFY2(bashComplete({command, u"-"_s}) == expected, qPrintable(command));
            if (zsh)
                QVERIFY2(zshComplete({command, u"-"_s}) == expected, qPrintable(command));
        }
    }

    void words_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("a command's start") << QStringList{u"st"_s} << QStringList{u"status"_s};
        QTest::newRow("two commands of one start")
            << QStringList{u"s"_s} << QStringList{u"status"_s, u"switch"_s, u"support-bundle"_s};
        QTest::newRow("an option's start") << QStringList{u"status"_s, u"--j"_s} << QStringList{u"--json"_s};
        QTest::newRow("the program's options") << QStringList{u"--v"_s} << QStringList{u"--verbose"_s, u"--version"_s};
        QTest::newRow("probe kinds") << QStringList{u"probe"_s, QString()}
                                     << QStringList{u"tcp"_s, u"http"_s, u"ping"_s};
        QTest::newRow("probe kinds after --json")
            << QStringList{u"probe"_s, u"--json"_s, u"t"_s} << QStringList{u"tcp"_s};
        QTest::newRow("nothing after the kind") << QStringList{u"probe"_s, u"tcp"_s, QString()} << QStringList{};
        QTest::newRow("vcom verbs") << QStringList{u"vcom"_s, u"re"_s} << QStringList{u"remove"_s, u"restart"_s};
        QTest::newRow("a language") << QStringList{u"translate"_s, u"--lang"_s, QString()}
                                    << QStringList{u"zh"_s, u"en"_s, u"ko"_s};
        QTest::newRow("a language after =")
            << QStringList{u"translate"_s, u"--lang"_s, u"="_s, u"k"_s} << QStringList{u"ko"_s};
        QTest::newRow("no options after --") << QStringList{u"status"_s, u"--"_s, u"-"_s} << QStringList{};
        QTest::newRow("help's commands") << QStringList{u"help"_s, u"pro"_s} << QStringList{u"probe"_s};
    }

    void words()
    {
        QFETCH(QStringList, words);
        QFETCH(QStringList, expected);
        QCOMPARE(bashComplete(words), setOf(expected));
    }

    // support-bundle FILE completes file names of the folder the shell is in.
    void fileNames()
    {
        QTemporaryDir dir;
        QFile f(QDir(dir.path()).filePath(u"bundle-old.zip"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(QDir(dir.path()).mkdir(u"bundles"_s));
        QCOMPARE(bashComplete({u"support-bundle"_s, u"bun"_s}, dir.path()), setOf({u"bundle-old.zip"_s, u"bundles"_s}));
        QCOMPARE(bashComplete({u"support-bundle"_s, u"--force"_s, u"--"_s, u"bundle-"_s}, dir.path()),
                 setOf({u"bundle-old.zip"_s}));
    }
};

QTEST_GUILESS_MAIN(TstCliCompletion)
#include "tst_cli_completion.moc"
