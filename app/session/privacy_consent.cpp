/*
 * Keeps two yes-or-no marks in the preferences, one for the consent and one for the tunnel notice,
 * and opens the two legal documents. Reading a mark never throws a StoreError, while writing one
 * lets it through to the caller.
 */
#include "app/session/privacy_consent.h"

#include "app/base/secure_store.h"

#include <QCoreApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcConsent, "velmora.core.consent")

namespace {

// An absent key gives an invalid QVariant and reads as false. A store failure does as well, so the
// person is asked again and consent is never assumed.
bool readMark(PreferencesStore &prefs, const char *key)
{
    try {
        const QVariant v = prefs.value(QString::fromLatin1(key));
        return v.isValid() && v.toBool();
    } catch (const StoreError &e) {
        qCWarning(lcConsent) << "preferences unreadable:" << e.what();
        return false;
    }
}

} // namespace

PrivacyConsent::PrivacyConsent(PreferencesStore &prefs, UrlOpener &opener, const Settings &settings,
                               std::function<void(int)> quit)
    : m_prefs(prefs), m_opener(opener), m_settings(settings), m_quit(std::move(quit))
{
    // An empty function would throw std::bad_function_call in quitApp(), so it is replaced here.
    if (!m_quit)
        m_quit = [](int code) { QCoreApplication::exit(code); };
}

bool PrivacyConsent::isAgreed() const
{
    return readMark(m_prefs, kAgreedKey);
}

void PrivacyConsent::setAgreed()
{
    m_prefs.setValue(QString::fromLatin1(kAgreedKey), true);
}

QUrl PrivacyConsent::termsUrl() const
{
    return QUrl(m_settings.webUrl + QStringLiteral("/terms"));
}

QUrl PrivacyConsent::policyUrl() const
{
    return QUrl(m_settings.webUrl + QStringLiteral("/privacy"));
}

void PrivacyConsent::openTerms()
{
    if (!m_opener.open(termsUrl()))
        qCDebug(lcConsent) << "could not open the licence agreement";
}

void PrivacyConsent::openPolicy()
{
    if (!m_opener.open(policyUrl()))
        qCDebug(lcConsent) << "could not open the privacy policy";
}

void PrivacyConsent::quitApp()
{
    m_quit(0);
}

bool TunnelPrivacyDisclosure::isAccepted() const
{
    return readMark(m_prefs, kAcceptedKey);
}

void TunnelPrivacyDisclosure::setAccepted()
{
    m_prefs.setValue(QString::fromLatin1(kAcceptedKey), true);
}
