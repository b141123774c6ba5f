#pragma once

#include "app/access/access_model.h"
#include "app/tunnel/restricted_dst.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class TunnelKeys;

// An employee's own access: the WireGuard configuration the cloud issues for the account's key
// pair, cached per signed-in context in the secure store for the times the cloud cannot answer.
class EmployeeAccess : public AccessModel {
    Q_OBJECT
public:
    static constexpr const char *kConfPrefix = "velmora_emp_conf_";
    static constexpr const char *kRestrictedPrefix = "velmora_emp_restr_";

    EmployeeAccess(Session &state, TunnelService &tunnel, SecureStore &store, TunnelKeys &keys, Clock &clock,
                   QObject *parent = nullptr);
    ~EmployeeAccess() override;

    std::optional<QString> conf() const { return m_conf; }
    QList<RestrictedDst> restricted() const { return m_restricted; }
    bool loading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    // The label to connect under: display name, account, or "我的接入".
    QString connectionName() const;

    // The cache of the current context: the text (empty counts as none) and its restrictions;
    // read failures give none and an empty list.
    std::optional<QString> cachedConf() const;
    QList<RestrictedDst> cachedRestricted() const;

    // Fetches the configuration, waiting while the access nodes are prepared; on failure shows the
    // cache or sets error. Never throws.
    QCoro::Task<> fetch();
    // The configuration text to connect with (fresh, or the cache when the cloud fails), or none
    // with a notice or an enforced revocation. Never throws.
    QCoro::Task<std::optional<QString>> prepareConnect();
    // "配置不完整（缺网关/地址），请联系管理员检查该账号的站点与设备" (source text).
    static QString incompleteMessage();

private:
    void writeCache(const QString &text, const QList<RestrictedDst> &restricted);
    void clearCache();
    // A fresh configuration: cached, shown, and the access no longer counted as revoked.
    void keep(const QString &text, const QList<RestrictedDst> &restricted);
    // A revoked access keeps no configuration, cached or shown.
    void dropForRevocation();

    TunnelKeys &m_keys;

    std::optional<QString> m_conf;
    QList<RestrictedDst> m_restricted;
    bool m_loading = true;
    std::optional<QString> m_error;
};
