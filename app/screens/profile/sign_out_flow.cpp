/*
 * Stops the tunnel and then ends the session, as one coroutine. A stop that reports false and one
 * that throws are handled alike: the user must accept a question before the logout runs, and
 * refusing leaves the session as it was.
 */
#include "app/screens/profile/sign_out_flow.h"

#include "app/base/velmora_translator.h"
#include "app/screens/widgets/confirm_dialog.h"
#include "app/services/app_services.h"
#include "app/session/session.h"
#include "app/tunnel/tunnel_service.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QWidget>

Q_LOGGING_CATEGORY(lcSignOut, "velmora.screens.signout")

namespace {

} // namespace

QCoro::Task<bool> signOutFlow(QWidget *parent, AppServices &services)
{
    QPointer<QWidget> guard(parent);
    bool down = false;
    try {
        down = co_await services.tunnelService().disconnectForSwitch();
    } catch (const std::exception &e) {
        qCWarning(lcSignOut) << "tunnel stop before sign-out failed:" << e.what();
        down = false;
    }
    if (!down) {
        // The parent may have been destroyed while the stop was awaited; with nobody left to ask,
        // the session is kept.
        if (!guard)
            co_return false;
        const bool anyway = co_await ConfirmDialog::ask(
            guard, Velmora::tr("无法确认 VPN 已断开"),
            Velmora::tr(
                "隧道可能仍在运行，内网流量仍会经过它。退出登录后，可在隧道服务恢复运行时打开本程序断开，或重启电"
                "脑结束它。仍要退出登录吗？"),
            Velmora::tr("取消"), Velmora::tr("仍要退出"), QStringLiteral("signOutUnconfirmedDialog"));
        if (!anyway)
            co_return false;
    }
    co_await services.session().logout();
    co_return true;
}
