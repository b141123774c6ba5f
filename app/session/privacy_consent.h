#pragma once

#include "app/base/preferences_store.h"
#include "app/base/settings.h"
#include "app/base/url_opener.h"

#include <QUrl>

#include <functional>

// The mark that the person agreed to the user licence agreement and the privacy policy, and the two
// documents on the product web site.
class PrivacyConsent {
public:
    static constexpr const char *kAgreedKey = "velmora_privacy_agreed_v1";

    // quit ends the process with the given exit code; by default QCoreApplication::exit.
    PrivacyConsent(PreferencesStore &prefs, UrlOpener &opener, const Settings &settings,
                   std::function<void(int)> quit = {});

    // False when the mark is absent or cannot be read.
    bool isAgreed() const;
    // Records the mark. Throws StoreError.
    void setAgreed();

    QUrl termsUrl() const;  // web site + "/terms"
    QUrl policyUrl() const; // web site + "/privacy"
    // Open the documents in the browser; failures are ignored.
    void openTerms();
    void openPolicy();
    // Ends the process with exit code 0.
    void quitApp();

private:
    PreferencesStore &m_prefs;
    UrlOpener &m_opener;
    const Settings &m_settings;
    std::function<void(int)> m_quit;
};

// The notice about what the secure tunnel carries and records, shown before the first connect and
// remembered once accepted.
class TunnelPrivacyDisclosure {
public:
    static constexpr const char *kAcceptedKey = "velmora_tunnel_disclosure_v1";

    explicit TunnelPrivacyDisclosure(PreferencesStore &prefs) : m_prefs(prefs) {}

    // False when not accepted yet or the store cannot be read.
    bool isAccepted() const;
    // Throws StoreError.
    void setAccepted();

private:
    PreferencesStore &m_prefs;
};
