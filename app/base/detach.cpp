/*
 * Logs the exception that ended a detached task.
 */
#include "app/base/detach.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAsync, "velmora.async")

void async_detail::logDroppedFailure(const char *what, const std::exception_ptr &failure)
{
    try {
        // Rethrowing is the way to reach the stored exception's type; failure must not be null.
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        qCWarning(lcAsync) << what << "failed:" << e.what();
    } catch (...) {
        qCWarning(lcAsync) << what << "failed with an unknown exception";
    }
}
