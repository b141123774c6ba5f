#include "app/session/session_notices.h"

#include "app/base/secure_store.h"
#include "app/base/store_error.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSession)

void SessionNotices::readSignedOutReason()
{
    try {
        if (const auto reason = m_secure.read(QString::fromLatin1(kSignedOutReasonKey)); reason && !reason->isEmpty())
            m_signedOutReason = reason;
    } catch (const StoreError &e) {
        qCWarning(lcSession) << "sign-out reason unreadable:" << e.what();
    }
}

void SessionNotices::keepSignedOutReason(const QString &text)
{
    m_signedOutReason = text;
    // Kept until told, also by another front end on the same store (the command line ends before
    // anyone reads it).
    try {
        m_secure.write(QString::fromLatin1(kSignedOutReasonKey), text);
    } catch (const StoreError &e) {
        qCWarning(lcSession) << "sign-out reason not kept:" << e.what();
    }
}

std::optional<QString> SessionNotices::takeSignedOutReason()
{
    std::optional<QString> reason = std::exchange(m_signedOutReason, std::nullopt);
    if (reason) {
        try {
            m_secure.remove(QString::fromLatin1(kSignedOutReasonKey));
        } catch (const StoreError &e) {
            qCWarning(lcSession) << "sign-out reason not removed:" << e.what();
        }
    }
    return reason;
}
