#pragma once

#include "app/access/access_model.h"
#include "app/tunnel/restricted_dst.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// This administrator computer's access client: created in the cloud on first use, its WireGuard
// configuration kept per signed-in context in the secure store, checked for staleness and
// refreshed before each connect. The access tab and the command line drive it; the model never
// asks the tunnel privacy disclosure itself (the caller does, before generateAndConnect or
// before using the text of prepareConnect). The client's id and the cloud's public key are the
// session's (Session::activeAdminClientId/activeAdminServerPub, which keeps them in the store);
// this model keeps the configuration text, its name and its restrictions.
class AdminAccess : public AccessModel {
    Q_OBJECT
public:
    // Secure-store keys, each followed by Session::contextKey().
    static constexpr const char *kConfPrefix = "velmora_conf_";
    static constexpr const char *kNamePrefix = "velmora_confname_";
    static constexpr const char *kRestrictedPrefix = "velmora_confrestr_";

    AdminAccess(Session &state, TunnelService &tunnel, SecureStore &store, Clock &clock, QObject *parent = nullptr);
    ~AdminAccess() override;

    std::optional<QString> conf() const { return m_conf; }
    std::optional<QString> name() const { return m_name; }
    std::optional<QString> clientId() const;
    std::optional<QString> serverPub() const;
    QList<RestrictedDst> restricted() const { return m_restricted; }
    // The stored configuration no longer works: regenerated elsewhere (found by a refresh, or by
    // the account watch while the tunnel ran: the access moved to another computer), or removed.
    bool stale() const;
    bool busy() const { return m_busy; }
    // The label to connect under: the client's name, or "本机".
    QString connectionName() const;

    // The five keys of the current context, the session's two included.
    QStringList storeKeys() const;

    // Reads this model's keys (store failures count as absent), has Session read the active
    // client and shows them. Does not call the cloud.
    void loadConf();
    // loadConf, then, when a configuration exists, checkStale and refreshEndpoint.
    QCoro::Task<> load();
    // Compares the stored public key with this user's windows client in the cloud. Failures are
    // ignored.
    QCoro::Task<> checkStale();
    // Creates the access client and stores its configuration; true on success. Failures become a
    // notice (or an enforced revocation); never throws.
    QCoro::Task<bool> generate();
    // generate, then connect the tunnel with the new configuration; true when connected.
    QCoro::Task<bool> generateAndConnect();
    // The configuration text to connect with, refreshed from the cloud when it answers, or none
    // (with a notice, a stale mark or an enforced revocation). Never throws.
    QCoro::Task<std::optional<QString>> prepareConnect();
    // Refreshes the endpoint and restrictions silently (check only). Never throws.
    QCoro::Task<> refreshEndpoint();
    // Disconnects and deletes the stored configuration of this context.
    QCoro::Task<> forget();
    // "重新检查权限" and pull-down: verifies the account's access with this client's identity,
    // enforcing a revocation, else refreshEndpoint.
    QCoro::Task<> recheckAccess();
    // The private key of a configuration text: the remainder of the first line that, trimmed,
    // starts with "PrivateKey =", trimmed; none when there is no such line (or it is empty).
    static std::optional<QString> confValue(const QString &conf);

private:
    void writeKey(const char *prefix, const QString &value);
    void notice(const QString &text);
    // Api.me, then the client's configuration; throws what the cloud throws.
    QCoro::Task<QJsonObject> fetchRefreshed(bool checkOnly);
    // Stores and shows a refreshed answer rebuilt with privateKey; the text, or none when the
    // answer holds no endpoint (nothing is changed then).
    std::optional<QString> applyRefreshed(const QJsonObject &reply, const QString &privateKey);

    std::optional<QString> m_conf;
    std::optional<QString> m_name;
    QList<RestrictedDst> m_restricted;
    bool m_stale = false;
    bool m_busy = false;
    // Moves on at every forget: a refresh that was asked for before must not bring back what was
    // deleted meanwhile.
    quint64 m_generation = 0;
};
