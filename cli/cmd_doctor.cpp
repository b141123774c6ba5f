// velmora-cli doctor: "why can't I reach it?" for a business resource or a host and port, checked
// link by link with the same ladder as the diagnostics screen, against the session and tunnel of
// this computer. The run is kept for the support bundle.
#include "app/access/stored_tunnel_routes.h"
#include "app/api/api.h"
#include "app/base/velmora_translator.h"
#include "app/diagnostics/diagnostics_journal.h"
#include "app/diagnostics/line_quality.h"
#include "app/diagnostics/reach_ladder.h"
#include "app/diagnostics/session_ladder_sources.h"
#include "app/services/app_services.h"
#include "app/session/session.h"
#include "app/tunnel/tunnel_service.h"
#include "cli/cli_command.h"
#include "cli/cli_commands.h"
#include "cli/cli_session.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Printed by runDoctor when the operands fit neither form, together with exit code 2.
const char *kUsage = "doctor RESOURCE_ID | HOST PORT [--json]";

// Holds one of two forms: a resource id, or a host with a port. runDoctor fills just one of them,
// and targetFor chooses by whether resourceId is empty. The port stays text until
// LadderTarget::forHostPort reads it.
struct Request {
    QString resourceId;
    QString host;
    QString port;
    bool json = false;
};

// An empty result means the step has no figure, and printReport then leaves out the brackets. Unit
// "s" is shown in seconds and any other unit in milliseconds, so a step with a new unit needs a
// branch here.
QString figureText(const LadderStepResult &s)
{
    if (!s.figure)
        return {};
    if (s.figureUnit == u"s"_s)
        return Cli::tr("%1 秒").arg(*s.figure);
    return Cli::tr("%1 毫秒").arg(*s.figure);
}

void printReport(const LadderReport &report)
{
    cliOut() << Cli::tr("检查 %1").arg(report.target.label()) << "\n";
    // The first pass finds the widest state and title, the second pads to them so that the columns
    // line up. With a longest state of 3 characters, a state of 2 is padded to 5, which leaves at
    // least two spaces before the title. Titles get no extra gap, because the figure and the
    // detail each bring their own two spaces.
    qsizetype stateWidth = 0;
    qsizetype titleWidth = 0;
    for (const LadderStepResult &s : report.steps) {
        stateWidth = std::max(stateWidth, ladderStateText(s.state).size());
        titleWidth = std::max(titleWidth, ladderStepTitle(s.step).size());
    }
    for (const LadderStepResult &s : report.steps) {
        QString line = u"  "_s + ladderStateText(s.state).leftJustified(stateWidth + 2) +
                       ladderStepTitle(s.step).leftJustified(titleWidth);
        if (const QString figure = figureText(s); !figure.isEmpty())
            line += u"  ["_s + figure + u']';
        if (!s.detail.isEmpty())
            line += u"  "_s + s.detail;
        cliOut() << line << "\n";
        // A step that did not run keeps its advice to itself, even when it carries some.
        if (s.state != LadderState::notRun && !s.advice.isEmpty())
            cliOut() << "      " << s.advice << "\n";
    }
    cliOut() << Cli::tr("结论：%1").arg(report.verdict()) << "\n";
}

// The target: a resource of the signed-in context looked up by its id, or the typed host and port.
// nullopt after printing why there is none.
QCoro::Task<std::optional<LadderTarget>> targetFor(Session &state, Request request)
{
    // The typed form needs no session, so it is settled before the login check. A pair that cannot
    // be used has its problem printed here and returns the empty optional.
    if (request.resourceId.isEmpty()) {
        QString problem;
        const std::optional<LadderTarget> typed = LadderTarget::forHostPort(request.host, request.port, &problem);
        if (!typed)
            cliErr() << "velmora-cli: " << problem << "\n";
        co_return typed;
    }
    if (!state.isLoggedIn()) {
        // The ladder's first step says so, with its advice.
        LadderTarget unknown;
        // Without a session the name cannot be looked up, so the typed id stands in for it.
        unknown.resourceId = request.resourceId;
        unknown.resourceName = request.resourceId;
        co_return unknown;
    }
    Api api = state.api();
    QList<BusinessResource> resources;
    try {
        auto listing = api.businessResources(state.membershipId().value_or(QString()));
        resources = co_await std::move(listing);
    } catch (...) {
        cliErr() << "velmora-cli: "
                 << Cli::tr("业务目录读取失败：%1").arg(velmoraTr(Api::userFacingError(std::current_exception())))
                 << "\n";
        co_return std::nullopt;
    }
    for (const BusinessResource &r : resources) {
        if (r.id == request.resourceId)
            co_return LadderTarget::forResource(r);
    }
    cliErr() << "velmora-cli: " << Cli::tr("当前身份下没有业务 %1").arg(request.resourceId) << "\n";
    co_return std::nullopt;
}

// The request is taken by value, so the coroutine keeps its own copy across every suspension.
QCoro::Task<int> doctor(AppServices &services, Request request)
{
    Session *state = co_await services.readySession();
    TunnelService *tunnel = co_await services.syncedTunnelService();
    auto finding = targetFor(*state, request);
    const std::optional<LadderTarget> target = co_await std::move(finding);
    // targetFor has already printed the reason, so nothing is added here.
    if (!target)
        co_return 1;
    SessionLadderSources sources(*state, *tunnel, services.tunnelProbe(), services.clock(),
                                 storedTunnelRoutes(*state, services.secureStore()), QStringLiteral(VELMORA_VERSION));
    // The sources are a local of this coroutine and so outlive the ladder run that is awaited
    // here.
    auto running = runReachLadder(sources, *target);
    const LadderReport report = co_await std::move(running);
    // Recorded before either output form is chosen, so that a --json run is kept as well.
    DiagnosticsJournal(services.settings().dataDir).recordLadder(report);
    // The line to the serving gateway, as the window program last sampled it.
    const std::optional<LineQuality::Stored> line =
        LineQuality::read(LineQuality::storePath(services.settings().dataDir));
    // line_quality appears only when there is at least one sample. The same test keeps last() from
    // being called on an empty list.
    if (request.json) {
        QJsonObject json = report.toJson();
        if (line && !line->samples.isEmpty())
            json.insert(u"line_quality"_s,
                        QJsonObject{{u"target"_s, line->target}, {u"last"_s, line->samples.last().toJson()}});
        cliOut() << QJsonDocument(json).toJson(QJsonDocument::Compact) << "\n";
    } else {
        printReport(report);
        if (line && !line->samples.isEmpty())
            cliOut() << Cli::tr("线路质量（%1）：").arg(line->target) << LineQuality::lastFiguresText(line->samples)
                     << "\n";
        else
            cliOut() << Cli::tr("线路质量：没有记录（客户端运行并有 COM 口时才测量）") << "\n";
    }
    // The ladder alone decides the exit code; the line quality is only information.
    co_return report.passed() ? 0 : 1;
}

} // namespace

int runDoctor(const CliArgs &args)
{
    Request request;
    request.json = args.isSet("json");
    const QStringList &rest = args.operands();
    // One operand is a resource id and is trimmed, so a blank one ends in the usage text. Two
    // operands are host and port, passed on as typed and refused here only when empty.
    if (rest.size() == 1 && !rest.first().trimmed().isEmpty()) {
        request.resourceId = rest.first().trimmed();
    } else if (rest.size() == 2 && !rest.first().isEmpty() && !rest.last().isEmpty()) {
        request.host = rest.first();
        request.port = rest.last();
    } else {
        cliErr() << cliUsage(kUsage);
        return 2;
    }

    // Installed before the services start, so that it is in place when targetFor and the ladder
    // make their texts.
    VelmoraTranslator::install(*QCoreApplication::instance(), Settings::fromEnvironment());
    return runWithServices([request](AppServices &s) { return doctor(s, request); });
}
