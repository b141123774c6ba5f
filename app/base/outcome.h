#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <utility>
#include <variant>

// Why a call that can fail did not give its value.
enum class FailureKind {
    service,   // the cloud service answered with an error (text is its message)
    network,   // no answer: refused, reset, name lookup failed
    tls,       // the server's certificate was not trusted
    timeout,   // no answer within the call's time limit
    cancelled, // the work was abandoned (its owner or its sender went away)
    store,     // the secure store or the preferences could not be read or written (StoreError);
               // text is the store's own detail, for the log, not for a person
    local,     // another failure on this machine (a file, a process)
};

struct Failure {
    FailureKind kind = FailureKind::local;
    // What to show for it; for the service kind, the service's own message.
    QString text;
    // The service's status or envelope code, 0 when there was no answer.
    int code = 0;
    // The sign-in needs an authenticator code.
    bool mfaRequired = false;
    // The service's "data" map (or the whole reply object) when it sent one.
    QJsonObject data;
};

// The result of a call that can fail: a value, or a Failure with its text and kind. Tasks that return
// an Outcome do not throw, so a screen can receive them through QCoro::connect without losing errors.
template <typename T> class Outcome {
public:
    Outcome(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Outcome(Failure failure) : m_state(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    const T &value() const & { return std::get<0>(m_state); }
    T &value() & { return std::get<0>(m_state); }
    T takeValue() { return std::move(std::get<0>(m_state)); }

    // Only when !ok().
    const Failure &failure() const { return std::get<1>(m_state); }
    FailureKind kind() const { return failure().kind; }
    QString errorText() const { return ok() ? QString() : failure().text; }

private:
    std::variant<T, Failure> m_state;
};

// Success without a value.
struct Done {};

template <> class Outcome<void> : public Outcome<Done> {
public:
    Outcome() : Outcome<Done>(Done{}) {}
    Outcome(Failure failure) : Outcome<Done>(std::move(failure)) {}
};
