// velmora-cli support-bundle FILE: the support bundle of this computer (the diagnostics screen's
// "导出诊断信息"), from the same session, tunnel, diagnostics results and client log.
#include "app/api/api.h"
#include "app/base/velmora_translator.h"
#include "app/diagnostics/support_bundle.h"
#include "app/services/app_services.h"
#include "app/session/session.h"
#include "app/tunnel/tunnel_service.h"
#include "cli/cli_command.h"
#include "cli/cli_commands.h"
#include "cli/cli_session.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;

namespace {

const char *kUsage = "support-bundle FILE [--force]";

// The path is taken by value: the coroutine suspends at each co_await, so a reference to the
// caller's string could outlive it.
QCoro::Task<int> writeBundle(AppServices &services, QString path, bool overwrite)
{
    Session *state = co_await services.readySession();
    TunnelService *tunnel = co_await services.syncedTunnelService();
    auto collecting = support_bundle::collectSummary(*state, *tunnel, services.tunnelProbe(), services.clock(),
                                                     QStringLiteral(VELMORA_VERSION));
    const QJsonObject summary = co_await std::move(collecting);
    // The archive is built complete in memory before write() is given the path, and its bytes, not
    // the services, are what write() receives.
    const QByteArray bytes = support_bundle::archiveFor(services.settings().dataDir, summary, services.clock().now());
    QString error;
    switch (support_bundle::write(path, bytes, overwrite, &error)) {
    case support_bundle::WriteResult::written:
        cliOut() << Cli::tr("诊断信息已写入 %1").arg(QDir::toNativeSeparators(path)) << "\n";
        co_return 0;
    case support_bundle::WriteResult::exists:
        cliErr() << "velmora-cli: " << Cli::tr("%1 已存在，没有覆盖；要覆盖请加上 --force").arg(path) << "\n";
        co_return 1;
    // Leaves the switch for the shared failure text below, the one outcome that prints what
    // write() put into error.
    case support_bundle::WriteResult::failed:
        break;
    }
    cliErr() << "velmora-cli: " << Cli::tr("诊断信息没有写入：%1").arg(error) << "\n";
    co_return 1;
}

} // namespace

int runSupportBundle(const CliArgs &args)
{
    const bool overwrite = args.isSet("force");
    // No operand and several operands both become an empty path, so they end in the same usage
    // message and code 2 as an explicitly empty FILE.
    const QString path = args.operands().size() == 1 ? args.operands().first() : QString();
    if (path.isEmpty()) {
        cliErr() << cliUsage(kUsage);
        return 2;
    }
    // Dereferences the application instance, so the QCoreApplication object must exist before this
    // runs.
    VelmoraTranslator::install(*QCoreApplication::instance(), Settings::fromEnvironment());
    return runWithServices([path, overwrite](AppServices &s) { return writeBundle(s, path, overwrite); });
}
