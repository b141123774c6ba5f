/*
 * Rebuilds the tunnel routes from the configuration kept in the secure store for the signed-in
 * context. The user type picks both key prefixes and the context key completes them, so the two
 * entries read belong to the same identity. Without a login or a non-empty configuration the
 * result is nullopt.
 */
#include "app/access/stored_tunnel_routes.h"

#include "app/access/admin_access.h"
#include "app/access/employee_access.h"
#include "app/base/secure_store.h"
#include "app/session/session.h"

#include <QJsonValue>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcStoredRoutes, "velmora.access.routes")

std::optional<TunnelRoutes> storedTunnelRoutes(const Session &state, SecureStore &store)
{
    if (!state.isLoggedIn())
        return std::nullopt;
    const bool employee = state.userType() == UserType::employee;
    const QString context = state.contextKey();
    const QString confKey =
        QString::fromLatin1(employee ? EmployeeAccess::kConfPrefix : AdminAccess::kConfPrefix) + context;
    const QString restrictedKey =
        QString::fromLatin1(employee ? EmployeeAccess::kRestrictedPrefix : AdminAccess::kRestrictedPrefix) + context;
    try {
        const std::optional<QString> conf = store.read(confKey);
        if (!conf || conf->isEmpty())
            return std::nullopt;
        TunnelRoutes routes;
        routes.allowedIps = TunnelRoutes::allowedIpsOf(*conf);
        // A missing restricted entry is no failure: the routes are returned with the allowed
        // addresses alone.
        if (const std::optional<QString> restricted = store.read(restrictedKey))
            routes.restricted = RestrictedDst::listFrom(QJsonValue(*restricted));
        return routes;
    } catch (const StoreError &e) {
        // A StoreError from the second read lands here too and drops the allowed addresses already
        // taken.
        qCWarning(lcStoredRoutes) << "stored configuration unreadable:" << e.what();
        return std::nullopt;
    }
}
