/*
 * Runs a single TCP, HTTP or ping probe and prints its result as text or as one line of compact
 * JSON. The first operand and the number of operands after it choose the probe; its task is then
 * waited for and its result printed. No application services are started, so the command needs no
 * signed-in session. The exit code is 0 for a successful probe, 1 for any other probe status and 2
 * for operands that fit no form.
 */
#include "app/base/process_runner.h"
#include "app/base/settings.h"
#include "app/base/velmora_translator.h"
#include "app/diagnostics/probes.h"
#include "cli/cli_commands.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace {

const char *kUsage = "probe tcp HOST PORT | http URL | ping HOST [--json]";

// A missing number becomes null instead of a missing key, so a reader of the JSON finds the same
// keys for every kind of probe.
QJsonValue optionalNumber(const std::optional<int> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

void print(const ProbeResult &result, bool json)
{
    if (json) {
        // The cast on elapsedMs picks one QJsonValue constructor, whatever integer type the
        // duration counts in.
        const QJsonObject object{
            {u"kind"_s, probeKindName(result.kind)},
            {u"status"_s, probeStatusName(result.status)},
            {u"statusCode"_s, optionalNumber(result.statusCode)},
            {u"sent"_s, optionalNumber(result.sent)},
            {u"received"_s, optionalNumber(result.received)},
            {u"elapsedMs"_s, qint64(result.elapsed.count())},
            {u"message"_s, result.message},
        };
        cliOut() << QJsonDocument(object).toJson(QJsonDocument::Compact) << "\n";
        return;
    }
    QString line = probeStatusName(result.status) + u"  "_s + probeStatusText(result.kind, result.status) + u"\n"_s;
    line += Velmora::tr("耗时 {ms} ms").replace(u"{ms}"_s, QString::number(result.elapsed.count()));
    if (result.statusCode)
        line += velmoraTr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", " · HTTP {code}")))
                    .replace(u"{code}"_s, QString::number(*result.statusCode));
    // Shown only when both counts are known; 3 received of 4 sent prints as 3/4.
    if (result.sent && result.received) {
        line += u"  "_s + Velmora::tr("收包 {received}/{sent}")
                              .replace(u"{received}"_s, QString::number(*result.received))
                              .replace(u"{sent}"_s, QString::number(*result.sent));
    }
    cliOut() << line << "\n" << result.message << "\n";
}

// Blocks the caller while the event loop runs, until the task has its result.
int runProbeTask(QCoro::Task<ProbeResult> task, bool json)
{
    const ProbeResult result = QCoro::waitFor(std::move(task));
    print(result, json);
    return result.status == ProbeStatus::success ? 0 : 1;
}

} // namespace

int runProbe(const CliArgs &args)
{
    // "--" ends the options, so that a typed value can never be taken for one.
    const bool json = args.isSet("json");
    // value(0) gives an empty string when there are no operands, and mid(1) an empty list, so a
    // bare "probe" falls through to the usage text.
    const QString kind = args.operands().value(0);
    const QStringList rest = args.operands().mid(1);

    VelmoraTranslator::install(*QCoreApplication::instance(), Settings::fromEnvironment());
    if (kind == u"tcp"_s && rest.size() == 2)
        return runProbeTask(probeTcp(rest.at(0), rest.at(1)), json);
    if (kind == u"http"_s && rest.size() == 1)
        return runProbeTask(probeHttp(rest.at(0), QStringLiteral(VELMORA_VERSION)), json);
    if (kind == u"ping"_s && rest.size() == 1) {
        // The runner can live on the stack, because runProbeTask does not return before the ping
        // has ended.
        SystemProcessRunner runner;
        return runProbeTask(probePing(runner, rest.at(0)), json);
    }
    // Reached by an unknown kind and also by a wrong count, such as "tcp" with a host but no port.
    cliErr() << cliUsage(kUsage);
    return 2;
}
