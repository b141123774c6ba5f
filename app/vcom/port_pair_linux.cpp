/*
 * Answers the port pair questions from what lies in the vcom directory, and runs the pairctl tool
 * for the rest. Records and links are read afresh on each call, so nothing is cached here besides
 * the directory path.
 */
#include "app/vcom/port_pair_linux.h"

#include "app/vcom/vcom_directory_linux.h"

#include <QDir>
#include <QProcessEnvironment>

namespace {

constexpr std::chrono::milliseconds kToolDeadline{60000};

} // namespace

LinuxCom0com::LinuxCom0com(Environment environment)
    : Com0com(std::move(environment)), _dir(QString::fromStdString(vcom_directory::path()))
{
}

// The first candidate that exists wins. The environment variable is tried first, but when it names
// a path that does not exist the search goes on to the other places.
std::optional<QString> LinuxCom0com::locatePairctl()
{
    QStringList candidates;
    const QString fromEnv = qEnvironmentVariable("VELMORA_PAIRCTL");
    if (!fromEnv.isEmpty())
        candidates << fromEnv;
    const QString exe = _env.exeDir;
    candidates << exe + QStringLiteral("/vcom/pairctl") << exe + QStringLiteral("/pairctl")
               << QDir::cleanPath(exe + QStringLiteral("/../pairctl/pairctl"))
               << QStringLiteral("/usr/libexec/velmora/pairctl");
    for (const QString &candidate : candidates) {
        if (_exists(candidate))
            return candidate;
    }
    return std::nullopt;
}

QCoro::Task<bool> LinuxCom0com::driverInstalled()
{
    // The pairs are ptys held by pairctl's own keeper: nothing else to install.
    co_return locatePairctl().has_value();
}

// Joins the names in records with those of links, without asking whether a keeper still runs. A
// name left behind by an ended keeper therefore counts as busy here although listPairs leaves it
// out. Upper case makes "com5" and "COM5" one entry.
QCoro::Task<QSet<QString>> LinuxCom0com::busyComNames()
{
    QSet<QString> names;
    const std::string dir = _dir.toStdString();
    for (const auto &record : vcom_directory::readRecords(dir))
        names.insert(QString::fromStdString(record.com).toUpper());
    for (const auto &link : vcom_directory::comLinks(dir))
        names.insert(QString::fromStdString(link).toUpper());
    co_return names;
}

QCoro::Task<QList<Com0comPair>> LinuxCom0com::listPairs()
{
    QList<Com0comPair> pairs;
    const std::string dir = _dir.toStdString();
    // A record whose keeper has ended is no pair (the next install of that number sweeps it).
    for (const auto &record : vcom_directory::readRecords(dir)) {
        if (vcom_directory::isKeeper(record.pid, dir, record.n))
            pairs.append({record.n, QString::fromStdString(record.com)});
    }
    co_return pairs;
}

QString LinuxCom0com::bridgePortPath(int n) const
{
    return QString::fromStdString(vcom_directory::cncbLink(_dir.toStdString(), n));
}

QString LinuxCom0com::comPortPath(const QString &com) const
{
    return QString::fromStdString(vcom_directory::comLink(_dir.toStdString(), com.toStdString()));
}

QCoro::Task<int> LinuxCom0com::_launchTool(QString toolPath, QStringList fullArguments)
{
    // The tool is started directly with the given arguments and a deadline of one minute; its
    // result is reduced to an exit code.
    ProcessRequest request{toolPath, fullArguments, {}, kToolDeadline};
    auto running = _env.runner->run(request);
    const ProcessResult result = co_await std::move(running);
    co_return exitCodeOf(result);
}
