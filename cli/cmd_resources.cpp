// velmora-cli resources: the business resources the signed-in account may use, with the last
// reachability check of each, as the access pages list them.
#include "app/api/api.h"
#include "app/base/velmora_localizations.h"
#include "app/base/velmora_translator.h"
#include "app/resources/business_catalog.h"
#include "app/services/app_services.h"
#include "app/session/session.h"
#include "app/tunnel/tunnel_service.h"
#include "cli/cli_command.h"
#include "cli/cli_commands.h"
#include "cli/cli_session.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const char *kSynopsis = "resources [--json]";

// An absent value is written as null, so its key stays in the object.
QJsonValue orNull(const std::optional<QString> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

// One row of the JSON form. The check is looked up by the resource's id; without one, "check" is
// null, while "checkText" is still filled by businessCheckText.
QJsonObject resourceJson(const BusinessResource &r, const BusinessCatalog &catalog)
{
    QJsonObject o{
        {QStringLiteral("id"), r.id},
        {QStringLiteral("name"), r.name},
        {QStringLiteral("protocol"), r.protocol},
        {QStringLiteral("host"), r.host},
        {QStringLiteral("port"), r.port},
        {QStringLiteral("path"), r.path},
        {QStringLiteral("siteId"), r.siteId},
        {QStringLiteral("siteName"), r.siteName},
        {QStringLiteral("note"), r.note},
        {QStringLiteral("address"), businessResourceAddress(r)},
    };
    const std::optional<BusinessResourceCheck> check = catalog.checkFor(r.id);
    if (check) {
        o.insert(QStringLiteral("check"), QJsonObject{
                                              {QStringLiteral("id"), check->id},
                                              {QStringLiteral("status"), check->status},
                                              {QStringLiteral("deviceLabel"), check->deviceLabel},
                                              {QStringLiteral("httpStatus"), check->httpStatus},
                                              {QStringLiteral("elapsedMs"), check->elapsedMs},
                                              {QStringLiteral("checkedAt"), check->checkedAt},
                                          });
    } else {
        o.insert(QStringLiteral("check"), QJsonValue::Null);
    }
    o.insert(QStringLiteral("checkText"), businessCheckText(catalog, r.id));
    return o;
}

QCoro::Task<int> list(AppServices &services, bool json)
{
    Session *state = co_await services.readySession();
    // Thrown, not printed here: runWithServices catches it, prints it after "velmora-cli: " and
    // returns exit code 1.
    if (!state->isLoggedIn())
        throw std::runtime_error(Cli::tr("未登录（velmora-cli login ACCOUNT）").toStdString());
    const Settings &settings = services.settings();
    BusinessCatalog catalog;
    // The failure is carried out of the handler and reported after it, so that this command can
    // put its own text in front of the cause.
    std::exception_ptr error;
    try {
        auto fetching = fetchBusinessCatalog(state->api(), state->membershipId().value_or(QString()));
        catalog = co_await std::move(fetching);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        cliErr() << "velmora-cli: "
                 << Cli::tr("业务目录读取失败：%1").arg(shownText(settings, Api::userFacingError(error))) << "\n";
        co_return 1;
    }
    // The JSON form ends before the tunnel service is asked for, so it neither waits for the
    // tunnel's state nor reports it.
    if (json) {
        QJsonArray rows;
        // as_const keeps the loop from detaching the shared list, which would copy it.
        for (const BusinessResource &r : std::as_const(catalog.resources))
            rows.append(resourceJson(r, catalog));
        // A set checksError does not fail the command: the rows are still written and the exit
        // code stays 0. The conditional names std::optional<QString> because a QString and
        // std::nullopt have no common type.
        const QJsonObject o{
            {QStringLiteral("resources"), rows},
            {QStringLiteral("checksError"),
             orNull(catalog.checksError ? std::optional<QString>(shownText(settings, *catalog.checksError))
                                        : std::nullopt)}};
        cliOut() << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) << "\n";
        co_return 0;
    }
    TunnelService *tunnel = co_await services.syncedTunnelService();
    const bool connected = tunnel->status() == TunnelStatus::connected;
    // Printed before the list is looked at, so an empty catalog shows this line as well.
    cliOut() << cliText(connected ? "当前设备已连接公司网络；业务是否可用以实际打开为准。"
                                  : "先连接公司网络，再打开业务。")
             << "\n";
    // Having no resources is a valid answer and gives exit code 0; the JSON form shows it as an
    // empty array.
    if (catalog.resources.isEmpty()) {
        cliOut() << Cli::tr("当前企业还没有分配业务入口，请联系管理员添加。") << "\n";
        co_return 0;
    }
    for (const BusinessResource &r : std::as_const(catalog.resources)) {
        // The id, name and protocol pass through plainCloudText only here. The JSON form carries
        // these fields as the catalog holds them, so the two outputs can differ.
        cliOut() << "\n"
                 << plainCloudText(r.id) << "  " << plainCloudText(r.name) << "  (" << plainCloudText(r.protocol)
                 << ")\n"
                 << "  " << businessResourceSubtitle(r) << "\n"
                 << "  " << businessCheckText(catalog, r.id) << "\n";
    }
    co_return 0;
}

} // namespace

int runResources(const CliArgs &args)
{
    // An extra operand such as "resources 7" is refused before any service is started.
    if (!args.operands().isEmpty()) {
        cliErr() << cliUsage(kSynopsis);
        return 2;
    }
    const bool json = args.isSet("json");
    // Installed before the services start, so that it is in place when the catalog's texts are
    // made.
    VelmoraTranslator::install(*QCoreApplication::instance(), Settings::fromEnvironment());
    // The flag is captured by value, and the lambda only starts the coroutine; runWithServices
    // drives it to its end.
    return runWithServices([json](AppServices &s) { return list(s, json); });
}
