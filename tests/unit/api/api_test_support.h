#pragma once

// Shared by the Api tests: a TLS server with a freshly made CA, and a way to run a task to its end.

#include "app/api/api.h"
#include "app/base/settings.h"
#include "tests/support/test_ca.h"
#include "tests/support/tls_test_server.h"

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <exception>
#include <optional>

namespace api_test {

template <typename T> struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool finished = false;
};

template <> struct Outcome<void> {
    std::exception_ptr error;
    bool finished = false;
};

template <typename T> QCoro::Task<> drive(QCoro::Task<T> task, Outcome<T> &outcome, QEventLoop &loop)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            outcome.value.emplace(co_await std::move(task));
    } catch (...) {
        outcome.error = std::current_exception();
    }
    outcome.finished = true;
    loop.quit();
}

// Runs task in a local event loop until it ends. The guard only keeps a broken test from hanging
// the run; it is far beyond every time-out of the client.
template <typename T> Outcome<T> run(QCoro::Task<T> task)
{
    QEventLoop loop;
    Outcome<T> outcome;
    drive(std::move(task), outcome, loop);
    if (!outcome.finished) {
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(60000);
        loop.exec();
    }
    return outcome;
}

// The exception an outcome ended with, as E; none when it ended otherwise or without one.
template <typename E, typename T> std::optional<E> errorAs(const Outcome<T> &outcome)
{
    if (!outcome.error)
        return std::nullopt;
    try {
        std::rethrow_exception(outcome.error);
    } catch (const E &e) {
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

// A server with its own CA, and settings whose client trusts that CA.
struct TlsFixture {
    TestCa ca;
    TlsTestServer server;
    Settings settings;

    bool start()
    {
        if (!server.listen(ca.serverCertificatePem(), ca.serverKeyPem()))
            return false;
        settings.cloudBaseUrl = server.baseUrl();
        settings.webUrl = server.baseUrl();
        settings.productDomain = QStringLiteral("127.0.0.1");
        settings.caFile = ca.caFile();
        return true;
    }
};

} // namespace api_test
