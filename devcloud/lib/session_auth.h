#pragma once

#include "devcloud/lib/cloud_http.h"

#include <QJsonObject>
#include <QString>

#include <optional>

struct CloudContext;

// Who is calling: the account behind the bearer token and, for a membership token, the
// organization membership it acts in.
struct Principal {
    qint64 accountId = 0;
    QString kind;  // "admin" or "employee" (the account's own kind)
    QString login; // e-mail of an administrator, user name of an employee
    QString displayName;
    QString role;
    QString phone;
    qint64 accountOrgId = 0;
    qint64 membershipId = 0; // 0 for the personal identity
    qint64 orgId = 0;        // the organization the token acts in
    QString membershipName;

    bool isMembership() const { return membershipId != 0; }
    // Administrators of their own organization acting as such.
    bool isConsole() const { return kind == QLatin1String("admin") && !isMembership(); }
    bool canManage() const { return isConsole() && role != QLatin1String("org_viewer"); }
};

// Issues and checks tokens. Tokens are 256 random bits handed out once; only their SHA-256 is kept.
class SessionAuth {
public:
    explicit SessionAuth(CloudContext &ctx) : m_ctx(ctx) {}

    enum class Scope {
        Console,  // an administrator's personal token, acting on the own organization
        Personal, // any account's personal token
        Account,  // a personal token or a membership token
    };

    // Throws HttpError 401 for a missing, unknown or expired token and 403 (with the error_code
    // the client classifies) for a suspended account, organization or membership.
    Principal require(const CloudRequest &request, Scope scope);
    // Console calls that change data; "org_viewer" may only read.
    Principal requireManager(const CloudRequest &request);

    struct TokenRow {
        qint64 accountId = 0;
        qint64 membershipId = 0;
        QJsonObject data;
        QString deviceId;
    };
    QString issue(const QString &purpose, qint64 accountId, qint64 membershipId, qint64 ttlSeconds,
                  const QJsonObject &data = {}, const QString &deviceId = {});
    // The row of a live token of that purpose; consume deletes it.
    std::optional<TokenRow> find(const QString &purpose, const QString &token, bool consume);
    void revokeAll(qint64 accountId, const QString &purpose);
    void updateData(const QString &token, const QJsonObject &data);

    // Account checks shared by sign-in and token use.
    void checkAccountActive(qint64 accountId);

    static constexpr qint64 kSessionTtl = 30LL * 24 * 3600;

private:
    CloudContext &m_ctx;
};
