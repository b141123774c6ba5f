/*
 * Answers the port-pair questions on Windows by running reg query, and starts the setup tool
 * elevated through PowerShell. The three registry questions share _query and leave the text to the
 * base class parsers. A query that fails reads as "not installed" or as an empty result, while a
 * launch that does not run to its end throws through exitCodeOf.
 */
#include "app/vcom/com0com_registry.h"

#include "app/vcom/vcom_log.h"

namespace {

constexpr std::chrono::milliseconds kQueryDeadline{15000};
// The elevation prompt waits for the user.
constexpr std::chrono::milliseconds kElevatedDeadline{10 * 60 * 1000};

} // namespace

std::optional<QString> RegistryCom0com::locatePairctl()
{
    const QString exe = _env.exeDir;
    // Order is priority: a copy in or under the program's directory wins over one in Program
    // Files.
    const QStringList candidates{exe + QStringLiteral("\\vcom\\pairctl.exe"), exe + QStringLiteral("\\pairctl.exe"),
                                 QStringLiteral("C:\\Program Files\\com0com\\pairctl.exe"),
                                 QStringLiteral("C:\\Program Files (x86)\\com0com\\pairctl.exe")};
    for (const QString &candidate : candidates) {
        if (_exists(candidate))
            return candidate;
    }
    return std::nullopt;
}

QCoro::Task<std::optional<ProcessResult>> RegistryCom0com::_query(QStringList arguments)
{
    arguments.prepend(QStringLiteral("query"));
    ProcessRequest request{QStringLiteral("reg"), arguments, {}, kQueryDeadline};
    auto running = _env.runner->run(request);
    ProcessResult result = co_await std::move(running);
    // Only a run that did not end by itself gives none. A nonzero exit code is passed on, so
    // callers test both.
    if (result.end != ProcessResult::End::exited) {
        qCDebug(lcVcom) << "reg query failed:" << result.describe(request);
        co_return std::nullopt;
    }
    co_return result;
}

QCoro::Task<bool> RegistryCom0com::driverInstalled()
{
    auto query = _query({QStringLiteral("HKLM\\SYSTEM\\CurrentControlSet\\Services\\com0com")});
    const auto result = co_await std::move(query);
    // reg exits with 1 when the key does not exist, which is how a missing driver shows.
    co_return result && result->exitCode == 0;
}

QCoro::Task<QSet<QString>> RegistryCom0com::busyComNames()
{
    auto query = _query({QStringLiteral("HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM")});
    const auto result = co_await std::move(query);
    if (!result || result->exitCode != 0)
        co_return QSet<QString>{};
    co_return parseSerialComm(QString::fromLocal8Bit(result->out));
}

QCoro::Task<QList<Com0comPair>> RegistryCom0com::listPairs()
{
    // /s descends into subkeys, where parseEnumPortReg finds the PortName values of the sides.
    auto query = _query({QStringLiteral("HKLM\\SYSTEM\\CurrentControlSet\\Enum\\com0com\\port"), QStringLiteral("/s")});
    const auto result = co_await std::move(query);
    if (!result || result->exitCode != 0)
        co_return QList<Com0comPair>{};
    co_return parseEnumPortReg(QString::fromLocal8Bit(result->out));
}

QCoro::Task<int> RegistryCom0com::_launchTool(QString toolPath, QStringList fullArguments)
{
    const QString command = buildElevatedPsCommand(toolPath, fullArguments);
    // NoProfile keeps the user's profile scripts from running first. The deadline covers the
    // prompt and the tool's own run together, because the command waits for both.
    ProcessRequest request{QStringLiteral("powershell"),
                           {QStringLiteral("-NoProfile"), QStringLiteral("-Command"), command},
                           {},
                           kElevatedDeadline};
    auto running = _env.runner->run(request);
    const ProcessResult result = co_await std::move(running);
    co_return exitCodeOf(result);
}
