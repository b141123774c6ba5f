// Sign-in, the stored record, the context key, sign-out, the console link, the administrator's
// access client, theme changes, account refreshes and the update offer.
#include "tests/unit/session/session_fixture.h"

#include <QTest>

namespace {

// The order matters as much as the content: this list is compared whole with the last seven
// writes, with the removals of a sign-out and with the keys of one store transaction. A key added
// to the session, or moved, has to be added or moved here too.
const QStringList kSessionKeys = {
    QStringLiteral("velmora_session_v2"), QStringLiteral("velmora_token"), QStringLiteral("velmora_type"),
    QStringLiteral("velmora_acct"),       QStringLiteral("velmora_name"),  QStringLiteral("velmora_role"),
    QStringLiteral("velmora_org"),
};

// The console's answer to a sign-in, with the token at the top level. It carries no display name,
// so the tests expect the account in its place, and its organization lacks the suffix seen in the
// stored snapshot, which shows that the later account reply replaces it.
QJsonObject consoleLoginReply()
{
    return QJsonObject{{QStringLiteral("token"), QStringLiteral("tok-new")},
                       {QStringLiteral("email"), QStringLiteral("admin@velmora.demo")},
                       {QStringLiteral("role"), QStringLiteral("admin")},
                       {QStringLiteral("org"), QStringLiteral("演示企业")}};
}

// An administrator signed in through the console sign-in (the employee sign-in refuses).
void signInAdmin(SessionFixture &f, Session &s)
{
    // 401 is one of the statuses after which the session goes on to the console sign-in; a 403 or
    // 500 here would end the sign-in with that error.
    f.cloud.on(cloud::path::clientLogin, [](const FakeApiServer::Request &) {
        return FakeApiServer::error(401, QStringLiteral("用户名或密码错误"));
    });
    f.cloud.reply(cloud::path::consoleLogin, consoleLoginReply());
    f.cloud.reply(cloud::path::me, SessionFixture::meReply());
    const auto out = runTask(s.login(QStringLiteral(" admin@velmora.demo "), QStringLiteral("pw")));
    // A failed QVERIFY returns from this helper, not from the test that called it. The failure is
    // recorded, but the calling test runs on with whatever state the session has.
    QVERIFY(!out.error);
    QVERIFY(s.isLoggedIn());
}

} // namespace

// Qt Test runs each private slot as a test and takes the rows for one from the slot of the same
// name ending in _data. Every test builds its own SessionFixture, so no server, store or setting
// carries over from one test to the next.
class SessionTest : public QObject {
    Q_OBJECT
private slots:
    void contextKey_data();
    void contextKey();
    void persistWritesTheRecordInOrder();
    void logoutClearsTheSevenKeys();

    void employeeSignInFallsThrough_data();
    void employeeSignInFallsThrough();
    void employeeSignIn();
    void employeeReplyWithoutTextTokenIsNoSignIn();
    void pendingSteps_data();
    void pendingSteps();
    void authenticatorCode();
    void finishLogin_data();
    void finishLogin();
    void sessionThatCannotBeSaved();

    void signInWithoutATokenKeepsNothing();
    void consoleLink_data();
    void consoleLink();
    void activeAdminClient();
    void visualTheme();
    void refreshesUseTheRightIdentity();
    void updateOffer_data();
    void updateOffer();
    void disposeEndsTheUpdateCheck();
};

// Each expected key is a JSON array of six parts: base address, type, account, membership or
// "home", organization or null, and platform. The rows differ in where the parts come from: the
// personal snapshot, the active one, or the older separate keys.
void SessionTest::contextKey_data()
{
    QTest::addColumn<QString>("record");  // "" for none
    QTest::addColumn<QString>("account"); // velmora_acct of the older keys, "" for none
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("expected"); // JSON text, %1 = the cloud's base address

    QTest::newRow("personal identity")
        << R"({"personal":{"token":"t","type":"admin","account":"admin@velmora.demo","org":"演示企业"},)"
           R"("active":{"token":"t","type":"admin","account":"admin@velmora.demo","org":"演示企业"}})"
        << ""
        << ""
        << R"(["%1","admin","admin@velmora.demo","home","演示企业","windows"])";
    // While working inside an organization, type and account still come from the personal
    // snapshot, so the key says admin although the active type is employee. The membership id
    // replaces "home", and org_id is preferred to the organization's name: "org-7", not the name
    // beside it.
    QTest::newRow("organization membership")
        << R"({"personal":{"token":"t","type":"admin","account":"admin@velmora.demo","org":"演示企业"},)"
           R"("active":{"token":"m","type":"employee","account":"admin@velmora.demo","name":"王工","org":"合作企业",)"
           R"("membership":"m-42","org_id":"org-7"}})"
        << ""
        << ""
        << R"(["%1","admin","admin@velmora.demo","m-42","org-7","windows"])";
    // With no record the session is resumed from the separate keys. No organization is stored
    // there, so that part is a JSON null and not an empty text.
    QTest::newRow("employee without snapshot or organization") << ""
                                                               << "li.lei"
                                                               << "employee"
                                                               << R"(["%1","employee","li.lei","home",null,"windows"])";
    // The account here is a"b\c, a tab, then d/é. In the key the quote, the backslash and the tab
    // are escaped, while the slash and the é stay as they are; escaping either of those would give
    // a different key.
    QTest::newRow("characters JSON escapes") << ""
                                             << "a\"b\\c\td/é"
                                             << "admin"
                                             << R"(["%1","admin","a\"b\\c\td/é","home",null,"windows"])";
    QTest::newRow("control and astral characters") << ""
                                                   << "a\x01"
                                                      "b😀"
                                                   << "admin"
                                                   << R"(["%1","admin","a\u0001b😀","home",null,"windows"])";
    // The fallback works part by part. The type is missing from the personal snapshot and comes
    // from the active one, the account is still the personal "p@x" and not "x", and without an
    // org_id the organization's name is used.
    QTest::newRow("personal snapshot without a type, organization by name")
        << R"({"personal":{"token":"t","account":"p@x"},)"
           R"("active":{"token":"m","type":"employee","account":"x","org":"合作企业","membership":"m-1"}})"
        << ""
        << ""
        << R"(["%1","employee","p@x","m-1","合作企业","windows"])";
}

void SessionTest::contextKey()
{
    QFETCH(QString, record);
    QFETCH(QString, account);
    QFETCH(QString, type);
    QFETCH(QString, expected);
    SessionFixture f;
    QVERIFY(f.start());
    f.agree();
    // Empty replies bring no organization or account of their own, so the key compared below rests
    // on the stored values alone.
    f.cloud.reply(cloud::path::me, QJsonObject{});
    f.cloud.reply(cloud::path::check, QJsonObject{});
    if (!record.isEmpty())
        f.secure.values.insert(QStringLiteral("velmora_session_v2"), record);
    // These rows have no record, just the older separate keys. Token and type go in together with
    // the account, and the check of isLoggedIn below confirms that the three are enough to resume
    // a session.
    if (!account.isEmpty()) {
        f.secure.values.insert(QStringLiteral("velmora_token"), QStringLiteral("tok"));
        f.secure.values.insert(QStringLiteral("velmora_type"), type);
        f.secure.values.insert(QStringLiteral("velmora_acct"), account);
    }
    Session &s = f.booted();
    QVERIFY(s.isLoggedIn());
    // The base address is known once the fake server runs, so it is filled in here and not in the
    // rows. The text is turned into UTF-8 before Base64, and the URL alphabet puts - and _ in
    // place of + and /.
    const QByteArray json = expected.arg(f.cloud.baseUrl()).toUtf8();
    QCOMPARE(s.contextKey(), QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding)));
    // Padding is kept.
    QCOMPARE(s.contextKey().size() % 4, 0);
}

void SessionTest::persistWritesTheRecordInOrder()
{
    SessionFixture f;
    QVERIFY(f.start());
    Session &s = f.make();
    // Creating the session may already have written to the store. Clearing the log leaves just the
    // writes of the sign-in.
    f.secure.writes.clear();
    signInAdmin(f, s);

    // Compared as text, so the order of the fields counts; a QJsonObject would sort them by name.
    // Token and role come from the console's reply, phone, plan and device numbers from the
    // account reply, and name falls back to the account. Fields without a value are written as
    // null, not left out.
    const QString snapshot = QStringLiteral(
        R"({"token":"tok-new","type":"admin","account":"admin@velmora.demo","name":"admin@velmora.demo",)"
        R"("role":"admin","org":"演示企业（服务器）","phone":"139****1111","plan_code":"std",)"
        R"("plan_name":"标准版","plan_status":null,"plan_expires_at":null,"licensed_soft":5,)"
        R"("licensed_hw":3,"licensed_devices":null,"device_count":2,"membership":null,"org_id":null})");
    // A person who signs in directly is both the personal and the active identity, so one snapshot
    // appears twice. A single arg call replaces both %1 markers.
    QCOMPARE(f.secure.values.value(QStringLiteral("velmora_session_v2")),
             QStringLiteral(R"({"personal":%1,"active":%1})").arg(snapshot));
    // Other keys may be written earlier in the sign-in, so the last seven writes are taken and
    // must match the list in order.
    QCOMPARE(f.secure.writes.mid(f.secure.writes.size() - 7), kSessionKeys);
    // Together, so that a sign-out in another process cannot leave half of them.
    QVERIFY(f.secure.transactions.contains(kSessionKeys));
    QCOMPARE(f.secure.values.value(QStringLiteral("velmora_token")), QStringLiteral("tok-new"));
    QCOMPARE(f.secure.values.value(QStringLiteral("velmora_type")), QStringLiteral("admin"));
    QCOMPARE(f.secure.values.value(QStringLiteral("velmora_acct")), QStringLiteral("admin@velmora.demo"));
    QCOMPARE(f.secure.values.value(QStringLiteral("velmora_org")), QStringLiteral("演示企业（服务器）"));
    // The same seventeen fields as in the snapshot text above. A new field changes this count and
    // that text together.
    QCOMPARE(IdentitySnapshot::keys().size(), 17);

    // The next start resumes exactly this session.
    SessionFixture g;
    QVERIFY(g.start());
    g.agree();
    g.cloud.reply(cloud::path::me, QJsonObject{});
    // Store and settings have to be in place before booted(), which resumes the session from them.
    // The context key begins with the cloud's base address, so the settings are copied along with
    // the store for the two keys to be equal.
    g.secure.values = f.secure.values;
    g.settings = f.settings;
    Session &again = g.booted();
    QVERIFY(again.isLoggedIn());
    QCOMPARE(again.contextKey(), s.contextKey());
    // The account reply of this second start is empty, so the plan's name can come only from the
    // stored record.
    QCOMPARE(again.plan().name, s.plan().name);
}

void SessionTest::logoutClearsTheSevenKeys()
{
    SessionFixture f;
    QVERIFY(f.start());
    f.agree();
    f.cloud.reply(cloud::path::me, QJsonObject{});
    f.storeSession(SessionFixture::adminSnapshot(), SessionFixture::adminSnapshot());
    f.secure.values.insert(QStringLiteral("velmora_token"), QStringLiteral("tok-admin"));
    Session &s = f.booted();
    QVERIFY(s.isLoggedIn());
    s.setActiveAdminClient(QStringLiteral("c-1"), QStringLiteral("pub-1"));
    // Built while the session is still signed in, because the context key is made from the
    // identity that the sign-out clears.
    const QString clientKey = QStringLiteral("velmora_confid_") + s.contextKey();
    QVERIFY(f.secure.values.contains(clientKey));

    QSignalSpy changed(&s, &Session::changed);
    QVERIFY(runTask(s.signOutWithReason(QStringLiteral("因为"))).finished);
    // One signal for the whole sign-out, sent for a change of type, organization, plan and
    // administrator client together.
    QCOMPARE(changed.count(), 1);
    QVERIFY(!s.isLoggedIn());
    QCOMPARE(s.userType(), UserType::none);
    QCOMPARE(s.orgName(), std::nullopt);
    QCOMPARE(s.plan().code, std::nullopt);
    QCOMPARE(s.activeAdminClientId(), std::nullopt);
    // Exactly the seven session keys go, in order and in one transaction. The device id and the
    // client chosen for this context stay, so a later sign-in to the same context can read the
    // client back.
    QCOMPARE(f.secure.removals, kSessionKeys);
    QCOMPARE(f.secure.transactions.last(), kSessionKeys);
    QVERIFY(f.secure.values.contains(QStringLiteral("velmora_device_id")));
    QVERIFY(f.secure.values.contains(clientKey));
    // The reason is handed out once: the first take returns it and empties it, the second finds
    // none. Taking it sends no change signal, as the unchanged count below shows.
    QCOMPARE(s.notices().takeSignedOutReason(), std::optional<QString>(QStringLiteral("因为")));
    QCOMPARE(s.notices().takeSignedOutReason(), std::nullopt);
    QCOMPARE(changed.count(), 1);

    // A store that refuses the removal does not keep the person signed in.
    SessionFixture g;
    QVERIFY(g.start());
    g.agree();
    g.cloud.reply(cloud::path::me, QJsonObject{});
    g.storeSession(SessionFixture::adminSnapshot(), SessionFixture::adminSnapshot());
    Session &t = g.booted();
    // Set after the start, so that resuming the session works normally and the removal is what
    // fails. The logout reports no error, and the session in memory is cleared all the same.
    g.secure.failWrites = true;
    QVERIFY(!runTask(t.logout()).error);
    QVERIFY(!t.isLoggedIn());
}

void SessionTest::employeeSignInFallsThrough_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("console");
    // After 400, 401 and 404 the same name and password are tried at the console. 403 and 500 are
    // final: the employee error is reported and the console is never asked.
    QTest::newRow("400") << 400 << true;
    QTest::newRow("401") << 401 << true;
    QTest::newRow("404") << 404 << true;
    QTest::newRow("403") << 403 << false;
    QTest::newRow("500") << 500 << false;
}

void SessionTest::employeeSignInFallsThrough()
{
    QFETCH(int, status);
    QFETCH(bool, console);
    SessionFixture f;
    QVERIFY(f.start());
    f.cloud.on(cloud::path::clientLogin, [status](const FakeApiServer::Request &) {
        return FakeApiServer::error(status, QStringLiteral("员工登录失败"));
    });
    // Both replies are set for every row, also where the console must not be asked. There a wrong
    // fall-through would succeed and be noticed, and not fail for lack of an answer.
    f.cloud.reply(cloud::path::consoleLogin, consoleLoginReply());
    f.cloud.reply(cloud::path::me, SessionFixture::meReply());
    Session &s = f.make();
    const auto out = runTask(s.login(QStringLiteral("admin@velmora.demo"), QStringLiteral("pw")));
    QCOMPARE(f.cloud.requestsTo(cloud::path::consoleLogin).size(), console ? 1 : 0);
    if (console) {
        QVERIFY(!out.error);
        QCOMPARE(s.userType(), UserType::admin);
        QCOMPARE(s.role(), QStringLiteral("admin"));
        QCOMPARE(s.displayName(), QStringLiteral("admin@velmora.demo"));
        QCOMPARE(s.api().token(), std::optional<QString>(QStringLiteral("tok-new")));
        QCOMPARE(s.personalSnapshot().has_value(), true);
    } else {
        const auto e = failureAs<ApiException>(out);
        QVERIFY(e);
        // The employee server's status and message reach the caller unchanged, so the person sees
        // the reason for this refusal and not one from the console.
        QCOMPARE(e->code, status);
        QCOMPARE(e->message, QStringLiteral("员工登录失败"));
        QVERIFY(!s.isLoggedIn());
    }
}

void SessionTest::employeeReplyWithoutTextTokenIsNoSignIn()
{
    SessionFixture f;
    QVERIFY(f.start());
    // The Api stores only a text token; a reply with a number would leave the session without one.
    f.cloud.reply(cloud::path::clientLogin, QJsonObject{{QStringLiteral("token"), 12345}});
    f.cloud.reply(cloud::path::consoleLogin, consoleLoginReply());
    f.cloud.reply(cloud::path::me, SessionFixture::meReply());
    Session &s = f.make();
    const auto out = runTask(s.login(QStringLiteral("admin@velmora.demo"), QStringLiteral("pw")));
    QVERIFY(!out.error);
    // The numeric token counts as no employee sign-in, although the reply itself was a success.
    // The session goes on to the console and ends up as administrator with that token.
    QCOMPARE(f.cloud.requestsTo(cloud::path::consoleLogin).size(), 1);
    QCOMPARE(s.userType(), UserType::admin);
    QCOMPARE(s.api().token(), std::optional<QString>(QStringLiteral("tok-new")));
}

void SessionTest::employeeSignIn()
{
    SessionFixture f;
    QVERIFY(f.start());
    f.cloud.reply(cloud::path::clientLogin, QJsonObject{{QStringLiteral("token"), QStringLiteral("tok-emp")}});
    // The organization, phone and plan come from this check, not from the sign-in reply, which
    // holds nothing but a token.
    f.cloud.reply(cloud::path::check, QJsonObject{{QStringLiteral("org_name"), QStringLiteral("演示企业")},
                                                  {QStringLiteral("phone_masked"), QStringLiteral("137****2222")},
                                                  {QStringLiteral("plan_code"), QStringLiteral("free")}});
    Session &s = f.make();
    QSignalSpy changed(&s, &Session::changed);
    const auto out = runTask(s.login(QStringLiteral("  demo-employee "), QStringLiteral("pw")));
    QVERIFY(!out.error);
    // Two levels of optional: the outer one says the task gave a result, the inner one holds a
    // step still to be done. Here the result is there and the step is empty, which means the
    // sign-in is complete.
    QVERIFY(out.value && !*out.value);
    // The sign-in and the check that follows it both fill in the session, yet listeners hear of it
    // once.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(s.userType(), UserType::employee);
    QCOMPARE(s.account(), QStringLiteral("demo-employee"));
    QCOMPARE(s.role(), QStringLiteral("employee"));
    QCOMPARE(s.displayName(), QStringLiteral("demo-employee")); // no display name in the reply
    QCOMPARE(s.orgName(), std::optional<QString>(QStringLiteral("演示企业")));
    QCOMPARE(s.plan().code, std::optional<QString>(QStringLiteral("free")));
    QVERIFY(f.cloud.requestsTo(cloud::path::consoleLogin).isEmpty());
    // The sign-in carries the account's tunnel public key, which is kept for the next time.
    const auto sent = f.cloud.requestsTo(cloud::path::clientLogin);
    QCOMPARE(sent.size(), 1);
    const QJsonObject body = sent.first().json();
    QCOMPARE(body.value(QStringLiteral("username")).toString(), QStringLiteral("demo-employee"));
    // The store names the key after the trimmed account, "demo-employee", not after the text as
    // typed with its spaces. Otherwise the next sign-in could miss the stored key and make
    // another.
    QCOMPARE(body.value(QStringLiteral("public_key")).toString(),
             f.secure.values.value(QStringLiteral("vl_pub_demo-employee")));
    QCOMPARE(body.value(QStringLiteral("public_key")).toString().size(), 44);
    // The check after sign-in asks without a platform.
    QVERIFY(!f.cloud.requestsTo(cloud::path::check).first().hasQuery);
}

void SessionTest::pendingSteps_data()
{
    QTest::addColumn<QString>("employeeReply"); // JSON, or "" for a 404
    QTest::addColumn<QString>("consoleReply");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("phone");
    // In the employee rows the console would answer with an empty object, which names no step, so
    // a row passes only if the employee reply itself was used.
    QTest::newRow("employee SMS step") << R"({"pre_token":"p1","sms_required":true,"phone_masked":"138****0000"})"
                                       << "{}"
                                       << "employee"
                                       << "sms"
                                       << "138****0000";
    QTest::newRow("employee phone step") << R"({"pre_token":"p2","phone_required":true})"
                                         << "{}"
                                         << "employee"
                                         << "phone"
                                         << "";
    QTest::newRow("console SMS step") << ""
                                      << R"({"pre_token":"p3","sms_required":true,"phone_masked":"1**"})"
                                      << "admin"
                                      << "sms"
                                      << "1**";
    // The pre_token is read from the top of the answer even when a "data" object stands beside it.
    // This row has no masked phone, which is expected as an empty text.
    QTest::newRow("console phone step") << ""
                                        << R"({"data":{"x":1},"pre_token":"p4","phone_required":true})"
                                        << "admin"
                                        << "phone"
                                        << "";
}

void SessionTest::pendingSteps()
{
    QFETCH(QString, employeeReply);
    QFETCH(QString, consoleReply);
    QFETCH(QString, kind);
    QFETCH(QString, step);
    QFETCH(QString, phone);
    SessionFixture f;
    QVERIFY(f.start());
    // An empty column stands for a 404 from the employee sign-in, which makes the session go on to
    // the console.
    if (employeeReply.isEmpty())
        f.cloud.on(cloud::path::clientLogin, [](const FakeApiServer::Request &) {
            return FakeApiServer::error(404, QStringLiteral("no such user"));
        });
    else
        f.cloud.reply(cloud::path::clientLogin, QJsonDocument::fromJson(employeeReply.toUtf8()).object());
    f.cloud.reply(cloud::path::consoleLogin, QJsonDocument::fromJson(consoleReply.toUtf8()).object());
    Session &s = f.make();
    QSignalSpy changed(&s, &Session::changed);
    const auto out = runTask(s.login(QStringLiteral(" someone "), QStringLiteral("pw")));
    QVERIFY(!out.error);
    // The inner optional is filled this time: the password was accepted, but an SMS code or a
    // phone number is still needed. The second * below takes the step out of it.
    QVERIFY(out.value && *out.value);
    const LoginPending p = **out.value;
    QCOMPARE(p.kind, kind);
    QCOMPARE(p.step, step);
    QCOMPARE(p.phoneMasked, phone);
    QVERIFY(!p.preToken.isEmpty());
    // The trimmed account is kept already while the step is open, but the person is not signed in,
    // no signal is sent and no record is stored. Those wait for finishLogin.
    QCOMPARE(s.account(), QStringLiteral("someone"));
    QVERIFY(!s.isLoggedIn());
    QCOMPARE(changed.count(), 0);
    QVERIFY(!f.secure.values.contains(QStringLiteral("velmora_session_v2")));
}

void SessionTest::authenticatorCode()
{
    SessionFixture f;
    QVERIFY(f.start());
    f.cloud.on(cloud::path::clientLogin,
               [](const FakeApiServer::Request &) { return FakeApiServer::error(401, QStringLiteral("x")); });
    // The server accepts exactly "123456", so the second sign-in, which passes the code with
    // spaces around it, succeeds only if the session trims it.
    f.cloud.on(cloud::path::consoleLogin, [](const FakeApiServer::Request &r) {
        if (r.json().value(QStringLiteral("code")).toString() != QLatin1String("123456"))
            return FakeApiServer::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("需要动态码")},
                                                   {QStringLiteral("mfa_required"), true}},
                                       401);
        return FakeApiServer::json(consoleLoginReply());
    });
    f.cloud.reply(cloud::path::me, QJsonObject{});
    Session &s = f.make();
    const auto first = runTask(s.login(QStringLiteral("mfa@velmora.demo"), QStringLiteral("pw")));
    const auto e = failureAs<ApiException>(first);
    QVERIFY(e);
    QVERIFY(e->mfaRequired);
    // Without a code the field is left out altogether, not sent empty.
    QVERIFY(!f.cloud.requestsTo(cloud::path::consoleLogin).first().json().contains(QStringLiteral("code")));

    // The first attempt did ask the employee sign-in. Its requests are dropped so that the check
    // at the end sees the second attempt alone.
    f.cloud.clearRequests();
    const auto second =
        runTask(s.login(QStringLiteral("mfa@velmora.demo"), QStringLiteral("pw"), QStringLiteral(" 123456 ")));
    QVERIFY(!second.error);
    QVERIFY(s.isLoggedIn());
    // With a code given the employee sign-in is not tried.
    QVERIFY(f.cloud.requestsTo(cloud::path::clientLogin).isEmpty());
}

// Two choices are tried here. The kind comes from the reply if it has one, otherwise from the
// pending step. The account comes from the reply's email or username, otherwise from what was
// typed.
void SessionTest::finishLogin_data()
{
    QTest::addColumn<QString>("pendingKind");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("userType");
    QTest::addColumn<QString>("account");
    QTest::newRow("kind in the reply wins") << "employee"
                                            << R"({"kind":"admin","email":"boss@x","role":"admin"})"
                                            << "admin"
                                            << "boss@x";
    QTest::newRow("pending kind, administrator") << "admin"
                                                 << R"({"role":"admin"})"
                                                 << "admin"
                                                 << "typed@x";
    // The reply overrules the pending kind in this direction too: a step begun as admin ends as an
    // employee, and the user name replaces "typed@x".
    QTest::newRow("employee with user name") << "admin"
                                             << R"({"kind":"employee","username":"li.lei"})"
                                             << "employee"
                                             << "li.lei";
    QTest::newRow("employee, typed account") << "employee"
                                             << "{}"
                                             << "employee"
                                             << "typed@x";
}

void SessionTest::finishLogin()
{
    QFETCH(QString, pendingKind);
    QFETCH(QString, reply);
    QFETCH(QString, userType);
    QFETCH(QString, account);
    SessionFixture f;
    QVERIFY(f.start());
    f.cloud.reply(cloud::path::clientLogin, QJsonObject{{QStringLiteral("pre_token"), QStringLiteral("p")},
                                                        {QStringLiteral("sms_required"), true}});
    f.cloud.reply(cloud::path::me, QJsonObject{});
    // Both account addresses are answered because the resulting user type decides which is asked.
    // The display name is given here alone, so it is checked below for the employee rows.
    f.cloud.reply(cloud::path::check, QJsonObject{{QStringLiteral("display_name"), QStringLiteral("李雷")}});
    Session &s = f.make();
    const auto pending = runTask(s.login(QStringLiteral("typed@x"), QStringLiteral("pw")));
    QVERIFY(pending.value && *pending.value);
    LoginPending p = **pending.value;
    // One and the same SMS step serves all rows; its kind is overwritten with the one the row
    // needs.
    p.kind = pendingKind;
    // finishLogin takes the token from the Api, not from the reply, so it has to be set before the
    // call. None of the replies in the rows has one, and the stored record must end up with this
    // token.
    s.api().setToken(QStringLiteral("tok-step")); // what the verify call took
    QVERIFY(!runTask(s.finishLogin(p, QJsonDocument::fromJson(reply.toUtf8()).object())).error);
    QVERIFY(s.isLoggedIn());
    QCOMPARE(userTypeName(s.userType()), userType);
    QCOMPARE(s.account(), account);
    if (userType == QLatin1String("employee"))
        QCOMPARE(s.displayName(), QStringLiteral("李雷"));
    QCOMPARE(f.storedRecord()->value(QStringLiteral("active")).toObject().value(QStringLiteral("token")).toString(),
             QStringLiteral("tok-step"));
}

void SessionTest::sessionThatCannotBeSaved()
{
    SessionFixture f;
    QVERIFY(f.start());
    f.cloud.reply(cloud::path::clientLogin, QJsonObject{{QStringLiteral("token"), QStringLiteral("tok-emp")}});
    f.cloud.reply(cloud::path::check, QJsonObject{});
    // Makes the account's tunnel keys while the store still accepts writes. The sign-in then finds
    // them, and the write that fails is that of the session itself.
    QVERIFY(!runTask(f.keys.forAccount(QStringLiteral("demo-employee"))).error);
    f.secure.failWrites = true;
    Session &s = f.make();
    QSignalSpy changed(&s, &Session::changed);
    const auto out = runTask(s.login(QStringLiteral("demo-employee"), QStringLiteral("pw")));
    // Unlike a logout, a sign-in does report the failing store. The half-made session is undone:
    // no type, not signed in, and no signal, so listeners never saw it.
    QVERIFY(failureAs<StoreError>(out));
    QVERIFY(!s.isLoggedIn());
    QCOMPARE(s.userType(), UserType::none);
    QCOMPARE(changed.count(), 0);
}

void SessionTest::signInWithoutATokenKeepsNothing()
{
    SessionFixture f;
    QVERIFY(f.start());
    f.cloud.on(cloud::path::clientLogin, [](const FakeApiServer::Request &) {
        return FakeApiServer::error(401, QStringLiteral("用户名或密码错误"));
    });
    // The console sign-in's token belongs at the top of its answer; here it is only under "data".
    f.cloud.reply(cloud::path::consoleLogin,
                  QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("token"), QStringLiteral("tok-x")}}},
                              {QStringLiteral("email"), QStringLiteral("admin@velmora.demo")},
                              {QStringLiteral("role"), QStringLiteral("admin")}});
    // The account reply would succeed, so the expected error can come only from the missing token.
    f.cloud.reply(cloud::path::me, SessionFixture::meReply());
    Session &s = f.make();
    QSignalSpy changed(&s, &Session::changed);
    const auto out = runTask(s.login(QStringLiteral("admin@velmora.demo"), QStringLiteral("pw")));
    const auto e = failureAs<ApiException>(out);
    QVERIFY(e);
    QCOMPARE(e->message, QString::fromUtf8(Session::kNoSessionMessage));
    QVERIFY(!s.isLoggedIn());
    QCOMPARE(s.userType(), UserType::none);
    // The account is cleared as well, unlike in a sign-in that waits for a further step, where it
    // is kept.
    QCOMPARE(s.account(), QString());
    QVERIFY(!f.storedRecord());
    QVERIFY(!f.secure.values.contains(QStringLiteral("velmora_type")));
    QCOMPARE(changed.count(), 0);
}

void SessionTest::consoleLink_data()
{
    QTest::addColumn<bool>("admin");
    QTest::addColumn<bool>("standardOrigin");
    QTest::addColumn<int>("bridgeStatus");
    QTest::addColumn<QString>("bridgeToken");
    QTest::addColumn<QString>("expected"); // {base}: the base address, {host}: its host
    // The token travels in the fragment, which a browser does not send to the server. It is
    // percent-encoded in full: the space becomes %20, the slash %2F and the plus %2B.
    QTest::newRow("administrator with a bridge") << true << false << 200 << "a b/c+d"
                                                 << "{base}/console?view=subs#bridge=a%20b%2Fc%2Bd";
    // When the cloud's address is the standard console origin, the link is built from the host
    // alone, with https and no port.
    QTest::newRow("standard origin drops the port") << true << true << 200 << "t1"
                                                    << "https://{host}/console?view=subs#bridge=t1";
    // An empty token or a failed bridge request does not fail the link. It is returned without the
    // fragment, and the person can sign in on the page.
    QTest::newRow("empty bridge token") << true << false << 200 << ""
                                        << "{base}/console?view=subs";
    QTest::newRow("bridge failure") << true << false << 500 << "t1"
                                    << "{base}/console?view=subs";
    QTest::newRow("employee gets no bridge") << false << false << 200 << "t1"
                                             << "{base}/console?view=subs";
}

void SessionTest::consoleLink()
{
    QFETCH(bool, admin);
    QFETCH(bool, standardOrigin);
    QFETCH(int, bridgeStatus);
    QFETCH(QString, bridgeToken);
    QFETCH(QString, expected);
    SessionFixture f;
    QVERIFY(f.start());
    f.agree();
    // Given in capitals, so the row passes only if the two addresses are compared without regard
    // to case. It is set before the session is created.
    if (standardOrigin)
        f.settings.standardConsoleOrigin = f.cloud.baseUrl().toUpper();
    f.cloud.reply(cloud::path::me, QJsonObject{});
    f.cloud.reply(cloud::path::check, QJsonObject{});
    f.cloud.reply(cloud::path::webBridge, QJsonObject{{QStringLiteral("token"), bridgeToken}}, bridgeStatus);
    f.storeSession(std::nullopt, admin ? SessionFixture::adminSnapshot() : SessionFixture::memberSnapshot());
    Session &s = f.booted();
    QVERIFY(s.isLoggedIn());
    const auto out = runTask(s.consoleLink(QStringLiteral("?view=subs")));
    QVERIFY(out.value);
    const QString host = QUrl(f.cloud.baseUrl()).host();
    expected.replace(QStringLiteral("{base}"), f.cloud.baseUrl()).replace(QStringLiteral("{host}"), host);
    // The fully encoded form is needed because the default toString of QUrl turns %20 back into a
    // space.
    QCOMPARE(out.value->toString(QUrl::FullyEncoded), expected);
    // An administrator's link asks for a bridge once, even in the rows where the answer is empty
    // or an error; an employee's link does not ask at all.
    QCOMPARE(f.cloud.requestsTo(cloud::path::webBridge).size(), admin ? 1 : 0);
}

void SessionTest::activeAdminClient()
{
    SessionFixture f;
    QVERIFY(f.start());
    f.agree();
    f.cloud.reply(cloud::path::me, QJsonObject{});
    f.storeSession(SessionFixture::adminSnapshot(), SessionFixture::adminSnapshot());
    Session &s = f.booted();
    // Both stored names end in the context key, so each identity and organization has its own
    // client.
    const QString ctx = s.contextKey();
    s.setActiveAdminClient(QStringLiteral("c-1"), QStringLiteral("pub-1"));
    QCOMPARE(s.activeAdminClientId(), std::optional<QString>(QStringLiteral("c-1")));
    QCOMPARE(f.secure.values.value(QStringLiteral("velmora_confid_") + ctx), QStringLiteral("c-1"));
    QCOMPARE(f.secure.values.value(QStringLiteral("velmora_confpub_") + ctx), QStringLiteral("pub-1"));

    // The next start of this context reads them back.
    Session &again = f.booted();
    QCOMPARE(again.activeAdminClientId(), std::optional<QString>(QStringLiteral("c-1")));
    QCOMPARE(again.activeAdminServerPub(), std::optional<QString>(QStringLiteral("pub-1")));

    // Empty texts are none, and their keys go.
    again.setActiveAdminClient(QStringLiteral("c-2"), QString());
    QCOMPARE(again.activeAdminServerPub(), std::nullopt);
    QVERIFY(!f.secure.values.contains(QStringLiteral("velmora_confpub_") + ctx));
    // Put into the store directly, past the session, which would remove the key. Loading must
    // treat an empty stored text like a missing one and drop the "c-2" held in memory.
    f.secure.values.insert(QStringLiteral("velmora_confid_") + ctx, QString());
    QVERIFY(runTask(again.loadActiveAdminClient()).finished);
    QCOMPARE(again.activeAdminClientId(), std::nullopt);

    // A read failure leaves what is known.
    again.setActiveAdminClient(QStringLiteral("c-3"), QStringLiteral("pub-3"));
    // A failed read is not the same as an empty value: the load ends normally and "c-3" stays in
    // use.
    f.secure.failReads = true;
    QVERIFY(runTask(again.loadActiveAdminClient()).finished);
    QCOMPARE(again.activeAdminClientId(), std::optional<QString>(QStringLiteral("c-3")));
    f.secure.failReads = false;

    // An employee session keeps no administrator client.
    SessionFixture g;
    QVERIFY(g.start());
    g.agree();
    g.cloud.reply(cloud::path::check, QJsonObject{});
    g.storeSession(std::nullopt, SessionFixture::memberSnapshot());
    Session &e = g.booted();
    // Counted after the start, so that its own writes do not matter. The call must add none, and
    // the later load must find no client.
    const int writes = g.secure.writes.size();
    e.setActiveAdminClient(QStringLiteral("c-9"), QStringLiteral("pub-9"));
    QCOMPARE(g.secure.writes.size(), writes);
    QVERIFY(runTask(e.loadActiveAdminClient()).finished);
    QCOMPARE(e.activeAdminClientId(), std::nullopt);
}

void SessionTest::visualTheme()
{
    SessionFixture f;
    QVERIFY(f.start());
    Session &s = f.booted();
    QSignalSpy changed(&s, &Session::changed);
    QVERIFY(runTask(s.setVisualTheme(VisualTheme::glassDark)).finished);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(f.prefs.values.value(QStringLiteral("vl_visual_theme")).toString(), QStringLiteral("glass_dark"));
    // Choosing the theme already in use sends no second signal.
    QVERIFY(runTask(s.setVisualTheme(VisualTheme::glassDark)).finished);
    QCOMPARE(changed.count(), 1);
    // A preference that cannot be saved does not stop the change: the theme applies to the running
    // session, the signal is sent and no error is reported.
    f.prefs.failWrites = true;
    QVERIFY(!runTask(s.setVisualTheme(VisualTheme::classic)).error);
    QCOMPARE(s.theme().current(), VisualTheme::classic);
    QCOMPARE(changed.count(), 2);

    // Pins one code to its exact text. The loop below tests just the way there and back, which
    // would still work if a code were renamed, while preferences already saved would no longer be
    // understood.
    QCOMPARE(visualThemeFromCode(QStringLiteral("glass_warm")), std::optional(VisualTheme::glassWarm));
    for (VisualTheme t : allVisualThemes()) {
        QCOMPARE(visualThemeFromCode(visualThemeCode(t)), std::optional(t));
        // These two lines hold for every theme in the list: glassDark is the one dark theme, and
        // everything except classic is glass. A new theme has to fit both or change them.
        QCOMPARE(isDark(t), t == VisualTheme::glassDark);
        QCOMPARE(isGlass(t), t != VisualTheme::classic);
        QVERIFY(!visualThemeName(t).isEmpty());
    }
}

void SessionTest::refreshesUseTheRightIdentity()
{
    SessionFixture f;
    QVERIFY(f.start());
    f.agree();
    f.cloud.reply(cloud::path::check, QJsonObject{{QStringLiteral("org_name"), QStringLiteral("合作企业")}});
    f.cloud.reply(cloud::path::me, QJsonObject{{QStringLiteral("phone_masked"), QStringLiteral("186****9999")},
                                               {QStringLiteral("plan_code"), QStringLiteral("pro")}});
    // Two identities at once: the administrator is the personal one, the organization membership
    // the active one. Their different tokens show below which of them each refresh used.
    f.storeSession(SessionFixture::adminSnapshot(), SessionFixture::memberSnapshot());
    Session &s = f.booted();
    QCOMPARE(s.membershipId(), std::optional<QString>(QStringLiteral("m-42")));
    QVERIFY(!s.personalIsEmployee());

    // Drops the requests made during the start, so the counts of one below belong to the
    // refreshes.
    f.cloud.clearRequests();
    QSignalSpy changed(&s, &Session::changed);
    QVERIFY(runTask(s.refreshPhone()).finished);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(s.phoneMasked(), QStringLiteral("186****9999"));
    const auto me = f.cloud.requestsTo(cloud::path::me);
    QCOMPARE(me.size(), 1);
    // The phone belongs to the person, so it is asked for with the personal token. The Api's own
    // token is still the member's afterwards; leaving the personal one there would send later
    // requests under the wrong identity.
    QCOMPARE(FakeApiServer::bearer(me.first()), QStringLiteral("tok-admin"));
    QCOMPARE(s.api().token(), std::optional<QString>(QStringLiteral("tok-member")));

    QVERIFY(runTask(s.refreshAccount()).finished);
    const auto check = f.cloud.requestsTo(cloud::path::check);
    // The account refresh asks about the active identity with its own token. One request in all
    // also means that the phone refresh did not ask here.
    QCOMPARE(check.size(), 1);
    QCOMPARE(FakeApiServer::bearer(check.first()), QStringLiteral("tok-member"));
    QCOMPARE(s.orgName(), std::optional<QString>(QStringLiteral("合作企业")));
}

void SessionTest::updateOffer_data()
{
    // Both rows are compared with the running 1.3.50, build 63. 1.3.51 is a higher version;
    // 1.3.50+64 is the same version, and its build 64 above 63 makes it an offer.
    QTest::addColumn<QString>("version");
    QTest::newRow("newer") << "1.3.51";
    QTest::newRow("newer build") << "1.3.50+64";
}

void SessionTest::updateOffer()
{
    QFETCH(QString, version);
    SessionFixture f;
    QVERIFY(f.start());
    f.agree();
    // A SHA-256 in hex has 64 digits. Capitals are used so that the offer's checksum, expected in
    // small letters, shows the conversion.
    const QString sha(64, QLatin1Char('A'));
    f.cloud.reply(
        QStringLiteral("/downloads/version.json"),
        QJsonObject{
            {QStringLiteral("latest"),
             QJsonObject{{QStringLiteral("windows"),
                          QJsonObject{{QStringLiteral("version"), version},
                                      {QStringLiteral("url"), f.cloud.baseUrl() + QStringLiteral("/d/velmora.exe")},
                                      {QStringLiteral("sha256"), sha}}}}}});
    Session &s = f.make({QStringLiteral("1.3.50"), QStringLiteral("63")});
    QVERIFY(runTask(s.boot()).finished);
    QCOMPARE(s.appVersion(), QStringLiteral("1.3.50"));
    QCOMPARE(s.buildNumber(), QStringLiteral("63"));
    // boot() does not wait for the update check, so the offer arrives some time after the task has
    // finished and has to be polled for.
    QTRY_VERIFY(s.updateInfo().has_value());
    QCOMPARE(f.cloud.requestsTo(QStringLiteral("/downloads/version.json")).size(), 1);
    QCOMPARE(s.updateInfo()->version, version);
    QCOMPARE(s.updateInfo()->sha256, sha.toLower());
}

void SessionTest::disposeEndsTheUpdateCheck()
{
    SessionFixture f;
    QVERIFY(f.start());
    f.agree();
    // A site that would offer a newer version, too late for a client that is quitting.
    FakeApiServer::Response slow = FakeApiServer::json(QJsonObject{
        {QStringLiteral("latest"),
         QJsonObject{{QStringLiteral("windows"),
                      QJsonObject{{QStringLiteral("version"), QStringLiteral("2.0.0")},
                                  {QStringLiteral("url"), f.cloud.baseUrl() + QStringLiteral("/d/v.exe")}}}}}});
    // Long enough for the check to be still open when boot() has finished and dispose() is called.
    slow.delay = std::chrono::milliseconds(3000);
    f.cloud.replies(QStringLiteral("/downloads/version.json"), {slow});
    Session &s = f.make({QStringLiteral("1.3.50"), QString()});
    QSignalSpy finished(&s, &Session::updateCheckFinished);
    QVERIFY(runTask(s.boot()).finished);
    // The start is complete although the check has not ended, so a slow download site does not
    // hold it up.
    QCOMPARE(finished.count(), 0);
    s.dispose();
    // Ended, not waited for: no offer comes from it.
    QTRY_COMPARE(finished.count(), 1);
    // The finished signal comes for a check that was cut short too, so it does not mean there is
    // an offer; the 2.0.0 of the slow answer must not appear.
    QCOMPARE(s.updateInfo(), std::nullopt);

    // Turned off, boot asks nothing.
    SessionFixture g;
    QVERIFY(g.start());
    g.agree();
    Session &quiet = g.make({QStringLiteral("1.3.50"), QString()});
    // Has to come before boot(), which starts the check.
    quiet.setUpdateCheckEnabled(false);
    QVERIFY(runTask(quiet.boot()).finished);
    quiet.dispose();
    // Without a stored session there is nothing else to ask, so turning the check off leaves the
    // server with no request at all. dispose() must also cope with no check running.
    QVERIFY(g.cloud.requests().isEmpty());
    QCOMPARE(quiet.appVersion(), QStringLiteral("1.3.50"));
}

// Provides a QCoreApplication, whose event loop the network replies and timers need, without a
// GUI. The moc file is included below because the class with Q_OBJECT is declared in this source
// file and not in a header.
QTEST_GUILESS_MAIN(SessionTest)
#include "tst_session.moc"
