/*
 * Keeps bearer tokens as hashed rows in the tokens table and turns the token of a request into a
 * Principal. A token from issue is bound to one purpose, and find matches it only under that
 * purpose. require then reads the account, and for a membership token also the membership and its
 * organization, from the database on each call, so a suspension takes effect on the next request
 * even while the token lives. requireManager adds the write permission on top.
 */
#include "devcloud/lib/session_auth.h"

#include "devcloud/lib/cloud_context.h"
#include "devcloud/lib/cloud_crypto.h"
#include "devcloud/lib/cloud_database.h"

#include <QJsonDocument>

namespace {

HttpError expired()
{
    return HttpError(401, QStringLiteral("登录已过期，请重新登录"), QStringLiteral("token_invalid"));
}

} // namespace

// Returns the plain token, which cannot be recovered later because the row holds its hash. An
// accountId or membershipId of 0 is stored as NULL and comes back from find as 0.
QString SessionAuth::issue(const QString &purpose, qint64 accountId, qint64 membershipId, qint64 ttlSeconds,
                           const QJsonObject &data, const QString &deviceId)
{
    const QString token = CloudCrypto::randomToken();
    const qint64 now = m_ctx.now().toSecsSinceEpoch();
    // Each issue also purges expired rows. The bound agrees with find: a token issued at 1000 for
    // 60 seconds still works at 1060, and from 1061 it is neither found nor kept.
    m_ctx.db->run(QStringLiteral("DELETE FROM tokens WHERE expires_at < ?"), {now});
    m_ctx.db->run(
        QStringLiteral("INSERT INTO tokens(hash, purpose, account_id, membership_id, data, device_id, expires_at)"
                       " VALUES(?, ?, ?, ?, ?, ?, ?)"),
        {CloudCrypto::tokenHash(token), purpose, accountId ? QVariant(accountId) : QVariant(),
         membershipId ? QVariant(membershipId) : QVariant(),
         QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)), deviceId, now + ttlSeconds});
    return token;
}

std::optional<SessionAuth::TokenRow> SessionAuth::find(const QString &purpose, const QString &token, bool consume)
{
    // The length cap keeps an arbitrarily long header value from being hashed and looked up.
    if (token.isEmpty() || token.size() > 128)
        return std::nullopt;
    const QString hash = CloudCrypto::tokenHash(token);
    const auto row = m_ctx.db->row(QStringLiteral("SELECT account_id, membership_id, data, device_id FROM tokens"
                                                  " WHERE hash = ? AND purpose = ? AND expires_at >= ?"),
                                   {hash, purpose, m_ctx.now().toSecsSinceEpoch()});
    if (!row)
        return std::nullopt;
    // The row is deleted after purpose and expiry have matched, so presenting a token for the
    // wrong purpose does not use it up.
    if (consume)
        m_ctx.db->run(QStringLiteral("DELETE FROM tokens WHERE hash = ?"), {hash});
    TokenRow out;
    out.accountId = row->value(QStringLiteral("account_id")).toInteger();
    out.membershipId = row->value(QStringLiteral("membership_id")).toInteger();
    out.data = QJsonDocument::fromJson(row->value(QStringLiteral("data")).toString().toUtf8()).object();
    out.deviceId = row->value(QStringLiteral("device_id")).toString();
    return out;
}

// Replaces the stored data as a whole, so a caller that changes one key must pass the others
// along. Expiry and purpose stay as they were, and an unknown token changes nothing.
void SessionAuth::updateData(const QString &token, const QJsonObject &data)
{
    m_ctx.db->run(
        QStringLiteral("UPDATE tokens SET data = ? WHERE hash = ?"),
        {QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)), CloudCrypto::tokenHash(token)});
}

// Tokens of the account under other purposes stay valid: revoking "session" leaves "membership"
// tokens in place.
void SessionAuth::revokeAll(qint64 accountId, const QString &purpose)
{
    m_ctx.db->run(QStringLiteral("DELETE FROM tokens WHERE account_id = ? AND purpose = ?"), {accountId, purpose});
}

void SessionAuth::checkAccountActive(qint64 accountId)
{
    const auto acct = m_ctx.db->row(
        QStringLiteral(
            "SELECT a.status AS status, o.status AS org_status FROM accounts a JOIN orgs o ON o.id = a.org_id"
            " WHERE a.id = ?"),
        {accountId});
    // The join also yields no row when the account's organization is missing, so that case ends in
    // 401 as well.
    if (!acct)
        throw expired();
    if (acct->value(QStringLiteral("status")).toString() != QLatin1String("active"))
        throw HttpError(403, QStringLiteral("账号已停用，请联系企业管理员"), QStringLiteral("account_suspended"));
    if (acct->value(QStringLiteral("org_status")).toString() != QLatin1String("active"))
        throw HttpError(403, QStringLiteral("企业已停用，请联系管理员"), QStringLiteral("org_suspended"));
}

Principal SessionAuth::require(const CloudRequest &request, Scope scope)
{
    const QString token = request.bearerToken();
    // The "membership" purpose is tried for Scope::Account alone; under Console or Personal such a
    // token gets the same 401 as an unknown one.
    std::optional<TokenRow> row = find(QStringLiteral("session"), token, false);
    if (!row && scope == Scope::Account)
        row = find(QStringLiteral("membership"), token, false);
    if (!row)
        throw expired();

    const auto acct = m_ctx.db->row(QStringLiteral("SELECT id, kind, login, display_name, role, phone, org_id, status"
                                                   " FROM accounts WHERE id = ?"),
                                    {row->accountId});
    if (!acct)
        throw expired();
    Principal p;
    p.accountId = row->accountId;
    p.kind = acct->value(QStringLiteral("kind")).toString();
    p.login = acct->value(QStringLiteral("login")).toString();
    p.displayName = acct->value(QStringLiteral("display_name")).toString();
    p.role = acct->value(QStringLiteral("role")).toString();
    p.phone = acct->value(QStringLiteral("phone")).toString();
    p.accountOrgId = acct->value(QStringLiteral("org_id")).toInteger();
    p.orgId = p.accountOrgId;
    p.membershipId = row->membershipId;

    // This branch checks the status of the inviting organization, not that of the account's own
    // one; checkAccountActive covers the latter for personal tokens.
    if (p.isMembership()) {
        // Acting in an organization that invited this account: the membership decides, the
        // account itself must still be usable.
        if (acct->value(QStringLiteral("status")).toString() != QLatin1String("active"))
            throw HttpError(403, QStringLiteral("账号已停用，请联系企业管理员"), QStringLiteral("account_suspended"));
        // Matching account_id as well as the id ties the membership to the token's account. A
        // deleted membership gives no row and is answered like a suspended one.
        const auto m =
            m_ctx.db->row(QStringLiteral("SELECT m.status AS status, m.org_id AS org_id, m.display_name AS dn,"
                                         " o.status AS org_status FROM memberships m"
                                         " JOIN orgs o ON o.id = m.org_id WHERE m.id = ? AND m.account_id = ?"),
                          {p.membershipId, p.accountId});
        if (!m || m->value(QStringLiteral("status")).toString() != QLatin1String("active"))
            throw HttpError(403, QStringLiteral("您在该企业的成员身份已被停用或移除"),
                            QStringLiteral("membership_revoked"));
        if (m->value(QStringLiteral("org_status")).toString() != QLatin1String("active"))
            throw HttpError(403, QStringLiteral("企业已停用，请联系管理员"), QStringLiteral("org_suspended"));
        p.orgId = m->value(QStringLiteral("org_id")).toInteger();
        p.membershipName = m->value(QStringLiteral("dn")).toString();
        // The account's own role does not carry over: an administrator invited elsewhere acts
        // there as an employee. kind keeps its value, so isConsole has to test isMembership too.
        p.role = QStringLiteral("employee");
    } else {
        checkAccountActive(p.accountId);
    }
    if (scope == Scope::Console && !p.isConsole())
        throw HttpError(403, QStringLiteral("该操作需要企业管理员身份"), QStringLiteral("forbidden"));
    return p;
}

Principal SessionAuth::requireManager(const CloudRequest &request)
{
    Principal p = require(request, Scope::Console);
    // require has already established isConsole, so this can fail only for the role "org_viewer".
    if (!p.canManage())
        throw HttpError(403, QStringLiteral("只读账号无权执行此操作"), QStringLiteral("read_only"));
    return p;
}
