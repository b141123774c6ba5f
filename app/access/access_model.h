#pragma once

#include "app/access/prep_progress.h"
#include "app/session/access_revocation.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

class Session;
class Clock;
class SecureStore;
class TunnelService;

// What a failed cloud call of an access model means for this computer's access.
struct AccessFailure {
    bool isApi = false;      // the cloud answered with an error
    bool waitEnded = false;  // the wait for the access nodes was cancelled or ran out of time
    bool incomplete = false; // the configuration answer cannot make a working tunnel
    int code = 0;
    QString message; // the ApiException's message, or the source text to show
    std::optional<AccessRevocation> revocation;

    static AccessFailure classify(const std::exception_ptr &error, bool hasMembership);
};

// A configuration answer that cannot make a working tunnel (missing gateway, address or key).
class IncompleteConfig : public std::runtime_error {
public:
    IncompleteConfig();
};

// What the administrator's and the employee's access models share: the session, the tunnel and
// the store they work with, the per-context store keys, the wait while the cloud prepares the
// organization's access nodes (its progress and the card's cancel) and the reading of a failure.
// Emits changed() after every change of what the model holds; messages for the person arrive on
// noticeRequested (already translated).
class AccessModel : public QObject {
    Q_OBJECT
public:
    ~AccessModel() override;

    std::optional<PrepProgress> progress() const { return m_progress; }
    bool cancelled() const { return m_cancelled; }
    // The card's cancel: stops a preparation wait at its next round and hides the progress.
    void cancelPreparation();

Q_SIGNALS:
    void changed();
    void noticeRequested(const QString &text);

protected:
    AccessModel(Session &state, TunnelService &tunnel, SecureStore &store, Clock &clock, QObject *parent);

    // prefix followed by Session::contextKey().
    QString key(const char *prefix) const;
    // The stored text of key(prefix), empty counting as none; a store failure is logged (with what
    // names the value) and counts as none.
    std::optional<QString> readText(const char *prefix, const char *what) const;
    AccessFailure classify(const std::exception_ptr &error) const;
    // Runs request, asking again while the cloud prepares the access nodes and showing the
    // progress meanwhile; a cancel, the time limit or this model going away end the wait with
    // preparation::Ended. Other failures of request pass through.
    QCoro::Task<QJsonObject> waitForAccessNodes(std::function<QCoro::Task<QJsonObject>()> request);

    Session &m_state;
    TunnelService &m_tunnel;
    SecureStore &m_store;
    Clock &m_clock;

    std::optional<PrepProgress> m_progress;
    bool m_cancelled = false;
};
