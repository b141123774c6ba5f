/*
 * Turns a failed request into preparation progress, and that progress into a bar position. The
 * base-class and pointer overloads narrow the failure down to an ApiException, whose overload
 * reads the reply body. The elapsed time is not part of the reply and stays zero until a caller
 * sets it, so before that fraction() follows the node counts alone.
 */
#include "app/access/prep_progress.h"

#include "app/api/api_exception.h"

#include <QJsonValue>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

int integerOr(const QJsonObject &body, const char *key, int fallback)
{
    const QJsonValue v = body.value(QLatin1String(key));
    // A number in quotes counts as missing: "5" gives the fallback.
    if (!v.isDouble())
        return fallback;
    const double t = std::trunc(v.toDouble());
    // Saturates before the cast, since converting a double outside int's range is undefined; 1e12
    // gives INT_MAX.
    if (t >= double(INT_MAX))
        return INT_MAX;
    if (t <= double(INT_MIN))
        return INT_MIN;
    return int(t);
}

} // namespace

std::optional<PrepProgress> PrepProgress::fromError(const ApiException &error)
{
    if (error.code != 503 || !error.data)
        return std::nullopt;
    const QJsonObject &body = *error.data;
    const QJsonValue reason = body.value(QLatin1String("reason"));
    if (!reason.isString() || reason.toString() != QLatin1String("tunnel_preparing"))
        return std::nullopt;
    PrepProgress p;
    p.ready = integerOr(body, "ready", 0);
    p.total = integerOr(body, "total", 1);
    p.expectedS = integerOr(body, "expected_s", 60);
    p.retryAfterS = std::clamp(integerOr(body, "retry_after_s", 3), 1, 10);
    return p;
}

std::optional<PrepProgress> PrepProgress::fromError(const std::exception &error)
{
    if (const auto *api = dynamic_cast<const ApiException *>(&error))
        return fromError(*api);
    return std::nullopt;
}

std::optional<PrepProgress> PrepProgress::fromError(const std::exception_ptr &error)
{
    // Rethrowing a null pointer is undefined, so it must be caught here.
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        return fromError(e);
    } catch (...) {
        return std::nullopt;
    }
}

double PrepProgress::fraction() const
{
    const int t = std::max(total, 1);
    const int r = std::clamp(ready, 0, t);
    double timeShare = 0.0;
    // With expectedS 60 and 30000 ms elapsed the time share is 0.5, which wins over 1 of 4 nodes
    // (0.25). A negative elapsed time counts as 0.
    if (expectedS > 0)
        timeShare = std::clamp(double(elapsed.count()) / (double(expectedS) * 1000.0), 0.0, 0.95);
    return std::clamp(std::max(double(r) / double(t), timeShare), 0.05, 0.95);
}
