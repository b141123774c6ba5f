#include "cli/cli_session.h"

#include "app/api/api.h"
#include "app/base/secure_store.h"
#include "app/base/velmora_localizations.h"
#include "app/services/app_services.h"
#include "app/session/session.h"
#include "cli/cli_command.h"
#if defined(Q_OS_LINUX)
#include "app/tunnel/tunneld_client_linux.h"
#endif

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <exception>

namespace {

// The text to print for a failure, in the user's language.
QString failureText(const Settings &settings, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const StoreError &) {
        return shownText(settings, QStringLiteral("无法保存安全登录信息，请重新打开客户端后重试"));
    } catch (...) {
        return shownText(settings, Api::userFacingError(std::current_exception()));
    }
}

// A command's task to its end, with its failure caught inside the coroutine (an exception that
// escaped it would never end the event loop).
QCoro::Task<> drive(QCoro::Task<int> task, int &rc, std::exception_ptr &error, QEventLoop &loop)
{
    try {
        rc = co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    loop.quit();
}

} // namespace

int runWithServices(const std::function<QCoro::Task<int>(AppServices &)> &body)
{
    AppServices::Parts parts = AppServices::realParts();
    parts.checkForUpdates = false;
    AppServices services(std::move(parts));
    int rc = 1;
    std::exception_ptr error;
    QEventLoop loop;
    auto task = drive(body(services), rc, error, loop);
    if (!task.isReady())
        loop.exec();
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const CliUsageError &e) {
            cliErr() << "velmora-cli: " << QString::fromUtf8(e.what()) << "\n";
            rc = 2;
        } catch (...) {
            cliErr() << "velmora-cli: " << failureText(services.settings(), std::current_exception()) << "\n";
            rc = 1;
        }
    }
#if defined(Q_OS_LINUX)
    // A status request of the tunnel's poll may be on its way: it ends (its socket answers within
    // milliseconds) before the services go, or it would be left waiting at exit.
    const QDeadlineTimer settle(std::chrono::seconds(1));
    while (LinuxTunneldClient::requestsInFlight() > 0 && !settle.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
#endif
    services.dispose();
    return rc;
}

QCoro::Task<Session *> signedInState(AppServices &services)
{
    Session *state = co_await services.readySession();
    if (!state->isLoggedIn())
        throw std::runtime_error(Cli::tr("未登录（velmora-cli login ACCOUNT）").toStdString());
    co_return state;
}

QString shownText(const Settings &settings, const QString &source)
{
    return VelmoraLocalizations::forSettings(settings).text(source);
}
