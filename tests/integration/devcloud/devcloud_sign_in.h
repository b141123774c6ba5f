#pragma once

#include "app/api/api.h"
#include "tests/support/devcloud_process.h"
#include "tests/support/task_capture.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace devcloud_sign_in_detail {
// Above zero while apiErrorOf runs a call that is meant to fail.
inline int expectingFailure = 0;
} // namespace devcloud_sign_in_detail

// Runs a request to its end and returns its result. A failure fails the test with the error's text,
// unless apiErrorOf runs the call: there it is thrown on for apiErrorOf to return.
template <typename T> T sync(QCoro::Task<T> &&task)
{
    if (!devcloud_sign_in_detail::expectingFailure)
        return task_capture_detail::awaitTask(std::move(task), "the request", __FILE__, __LINE__);
    TaskOutcome<T> out = runTask(std::move(task));
    if (out.error)
        std::rethrow_exception(out.error);
    if (!out.finished)
        throw std::runtime_error("the request did not end");
    if constexpr (!std::is_void_v<T>)
        return std::move(*out.value);
}

// Runs a call that must fail with an ApiException and returns it (none when it did not fail so).
inline std::optional<ApiException> apiErrorOf(const std::function<void()> &call)
{
    ++devcloud_sign_in_detail::expectingFailure;
    std::optional<ApiException> error;
    try {
        call();
    } catch (const ApiException &e) {
        error = e;
    } catch (...) {
    }
    --devcloud_sign_in_detail::expectingFailure;
    return error;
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
