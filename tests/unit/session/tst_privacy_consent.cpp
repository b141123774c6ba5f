// The consent and tunnel-disclosure marks, the agreement documents, quitting, and the module entry
// that wires them to the session.
#include "app/base/clock.h"
#include "app/services/app_services.h"
#include "app/session/privacy_consent.h"
#include "app/session/session.h"
#include "app/tunnel/tunnel_service.h"
#include "tests/support/fake_api_server.h"
#include "tests/support/fake_tunnel_controller.h"
#include "tests/support/fake_tunnel_probe.h"
#include "tests/support/fake_url_opener.h"
#include "tests/support/memory_stores.h"
#include "tests/unit/session/session_fixture.h"

#include <QTest>

// Checks that consent marks survive odd or failing stores, that documents and quitting go through
// the injected opener and exit function, and that AppServices joins the real parts over fakes. The
// first two tests build PrivacyConsent directly on in-memory stores. The last fills the stores,
// moves them into AppServices::Parts, then boots the session, adopts a running tunnel and quits,
// in that order.
class PrivacyConsentTest : public QObject {
    Q_OBJECT
private slots:
    void marks_data();
    void marks();
    void documentsAndQuit();
    void moduleEntryWiresTheServices();
};

void PrivacyConsentTest::marks_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("unreadable");
    QTest::addColumn<bool>("agreed");
    QTest::newRow("absent") << QVariant() << false << false;
    QTest::newRow("true") << QVariant(true) << false << true;
    QTest::newRow("false") << QVariant(false) << false << false;
    QTest::newRow("text from an ini file") << QVariant(QStringLiteral("true")) << false << true;
    // The stored value is true but cannot be read: a failed read counts as not agreed, and no
    // exception reaches the caller.
    QTest::newRow("unreadable store") << QVariant(true) << true << false;
}

void PrivacyConsentTest::marks()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, unreadable);
    QFETCH(bool, agreed);
    MemoryPreferencesStore prefs;
    FakeUrlOpener opener;
    Settings settings;
    // An invalid QVariant stands for an absent mark, so nothing is inserted, rather than an empty
    // value under the key.
    if (stored.isValid()) {
        prefs.values.insert(QString::fromLatin1(PrivacyConsent::kAgreedKey), stored);
        prefs.values.insert(QString::fromLatin1(TunnelPrivacyDisclosure::kAcceptedKey), stored);
    }
    prefs.failReads = unreadable;
    PrivacyConsent consent(prefs, opener, settings, [](int) {});
    TunnelPrivacyDisclosure disclosure(prefs);
    QCOMPARE(consent.isAgreed(), agreed);
    QCOMPARE(disclosure.isAccepted(), agreed);

    // Both marks start empty again, so setting one and finding the other still unset shows that
    // they use different keys.
    prefs.failReads = false;
    prefs.values.clear();
    consent.setAgreed();
    QVERIFY(consent.isAgreed());
    QVERIFY(!disclosure.isAccepted()); // separate marks
    disclosure.setAccepted();
    QVERIFY(disclosure.isAccepted());

    prefs.failWrites = true;
    // With the old mark gone, the final check shows that a failed write leaves nothing behind, in
    // the store or in the object, that would pass for consent.
    prefs.values.clear();
    QVERIFY_THROWS_EXCEPTION(StoreError, consent.setAgreed());
    QVERIFY(!consent.isAgreed());
}

void PrivacyConsentTest::documentsAndQuit()
{
    MemoryPreferencesStore prefs;
    FakeUrlOpener opener;
    Settings settings;
    settings.webUrl = QStringLiteral("https://www.example.test");
    QList<int> exits;
    // Quitting calls this function, so the exit code can be recorded while the test process lives
    // on.
    PrivacyConsent consent(prefs, opener, settings, [&exits](int code) { exits << code; });
    consent.openTerms();
    consent.openPolicy();
    QCOMPARE(opener.opened, (QList<QUrl>{QUrl(QStringLiteral("https://www.example.test/terms")),
                                         QUrl(QStringLiteral("https://www.example.test/privacy"))}));
    opener.fails = true;
    consent.openTerms(); // a refusal is ignored
    // Two addresses from before plus the refused one: the fake records an address even when it
    // fails, so the attempt itself is proved.
    QCOMPARE(opener.opened.size(), 3);
    consent.quitApp();
    QCOMPARE(exits, QList<int>{0});
}

void PrivacyConsentTest::moduleEntryWiresTheServices()
{
    FakeApiServer cloud;
    QVERIFY(cloud.start());
    cloud.reply(cloud::path::me, QJsonObject{{QStringLiteral("org_name"), QStringLiteral("演示企业")}});

    AppServices::Parts parts;
    parts.settings = cloud.settings();
    auto secure = std::make_unique<MemorySecureStore>();
    auto prefs = std::make_unique<MemoryPreferencesStore>();
    prefs->values.insert(QString::fromLatin1(PrivacyConsent::kAgreedKey), true);
    const IdentitySnapshot snap = IdentitySnapshot::fromJson(SessionFixture::adminSnapshot());
    secure->values.insert(QStringLiteral("velmora_session_v2"), QString::fromUtf8(SessionRecord{snap, snap}.toText()));
    // Taken before the store is moved away, to look inside it later; usable only while the
    // services keep the store alive.
    MemorySecureStore *secureSeen = secure.get();
    parts.secureStore = std::move(secure);
    parts.preferences = std::move(prefs);
    parts.clock = std::make_unique<SystemClock>();
    parts.deviceInfo = std::make_unique<FakeDeviceInfo>();
    parts.urlOpener = std::make_unique<FakeUrlOpener>();
    FakeTunnelControllerSlot slot;
    // Set before the services exist, so that the first sync finds a tunnel already connected.
    slot.controller->stageText = QStringLiteral("connected");
    parts.tunnelControllerFactory = slot.factory();
    parts.tunnelProbe = std::make_unique<FakeTunnelProbe>();
    QList<int> exits;
    // Holds exits by reference, which works because exits is declared before services and so
    // outlives it.
    parts.quit = [&exits](int code) { exits << code; };

    AppServices services(std::move(parts));
    Session &first = services.session();
    QCOMPARE(&services.session(), &first); // kept
    const auto ready = runTask(services.readySession());
    // The pointer must be that of the session handed out earlier: becoming ready boots the
    // existing object and does not replace it.
    QVERIFY(ready.value && *ready.value == &first);
    QVERIFY(first.ready());
    QVERIFY(first.isLoggedIn());
    // This name is what the fake cloud answers at cloud::path::me, so the session holds what the
    // server reported.
    QCOMPARE(first.orgName(), std::optional<QString>(QStringLiteral("演示企业")));
    QCOMPARE(first.api().deviceId(), QStringLiteral("machine-0001"));
    // The id the API client uses is also written to the secure store under its own key.
    QCOMPARE(secureSeen->values.value(QStringLiteral("velmora_device_id")), QStringLiteral("machine-0001"));

    // A tunnel still running from an earlier run is adopted.
    const auto tunnel = runTask(services.syncedTunnelService());
    QVERIFY(tunnel.value);
    QCOMPARE(*tunnel.value, &services.tunnelService());
    QCOMPARE((*tunnel.value)->status(), TunnelStatus::connected);
    // The service was reached by two ways, syncedTunnelService() and tunnelService(), yet only one
    // controller was made.
    QCOMPARE(slot.created, 1);

    services.privacyConsent().quitApp();
    QCOMPARE(exits, QList<int>{0});
    services.privacyConsent().openPolicy();
    QCOMPARE(static_cast<FakeUrlOpener &>(services.urlOpener()).opened.size(), 1);
    services.dispose();
}

QTEST_GUILESS_MAIN(PrivacyConsentTest)
#include "tst_privacy_consent.moc"
