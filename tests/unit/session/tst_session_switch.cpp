// Moving between the personal identity and memberships, checking access, and enforcing a
// revocation on a real TunnelService driven by a fake controller.
#include "app/session/identity_steps.h"
#include "app/tunnel/tunnel_service.h"
#include "tests/support/fake_tunnel_controller.h"
#include "tests/support/fake_tunnel_probe.h"
#include "tests/unit/session/session_fixture.h"

#include <QJsonArray>
#include <QTest>

namespace {

// The tests compare these three texts whole against the notice, the banner and the signed-out
// reason. Changing the wording in the application therefore means changing it here too.
const QString kMembershipMessage =
    QStringLiteral("您在该企业的成员身份已被停用或移除，已失去访问该企业网络资源的权限，连接已断开。");
const QString kDeviceMessage =
    QStringLiteral("当前终端已被管理员停用，已失去访问企业网络资源的权限，连接已断开。请联系企业管理员恢复。");
const QString kAccountMessage =
    QStringLiteral("您的账号已被企业管理员停用，已失去访问企业网络资源的权限，连接已断开。如有疑问请联系企业管理员。");

// The membership list is empty on purpose of the default: switching to m-42 still succeeds with
// it, so the switch does not look the target up in this list. What it needs from this reply is the
// identity map.
QJsonObject orgsReply()
{
    return QJsonObject{
        {QStringLiteral("identity"), QJsonObject{{QStringLiteral("org_name"), QStringLiteral("演示企业")},
                                                 {QStringLiteral("kind"), QStringLiteral("admin")}}},
        {QStringLiteral("memberships"), QJsonArray{}}};
}

// The defaults make a reply that a switch to m-42 accepts. Each parameter is one thing the switch
// insists on: the id must be the one asked for, the status must be active, and a token must be
// there.
QJsonObject selectReply(const QString &id = QStringLiteral("m-42"), const QString &status = QStringLiteral("active"),
                        const QString &token = QStringLiteral("tok-member"))
{
    return QJsonObject{
        {QStringLiteral("membership"), QJsonObject{{QStringLiteral("id"), id},
                                                   {QStringLiteral("status"), status},
                                                   {QStringLiteral("display_name"), QStringLiteral("王工")},
                                                   {QStringLiteral("org_name"), QStringLiteral("合作企业")},
                                                   {QStringLiteral("org_id"), QStringLiteral("org-7")}}},
        {QStringLiteral("token"), token}};
}

// Text that is not valid JSON gives an empty object rather than an error, so a typing slip in a
// data row would quietly test the reply {} instead.
QJsonObject parse(const QString &json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// Counts its calls and answers as told.
struct Disconnect {
    bool result = true;
    int calls = 0;
    // The function holds a pointer to this object, so the object must outlive the switch it is
    // passed to. Both members are read at call time, which lets a test set result before starting.
    // The body has no suspension point; adding one would also make the lifetime of the lambda
    // itself matter, because a coroutine reaches its captures through the lambda object.
    std::function<QCoro::Task<bool>()> fn()
    {
        return [this]() -> QCoro::Task<bool> {
            ++calls;
            co_return result;
        };
    }
};

// How a step ended: its value, or nullopt when it threw, failed or did not finish.
template <typename T> std::optional<T> endOf(const TaskOutcome<Outcome<T>> &out)
{
    // The order of the tests matters: value is known to be present before ok() is called through
    // it. A failed step becomes nullopt, which equals no end value, so a QCOMPARE against an
    // expected end fails. Tests that need the code or the text read the outcome directly.
    if (!out.finished || out.error || !out.value || !out.value->ok())
        return std::nullopt;
    return out.value->value();
}

// A personal administrator signed in, with the organization calls answered.
Session &personalAdmin(SessionFixture &f)
{
    // The session is stored before booted() because the boot restores it from there. storeSession
    // takes the personal identity first and the active one second; the same snapshot in both
    // places means the person is acting as themselves.
    f.agree();
    f.cloud.reply(cloud::path::me, QJsonObject{});
    f.cloud.reply(cloud::path::check, QJsonObject{});
    f.cloud.reply(cloud::path::orgs, orgsReply());
    f.cloud.reply(cloud::path::select(QStringLiteral("m-42")), selectReply());
    f.storeSession(SessionFixture::adminSnapshot(), SessionFixture::adminSnapshot());
    return f.booted();
}

// The order of the members matters. The service is built from the slot, the probe and the clock,
// so it is declared last: it is then constructed after them and destroyed before them.
struct Tunnel {
    SystemClock clock;
    FakeTunnelControllerSlot slot;
    FakeTunnelProbe probe;
    TunnelService service{slot.factory(), probe, clock, nullptr};

    // A tunnel left running that the service adopts.
    bool adoptRunning()
    {
        // The stage is set before the sync, since the sync is what makes the service take over the
        // state of the native side. The result lets the caller verify that the tunnel is really up
        // before testing that it goes down.
        slot.controller->stageText = QStringLiteral("connected");
        runTask(service.syncFromNative());
        return service.status() == TunnelStatus::connected;
    }
};

} // namespace

// RevocationEnd is used as a column type in the test data, which Qt carries as a meta type. The
// macro has to stand at global scope, hence its place after the unnamed namespace.
Q_DECLARE_METATYPE(RevocationEnd)

class SessionSwitchTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs each of these slots as a test. A slot whose name ends in _data is not run as
    // one: it supplies the rows for the slot with the same name, so the two must be renamed
    // together.
    void switchToMembershipAndBack();
    void switchFailures_data();
    void switchFailures();
    void switchIgnored();
    void signOutDuringSwitchIsFinal_data();
    void signOutDuringSwitchIsFinal();
    void revocationDuringAUsersSwitch_data();
    void revocationDuringAUsersSwitch();
    void repliesForALeftIdentityAreDropped_data();
    void repliesForALeftIdentityAreDropped();

    void verifyAccountAccess();
    void enforceRevocation_data();
    void enforceRevocation();
};

// Takes one session from personal to m-42 and back, and checks each leg in three places: what the
// session reports, which token the requests carried, and what was stored.
void SessionSwitchTest::switchToMembershipAndBack()
{
    SessionFixture f;
    QVERIFY(f.start());
    Session &s = personalAdmin(f);
    // Kept so that both directions can be checked: the key must differ inside the membership and
    // be exactly this one again after the return.
    const QString personalKey = s.contextKey();
    // Set while the personal identity is active. It must not show inside the membership, and must
    // reappear after the return without being set again.
    s.setActiveAdminClient(QStringLiteral("c-1"), QStringLiteral("pub-1"));
    // Drops what the boot sent, so that first() below can only pick a request made by this switch.
    f.cloud.clearRequests();

    QList<bool> switchingWhenNotified;
    // Records the state that a listener sees at each notification. The expected list is true, then
    // false: one signal when the switch begins and one when it is over, with none in between that
    // would show a half-changed identity.
    connect(&s, &Session::changed, &s, [&] { switchingWhenNotified << s.switching(); });
    Disconnect down;
    QCOMPARE(endOf(runTask(switchOrganization(s, QStringLiteral("m-42"), down.fn()))), SwitchEnd::switched);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(switchingWhenNotified, (QList<bool>{true, false}));
    QCOMPARE(down.calls, 1);
    QCOMPARE(s.membershipId(), std::optional<QString>(QStringLiteral("m-42")));
    QCOMPARE(s.orgId(), std::optional<QString>(QStringLiteral("org-7")));
    QCOMPARE(s.orgName(), std::optional<QString>(QStringLiteral("合作企业")));
    QCOMPARE(s.displayName(), QStringLiteral("王工"));
    QCOMPARE(s.userType(), UserType::employee);
    QCOMPARE(s.role(), QStringLiteral("employee"));
    // The selection reply names neither an account nor a phone. Both stay those of the person who
    // signed in, while the organization, display name, user type and role now belong to the
    // membership.
    QCOMPARE(s.account(), QStringLiteral("admin@velmora.demo"));
    QCOMPARE(s.phoneMasked(), QStringLiteral("138****0000"));
    QCOMPARE(s.api().token(), std::optional<QString>(QStringLiteral("tok-member")));
    QCOMPARE(s.activeAdminClientId(), std::nullopt);
    QVERIFY(s.contextKey() != personalKey);
    // This tells about the personal identity and not the active one, so it stays false although
    // userType() is now employee.
    QVERIFY(!s.personalIsEmployee());
    // Both organization calls go out with the personal token.
    QCOMPARE(FakeApiServer::bearer(f.cloud.requestsTo(cloud::path::orgs).first()), QStringLiteral("tok-admin"));
    const auto select = f.cloud.requestsTo(cloud::path::select(QStringLiteral("m-42")));
    QCOMPARE(FakeApiServer::bearer(select.first()), QStringLiteral("tok-admin"));
    QCOMPARE(select.first().json().value(QStringLiteral("platform")).toString(), QStringLiteral("windows"));
    // The two entries now differ. The personal token has to survive in the store, because the way
    // back calls the organization list with it.
    auto record = f.storedRecord();
    QCOMPARE(record->value(QStringLiteral("active")).toObject().value(QStringLiteral("token")).toString(),
             QStringLiteral("tok-member"));
    QCOMPARE(record->value(QStringLiteral("personal")).toObject().value(QStringLiteral("token")).toString(),
             QStringLiteral("tok-admin"));

    // The next start resumes the membership.
    SessionFixture g;
    // A second fixture plays the next start of the application. It receives the settings and the
    // secure values before booted(), and has no organization or selection reply prepared, so the
    // membership has to come from the stored record.
    QVERIFY(g.start());
    g.agree();
    g.cloud.reply(cloud::path::check, QJsonObject{});
    g.settings = f.settings;
    g.secure.values = f.secure.values;
    QCOMPARE(g.booted().contextKey(), s.contextKey());

    f.cloud.clearRequests();
    QCOMPARE(endOf(runTask(switchOrganization(s, std::nullopt, down.fn()))), SwitchEnd::switched);
    // The counter runs on from the first switch: 1 + 1 = 2, so going back to personal takes the
    // tunnel down as well.
    QCOMPARE(down.calls, 2);
    QCOMPARE(s.membershipId(), std::nullopt);
    QCOMPARE(s.userType(), UserType::admin);
    QCOMPARE(s.contextKey(), personalKey);
    QCOMPARE(s.api().token(), std::optional<QString>(QStringLiteral("tok-admin")));
    QCOMPARE(FakeApiServer::bearer(f.cloud.requestsTo(cloud::path::orgs).first()), QStringLiteral("tok-admin"));
    // Back in the personal context its access client is known again.
    QCOMPARE(s.activeAdminClientId(), std::optional<QString>(QStringLiteral("c-1")));
    record = f.storedRecord();
    // In the personal context both entries of the record are the same object, as in the record the
    // fixture stored at the beginning.
    QCOMPARE(record->value(QStringLiteral("active")).toObject(), record->value(QStringLiteral("personal")).toObject());
}

// Each row spoils one part of an otherwise good exchange. The disconnects column shows the order
// of the steps: it is 0 as long as a reply is refused or unusable, and 1 just in the row where
// both replies were good. A switch that cannot succeed therefore leaves the old tunnel running.
void SessionSwitchTest::switchFailures_data()
{
    QTest::addColumn<int>("orgsStatus");
    QTest::addColumn<QString>("orgs");
    QTest::addColumn<QString>("select"); // JSON of the selection reply
    QTest::addColumn<bool>("down");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("disconnects");

    // Replies are held as JSON text, so that a row can also contain shapes the helpers cannot
    // build, such as an identity that is a string.
    const QString okOrgs = QString::fromUtf8(QJsonDocument(orgsReply()).toJson());
    const QString okSelect = QString::fromUtf8(QJsonDocument(selectReply()).toJson());
    const QString identity = QStringLiteral("个人身份响应异常");
    const QString membership = QStringLiteral("企业身份响应异常，请重试");
    // The server answers 200 here. The expected 502 is made by the switch itself, for a reply it
    // cannot use.
    QTest::newRow("no identity") << 200 << "{\"memberships\":[]}" << okSelect << true << 502 << identity << 0;
    QTest::newRow("identity not a map") << 200 << "{\"identity\":\"x\"}" << okSelect << true << 502 << identity << 0;
    // A refusal by the server keeps its own status and text: 500 and the words of the error field
    // come through unchanged.
    QTest::newRow("organizations refused") << 500 << "{\"error\":\"坏了\"}" << okSelect << true << 500 << "坏了" << 0;
    // The switch asks for m-42 and is answered for m-1. Accepting that would put the person into
    // an organization they did not choose.
    QTest::newRow("another membership answered")
        << 200 << okOrgs << QString::fromUtf8(QJsonDocument(selectReply(QStringLiteral("m-1"))).toJson()) << true << 502
        << membership << 0;
    QTest::newRow("membership not active")
        << 200 << okOrgs
        << QString::fromUtf8(QJsonDocument(selectReply(QStringLiteral("m-42"), QStringLiteral("invited"))).toJson())
        << true << 502 << membership << 0;
    QTest::newRow("no token")
        << 200 << okOrgs
        << QString::fromUtf8(
               QJsonDocument(selectReply(QStringLiteral("m-42"), QStringLiteral("active"), QString())).toJson())
        << true << 502 << membership << 0;
    QTest::newRow("no membership map") << 200 << okOrgs << "{\"token\":\"t\"}" << true << 502 << membership << 0;
    // Both replies are good and the disconnect is called once but answers false. The switch then
    // ends with 409 rather than enter the new organization while the old tunnel may still be up.
    QTest::newRow("old tunnel not confirmed down")
        << 200 << okOrgs << okSelect << false << 409 << "旧企业 VPN 尚未确认断开，请断开后重试" << 1;
}

// Whatever the cause, a failed switch must leave no trace: the same membership, context key and
// token as before, the same stored text, and switching() back to false.
void SessionSwitchTest::switchFailures()
{
    QFETCH(int, orgsStatus);
    QFETCH(QString, orgs);
    QFETCH(QString, select);
    QFETCH(bool, down);
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(int, disconnects);

    SessionFixture f;
    QVERIFY(f.start());
    Session &s = personalAdmin(f);
    // These replace the good replies after the boot is done, so the row's fault meets the switch
    // and not the start.
    f.cloud.reply(cloud::path::orgs, parse(orgs), orgsStatus);
    f.cloud.reply(cloud::path::select(QStringLiteral("m-42")), parse(select));
    // The raw stored text is kept, so even a rewrite with different content in one field would be
    // noticed.
    const QString recordBefore = f.secure.values.value(QStringLiteral("velmora_session_v2"));
    const QString keyBefore = s.contextKey();
    QSignalSpy changed(&s, &Session::changed);

    Disconnect d;
    d.result = down;
    const auto out = runTask(switchOrganization(s, QStringLiteral("m-42"), d.fn()));
    // The outcome is examined directly here, because endOf would drop the code and the message.
    QVERIFY(out.finished && !out.error && out.value);
    QVERIFY(!out.value->ok());
    QCOMPARE(out.value->kind(), FailureKind::service);
    QCOMPARE(out.value->failure().code, code);
    QCOMPARE(out.value->errorText(), message);
    QCOMPARE(d.calls, disconnects);
    QVERIFY(!s.switching());
    // A failed switch also notifies twice, at its start and at its end. Without the second signal
    // a listener would go on showing a switch in progress.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(s.membershipId(), std::nullopt);
    QCOMPARE(s.contextKey(), keyBefore);
    QCOMPARE(s.api().token(), std::optional<QString>(QStringLiteral("tok-admin")));
    QCOMPARE(f.secure.values.value(QStringLiteral("velmora_session_v2")), recordBefore);
}

// Covers the calls that end as unchanged: a target that is already active, and a switch asked for
// while another runs.
void SessionSwitchTest::switchIgnored()
{
    SessionFixture f;
    QVERIFY(f.start());
    Session &s = personalAdmin(f);
    f.cloud.clearRequests();
    QSignalSpy changed(&s, &Session::changed);
    Disconnect d;

    // The identity already active.
    QCOMPARE(endOf(runTask(switchOrganization(s, std::nullopt, d.fn()))), SwitchEnd::unchanged);
    QCOMPARE(changed.count(), 0);
    QVERIFY(f.cloud.requests().isEmpty());

    // A second switch while one runs.
    FakeApiServer::Response slow = FakeApiServer::json(orgsReply());
    // Holds the first switch at the organization list long enough for the second call to find it
    // still running.
    slow.delay = std::chrono::milliseconds(300);
    f.cloud.replies(cloud::path::orgs, {slow});
    // The task begins to run when it is called, up to its first wait. That is why switching() is
    // already true on the next line, before anything waits for the result.
    auto first = switchOrganization(s, QStringLiteral("m-42"), d.fn());
    QVERIFY(s.switching());
    QCOMPARE(endOf(runTask(switchOrganization(s, QStringLiteral("m-77"), d.fn()))), SwitchEnd::unchanged);
    QCOMPARE(endOf(runTask(std::move(first))), SwitchEnd::switched);
    // One list request and no selection of m-77 show that the second switch was dropped, not
    // queued behind the first.
    QCOMPARE(f.cloud.requestsTo(cloud::path::orgs).size(), 1);
    QVERIFY(f.cloud.requestsTo(cloud::path::select(QStringLiteral("m-77"))).isEmpty());
    QCOMPARE(s.membershipId(), std::optional<QString>(QStringLiteral("m-42")));
    // The same counter was handed to every call so far, and just the switch that went through used
    // it.
    QCOMPARE(d.calls, 1);

    // Switching to the membership that is active does nothing.
    f.cloud.clearRequests();
    QCOMPARE(endOf(runTask(switchOrganization(s, QStringLiteral("m-42"), d.fn()))), SwitchEnd::unchanged);
    QVERIFY(f.cloud.requests().isEmpty());
}

void SessionSwitchTest::signOutDuringSwitchIsFinal_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("sign-out here") << "logout";
    QTest::newRow("revocation enforced") << "reason";
    QTest::newRow("another front end on the same store") << "store";
}

// Places the sign-out inside the disconnect callback, which the switch awaits after both replies
// were accepted. The clash thus happens at the same point on each run, without relying on timing.
void SessionSwitchTest::signOutDuringSwitchIsFinal()
{
    QFETCH(QString, how);
    SessionFixture f;
    QVERIFY(f.start());
    Session &s = personalAdmin(f);

    // The sign-out lands while the switch waits for the old tunnel to go down.
    int disconnects = 0;
    const auto signOutWhileDown = [&]() -> QCoro::Task<bool> {
        ++disconnects;
        if (how == QLatin1String("logout")) {
            co_await s.logout();
        } else if (how == QLatin1String("reason")) {
            co_await s.signOutWithReason(kAccountMessage);
        } else {
            // Removes the entries behind the session's back. No call tells the session about it,
            // so the switch can find out only by looking at the store again.
            for (const char *k : {"velmora_session_v2", "velmora_token", "velmora_type", "velmora_acct"})
                f.secure.values.remove(QString::fromLatin1(k));
        }
        // Answers that the tunnel is down, so that the switch goes on. With false it would end in
        // the 409 failure and never reach the case tested here.
        co_return true;
    };
    // sessionEnded is a normal value and not a failure; a failure would show up here as nullopt.
    QCOMPARE(endOf(runTask(switchOrganization(s, QStringLiteral("m-42"), signOutWhileDown))), SwitchEnd::sessionEnded);
    QCOMPARE(disconnects, 1);
    QVERIFY(!s.switching());
    QVERIFY(!s.isLoggedIn());
    QCOMPARE(s.membershipId(), std::nullopt);
    QCOMPARE(s.api().token(), std::nullopt);
    // The member token was already received when the sign-out came. Writing it now would bring the
    // session back at the next start.
    QVERIFY(!f.storedRecord());
}

// An empty membership stands for the personal identity. In the first row the person's own switch
// is refused, so they are still in the revoked m-42 and fall back. In the second they have reached
// m-77, which the revocation does not concern, so there is no banner.
void SessionSwitchTest::revocationDuringAUsersSwitch_data()
{
    QTest::addColumn<int>("selectStatus"); // of the person's own switch to m-77
    QTest::addColumn<QString>("membership");
    QTest::addColumn<QString>("banner");
    QTest::addColumn<RevocationEnd>("end");
    QTest::newRow("own switch fails: back to personal")
        << 409 << "" << kMembershipMessage << RevocationEnd::backToPersonal;
    QTest::newRow("own switch lands elsewhere: that one stays") << 200 << "m-77"
                                                                << "" << RevocationEnd::otherMembership;
}

// Runs the enforcement while the person's own switch is still waiting for a reply. The expected
// end depends on how that switch turns out, so the enforcement has to wait for it instead of
// acting on the membership it sees at first.
void SessionSwitchTest::revocationDuringAUsersSwitch()
{
    QFETCH(int, selectStatus);
    QFETCH(QString, membership);
    QFETCH(QString, banner);
    QFETCH(RevocationEnd, end);

    SessionFixture f;
    QVERIFY(f.start());
    f.agree();
    f.cloud.reply(cloud::path::me, QJsonObject{});
    f.cloud.reply(cloud::path::check, QJsonObject{});
    FakeApiServer::Response slow = FakeApiServer::json(orgsReply());
    // Keeps the person's switch in flight when the enforcement starts; switching() is verified
    // below to make sure of it.
    slow.delay = std::chrono::milliseconds(300);
    f.cloud.replies(cloud::path::orgs, {slow});
    if (selectStatus == 200)
        f.cloud.reply(cloud::path::select(QStringLiteral("m-77")),
                      selectReply(QStringLiteral("m-77"), QStringLiteral("active"), QStringLiteral("tok-77")));
    else
        f.cloud.on(cloud::path::select(QStringLiteral("m-77")), [selectStatus](const FakeApiServer::Request &) {
            return FakeApiServer::error(selectStatus, QStringLiteral("请稍后重试"));
        });
    // The personal administrator is stored behind an active membership, m-42, which gives the
    // session an identity to fall back to.
    f.storeSession(SessionFixture::adminSnapshot(), SessionFixture::memberSnapshot());
    Session &s = f.booted();
    QCOMPARE(s.membershipId(), std::optional<QString>(QStringLiteral("m-42")));
    Tunnel t;

    // The person switches away from m-42 while the watch finds m-42 revoked.
    Disconnect d;
    auto own = switchOrganization(s, QStringLiteral("m-77"), d.fn());
    QVERIFY(s.switching());
    // The leading :: is needed. Inside this class the plain name means the test slot of the same
    // name, which hides the free function.
    QCOMPARE(endOf(runTask(::enforceRevocation(s, AccessRevocation::membership(), t.service))), end);
    const auto ownOut = runTask(std::move(own));
    QVERIFY(ownOut.finished && !ownOut.error && ownOut.value);
    QCOMPARE(ownOut.value->ok(), selectStatus == 200);

    QVERIFY(s.isLoggedIn());
    QCOMPARE(s.membershipId().value_or(QString()), membership);
    QCOMPARE(s.notices().banner().value_or(QString()), banner);
    QCOMPARE(s.notices().signedOutReason(), std::nullopt);
    const auto record = f.storedRecord();
    QVERIFY(record);
    // A record without a membership reads as an empty string, which matches the first row.
    QCOMPARE(record->value(QStringLiteral("active")).toObject().value(QStringLiteral("membership")).toString(),
             membership);
    t.service.dispose();
}

void SessionSwitchTest::repliesForALeftIdentityAreDropped_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("refresh, then a switch") << "refresh"
                                            << "switch";
    QTest::newRow("refresh, then a sign-out") << "refresh"
                                              << "logout";
    QTest::newRow("check, then a switch") << "verify"
                                          << "switch";
    QTest::newRow("check, then a sign-out") << "verify"
                                            << "logout";
}

// Starts a call for the personal identity, leaves that identity while the reply is under way, then
// lets the reply arrive. It must change nothing and report nothing.
void SessionSwitchTest::repliesForALeftIdentityAreDropped()
{
    QFETCH(QString, call);
    QFETCH(QString, meanwhile);

    SessionFixture f;
    QVERIFY(f.start());
    Session &s = personalAdmin(f);
    // The personal administrator's account answers late, with a name that would change the context.
    FakeApiServer::Response late =
        FakeApiServer::json(QJsonObject{{QStringLiteral("org_name"), QStringLiteral("旧企业名")},
                                        {QStringLiteral("phone_masked"), QStringLiteral("150****5555")},
                                        {QStringLiteral("plan_code"), QStringLiteral("stale")}});
    // Has to be longer than the switch or sign-out below takes; otherwise the reply would arrive
    // while its identity is still active.
    late.delay = std::chrono::milliseconds(1500);
    f.cloud.replies(cloud::path::me, {late});

    // Just one of the two is filled. emplace() calls the function, which starts the request at
    // once, before the identity changes.
    std::optional<QCoro::Task<>> refreshing;
    std::optional<QCoro::Task<std::optional<AccessRevocation>>> checking;
    if (call == QLatin1String("refresh"))
        refreshing.emplace(s.refreshAccount());
    else
        checking.emplace(s.verifyAccountAccess());

    Disconnect d;
    if (meanwhile == QLatin1String("switch"))
        QCOMPARE(endOf(runTask(switchOrganization(s, QStringLiteral("m-42"), d.fn()))), SwitchEnd::switched);
    else
        QVERIFY(runTask(s.logout()).finished);
    const QString keyBefore = s.isLoggedIn() ? s.contextKey() : QString();
    // Created after the switch or sign-out, so their own signals are not counted and the expected
    // number is 0.
    QSignalSpy changed(&s, &Session::changed);

    // Waiting for the old call to finish matters: the checks below would hold trivially if the
    // late reply had not come in yet.
    if (refreshing) {
        QVERIFY(runTask(std::move(*refreshing)).finished);
    } else {
        const auto out = runTask(std::move(*checking));
        QVERIFY(out.value);
        QCOMPARE(*out.value, std::nullopt);
    }
    QCOMPARE(changed.count(), 0);
    QCOMPARE(s.plan().code, std::nullopt);
    QVERIFY(s.phoneMasked() != QStringLiteral("150****5555"));
    if (meanwhile == QLatin1String("switch")) {
        QCOMPARE(s.orgName(), std::optional<QString>(QStringLiteral("合作企业")));
        QCOMPARE(s.contextKey(), keyBefore);
    } else {
        QCOMPARE(s.orgName(), std::nullopt);
    }
}

// The result has two layers: the outer optional says that the call returned, the inner one holds a
// revocation if there is one. So "out.value && !*out.value" reads as checked, and nothing revoked.
void SessionSwitchTest::verifyAccountAccess()
{
    SessionFixture f;
    QVERIFY(f.start());
    Session &s = personalAdmin(f);
    const QString conf = QStringLiteral("/api/v1/console/clients/c-1/conf");

    // Signed in, no access client: only the account is checked; success clears a revoked notice.
    f.cloud.reply(cloud::path::me, QJsonObject{{QStringLiteral("plan_code"), QStringLiteral("grace")}});
    // A good answer stands ready, so the empty request list below shows that the configuration was
    // not asked for, rather than asked for and refused.
    f.cloud.reply(conf, QJsonObject{});
    auto out = runTask(s.verifyAccountAccess());
    QVERIFY(out.value && !*out.value);
    QCOMPARE(s.plan().code, std::optional<QString>(QStringLiteral("grace")));
    QVERIFY(f.cloud.requestsTo(conf).isEmpty());

    // The access client's configuration is checked too, with the stored client when none is given.
    s.setActiveAdminClient(QStringLiteral("c-1"), QStringLiteral("pub/1+"));
    f.cloud.on(conf, [](const FakeApiServer::Request &) {
        return FakeApiServer::error(403, QStringLiteral("终端已停用"), QStringLiteral("client_suspended"));
    });
    QSignalSpy changed(&s, &Session::changed);
    out = runTask(s.verifyAccountAccess());
    QVERIFY(out.value && *out.value);
    QCOMPARE(int((*out.value)->kind), int(AccessRevocationKind::deviceSuspended));
    // The message is the application's own text and not the one the server sent with the 403.
    QCOMPARE((*out.value)->message, kDeviceMessage);
    QCOMPARE(changed.count(), 1);
    const auto sent = f.cloud.requestsTo(conf);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().queryValue(QStringLiteral("check_only")), std::optional<QString>(QStringLiteral("1")));
    QCOMPARE(sent.first().queryValue(QStringLiteral("public_key")), std::optional<QString>(QStringLiteral("pub/1+")));

    // A network failure is no revocation.
    f.cloud.on(cloud::path::me, [](const FakeApiServer::Request &) {
        // The status is 200 but the body is not JSON. Such a reply says nothing about access, and
        // taking it for a revocation would cost the person their connection.
        FakeApiServer::Response r = FakeApiServer::json({});
        r.status = 200;
        r.body = "<html>";
        return r;
    });
    out = runTask(s.verifyAccountAccess());
    QVERIFY(out.value && !*out.value);

    // An employee is checked for this platform.
    SessionFixture g;
    QVERIFY(g.start());
    g.agree();
    g.cloud.reply(cloud::path::check, QJsonObject{});
    // No personal identity is stored, just the membership, so the session comes up as an employee
    // and uses the platform check.
    g.storeSession(std::nullopt, SessionFixture::memberSnapshot());
    Session &e = g.booted();
    g.cloud.clearRequests();
    QVERIFY(runTask(e.verifyAccountAccess()).value);
    QCOMPARE(g.cloud.requestsTo(cloud::path::check).first().queryValue(QStringLiteral("platform")),
             std::optional<QString>(QStringLiteral("windows")));

    // Signed out: nothing to check.
    QVERIFY(runTask(e.logout()).finished);
    // Cleared after the sign-out, so that an empty list speaks for the check alone.
    g.cloud.clearRequests();
    QVERIFY(runTask(e.verifyAccountAccess()).value);
    QVERIFY(g.cloud.requests().isEmpty());
}

// Each row fills exactly one of notice, banner and reason: the notice when the session stays as it
// is, the banner when it falls back to personal, the reason when it ends.
void SessionSwitchTest::enforceRevocation_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("member");
    QTest::addColumn<bool>("personal");
    QTest::addColumn<int>("orgsStatus");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("stillMember");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("banner");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<RevocationEnd>("end");

    QTest::newRow("device keeps the session") << "device" << true << true << 200 << true << true << kDeviceMessage << ""
                                              << "" << RevocationEnd::noticeKept;
    QTest::newRow("membership falls back to personal") << "membership" << true << true << 200 << true << false << ""
                                                       << kMembershipMessage << "" << RevocationEnd::backToPersonal;
    // A personal identity exists, but the organization list needed to return to it answers 500.
    // The session then ends instead of staying in the revoked membership.
    QTest::newRow("membership, fallback fails") << "membership" << true << true << 500 << false << false << ""
                                                << "" << kMembershipMessage << RevocationEnd::signedOut;
    QTest::newRow("membership without personal") << "membership" << true << false << 200 << false << false << ""
                                                 << "" << kMembershipMessage << RevocationEnd::signedOut;
    QTest::newRow("account signs out") << "account" << false << true << 200 << false << false << ""
                                       << "" << kAccountMessage << RevocationEnd::signedOut;
}

void SessionSwitchTest::enforceRevocation()
{
    QFETCH(QString, kind);
    QFETCH(bool, member);
    QFETCH(bool, personal);
    QFETCH(int, orgsStatus);
    QFETCH(bool, signedIn);
    QFETCH(bool, stillMember);
    QFETCH(QString, notice);
    QFETCH(QString, banner);
    QFETCH(QString, reason);
    QFETCH(RevocationEnd, end);

    SessionFixture f;
    QVERIFY(f.start());
    f.agree();
    f.cloud.reply(cloud::path::me, QJsonObject{});
    f.cloud.reply(cloud::path::check, QJsonObject{});
    f.cloud.reply(cloud::path::orgs, orgsReply(), orgsStatus);
    f.storeSession(personal ? std::optional(SessionFixture::adminSnapshot()) : std::nullopt,
                   member ? SessionFixture::memberSnapshot() : SessionFixture::adminSnapshot());
    Session &s = f.booted();
    QVERIFY(s.isLoggedIn());
    Tunnel t;
    // Without a tunnel that is really up, the disconnected status below would hold from the start
    // and prove nothing.
    QVERIFY(t.adoptRunning());

    // Any kind other than the first two becomes an account revocation, so a misspelled row would
    // be tested as one.
    const AccessRevocation r = kind == QLatin1String("device")       ? AccessRevocation::device()
                               : kind == QLatin1String("membership") ? AccessRevocation::membership()
                                                                     : AccessRevocation::account();
    QCOMPARE(endOf(runTask(::enforceRevocation(s, r, t.service))), end);
    QCOMPARE(t.service.status(), TunnelStatus::disconnected);
    // Checks that the native side was told to stop, not just that the status changed. More than
    // one stop call is accepted.
    QVERIFY(t.slot.controller->count(QStringLiteral("stopVpn")) >= 1);
    QCOMPARE(s.isLoggedIn(), signedIn);
    QCOMPARE(s.membershipId().has_value(), stillMember);
    QCOMPARE(s.notices().accessRevoked().value_or(QString()), notice);
    QCOMPARE(s.notices().banner().value_or(QString()), banner);
    QCOMPARE(s.notices().signedOutReason().value_or(QString()), reason);
    // The record must exist exactly when the person is still signed in; one left after a sign-out
    // would be resumed at the next start.
    QCOMPARE(f.secure.values.contains(QStringLiteral("velmora_session_v2")), signedIn);
    if (!banner.isEmpty()) {
        // Taking the banner returns it and clears it, so it can be shown once.
        QCOMPARE(s.notices().takeBanner(), std::optional<QString>(banner));
        QCOMPARE(s.notices().banner(), std::nullopt);
    }
    t.service.dispose();
}

// Provides an event loop without a GUI. The moc include after it is needed because the class with
// Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(SessionSwitchTest)
#include "tst_session_switch.moc"
