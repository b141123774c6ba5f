#pragma once

#include "app/base/outcome.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <type_traits>
#include <utility>

// The Failure for what a call threw: an ApiException is a service failure with its message, code,
// authenticator flag and data; a NetworkError is a timeout, tls, cancelled or network failure shown
// as "网络异常，请稍后重试"; a StoreError is a store failure with the store's detail; anything else
// is a local failure with its own text.
Failure failureOf(const std::exception_ptr &error);

// Runs task and gives its value or the Failure it threw, never throwing itself: the form a screen
// receives through QCoro::connect(attempt(...), this, ...).
template <typename T> QCoro::Task<Outcome<T>> attempt(QCoro::Task<T> task)
{
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        try {
            co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
        if (!error) {
            Outcome<void> done;
            co_return done;
        }
    } else {
        std::optional<T> value;
        try {
            value.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
        if (!error) {
            Outcome<T> done(std::move(*value));
            co_return done;
        }
    }
    Outcome<T> failed(failureOf(error));
    co_return failed;
}

// Calls method on api with args and gives its Outcome; the copy of api (say, one scopedTo the
// screen) and the arguments live in this call's frame until the method has finished.
//   QCoro::connect(attemptCall(api.scopedTo(this), &Api::inviteMember, account, siteId, orgId), this,
//                  [this](const Outcome<void> &done) { ... });
template <typename ApiType, typename R, typename... Params, typename... Args>
QCoro::Task<Outcome<R>> attemptCall(ApiType api, QCoro::Task<R> (ApiType::*method)(Params...), Args... args)
{
    auto calling = (api.*method)(std::move(args)...);
    auto attempting = attempt(std::move(calling));
    Outcome<R> outcome = co_await std::move(attempting);
    co_return outcome;
}
