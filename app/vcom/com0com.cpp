/*
 * Makes, restores and removes virtual serial port pairs by running a setup tool and then polling
 * until the new name appears. What depends on the platform (where the tool is, which names and
 * pairs exist, how the tool starts) is asked of a backend through virtual methods. Installing,
 * restoring and removing all go through _runElevated, which gathers the tool's output in a
 * temporary file and turns a nonzero exit code or an error line into Com0comException. The static
 * helpers at the end hold no state: they parse registry listings, quote commands and reword
 * messages.
 */
#include "app/vcom/com0com.h"

#include "app/base/clock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>

Com0comException::Com0comException(const QString &message) : std::runtime_error(message.toStdString()) {}

Com0com::Com0com(Environment environment) : _env(std::move(environment)) {}

Com0com::~Com0com() = default;

bool Com0com::_exists(const QString &path) const
{
    return _env.fileExists ? _env.fileExists(path) : QFileInfo::exists(path);
}

// An exit code means something only when the process ended by itself, so other endings throw. The
// type is the base std::runtime_error, so a caller that wants this and Com0comException together
// catches the base.
int Com0com::exitCodeOf(const ProcessResult &result)
{
    if (result.end == ProcessResult::End::exited)
        return result.exitCode;
    QString reason = result.error;
    if (reason.isEmpty())
        reason =
            result.end == ProcessResult::End::timedOut ? QStringLiteral("timed out") : QStringLiteral("did not end");
    throw std::runtime_error(reason.toStdString());
}

QString Com0com::bridgePortPath(int n) const
{
    return QStringLiteral("\\\\.\\CNCB%1").arg(n);
}

QString Com0com::comPortPath(const QString &com) const
{
    return com;
}

QCoro::Task<int> Com0com::pickFreePair()
{
    auto listing = listPairs();
    const QList<Com0comPair> pairs = co_await std::move(listing);
    // With pairs 0, 1 and 3 present this returns 2, so gaps left by removed pairs are filled
    // first.
    for (int n = 0; n <= 255; ++n) {
        if (std::none_of(pairs.begin(), pairs.end(), [n](const Com0comPair &p) { return p.n == n; }))
            co_return n;
    }
    throw Com0comException(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "虚拟串口对已用满（256 对），请先删除不用的")));
}

QCoro::Task<QString> Com0com::pickFreeCom()
{
    auto busyTask = busyComNames();
    const QSet<QString> busy = co_await std::move(busyTask);
    for (int k = 3; k <= 99; ++k) {
        QString name = QStringLiteral("COM%1").arg(k);
        // An exact match is enough because busyComNames returns upper-case names. With COM3 and
        // COM4 busy the result is COM5.
        if (!busy.contains(name))
            co_return name;
    }
    throw Com0comException(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "COM3~COM99 都被占用，请先删除不用的虚拟串口")));
}

QCoro::Task<Com0comPair> Com0com::installPair(QString com)
{
    // Looked up before the pair number, so a missing tool fails without querying the driver's
    // pairs.
    const std::optional<QString> tool = locatePairctl();
    if (!tool)
        throw Com0comException(
            QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "未找到虚拟串口驱动工具。请重新安装客户端完整版")));
    auto picking = pickFreePair();
    const int n = co_await std::move(picking);
    auto running = _runElevated(
        *tool, {QStringLiteral("install"), QString::number(n), QStringLiteral("PortName=") + com, QStringLiteral("-")});
    const QString output = co_await std::move(running);
    // Upper-cased to match busyComNames; the returned pair keeps the caller's spelling.
    const QString wanted = com.toUpper();
    // A name present at the first check returns without sleeping. Otherwise 20 failed checks, with
    // 500 ms after each, add up to about 10 seconds plus the time of the queries.
    for (int i = 0; i < kInstallChecks; ++i) {
        auto busyTask = busyComNames();
        const QSet<QString> busy = co_await std::move(busyTask);
        if (busy.contains(wanted))
            co_return Com0comPair{n, com};
        auto pause = _env.clock->sleep(kInstallCheckInterval);
        co_await std::move(pause);
    }
    throw Com0comException(
        QStringLiteral("端口对已提交但 %1 迟迟未出现。输出：%2").arg(com, _neutral(output.trimmed())));
}

QCoro::Task<bool> Com0com::restorePair(int n, QString com)
{
    auto listing = listPairs();
    const QList<Com0comPair> pairs = co_await std::move(listing);
    const auto same = [&](const Com0comPair &p) { return p.com.compare(com, Qt::CaseInsensitive) == 0; };
    // Either a shared number or a shared name counts as a clash. For n = 2 and COM5, an existing
    // pair 2/COM5 returns false, while 2/COM7 or 4/COM5 throws.
    const auto clash =
        std::find_if(pairs.begin(), pairs.end(), [&](const Com0comPair &p) { return p.n == n || same(p); });
    if (clash != pairs.end()) {
        if (clash->n == n && same(*clash))
            co_return false;
        throw Com0comException(QStringLiteral("端口对 %1 已被 %2 占用").arg(clash->n).arg(clash->com));
    }
    const std::optional<QString> tool = locatePairctl();
    if (!tool)
        throw Com0comException(
            QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "未找到虚拟串口驱动工具。请重新安装客户端完整版")));
    auto running = _runElevated(
        *tool, {QStringLiteral("install"), QString::number(n), QStringLiteral("PortName=") + com, QStringLiteral("-")});
    const QString output = co_await std::move(running);
    const QString wanted = com.toUpper();
    for (int i = 0; i < kInstallChecks; ++i) {
        auto busyTask = busyComNames();
        const QSet<QString> busy = co_await std::move(busyTask);
        if (busy.contains(wanted))
            co_return true;
        auto pause = _env.clock->sleep(kInstallCheckInterval);
        co_await std::move(pause);
    }
    throw Com0comException(
        QStringLiteral("端口对已提交但 %1 迟迟未出现。输出：%2").arg(com, _neutral(output.trimmed())));
}

// Waits for the tool to end but not for the name to disappear, unlike the install path; a tool
// failure surfaces as the exception from _runElevated.
QCoro::Task<> Com0com::removePair(int n)
{
    const std::optional<QString> tool = locatePairctl();
    if (!tool)
        throw Com0comException(QStringLiteral("未找到虚拟串口驱动工具，无法删除 COM%1，请手动清理").arg(n));
    auto running = _runElevated(*tool, {QStringLiteral("remove"), QString::number(n)});
    co_await std::move(running);
}

QCoro::Task<QString> Com0com::_runElevated(QString toolPath, QStringList arguments)
{
    // A name of our own making, created here so that nobody can put a file or link there first.
    const QString outputPath = QDir(_env.tempDir)
                                   .filePath(QStringLiteral("velmora-pairctl-%1-%2.txt")
                                                 .arg(QDateTime::currentMSecsSinceEpoch())
                                                 .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0')));
    {
        // NewOnly makes the open fail if the path already exists. The inner scope closes the file
        // before the tool is started to write to it.
        QFile reserve(outputPath);
        if (!reserve.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw Com0comException(QStringLiteral("虚拟串口驱动操作失败：%1").arg(reserve.errorString()));
    }
    QStringList full{QStringLiteral("--silent"), QStringLiteral("--wait"), QStringLiteral("30"),
                     QStringLiteral("--output"), QDir::toNativeSeparators(outputPath)};
    full += arguments;
    int code = -1;
    // The reserved file already exists here, so a failed launch must delete it before passing the
    // exception on unchanged.
    try {
        auto launching = _launchTool(toolPath, full);
        code = co_await std::move(launching);
    } catch (...) {
        QFile::remove(outputPath);
        throw;
    }
    // If the file cannot be read, output stays empty and the exit code alone decides. The scope
    // closes the file before it is removed, since Windows does not normally delete an open one.
    QString output;
    {
        QFile file(outputPath);
        if (file.open(QIODevice::ReadOnly))
            output = QString::fromLocal8Bit(file.readAll());
    }
    QFile::remove(outputPath);
    // The command from buildElevatedPsCommand exits with 1223 when the start throws, as on a
    // refused prompt. Tested before the general nonzero case, which would otherwise hide the hint
    // about administrator rights.
    if (code == 1223)
        throw Com0comException(
            QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "需要管理员权限：请在弹出的确认框里点「是」")));
    if (code != 0) {
        const QString neutral = _neutral(output.trimmed());
        throw Com0comException(QStringLiteral("虚拟串口驱动操作失败：%1")
                                   .arg(neutral.isEmpty() ? QStringLiteral("退出码 %1").arg(code) : neutral));
    }
    // An exit code of 0 is not enough: a line starting with "error" in any letter case also counts
    // as failure. The test runs on the untrimmed line, so an indented one does not match.
    const QStringList lines = output.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.toLower().startsWith(QLatin1String("error")))
            throw Com0comException(QStringLiteral("虚拟串口驱动操作失败：%1").arg(_neutral(line.trimmed())));
    }
    co_return output;
}

// Remembers the latest key line and attaches the PortName values after it to that key's side. Key
// ...\port\CNCA2\Device Parameters followed by PortName REG_SZ COM5 yields the pair {2, COM5}.
QList<Com0comPair> Com0com::parseEnumPortReg(const QString &text)
{
    static const QRegularExpression valueLine(QStringLiteral(R"(^PortName\s+REG_SZ\s+(\S+)$)"),
                                              QRegularExpression::CaseInsensitiveOption);
    // Accepts the side's own key and its Device Parameters subkey; values under other keys are
    // skipped.
    static const QRegularExpression sideKey(QStringLiteral(R"(\\port\\(CNCA\d+|CNCB\d+)(?:\\Device Parameters)?$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    std::optional<QString> currentKey;
    QHash<QString, QString> portNames;
    QList<QString> sides;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        // Four spaces in a row mark the columns of a value line, so a line containing them is not
        // taken as a key.
        if (!line.contains(QLatin1String("    ")) && line.startsWith(QLatin1String("HKEY_LOCAL_MACHINE"))) {
            currentKey = line;
            continue;
        }
        const QRegularExpressionMatch value = valueLine.match(line);
        if (!value.hasMatch() || !currentKey)
            continue;
        const QRegularExpressionMatch key = sideKey.match(*currentKey);
        if (!key.hasMatch())
            continue;
        const QString side = key.captured(1).toUpper();
        // Keeps sides free of duplicates, while the insert below lets a later value replace an
        // earlier one for the same side.
        if (!portNames.contains(side))
            sides.append(side);
        portNames.insert(side, value.captured(1));
    }
    QList<int> numbers;
    for (const QString &side : sides) {
        bool ok = false;
        // Skips the four letters of CNCA or CNCB, so CNCA12 gives 12. Both sides of a pair give
        // the same number, hence the duplicate check; digits too large for int are dropped.
        const int n = side.mid(4).toInt(&ok);
        if (ok && !numbers.contains(n))
            numbers.append(n);
    }
    std::sort(numbers.begin(), numbers.end());
    QList<Com0comPair> pairs;
    for (int n : numbers) {
        // The visible side supplies the name, so a number known only from its CNCB side gives no
        // pair.
        const QString name = portNames.value(QStringLiteral("CNCA%1").arg(n));
        if (!name.isEmpty())
            pairs.append({n, name});
    }
    return pairs;
}

QSet<QString> Com0com::parseSerialComm(const QString &text)
{
    // Not anchored at the start, because the device name comes before the type: \Device\Serial0
    // REG_SZ COM3 gives COM3.
    static const QRegularExpression value(QStringLiteral(R"(REG_SZ\s+(\S+))"));
    QSet<QString> names;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = value.match(line.trimmed());
        if (match.hasMatch())
            names.insert(match.captured(1).toUpper());
    }
    return names;
}

// Inside PowerShell single quotes only the quote itself needs escaping, by doubling: it's becomes
// 'it''s'.
QString Com0com::_psSingleQuote(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Quotes twice: double quotes keep each argument whole on the tool's command line, then single
// quotes make the joined line one PowerShell string. The arguments remove and 2 become '"remove"
// "2"'.
QString Com0com::buildElevatedPsCommand(const QString &toolPath, const QStringList &arguments)
{
    const qsizetype slash = std::max(toolPath.lastIndexOf(QLatin1Char('\\')), toolPath.lastIndexOf(QLatin1Char('/')));
    const QString directory = slash < 0 ? QString() : toolPath.left(slash);
    QStringList quoted;
    for (QString argument : arguments) {
        argument.replace(QLatin1Char('"'), QLatin1String("\\\""));
        quoted.append(QLatin1Char('"') + argument + QLatin1Char('"'));
    }
    // PassThru returns the process object and Wait holds until it ends; both are needed for its
    // ExitCode to become PowerShell's own.
    return QStringLiteral("try { $proc = Start-Process -FilePath ") + _psSingleQuote(toolPath) +
           QStringLiteral(" -WorkingDirectory ") + _psSingleQuote(directory) + QStringLiteral(" -ArgumentList ") +
           _psSingleQuote(quoted.join(QLatin1Char(' '))) +
           QStringLiteral(" -Verb RunAs -Wait -PassThru; exit $proc.ExitCode } catch { exit 1223 }");
}

QString Com0com::_neutral(const QString &text)
{
    static const QRegularExpression driver(QStringLiteral("com0com"), QRegularExpression::CaseInsensitiveOption);
    // The letter and number are kept, so CNCA2 becomes 端口A2 and the message still tells which side
    // is meant.
    static const QRegularExpression side(QStringLiteral(R"(\bCNC([AB])(\d+)\b)"));
    static const QRegularExpression tool(QStringLiteral(R"(pairctl(\.exe)?)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString result = text;
    result.replace(driver, QStringLiteral("虚拟串口驱动"));
    result.replace(side, QStringLiteral("端口\\1\\2"));
    result.replace(tool, QStringLiteral("驱动工具"));
    return result;
}
