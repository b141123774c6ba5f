#pragma once

#include "app/api/api.h"
#include "tests/support/devcloud_process.h"

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTest>

#include <exception>
#include <functional>
#include <optional>

// Runs a task to its end in a local event loop and returns its result or rethrows its failure
// (QCoro::waitFor would never return from a task that throws).
template <typename T> T sync(QCoro::Task<T> &&task)
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::optional<T> result;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            result.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void sync(QCoro::Task<> &&task)
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
}

// Runs a call that must fail with an ApiException and returns it (none when it did not fail so).
inline std::optional<ApiException> apiErrorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const ApiException &e) {
        return e;
    } catch (...) {
        return std::nullopt;
    }
    return std::nullopt;
}

// Completes a sign-in reply through its SMS or phone step the way the client's screens do.
inline QJsonObject finishSteps(DevcloudProcess &cloud, Api &api, QJsonObject reply, const QString &kind,
                               const QString &phoneForBinding = QStringLiteral("13700000099"))
{
    auto pending = Api::pendingOf(reply, kind);
    if (!pending)
        return reply;
    if (pending->step == QLatin1String("sms")) {
        sync(api.smsSend(*pending));
        const QString code =
            cloud.dev(QStringLiteral("GET"), QStringLiteral("/_dev/sms/last")).value(QStringLiteral("code")).toString();
        return sync(api.smsVerify(*pending, code));
    }
    sync(api.phoneSend(*pending, phoneForBinding));
    return sync(api.phoneVerify(*pending, phoneForBinding, cloud.lastSmsCode(phoneForBinding)));
}

// Sign-ins for tests of what comes after: the device is marked verified first, so only an account
// without a phone still goes through a step (the steps have their own tests).
inline Api signedInAdmin(DevcloudProcess &cloud, const QString &email,
                         const QString &deviceId = QStringLiteral("dev-admin"))
{
    cloud.dev(QStringLiteral("POST"), QStringLiteral("/_dev/trust-device"),
              {{QStringLiteral("account"), email}, {QStringLiteral("device_id"), deviceId}});
    Api api(cloud.clientSettings(QString()));
    api.setDeviceId(deviceId);
    QString code;
    if (email == QLatin1String("mfa@velmora.demo"))
        code = cloud.totp(email);
    finishSteps(cloud, api, sync(api.login(email, cloud.password(), code)), QStringLiteral("admin"));
    return api;
}

inline Api signedInEmployee(DevcloudProcess &cloud, const QString &username, const QString &publicKey = {},
                            const QString &deviceId = QStringLiteral("dev-employee"))
{
    cloud.dev(QStringLiteral("POST"), QStringLiteral("/_dev/trust-device"),
              {{QStringLiteral("account"), username}, {QStringLiteral("device_id"), deviceId}});
    Api api(cloud.clientSettings(QString()));
    api.setDeviceId(deviceId);
    finishSteps(cloud, api, sync(api.clientLogin(username, cloud.password(), publicKey)), QStringLiteral("employee"));
    return api;
}
