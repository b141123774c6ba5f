// Boot: theme and consent, the device identity, restoring the stored session (record and older
// single keys), and every way the server's confirmation can end.
#include "tests/unit/session/session_fixture.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// The messages are compared as whole strings in confirmationFailures, so a wording change in the
// client has to be repeated here. Where a message appears is checked as well as its text: the
// device message as an access notice, the account message as a sign-out reason, and the membership
// message as either a banner or a sign-out reason.
const QString kDeviceMessage =
    QStringLiteral("当前终端已被管理员停用，已失去访问企业网络资源的权限，连接已断开。请联系企业管理员恢复。");
const QString kMembershipMessage =
    QStringLiteral("您在该企业的成员身份已被停用或移除，已失去访问该企业网络资源的权限，连接已断开。");
const QString kAccountMessage =
    QStringLiteral("您的账号已被企业管理员停用，已失去访问企业网络资源的权限，连接已断开。如有疑问请联系企业管理员。");
const QString kExpiredBanner = QStringLiteral("受邀企业登录状态已过期，已自动切回个人身份");

// The list is compared as a whole with the removals the store recorded, so signing out has to
// remove exactly these seven keys, in this order. The device id is absent because it has to
// outlive the session.
const QStringList kSessionKeys = {
    QStringLiteral("velmora_session_v2"), QStringLiteral("velmora_token"), QStringLiteral("velmora_type"),
    QStringLiteral("velmora_acct"),       QStringLiteral("velmora_name"),  QStringLiteral("velmora_role"),
    QStringLiteral("velmora_org"),
};

// With status 200 the code and message are ignored and the standard reply is sent. Otherwise both
// go into the error body; an empty code produces the "unclassified" cases. Note that error() takes
// the message before the code, the reverse of this function.
FakeApiServer::Response answer(int status, const QString &code, const QString &message)
{
    if (status == 200)
        return FakeApiServer::json(SessionFixture::meReply());
    return FakeApiServer::error(status, message, code);
}

} // namespace

// QtTest runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once for each row.
class SessionBootTest : public QObject {
    Q_OBJECT
private slots:
    void consentMissingStopsBeforeTheSession();
    void unreadablePreferencesAskForConsent();
    void acceptConsentRecordsAndBoots();
    void themeFromPreferences_data();
    void themeFromPreferences();

    void deviceIdentity_data();
    void deviceIdentity();
    void deviceIdentityWhenTheStoreFails();

    void storedSessionForms_data();
    void storedSessionForms();
    void damagedRecordSignsOutAndKeepsTheRecord();
    void confirmationAppliesTheReply();

    void confirmationFailures_data();
    void confirmationFailures();
    void offlineStartKeepsTheStoredSession();
};

// A stored session is in place but consent was never given. Boot has to end ready all the same,
// with nobody signed in and without a single request to the server.
void SessionBootTest::consentMissingStopsBeforeTheSession()
{
    SessionFixture f;
    QVERIFY(f.start());
    f.storeSession(SessionFixture::adminSnapshot(), SessionFixture::adminSnapshot());
    // The session is made first and booted by hand so that the spy is connected before boot()
    // runs. The count of 1 below therefore covers the whole boot.
    Session &s = f.make();
    QSignalSpy changed(&s, &Session::changed);
    QVERIFY(runTask(s.boot()).finished);
    QVERIFY(s.ready());
    QVERIFY(!s.privacyAgreed());
    QVERIFY(!s.isLoggedIn());
    QCOMPARE(changed.count(), 1);
    QVERIFY(f.cloud.requests().isEmpty());
}

// A preference store that cannot be read must not count as agreement, even though agree() ran
// before. Boot still completes, so the user can be asked again instead of being stuck.
void SessionBootTest::unreadablePreferencesAskForConsent()
{
    SessionFixture f;
    QVERIFY(f.start());
    f.agree();
    f.prefs.failReads = true;
    Session &s = f.booted();
    QVERIFY(s.ready());
    QVERIFY(!s.privacyAgreed());
    // The light glass theme is the same fallback that an absent or unknown code gets in
    // themeFromPreferences.
    QCOMPARE(s.theme().current(), VisualTheme::glassLight);
}

// Accepting consent picks up where the first boot stopped: it stores the agreement and then
// restores the session that had been held back. The stored session is in place from the start, so
// the signed-out state after the first boot is due to the missing consent alone.
void SessionBootTest::acceptConsentRecordsAndBoots()
{
    SessionFixture f;
    QVERIFY(f.start());
    f.cloud.reply(cloud::path::me, SessionFixture::meReply());
    f.storeSession(SessionFixture::adminSnapshot(), SessionFixture::adminSnapshot());
    Session &s = f.booted();
    QVERIFY(!s.isLoggedIn());

    QList<bool> readyWhenNotified;
    // Keeps the value of ready() at each notification instead of a mere count, because the order
    // matters. Listeners first have to see the session not ready while it is being restored, and
    // ready at the last notification.
    connect(&s, &Session::changed, &s, [&] { readyWhenNotified << s.ready(); });
    QVERIFY(runTask(s.acceptConsent()).finished);
    QCOMPARE(f.prefs.values.value(QStringLiteral("velmora_privacy_agreed_v1")).toBool(), true);
    QVERIFY(s.privacyAgreed());
    QVERIFY(s.ready());
    QVERIFY(s.isLoggedIn());
    QCOMPARE(readyWhenNotified.first(), false);
    QCOMPARE(readyWhenNotified.last(), true);
    // One request shows that the restored session was confirmed once, and that the boot before
    // consent did not contact this path.
    QCOMPARE(f.cloud.requestsTo(cloud::path::me).size(), 1);
}

// Codes match exactly, including their case: "Classic" is as unknown as "neon", and both end at
// the light glass theme.
void SessionBootTest::themeFromPreferences_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<VisualTheme>("expected");
    QTest::newRow("dark glass") << QVariant(QStringLiteral("glass_dark")) << VisualTheme::glassDark;
    QTest::newRow("warm glass") << QVariant(QStringLiteral("glass_warm")) << VisualTheme::glassWarm;
    QTest::newRow("classic") << QVariant(QStringLiteral("classic")) << VisualTheme::classic;
    QTest::newRow("unknown code") << QVariant(QStringLiteral("neon")) << VisualTheme::glassLight;
    QTest::newRow("wrong case") << QVariant(QStringLiteral("Classic")) << VisualTheme::glassLight;
    QTest::newRow("absent") << QVariant() << VisualTheme::glassLight;
}

void SessionBootTest::themeFromPreferences()
{
    QFETCH(QVariant, stored);
    QFETCH(VisualTheme, expected);
    SessionFixture f;
    QVERIFY(f.start());
    // An invalid QVariant leaves the key out altogether, so the "absent" row tests a missing key
    // and not a stored empty value.
    if (stored.isValid())
        f.prefs.values.insert(QStringLiteral("vl_visual_theme"), stored);
    // agree() is not called here, so these rows also show that the theme is applied before consent
    // is given.
    Session &s = f.booted();
    QCOMPARE(s.theme().current(), expected);
}

// The order of preference is the machine id, then a stored id that is not empty, then a generated
// one. The last column expects a write just where the id in use differs from the stored one:
// "MID-1" over "old-id" is written, "MID-1" over "MID-1" is not.
void SessionBootTest::deviceIdentity_data()
{
    QTest::addColumn<QString>("machineId");
    QTest::addColumn<QString>("stored");   // "-" for none
    QTest::addColumn<QString>("expected"); // "*" for a generated id
    QTest::addColumn<bool>("written");
    QTest::newRow("machine id overrides a different stored id") << "MID-1"
                                                                << "old-id"
                                                                << "MID-1" << true;
    QTest::newRow("machine id equal to the stored one") << "MID-1"
                                                        << "MID-1"
                                                        << "MID-1" << false;
    QTest::newRow("machine id and nothing stored") << "MID-1"
                                                   << "-"
                                                   << "MID-1" << true;
    QTest::newRow("no machine id keeps the stored id") << ""
                                                       << "old-id"
                                                       << "old-id" << false;
    // An empty stored id counts as none. If it were kept, requests would go out with an empty
    // device id.
    QTest::newRow("no machine id, empty stored id") << ""
                                                    << ""
                                                    << "*" << true;
    QTest::newRow("no machine id and nothing stored") << ""
                                                      << "-"
                                                      << "*" << true;
}

void SessionBootTest::deviceIdentity()
{
    QFETCH(QString, machineId);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    QFETCH(bool, written);
    SessionFixture f;
    QVERIFY(f.start());
    f.agree();
    // The name is padded with spaces and a newline on purpose; it has to come out trimmed as
    // "bench-pc" further down.
    f.device.identity = {machineId, QStringLiteral("  bench-pc \n")};
    // The marker "-" leaves the key out, while an empty string is really stored, so the two cases
    // stay distinct.
    if (stored != QLatin1String("-"))
        f.secure.values.insert(QStringLiteral("velmora_device_id"), stored);
    f.cloud.reply(cloud::path::me, SessionFixture::meReply());
    f.storeSession(SessionFixture::adminSnapshot(), SessionFixture::adminSnapshot());

    Session &s = f.booted();
    const QString id = s.api().deviceId();
    // A generated id cannot be predicted, so its form is checked instead: 32 lower-case
    // hexadecimal digits.
    if (expected == QLatin1String("*")) {
        QCOMPARE(id.size(), 32);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(id).hasMatch());
    } else {
        QCOMPARE(id, expected);
    }
    // The recorded writes are checked besides the value, because a needless rewrite of the same id
    // would leave the value unchanged and go unnoticed. The next check holds in every row:
    // whatever id is in use is also the stored one.
    QCOMPARE(f.secure.writes.contains(QStringLiteral("velmora_device_id")), written);
    QCOMPARE(f.secure.values.value(QStringLiteral("velmora_device_id")), id);
    QCOMPARE(s.api().deviceName(), QStringLiteral("bench-pc"));
    // The id travels with every request.
    const auto sent = f.cloud.requestsTo(cloud::path::me);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(QString::fromUtf8(sent.first().header("x-device-id")), id);
}

// A failing store must not block the start. The first half has neither a readable store nor a
// machine id, so an id has to be generated; the second half cannot save its id but still has to
// use the machine id.
void SessionBootTest::deviceIdentityWhenTheStoreFails()
{
    SessionFixture f;
    QVERIFY(f.start());
    f.agree();
    f.secure.failReads = true;
    f.device.identity = {QString(), QStringLiteral("pc")};
    Session &s = f.booted();
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(s.api().deviceId()).hasMatch());
    QVERIFY(s.ready());
    // With reads failing there is no session to restore, so boot ends ready and signed out.
    QVERIFY(!s.isLoggedIn());

    SessionFixture g;
    QVERIFY(g.start());
    g.agree();
    g.secure.failWrites = true;
    g.device.identity = {QStringLiteral("MID-9"), QStringLiteral("pc")};
    QCOMPARE(g.booted().api().deviceId(), QStringLiteral("MID-9"));
    // Two generated ids differ.
    QVERIFY(Session::generateDeviceId() != Session::generateDeviceId());
}

// The rows fix what the older single keys may fill in. A token or type missing from the record is
// taken from them, a value that is present wins, and without a record they supply the whole
// identity.
void SessionBootTest::storedSessionForms_data()
{
    QTest::addColumn<QString>("record");     // "" for none
    QTest::addColumn<QStringList>("legacy"); // token, type, acct, name, role, org; "" entries skipped
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("userType");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("orgName");
    QTest::addColumn<QString>("bearer");

    const QStringList legacyEmployee = {"tok-legacy", "employee", "li.lei", "李雷", "employee", "老企业"};
    QTest::newRow("older single keys only") << "" << legacyEmployee << true << "employee"
                                            << "li.lei"
                                            << "老企业"
                                            << "tok-legacy";
    QTest::newRow("record lacking the token uses the single key")
        << R"({"active":{"type":"admin","account":"a@x","name":"A","role":"admin","org":"记录企业"}})"
        << QStringList{"tok-legacy", "admin", "old@x", "Old", "admin", "旧"} << true << "admin"
        << "a@x"
        << "记录企业"
        << "tok-legacy";
    // The organization is expected to be empty although the single key holds one. The record's
    // active identity borrows the missing type but not the missing organization.
    QTest::newRow("record lacking the type uses the single key")
        << R"({"active":{"token":"tok-rec","account":"li.lei"}})" << legacyEmployee << true << "employee"
        << "li.lei"
        << ""
        << "tok-rec";
    QTest::newRow("record overrides the single keys")
        << R"({"active":{"token":"tok-rec","type":"admin","account":"a@x","org":"记录企业"}})" << legacyEmployee << true
        << "admin"
        << "a@x"
        << "记录企业"
        << "tok-rec";
    // An empty token is a value and not a gap, so the single key's "tok-legacy" must not stand in
    // for it and the session stays signed out.
    QTest::newRow("empty token in the record means signed out")
        << R"({"active":{"token":"","type":"admin","account":"a@x"}})" << legacyEmployee << false << "none"
        << ""
        << ""
        << "";
    // A token alone is not enough to resume, because the type decides where the session is
    // confirmed.
    QTest::newRow("no type anywhere") << "" << QStringList{"tok-legacy", "", "x", "", "", ""} << false << "none"
                                      << ""
                                      << ""
                                      << "";
    QTest::newRow("nothing stored") << "" << QStringList{} << false << "none"
                                    << ""
                                    << ""
                                    << "";
}

void SessionBootTest::storedSessionForms()
{
    QFETCH(QString, record);
    QFETCH(QStringList, legacy);
    QFETCH(bool, signedIn);
    QFETCH(QString, userType);
    QFETCH(QString, account);
    QFETCH(QString, orgName);
    QFETCH(QString, bearer);

    SessionFixture f;
    QVERIFY(f.start());
    f.agree();
    // The server confirms without touching the restored names.
    f.cloud.reply(cloud::path::me, QJsonObject{{QStringLiteral("phone_masked"), QStringLiteral("1**")}});
    // Both confirmation paths get the same small reply. It carries just the phone number, so the
    // account and organization checked below come from the store, while the phone number proves
    // that the reply was applied.
    f.cloud.reply(cloud::path::check, QJsonObject{{QStringLiteral("phone_masked"), QStringLiteral("1**")}});
    if (!record.isEmpty())
        f.secure.values.insert(QStringLiteral("velmora_session_v2"), record);
    const QStringList keys = {"velmora_token", "velmora_type", "velmora_acct",
                              "velmora_name",  "velmora_role", "velmora_org"};
    // The entries line up by position with the keys above, so the order of the two lists has to
    // stay the same. An empty entry leaves its key missing, and an empty list stores nothing.
    for (int i = 0; i < legacy.size(); ++i) {
        if (!legacy.at(i).isEmpty())
            f.secure.values.insert(keys.at(i), legacy.at(i));
    }

    Session &s = f.booted();
    QVERIFY(s.ready());
    QCOMPARE(s.isLoggedIn(), signedIn);
    QCOMPARE(userTypeName(s.userType()), userType);
    // Signed-out rows end here. They must not have contacted the server, and their remaining
    // columns are not compared.
    if (!signedIn) {
        QVERIFY(f.cloud.requests().isEmpty());
        return;
    }
    QCOMPARE(s.account(), account);
    QCOMPARE(s.orgName().value_or(QString()), orgName);
    QCOMPARE(s.phoneMasked(), QStringLiteral("1**"));
    // An employee is confirmed on the check path, an administrator on /me. A request sent to the
    // wrong one would make the count below 0.
    const QString path = userType == QLatin1String("employee") ? cloud::path::check : cloud::path::me;
    const auto sent = f.cloud.requestsTo(path);
    QCOMPARE(sent.size(), 1);
    // The bearer shows which source supplied the token: "tok-rec" for the record, "tok-legacy" for
    // the single key.
    QCOMPARE(FakeApiServer::bearer(sent.first()), bearer);
    if (userType == QLatin1String("employee"))
        QCOMPARE(sent.first().queryValue(QStringLiteral("platform")),
                 std::optional<QString>(QStringLiteral("windows")));
}

// A record that cannot be read is different from a missing one. It must not lead to the single
// keys being used, and it must not be removed or overwritten, so its text is still there after the
// start.
void SessionBootTest::damagedRecordSignsOutAndKeepsTheRecord()
{
    SessionFixture f;
    QVERIFY(f.start());
    f.agree();
    // The text breaks off inside a key name, as a cut-off write might leave it.
    const QString damaged = QStringLiteral("{\"active\": {\"token\": \"tok\", \"ty");
    f.secure.values.insert(QStringLiteral("velmora_session_v2"), damaged);
    // Token and type are the pair that is needed to resume, so staying signed out shows that the
    // single keys were deliberately passed over.
    f.secure.values.insert(QStringLiteral("velmora_token"), QStringLiteral("tok-legacy"));
    f.secure.values.insert(QStringLiteral("velmora_type"), QStringLiteral("admin"));
    Session &s = f.booted();
    QVERIFY(s.ready());
    QVERIFY(!s.isLoggedIn());
    QCOMPARE(f.secure.values.value(QStringLiteral("velmora_session_v2")), damaged);
    QVERIFY(f.secure.removals.isEmpty());
}

void SessionBootTest::confirmationAppliesTheReply()
{
    SessionFixture f;
    QVERIFY(f.start());
    f.agree();
    QJsonObject reply = SessionFixture::meReply();
    reply.insert(QStringLiteral("licensed_devices"), QStringLiteral("12")); // digits as text count
    f.cloud.reply(cloud::path::me, reply);
    f.storeSession(SessionFixture::adminSnapshot(), SessionFixture::adminSnapshot());
    Session &s = f.booted();
    QVERIFY(s.isLoggedIn());
    QCOMPARE(s.orgName(), std::optional<QString>(QStringLiteral("演示企业（服务器）")));
    QCOMPARE(s.phoneMasked(), QStringLiteral("139****1111"));
    QCOMPARE(s.plan().code, std::optional<QString>(QStringLiteral("std")));
    // A status that is not known stays unset and does not become an empty string.
    QCOMPARE(s.plan().status, std::nullopt);
    QCOMPARE(s.plan().licensedSoft, std::optional<int>(5));
    // The text "12" put into the reply above has to arrive as the number 12.
    QCOMPARE(s.plan().licensedDevices, std::optional<int>(12));
    QCOMPARE(s.plan().deviceCount, std::optional<int>(2));
    // The administrator's active access client is read for this context.
    QCOMPARE(s.activeAdminClientId(), std::nullopt);
}

// The error code decides before the status does. Device codes keep the session and raise a notice,
// a revoked membership falls back to the personal identity if there is one, and a suspended
// account signs out. Without a known code, a 401 rejects the token, while a 403 or 500 changes
// nothing.
void SessionBootTest::confirmationFailures_data()
{
    QTest::addColumn<bool>("member");   // the active snapshot is an organization membership
    QTest::addColumn<bool>("personal"); // the record holds a personal snapshot
    QTest::addColumn<int>("firstStatus");
    QTest::addColumn<QString>("firstCode");
    QTest::addColumn<QString>("firstMessage");
    // In rows where the personal identity is not confirmed separately, the 200 is just a filler.
    QTest::addColumn<int>("secondStatus"); // the personal identity's confirmation, if it comes to it
    QTest::addColumn<QString>("secondCode");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("stillMember");
    QTest::addColumn<QString>("revokedNotice");
    QTest::addColumn<QString>("banner");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("cleared");

    const QString expired = QStringLiteral("token expired");
    QTest::newRow("device revoked keeps the session") << false << true << 403 << "device_suspended"
                                                      << "x" << 200 << "" << true << false << kDeviceMessage << ""
                                                      << "" << false;
    // Although a personal snapshot exists, there is no fallback: the block concerns the device, so
    // changing identity would not help.
    QTest::newRow("device revoked in a membership") << true << true << 403 << "terminal_suspended"
                                                    << "x" << 200 << "" << true << true << kDeviceMessage << ""
                                                    << "" << false;
    // Compare with the next row, which has the same code but no personal snapshot. There the
    // message moves from the banner to the sign-out reason and the stored keys are cleared.
    QTest::newRow("membership revoked falls back to the personal identity")
        << true << true << 403 << "membership_revoked"
        << "x" << 200 << "" << true << false << "" << kMembershipMessage << "" << false;
    QTest::newRow("membership revoked without a personal snapshot") << true << false << 403 << "membership_revoked"
                                                                    << "x" << 200 << "" << false << false << ""
                                                                    << "" << kMembershipMessage << true;
    QTest::newRow("account suspended signs out") << false << true << 401 << "account_suspended"
                                                 << "x" << 200 << "" << false << false << ""
                                                 << "" << kAccountMessage << true;
    QTest::newRow("unclassified 401 without membership")
        << false << true << 401 << "" << expired << 200 << "" << false << false << ""
        << ""
        << "" << true;
    QTest::newRow("unclassified 401, membership without personal")
        << true << false << 401 << "" << expired << 200 << "" << false << false << ""
        << ""
        << "" << true;
    QTest::newRow("unclassified 401, personal identity confirmed")
        << true << true << 401 << "" << expired << 200 << "" << true << false << "" << kExpiredBanner << "" << false;
    // The second answer decides the outcome here. The suspension supplies the sign-out reason, and
    // the banner about switching back must not appear.
    QTest::newRow("unclassified 401, personal account suspended")
        << true << true << 401 << "" << expired << 401 << "account_suspended" << false << false << ""
        << "" << kAccountMessage << true;
    QTest::newRow("unclassified 401, personal token expired too")
        << true << true << 401 << "" << expired << 401 << "" << false << false << ""
        << ""
        << "" << true;
    // A 500 does not reject the personal token, so the user stays on that identity with the same
    // banner as if it had been confirmed.
    QTest::newRow("unclassified 401, personal confirmation fails otherwise")
        << true << true << 401 << "" << expired << 500 << "" << true << false << "" << kExpiredBanner << "" << false;
    QTest::newRow("server error keeps the session") << false << true << 500 << ""
                                                    << "boom" << 200 << "" << true << false << ""
                                                    << ""
                                                    << "" << false;
    // The status 403 on its own revokes nothing. With the code "membership_revoked" the same
    // status ends the membership.
    QTest::newRow("403 without a known reason keeps the session") << true << true << 403 << ""
                                                                  << "forbidden" << 200 << "" << true << true << ""
                                                                  << ""
                                                                  << "" << false;
}

void SessionBootTest::confirmationFailures()
{
    QFETCH(bool, member);
    QFETCH(bool, personal);
    QFETCH(int, firstStatus);
    QFETCH(QString, firstCode);
    QFETCH(QString, firstMessage);
    QFETCH(int, secondStatus);
    QFETCH(QString, secondCode);
    QFETCH(bool, signedIn);
    QFETCH(bool, stillMember);
    QFETCH(QString, revokedNotice);
    QFETCH(QString, banner);
    QFETCH(QString, reason);
    QFETCH(bool, cleared);

    SessionFixture f;
    QVERIFY(f.start());
    f.agree();
    // A membership session confirms on the employee check; the personal administrator on /me.
    const QString firstPath = member ? cloud::path::check : cloud::path::me;
    // The handlers capture the fetched values by reference. Those are declared before the fixture
    // and so outlive its server; keep that order.
    f.cloud.on(firstPath, [&](const FakeApiServer::Request &) { return answer(firstStatus, firstCode, firstMessage); });
    // Without a membership /me is already the first path, and a second handler there would clash
    // with the answer under test.
    if (member) {
        f.cloud.on(cloud::path::me, [&](const FakeApiServer::Request &) {
            return answer(secondStatus, secondCode, QStringLiteral("token expired"));
        });
    }
    const QJsonObject active = member ? SessionFixture::memberSnapshot() : SessionFixture::adminSnapshot();
    f.storeSession(personal ? std::optional<QJsonObject>(SessionFixture::adminSnapshot()) : std::nullopt, active);
    // Stored before boot so that the cleared rows can check that signing out leaves the device id
    // alone.
    f.secure.values.insert(QStringLiteral("velmora_device_id"), QStringLiteral("machine-0001"));

    Session &s = f.booted();
    QVERIFY(s.ready());
    QCOMPARE(s.isLoggedIn(), signedIn);
    // Being signed in does not tell which identity is active; the membership id does.
    QCOMPARE(s.membershipId().has_value(), stillMember);
    QCOMPARE(s.notices().accessRevoked().value_or(QString()), revokedNotice);
    QCOMPARE(s.notices().banner().value_or(QString()), banner);
    QCOMPARE(s.notices().signedOutReason().value_or(QString()), reason);
    if (cleared) {
        QCOMPARE(f.secure.removals, kSessionKeys);
        for (const QString &k : kSessionKeys)
            QVERIFY2(!f.secure.values.contains(k), qPrintable(k));
        QVERIFY(f.secure.values.contains(QStringLiteral("velmora_device_id")));
        QCOMPARE(s.userType(), UserType::none);
    } else {
        // Covers the fallback rows too: switching to the personal identity overwrites the stored
        // keys but removes none.
        QVERIFY(f.secure.removals.isEmpty());
    }
    if (signedIn && !member) {
        QCOMPARE(s.account(), QStringLiteral("admin@velmora.demo"));
    }
    // Selects the rows that began in a membership and ended on the personal identity.
    if (signedIn && member && !stillMember) {
        // Back on the personal identity, and stored that way for the next start.
        QCOMPARE(s.userType(), UserType::admin);
        QCOMPARE(s.api().token(), std::optional<QString>(QStringLiteral("tok-admin")));
        const auto record = f.storedRecord();
        QVERIFY(record);
        QCOMPARE(record->value(QStringLiteral("active")).toObject().value(QStringLiteral("token")).toString(),
                 QStringLiteral("tok-admin"));
        // The single token key has to follow the record. Otherwise the two would name different
        // identities.
        QCOMPARE(f.secure.values.value(QStringLiteral("velmora_token")), QStringLiteral("tok-admin"));
        const auto personalChecks = f.cloud.requestsTo(cloud::path::me);
        // After a 401 the personal token is confirmed by exactly one request of its own, whether
        // that answers 200 or 500. After a revoked membership the personal identity is adopted
        // without asking /me.
        if (firstStatus == 401) {
            QCOMPARE(personalChecks.size(), 1);
            QCOMPARE(FakeApiServer::bearer(personalChecks.first()), QStringLiteral("tok-admin"));
        } else {
            QVERIFY(personalChecks.isEmpty());
        }
    }
}

// Failing to reach the server is no verdict on the session. The membership stays active, and since
// no reply arrives, the names checked below come from the store.
void SessionBootTest::offlineStartKeepsTheStoredSession()
{
    SessionFixture f;
    QVERIFY(f.start());
    f.agree();
    f.storeSession(SessionFixture::adminSnapshot(), SessionFixture::memberSnapshot());
    f.settings.cloudBaseUrl = QStringLiteral("https://127.0.0.1:1"); // nothing listens there
    // Taken before boot, so that the last check can show the record was left unchanged character
    // by character.
    const QString before = f.secure.values.value(QStringLiteral("velmora_session_v2"));
    Session &s = f.booted();
    QVERIFY(s.ready());
    QVERIFY(s.isLoggedIn());
    QCOMPARE(s.membershipId(), std::optional<QString>(QStringLiteral("m-42")));
    QCOMPARE(s.orgName(), std::optional<QString>(QStringLiteral("合作企业")));
    QCOMPARE(s.displayName(), QStringLiteral("王工"));
    QCOMPARE(s.notices().signedOutReason(), std::nullopt);
    QCOMPARE(f.secure.values.value(QStringLiteral("velmora_session_v2")), before);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(SessionBootTest)
#include "tst_session_boot.moc"
