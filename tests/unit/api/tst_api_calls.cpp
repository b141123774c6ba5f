// What the cloud calls send and how they read the replies, against a real HTTPS server.

#include "tests/unit/api/api_test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace api_test;
using Response = TlsTestServer::Response;

using ListCall = std::function<QCoro::Task<QList<QJsonObject>>(Api &)>;
// Declares the function type to Qt's meta-type system, so that it can be a column of the test data
// and be fetched with QFETCH.
Q_DECLARE_METATYPE(ListCall)
using ActionCall = std::function<QCoro::Task<>(Api &)>;
Q_DECLARE_METATYPE(ActionCall)

class ApiCallsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once before the first test and init before every test and every
    // data row.
    void initTestCase();
    void init();

    void pendingOf_data();
    void pendingOf();

    void signInBodies();
    void loginStoresOnlyTopLevelToken();
    void verifyStepsTakeTokenAndSendDevice();
    void phoneLoginUnwraps();
    void captchaVerifyToken();
    void clientCheckQuery();
    void heartbeat();

    void listCalls_data();
    void listCalls();
    void serialDevicesShapes_data();
    void serialDevicesShapes();
    void aclCreateBody();
    void actionBodies_data();
    void actionBodies();
    void objectCalls();
    void optionalKeysLeftOut();
    void idsStayInsideTheirPathSegment();

    void wgConfigQuery();
    void confRefreshQuery();
    void businessResources_data();
    void businessResources();
    void businessResourceChecks();
    void recordCheck_data();
    void recordCheck();
    void recordCheckSkipped_data();
    void recordCheckSkipped();

private:
    TlsTestServer::Request only(const QString &path) const;
    Api api() const;

    // One server serves all the tests. A reply set for a path stays in force for later tests, as
    // init clears only the recorded requests.
    std::unique_ptr<TlsFixture> _tls;
};

void ApiCallsTest::initTestCase()
{
    _tls = std::make_unique<TlsFixture>();
    QVERIFY(_tls->start());
    // Paths without a reply of their own answer with an empty object, so tests that look only at
    // the request need no set-up.
    _tls->server.setDefaultResponse(Response::json({}));
}

void ApiCallsTest::init()
{
    _tls->server.clearRequests();
}

// Each call gives a new Api without a token from an earlier test. The device id and name are fixed
// because the expected bodies below contain them.
Api ApiCallsTest::api() const
{
    Api api(_tls->settings);
    api.setDeviceId(u"dev-9"_s);
    api.setDeviceName(u"OFFICE-PC"_s);
    return api;
}

// Returns the recorded request only if it is the sole one, which also proves that nothing else was
// sent. A test that makes several calls has to clear the requests in between or use requestsTo.
TlsTestServer::Request ApiCallsTest::only(const QString &path) const
{
    const auto requests = _tls->server.requests();
    // The size is tested first, so first() is not reached on an empty list.
    if (requests.size() != 1 || requests.first().path != path) {
        QStringList seen;
        for (const auto &r : requests)
            seen << QString::fromLatin1(r.method) + u' ' + r.path;
        qWarning() << "expected one request to" << path << "saw" << seen;
        // Fails every check made on it, including "no query".
        TlsTestServer::Request missing;
        // The values match no real request. hasQuery is set because a default of false would let a
        // check for "no query" pass.
        missing.method = "<none>";
        missing.hasQuery = true;
        missing.query = u"<missing>"_s;
        missing.body = "<missing>";
        return missing;
    }
    return requests.first();
}

// ---- Sign-in ----

void ApiCallsTest::pendingOf_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("phoneMasked");

    QTest::newRow("sms step") << QJsonObject{{u"pre_token"_s, u"p"_s},
                                             {u"sms_required"_s, true},
                                             {u"phone_masked"_s, u"138****0000"_s}}
                              << true << u"sms"_s << u"138****0000"_s;
    QTest::newRow("sms step without a phone")
        << QJsonObject{{u"pre_token"_s, u"p"_s}, {u"sms_required"_s, true}} << true << u"sms"_s << QString();
    // With both flags set the phone step is chosen, and the masked phone is dropped although the
    // reply has one.
    QTest::newRow("phone step wins and has no masked phone") << QJsonObject{{u"pre_token"_s, u"p"_s},
                                                                            {u"phone_required"_s, true},
                                                                            {u"sms_required"_s, true},
                                                                            {u"phone_masked"_s, u"x"_s}}
                                                             << true << u"phone"_s << QString();
    // An empty pre_token counts as none, so the sign-in is finished even though sms_required is
    // true.
    QTest::newRow("empty pre-token is finished")
        << QJsonObject{{u"pre_token"_s, u""_s}, {u"sms_required"_s, true}} << false << QString() << QString();
    QTest::newRow("no pre-token is finished")
        << QJsonObject{{u"token"_s, u"t"_s}, {u"sms_required"_s, true}} << false << QString() << QString();
    QTest::newRow("pre-token without a step is finished")
        << QJsonObject{{u"pre_token"_s, u"p"_s}} << false << QString() << QString();
    // The text "true" is not the boolean true, so it asks for no further step.
    QTest::newRow("step flags must be true")
        << QJsonObject{{u"pre_token"_s, u"p"_s}, {u"sms_required"_s, u"true"_s}} << false << QString() << QString();
}

void ApiCallsTest::pendingOf()
{
    QFETCH(QJsonObject, reply);
    QFETCH(bool, pending);
    QFETCH(QString, step);
    QFETCH(QString, phoneMasked);

    // The role is not in the reply: the caller names it and it is carried over into the result.
    const auto result = Api::pendingOf(reply, u"employee"_s);
    QCOMPARE(result.has_value(), pending);
    if (pending) {
        // Compares the whole struct. The last field, which wechatBindVerify sends as poll_token,
        // must stay empty here.
        QCOMPARE(*result, (LoginPending{u"employee"_s, step, u"p"_s, phoneMasked, QString()}));
    }
}

// Bodies are compared byte for byte, so a changed key order or an extra key fails the test as well
// as a wrong value.
void ApiCallsTest::signInBodies()
{
    Api a = api();
    QVERIFY(!run(a.clientLogin(u"zhang"_s, u"pw"_s)).error);
    // Without a key argument, public_key is left out altogether rather than sent empty.
    QCOMPARE(only(u"/api/v1/auth/login"_s).body, QByteArray(R"({"username":"zhang","password":"pw"})"));

    _tls->server.clearRequests();
    QVERIFY(!run(a.clientLogin(u"zhang"_s, u"pw"_s, u"PUB+KEY="_s)).error);
    QCOMPARE(only(u"/api/v1/auth/login"_s).json().value(u"public_key"_s).toString(), u"PUB+KEY="_s);

    _tls->server.clearRequests();
    QVERIFY(!run(a.login(u"a@b.c"_s, u"pw"_s)).error);
    QCOMPARE(only(u"/api/v1/console/login"_s).body, QByteArray(R"({"email":"a@b.c","password":"pw"})"));

    _tls->server.clearRequests();
    // The code is added to the body only when one is given; the call above without it sends just
    // the email and password.
    QVERIFY(!run(a.login(u"a@b.c"_s, u"pw"_s, u"123456"_s)).error);
    QCOMPARE(only(u"/api/v1/console/login"_s).body, QByteArray(R"({"email":"a@b.c","password":"pw","code":"123456"})"));

    _tls->server.clearRequests();
    // The phone number is sent twice, as username and as contact_phone. The code comes first in
    // the arguments, and the keys that have no argument get fixed or empty values.
    QVERIFY(!run(a.signup(u"8888"_s, u"沃岚科技"_s, u"pw"_s, u"13800000000"_s)).error);
    QCOMPARE(only(u"/api/v1/public/signup"_s).body,
             QByteArray(R"({"username":"13800000000","password":"pw","code":"8888","contact_name":"",)"
                        R"("contact_phone":"13800000000","contact_email":"","org_name":"沃岚科技","est_devices":0,)"
                        R"("company_license":"","remark":"app-signup"})"));

    _tls->server.clearRequests();
    // account is sent empty and supports_choose as true, although the caller passes neither.
    QVERIFY(!run(a.phoneLoginSend(u"13800000000"_s, u"cap"_s)).error);
    QCOMPARE(only(u"/api/v1/auth/phone-login/send"_s).body,
             QByteArray(R"({"phone":"13800000000","account":"","captcha_token":"cap","supports_choose":true})"));
}

void ApiCallsTest::loginStoresOnlyTopLevelToken()
{
    // Both forms in this reply, access_token and a token inside data, are ones the console sign-in
    // must not pick up.
    _tls->server.setResponse(
        u"/api/v1/console/login"_s,
        Response::json({{u"access_token"_s, u"nested"_s}, {u"data"_s, QJsonObject{{u"token"_s, u"inner"_s}}}}));
    Api a = api();
    QVERIFY(!run(a.login(u"a@b.c"_s, u"pw"_s)).error);
    // The call itself succeeds; there is simply no token stored.
    QCOMPARE(a.token(), std::nullopt);

    _tls->server.setResponse(u"/api/v1/console/login"_s, Response::json({{u"token"_s, u"console-token"_s}}));
    QVERIFY(!run(a.login(u"a@b.c"_s, u"pw"_s)).error);
    QCOMPARE(a.token(), std::optional<QString>(u"console-token"_s));

    // The employee sign-in takes the nested forms too.
    _tls->server.setResponse(u"/api/v1/auth/login"_s,
                             Response::json({{u"data"_s, QJsonObject{{u"token"_s, u"employee-token"_s}}}}));
    // The same Api is used, so the employee token also has to replace the console token stored
    // just before.
    QVERIFY(!run(a.clientLogin(u"u"_s, u"p"_s)).error);
    QCOMPARE(a.token(), std::optional<QString>(u"employee-token"_s));
    // The server outlives this test, so the empty replies are put back for later sign-ins.
    _tls->server.setResponse(u"/api/v1/console/login"_s, Response::json({}));
    _tls->server.setResponse(u"/api/v1/auth/login"_s, Response::json({}));
}

void ApiCallsTest::verifyStepsTakeTokenAndSendDevice()
{
    // One step answers with token and the other with access_token; both have to end up as the
    // stored token.
    _tls->server.setResponse(u"/api/v1/console/login/sms/verify"_s, Response::json({{u"token"_s, u"t-admin"_s}}));
    _tls->server.setResponse(u"/api/v1/auth/phone/verify"_s, Response::json({{u"access_token"_s, u"t-emp"_s}}));
    Api a = api();
    // The role decides the path: admin steps go to /console/login and employee steps to /auth.
    const LoginPending admin{u"admin"_s, u"sms"_s, u"pre-1"_s, u"138****"_s, QString()};
    QVERIFY(!run(a.smsSend(admin)).error);
    QVERIFY(!run(a.smsVerify(admin, u"654321"_s)).error);
    QCOMPARE(a.token(), std::optional<QString>(u"t-admin"_s));
    // Several calls have been recorded by now, so requests are looked up by path; only() would
    // reject them.
    const auto sends = _tls->server.requestsTo(u"/api/v1/console/login/sms/send"_s);
    QCOMPARE(sends.size(), 1);
    // Asking for the SMS sends the pre-token alone. The device id and name go out with the verify
    // step.
    QCOMPARE(sends.first().body, QByteArray(R"({"pre_token":"pre-1"})"));
    const auto verifies = _tls->server.requestsTo(u"/api/v1/console/login/sms/verify"_s);
    QCOMPARE(verifies.size(), 1);
    QCOMPARE(verifies.first().body,
             QByteArray(R"({"pre_token":"pre-1","code":"654321","device_id":"dev-9","device_name":"OFFICE-PC"})"));

    const LoginPending employee{u"employee"_s, u"phone"_s, u"pre-2"_s, QString(), QString()};
    QVERIFY(!run(a.phoneVerify(employee, u"13900000000"_s, u"111111"_s)).error);
    QCOMPARE(a.token(), std::optional<QString>(u"t-emp"_s));
    const auto phone = _tls->server.requestsTo(u"/api/v1/auth/phone/verify"_s);
    QCOMPARE(phone.size(), 1);
    QCOMPARE(phone.first().body, QByteArray(R"({"pre_token":"pre-2","phone":"13900000000","code":"111111",)"
                                            R"("device_id":"dev-9","device_name":"OFFICE-PC"})"));

    _tls->server.clearRequests();
    // For this sign-in the third field is sent as state and the fifth as poll_token, in place of a
    // pre_token.
    const LoginPending wechat{u"employee"_s, QString(), u"state-1"_s, QString(), u"poll-1"_s};
    QVERIFY(!run(a.wechatBindVerify(wechat, u"139"_s, u"222222"_s, u"acct"_s)).error);
    // The account is the last argument but comes before the phone in the body, and totp is sent
    // empty.
    QCOMPARE(only(u"/api/v1/auth/wechat/bind/verify"_s).body,
             QByteArray(R"({"state":"state-1","poll_token":"poll-1","account":"acct","totp":"","phone":"139",)"
                        R"("code":"222222","device_id":"dev-9","device_name":"OFFICE-PC"})"));
}

void ApiCallsTest::phoneLoginUnwraps()
{
    // The reply is wrapped: a code next to data, with both the token and the kind inside data.
    _tls->server.setResponse(
        u"/api/v1/auth/phone-login/verify"_s,
        Response::json({{u"code"_s, 200}, {u"data"_s, QJsonObject{{u"token"_s, u"tk"_s}, {u"kind"_s, u"admin"_s}}}}));
    Api a = api();
    const auto outcome = run(a.phoneLoginVerify(u"ch"_s, u"123456"_s));
    QVERIFY(!outcome.error);
    // kind is found at the top of the result, so the caller gets the content of data and not the
    // wrapper.
    QCOMPARE(outcome.value->value(u"kind"_s).toString(), u"admin"_s);
    QCOMPARE(a.token(), std::optional<QString>(u"tk"_s));
    // device_name is sent but no device_id, unlike in the SMS and phone verify steps.
    QCOMPARE(
        only(u"/api/v1/auth/phone-login/verify"_s).body,
        QByteArray(R"({"challenge":"ch","code":"123456","totp":"","device_name":"OFFICE-PC","supports_choose":true})"));
}

void ApiCallsTest::captchaVerifyToken()
{
    Api a = api();
    _tls->server.setResponse(u"/api/v1/public/captcha/verify"_s, Response::json({{u"ok"_s, true}}));
    auto outcome = run(a.captchaVerify(u"cid"_s, 137, 820));
    QVERIFY(!outcome.error);
    // A successful reply without a token gives an empty string and no error, so the caller has to
    // check for an empty token.
    QCOMPARE(*outcome.value, QString());
    // A whole number goes out as 137 and not as 137.0.
    QCOMPARE(only(u"/api/v1/public/captcha/verify"_s).body, QByteArray(R"({"id":"cid","x":137,"duration_ms":820})"));

    _tls->server.setResponse(u"/api/v1/public/captcha/verify"_s, Response::json({{u"token"_s, u"cap-1"_s}}));
    outcome = run(a.captchaVerify(u"cid"_s, 137.5, 820));
    QCOMPARE(*outcome.value, u"cap-1"_s);
}

void ApiCallsTest::clientCheckQuery()
{
    _tls->server.setResponse(u"/api/v1/auth/check"_s,
                             Response::json({{u"data"_s, QJsonObject{{u"org_name"_s, u"沃岚"_s}}}}));
    Api a = api();
    auto outcome = run(a.clientCheck());
    QVERIFY(!outcome.error);
    QCOMPARE(outcome.value->value(u"org_name"_s).toString(), u"沃岚"_s);
    // Without a platform there must be no query at all, not an empty platform value.
    QCOMPARE(only(u"/api/v1/auth/check"_s).hasQuery, false);

    _tls->server.clearRequests();
    outcome = run(a.clientCheck(u"windows"_s));
    QVERIFY(!outcome.error);
    const auto request = only(u"/api/v1/auth/check"_s);
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.query, u"platform=windows"_s);
}

void ApiCallsTest::heartbeat()
{
    Api a = api();
    QVERIFY(!run(a.clientHeartbeat(u"1.3.50+63"_s)).error);
    // The plus sign stays as it is, since a JSON body needs no URL encoding.
    QCOMPARE(only(u"/api/v1/server-client/heartbeat"_s).body,
             QByteArray(R"({"tunnel_up":true,"platform":"windows","version":"1.3.50+63"})"));
    _tls->server.clearRequests();
    // An empty version leaves the key out; it is not sent as an empty string.
    QVERIFY(!run(a.clientHeartbeat(QString())).error);
    QCOMPARE(only(u"/api/v1/server-client/heartbeat"_s).body, QByteArray(R"({"tunnel_up":true,"platform":"windows"})"));
}

// ---- Management ----

void ApiCallsTest::listCalls_data()
{
    QTest::addColumn<ListCall>("call");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("key");

    QTest::newRow("sites") << ListCall([](Api &a) { return a.sites(); }) << u"/api/v1/console/sites"_s << u"sites"_s;
    QTest::newRow("devices") << ListCall([](Api &a) { return a.devices(); }) << u"/api/v1/console/devices"_s
                             << u"devices"_s;
    QTest::newRow("routes") << ListCall([](Api &a) { return a.routes(); }) << u"/api/v1/console/routes"_s
                            << u"routes"_s;
    // The key in the reply is not always the last part of the path: acl answers with rules, and
    // clientusers with users.
    QTest::newRow("acl rules") << ListCall([](Api &a) { return a.aclRules(); }) << u"/api/v1/console/acl"_s
                               << u"rules"_s;
    QTest::newRow("alerts") << ListCall([](Api &a) { return a.alerts(); }) << u"/api/v1/console/alerts"_s
                            << u"alerts"_s;
    QTest::newRow("clients") << ListCall([](Api &a) { return a.clients(); }) << u"/api/v1/console/clients"_s
                             << u"clients"_s;
    QTest::newRow("client users") << ListCall([](Api &a) { return a.clientUsers(); })
                                  << u"/api/v1/console/clientusers"_s << u"users"_s;
}

void ApiCallsTest::listCalls()
{
    QFETCH(ListCall, call);
    QFETCH(QString, path);
    QFETCH(QString, key);

    Api a = api();
    // The map elements, in order; others dropped.
    _tls->server.setResponse(
        path,
        Response::json({{key, QJsonArray{QJsonObject{{u"id"_s, u"1"_s}}, 7, u"x"_s, QJsonObject{{u"id"_s, u"2"_s}}}}}));
    // The number 7 and the text "x" are dropped without an error, and the two objects keep their
    // order.
    auto outcome = run(call(a));
    QVERIFY(!outcome.error);
    QCOMPARE(outcome.value->size(), 2);
    QCOMPARE(outcome.value->at(0).value(u"id"_s).toString(), u"1"_s);
    QCOMPARE(outcome.value->at(1).value(u"id"_s).toString(), u"2"_s);
    // Has to come before the loop, because the further calls would make it more than one request.
    QCOMPARE(only(path).method, QByteArray("GET"));

    // A missing key, a map and a text in place of the list all read as an empty list. The business
    // resource calls are stricter and report an error for that.
    for (const QJsonObject &reply :
         {QJsonObject{}, QJsonObject{{key, QJsonObject{{u"id"_s, 1}}}}, QJsonObject{{key, u"none"_s}}}) {
        _tls->server.setResponse(path, Response::json(reply));
        outcome = run(call(a));
        QVERIFY(!outcome.error);
        QVERIFY(outcome.value->isEmpty());
    }

    // Failures reach the caller unchanged.
    _tls->server.setResponse(path, Response::json({{u"error"_s, u"无权限"_s}}, 403));
    // The status becomes the code of the exception, and the error text from the reply becomes its
    // message.
    const auto error = errorAs<ApiException>(run(call(a)));
    QVERIFY(error);
    QCOMPARE(error->code, 403);
    QCOMPARE(error->message, u"无权限"_s);
    _tls->server.setResponse(path, Response::json({}));
}

void ApiCallsTest::serialDevicesShapes_data()
{
    QTest::addColumn<bool>("asEmployee");
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("path");

    // The 3 in the middle is not an object and must be skipped, so B2 ends up at index 1.
    const QJsonArray list{QJsonObject{{u"sn"_s, u"A1"_s}}, 3, QJsonObject{{u"sn"_s, u"B2"_s}}};
    QTest::newRow("console, flat") << false << QJsonObject{{u"devices"_s, list}} << u"/api/v1/console/serial-devices"_s;
    // The list may stand at the top of the reply or inside data, and both forms are accepted for
    // both roles.
    QTest::newRow("console, in data") << false << QJsonObject{{u"data"_s, QJsonObject{{u"devices"_s, list}}}}
                                      << u"/api/v1/console/serial-devices"_s;
    QTest::newRow("employee, flat") << true << QJsonObject{{u"devices"_s, list}}
                                    << u"/api/v1/users/me/serial-devices"_s;
    QTest::newRow("employee, in data") << true
                                       << QJsonObject{{u"code"_s, 200}, {u"data"_s, QJsonObject{{u"devices"_s, list}}}}
                                       << u"/api/v1/users/me/serial-devices"_s;
}

void ApiCallsTest::serialDevicesShapes()
{
    QFETCH(bool, asEmployee);
    QFETCH(QJsonObject, reply);
    QFETCH(QString, path);

    _tls->server.setResponse(path, Response::json(reply));
    Api a = api();
    // The flag chooses the path: /users/me for an employee, /console otherwise. Each row sets its
    // reply only on the path it expects, so a call to the other one would miss it.
    const auto outcome = run(a.serialDevices(asEmployee));
    QVERIFY(!outcome.error);
    QCOMPARE(outcome.value->size(), 2);
    QCOMPARE(outcome.value->at(1).value(u"sn"_s).toString(), u"B2"_s);
    QCOMPARE(only(path).method, QByteArray("GET"));
    _tls->server.setResponse(path, Response::json({}));
}

void ApiCallsTest::aclCreateBody()
{
    Api a = api();
    // With no name given, one is made from a fixed Chinese prefix meaning "block access to" and
    // the target range. The source device is sent as an empty string rather than left out.
    QVERIFY(!run(a.aclCreate(u"10.0.5.0/24"_s)).error);
    QCOMPARE(
        only(u"/api/v1/console/acl"_s).body,
        QByteArray(
            R"({"name":"禁止访问 10.0.5.0/24","src_device_id":"","dst_cidr":"10.0.5.0/24","proto":"any","note":""})"));

    _tls->server.clearRequests();
    // A given name replaces the generated one, and the third argument becomes src_device_id.
    QVERIFY(!run(a.aclCreate(u"192.168.1.9/32"_s, u"打印机"_s, u"dev-3"_s)).error);
    QCOMPARE(
        only(u"/api/v1/console/acl"_s).body,
        QByteArray(R"({"name":"打印机","src_device_id":"dev-3","dst_cidr":"192.168.1.9/32","proto":"any","note":""})"));

    _tls->server.clearRequests();
    // With only the id given, the rule is switched on: enabled is sent as true.
    QVERIFY(!run(a.aclToggle(u"r1"_s)).error);
    QCOMPARE(only(u"/api/v1/console/acl/r1/toggle"_s).body, QByteArray(R"({"enabled":true})"));
}

// Each row holds a call, the path with the id in its place, and the exact body to expect.
void ApiCallsTest::actionBodies_data()
{
    QTest::addColumn<ActionCall>("call");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("membership status") << ActionCall([](Api &a) { return a.membershipStatus(u"m1"_s, u"removed"_s); })
                                       << u"/api/v1/console/memberships/m1/status"_s
                                       << QByteArray(R"({"status":"removed"})");
    QTest::newRow("answer invitation") << ActionCall([](Api &a) { return a.answerInvitation(u"m2"_s, false); })
                                       << u"/api/v1/account/invitations/m2/answer"_s
                                       << QByteArray(R"({"accept":false})");
    QTest::newRow("move device") << ActionCall([](Api &a) { return a.moveDevice(u"d1"_s, u"s2"_s); })
                                 << u"/api/v1/console/devices/d1/site"_s << QByteArray(R"({"site_id":"s2"})");
    QTest::newRow("device status") << ActionCall([](Api &a) { return a.deviceStatus(u"d1"_s, u"retired"_s); })
                                   << u"/api/v1/console/devices/d1/status"_s << QByteArray(R"({"status":"retired"})");
    QTest::newRow("wake on lan") << ActionCall([](Api &a) { return a.wol(u"d1"_s, u"AA:BB:CC:DD:EE:FF"_s); })
                                 << u"/api/v1/console/devices/d1/wol"_s << QByteArray(R"({"mac":"AA:BB:CC:DD:EE:FF"})");
    // An action without data still posts an empty object rather than an empty body.
    QTest::newRow("delete rule") << ActionCall([](Api &a) { return a.aclDelete(u"r1"_s); })
                                 << u"/api/v1/console/acl/r1/delete"_s << QByteArray("{}");
    QTest::newRow("revoke client") << ActionCall([](Api &a) { return a.revokeClient(u"c1"_s); })
                                   << u"/api/v1/console/clients/c1/revoke"_s << QByteArray("{}");
    QTest::newRow("user status") << ActionCall([](Api &a) { return a.setClientUserStatus(u"u1"_s, u"suspended"_s); })
                                 << u"/api/v1/console/clientusers/u1/status"_s
                                 << QByteArray(R"({"status":"suspended"})");
    QTest::newRow("user phone") << ActionCall([](Api &a) { return a.setClientUserPhone(u"u1"_s, u"13700000000"_s); })
                                << u"/api/v1/console/clientusers/u1/phone"_s
                                << QByteArray(R"({"phone":"13700000000"})");
    QTest::newRow("user password") << ActionCall([](Api &a) { return a.resetClientUserPassword(u"u1"_s, u"pw-2"_s); })
                                   << u"/api/v1/console/clientusers/u1/password"_s
                                   << QByteArray(R"({"password":"pw-2"})");
    QTest::newRow("delete user") << ActionCall([](Api &a) { return a.deleteClientUser(u"u1"_s); })
                                 << u"/api/v1/console/clientusers/u1/delete"_s << QByteArray("{}");
}

void ApiCallsTest::actionBodies()
{
    QFETCH(ActionCall, call);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);

    Api a = api();
    QVERIFY(!run(call(a)).error);
    // Fetched before the second call below, which adds another request to the same path.
    const auto request = only(path);
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.body, body);

    // A refusal reaches the caller unchanged.
    _tls->server.setResponse(path, Response::json({{u"error"_s, u"设备已停用"_s}}, 409));
    const auto error = errorAs<ApiException>(run(call(a)));
    QVERIFY(error);
    QCOMPARE(error->code, 409);
    QCOMPARE(error->message, u"设备已停用"_s);
    // The 409 must not stay on this path of the shared server.
    _tls->server.setResponse(path, Response::json({}));
}

void ApiCallsTest::objectCalls()
{
    // The whole reply object, whatever it holds.
    const QJsonObject dashboard{{u"devices"_s, 12}, {u"devices_online"_s, 9}, {u"open_alerts"_s, 2}};
    _tls->server.setResponse(u"/api/v1/console/dashboard"_s, Response::json(dashboard));
    Api a = api();
    auto outcome = run(a.dashboard());
    QVERIFY(!outcome.error);
    // The whole object is compared, so a key that was dropped, renamed or added would fail.
    QCOMPARE(*outcome.value, dashboard);
    QCOMPARE(only(u"/api/v1/console/dashboard"_s).method, QByteArray("GET"));

    _tls->server.clearRequests();
    const QJsonObject claimed{{u"awaiting_first_online"_s, true}, {u"site"_s, u"苏州工厂"_s}};
    _tls->server.setResponse(u"/api/v1/console/devices/claim"_s, Response::json(claimed));
    outcome = run(a.claimDevice(u"VL-GW-2001"_s, u"40817263"_s));
    QVERIFY(!outcome.error);
    QCOMPARE(*outcome.value, claimed);
    QCOMPARE(only(u"/api/v1/console/devices/claim"_s).body, QByteArray(R"({"sn":"VL-GW-2001","code":"40817263"})"));

    _tls->server.clearRequests();
    // Listing the memberships is a GET; inviteMember posts to the same path.
    QVERIFY(!run(a.memberships()).error);
    QCOMPARE(only(u"/api/v1/console/memberships"_s).method, QByteArray("GET"));
    _tls->server.clearRequests();
    QVERIFY(!run(a.organizations()).error);
    QCOMPARE(only(u"/api/v1/account/organizations"_s).method, QByteArray("GET"));
    _tls->server.setResponse(u"/api/v1/console/dashboard"_s, Response::json({}));
    _tls->server.setResponse(u"/api/v1/console/devices/claim"_s, Response::json({}));
}

void ApiCallsTest::optionalKeysLeftOut()
{
    Api a = api();
    QVERIFY(!run(a.inviteMember(u"li@x.cn"_s, u"s1"_s)).error);
    QCOMPARE(only(u"/api/v1/console/memberships"_s).body, QByteArray(R"({"account":"li@x.cn","site_id":"s1"})"));
    _tls->server.clearRequests();
    QVERIFY(!run(a.inviteMember(u"li@x.cn"_s, u"s1"_s, u"o7"_s)).error);
    QCOMPARE(only(u"/api/v1/console/memberships"_s).body,
             QByteArray(R"({"account":"li@x.cn","site_id":"s1","org_id":"o7"})"));

    _tls->server.clearRequests();
    // The empty fourth argument is the site, which is then left out of the body. The login name
    // comes last in the arguments but first in the body, and the platform is fixed to android.
    QVERIFY(!run(a.createClientUser(u"王五"_s, u"pw"_s, u"137"_s, QString(), u"wang"_s)).error);
    QCOMPARE(
        only(u"/api/v1/console/clientusers"_s).body,
        QByteArray(R"({"username":"wang","password":"pw","display_name":"王五","phone":"137","platform":"android"})"));
    _tls->server.clearRequests();
    QVERIFY(!run(a.createClientUser(u"王五"_s, u"pw"_s, u"137"_s, u"s2"_s, u"wang"_s)).error);
    QCOMPARE(
        only(u"/api/v1/console/clientusers"_s).body,
        QByteArray(
            R"({"username":"wang","password":"pw","display_name":"王五","phone":"137","platform":"android","site_id":"s2"})"));

    _tls->server.clearRequests();
    // Here the platform is windows, and owner appears only when it is given.
    QVERIFY(!run(a.createClient(u"OFFICE-PC"_s)).error);
    QCOMPARE(only(u"/api/v1/console/clients"_s).body, QByteArray(R"({"name":"OFFICE-PC","platform":"windows"})"));
    _tls->server.clearRequests();
    QVERIFY(!run(a.createClient(u"OFFICE-PC"_s, u"zhang"_s)).error);
    QCOMPARE(only(u"/api/v1/console/clients"_s).body,
             QByteArray(R"({"name":"OFFICE-PC","platform":"windows","owner":"zhang"})"));

    _tls->server.clearRequests();
    // With only the device id given, the body is an empty object.
    QVERIFY(!run(a.unbindDevice(u"d1"_s)).error);
    QCOMPARE(only(u"/api/v1/console/devices/d1/unbind"_s).body, QByteArray("{}"));
}

void ApiCallsTest::idsStayInsideTheirPathSegment()
{
    Api a = api();
    // The slashes, the question mark and the hash are percent-encoded. Left as they are, they
    // would lead to another path, start a query or cut the rest off as a fragment.
    QVERIFY(!run(a.unbindDevice(u"../../clients/x?y#z"_s)).error);
    QCOMPARE(only(u"/api/v1/console/devices/..%2F..%2Fclients%2Fx%3Fy%23z/unbind"_s).hasQuery, false);

    _tls->server.clearRequests();
    // A dot segment has no character that encoding would change, and as a path step it would drop
    // or climb a level. Such an id is refused with an exception before anything is sent.
    for (const QString &id : {u".."_s, u"."_s}) {
        const auto outcome = run(a.deleteClientUser(id));
        QVERIFY(errorAs<std::invalid_argument>(outcome));
        // The user sees the general network message and not the text of the internal exception.
        QCOMPARE(Api::userFacingError(outcome.error), u"网络异常，请稍后重试"_s);
    }
    // The refusal comes from the client: neither id caused a request.
    QVERIFY(_tls->server.requests().isEmpty());

    _tls->server.clearRequests();
    // The space becomes %20, the form used in a path, and not a plus sign.
    QVERIFY(!run(a.selectOrganization(u"org 1"_s)).error);
    QCOMPARE(only(u"/api/v1/account/organizations/org%201/select"_s).body, QByteArray(R"({"platform":"windows"})"));
}

// ---- Access and resources ----

void ApiCallsTest::wgConfigQuery()
{
    _tls->server.setResponse(u"/api/v1/users/me/wg-config"_s,
                             Response::json({{u"data"_s, QJsonObject{{u"address"_s, u"10.8.0.2/32"_s}}}}));
    Api a = api();
    // An empty key leaves public_key out of the query, so platform is the only key expected below.
    auto outcome = run(a.clientWGConfig(QString()));
    QVERIFY(!outcome.error);
    // The address is read from the top of the result although the reply has it inside data.
    QCOMPARE(outcome.value->value(u"address"_s).toString(), u"10.8.0.2/32"_s);
    auto request = only(u"/api/v1/users/me/wg-config"_s);
    QCOMPARE(request.queryKeys(), QStringList{u"platform"_s});
    QCOMPARE(request.queryValue(u"platform"_s), std::optional<QString>(u"windows"_s));

    // Base64 keys carry "+", "/" and "=", which a server would misread unless encoded.
    _tls->server.clearRequests();
    const QString key = u"aB+cD/eF+gh0123456789abcdefghijklmnopqrstu="_s;
    QVERIFY(!run(a.clientWGConfig(key)).error);
    request = only(u"/api/v1/users/me/wg-config"_s);
    QCOMPARE(request.queryKeys(), (QStringList{u"platform"_s, u"public_key"_s}));
    // The value is compared after the server side has decoded it. A plus sign sent without
    // encoding could be read as a space there and would no longer match.
    QCOMPARE(request.queryValue(u"public_key"_s), std::optional<QString>(key));
}

void ApiCallsTest::confRefreshQuery()
{
    Api a = api();
    QVERIFY(!run(a.clientConfRefresh(u"c-1"_s, u"k+1="_s)).error);
    auto request = only(u"/api/v1/console/clients/c-1/conf"_s);
    // Exactly one key: check_only is left out unless it is asked for.
    QCOMPARE(request.queryKeys(), QStringList{u"public_key"_s});
    QCOMPARE(request.queryValue(u"public_key"_s), std::optional<QString>(u"k+1="_s));

    _tls->server.clearRequests();
    // The third argument adds check_only, which is sent as 1 and not as true.
    QVERIFY(!run(a.clientConfRefresh(u"c-1"_s, u"k"_s, true)).error);
    request = only(u"/api/v1/console/clients/c-1/conf"_s);
    QCOMPARE(request.queryValue(u"check_only"_s), std::optional<QString>(u"1"_s));
}

void ApiCallsTest::businessResources_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<int>("errorCode"); // 0: success
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("names");

    // The two valid records differ in type on purpose: this one has a text id and a numeric port,
    // the next a numeric id and the port as text. Both must be accepted.
    const QJsonObject web{{u"id"_s, u"r1"_s},
                          {u"name"_s, u"OA"_s},
                          {u"protocol"_s, u"https"_s},
                          {u"host"_s, u"10.0.0.5"_s},
                          {u"port"_s, 443}};
    const QJsonObject rdp{{u"id"_s, 2},
                          {u"name"_s, u"财务桌面"_s},
                          {u"protocol"_s, u"rdp"_s},
                          {u"host"_s, u"10.0.0.6"_s},
                          {u"port"_s, u"3389"_s}};
    QJsonObject noPort = rdp;
    noPort.remove(u"port"_s);
    QJsonObject badPort = rdp;
    // Above 65535, the highest port number there is.
    badPort[u"port"_s] = 70000;

    QTest::newRow("complete") << QJsonObject{{u"resources"_s, QJsonArray{web, rdp}}} << 0 << QString()
                              << QStringList{u"OA"_s, u"财务桌面"_s};
    // An empty list is a valid answer and gives no error, unlike a missing list further down.
    QTest::newRow("empty list") << QJsonObject{{u"resources"_s, QJsonArray{}}} << 0 << QString() << QStringList{};
    // One bad record fails the whole reply. The two good ones are not returned, so a caller never
    // takes a partial list for the full one.
    QTest::newRow("one of three incomplete") << QJsonObject{{u"resources"_s, QJsonArray{web, noPort, rdp}}} << 502
                                             << u"业务目录包含不完整记录，当前状态未知"_s << QStringList{};
    QTest::newRow("port out of range") << QJsonObject{{u"resources"_s, QJsonArray{badPort}}} << 502
                                       << u"业务目录包含不完整记录，当前状态未知"_s << QStringList{};
    QTest::newRow("element that is not a map") << QJsonObject{{u"resources"_s, QJsonArray{web, u"junk"_s}}} << 502
                                               << u"业务目录包含不完整记录，当前状态未知"_s << QStringList{};
    // A missing list and a "resources" value of the wrong type share one message, which differs
    // from the one for a bad record.
    QTest::newRow("no list") << QJsonObject{} << 502 << u"业务目录响应不完整，请重试"_s << QStringList{};
    QTest::newRow("list is a map") << QJsonObject{{u"resources"_s, web}} << 502 << u"业务目录响应不完整，请重试"_s
                                   << QStringList{};
}

void ApiCallsTest::businessResources()
{
    QFETCH(QJsonObject, reply);
    QFETCH(int, errorCode);
    QFETCH(QString, message);
    QFETCH(QStringList, names);

    _tls->server.setResponse(u"/api/v1/account/resources"_s, Response::json(reply));
    Api a = api();
    const auto outcome = run(a.businessResources(u"m-5"_s));
    // The membership id is sent as a query value. This is checked before the outcome, so it also
    // holds for the rows that end in an error.
    QCOMPARE(only(u"/api/v1/account/resources"_s).queryValue(u"membership"_s), std::optional<QString>(u"m-5"_s));
    if (errorCode == 0) {
        QVERIFY(!outcome.error);
        QStringList got;
        for (const auto &r : *outcome.value)
            got << r.name;
        QCOMPARE(got, names);
    } else {
        const auto error = errorAs<ApiException>(outcome);
        QVERIFY(error);
        // The 502 does not come from the server, which answered normally here; the client reports
        // an unusable reply in that form.
        QCOMPARE(error->code, errorCode);
        QCOMPARE(error->message, message);
    }
}

void ApiCallsTest::businessResourceChecks()
{
    Api a = api();
    // The list holds a complete check and a stray text. The text is dropped, whereas in the
    // resource list it would fail the whole reply.
    _tls->server.setResponse(u"/api/v1/account/resource-checks"_s,
                             Response::json({{u"checks"_s, QJsonArray{QJsonObject{{u"id"_s, u"c1"_s},
                                                                                  {u"resource_id"_s, u"r1"_s},
                                                                                  {u"status"_s, u"success"_s},
                                                                                  {u"http_status"_s, 200},
                                                                                  {u"elapsed_ms"_s, 35}},
                                                                      u"junk"_s}}}));
    auto outcome = run(a.businessResourceChecks());
    QVERIFY(!outcome.error);
    QCOMPARE(outcome.value->size(), 1);
    QCOMPARE(outcome.value->first().resourceId, u"r1"_s);
    QCOMPARE(outcome.value->first().httpStatus, 200);
    // Without a membership there is no query at all.
    QCOMPARE(only(u"/api/v1/account/resource-checks"_s).hasQuery, false);

    // A number in place of the list is an error here too, with a message of its own.
    _tls->server.setResponse(u"/api/v1/account/resource-checks"_s, Response::json({{u"checks"_s, 5}}));
    const auto error = errorAs<ApiException>(run(a.businessResourceChecks(u"m"_s)));
    QVERIFY(error);
    QCOMPARE(error->code, 502);
    QCOMPARE(error->message, u"业务检查记录响应不完整"_s);
}

void ApiCallsTest::recordCheck_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("status");
    // Left without a value for probes that got no HTTP status; the body then carries http_status
    // 0.
    QTest::addColumn<std::optional<int>>("httpStatus");
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<QByteArray>("expected");

    // Kind and status are kept as int in the rows and cast back to their enums in recordCheck.
    const auto http = static_cast<int>(ProbeKind::http);
    const auto tcp = static_cast<int>(ProbeKind::tcp);
    QTest::newRow("http success")
        << http << static_cast<int>(ProbeStatus::success) << std::optional<int>(200) << qint64(85)
        << QByteArray(
               R"({"resource_id":"r1","membership_id":"m1","device_label":"PC","probe_kind":"http","status":"success","http_status":200,"elapsed_ms":85})");
    // 200000 ms is sent as 120000, the upper limit. A negative time, as in the next row, is sent
    // as 0.
    QTest::newRow("elapsed clamped to 120000")
        << tcp << static_cast<int>(ProbeStatus::timeout) << std::optional<int>() << qint64(200000)
        << QByteArray(
               R"({"resource_id":"r1","membership_id":"m1","device_label":"PC","probe_kind":"tcp","status":"timeout","http_status":0,"elapsed_ms":120000})");
    QTest::newRow("negative elapsed is 0")
        << tcp << static_cast<int>(ProbeStatus::refused) << std::optional<int>() << qint64(-5)
        << QByteArray(
               R"({"resource_id":"r1","membership_id":"m1","device_label":"PC","probe_kind":"tcp","status":"refused","http_status":0,"elapsed_ms":0})");
    // The enum names are written in snake case in the body: notFound becomes not_found.
    QTest::newRow("not found")
        << http << static_cast<int>(ProbeStatus::notFound) << std::optional<int>(404) << qint64(10)
        << QByteArray(
               R"({"resource_id":"r1","membership_id":"m1","device_label":"PC","probe_kind":"http","status":"not_found","http_status":404,"elapsed_ms":10})");
    QTest::newRow("client error")
        << http << static_cast<int>(ProbeStatus::clientError) << std::optional<int>(418) << qint64(10)
        << QByteArray(
               R"({"resource_id":"r1","membership_id":"m1","device_label":"PC","probe_kind":"http","status":"client_error","http_status":418,"elapsed_ms":10})");
    QTest::newRow("server error")
        << http << static_cast<int>(ProbeStatus::serverError) << std::optional<int>(502) << qint64(10)
        << QByteArray(
               R"({"resource_id":"r1","membership_id":"m1","device_label":"PC","probe_kind":"http","status":"server_error","http_status":502,"elapsed_ms":10})");
}

void ApiCallsTest::recordCheck()
{
    QFETCH(int, kind);
    QFETCH(int, status);
    QFETCH(std::optional<int>, httpStatus);
    QFETCH(qint64, elapsedMs);
    QFETCH(QByteArray, expected);

    // Of the resource only the id is set, as the expected body contains nothing else from it.
    BusinessResource resource;
    resource.id = u"r1"_s;
    ProbeResult result;
    result.kind = static_cast<ProbeKind>(kind);
    result.status = static_cast<ProbeStatus>(status);
    result.statusCode = httpStatus;
    result.elapsed = std::chrono::milliseconds(elapsedMs);
    Api a = api();
    QVERIFY(!run(a.recordBusinessResourceCheck(resource, result, u"PC"_s, u"m1"_s)).error);
    const auto request = only(u"/api/v1/account/resource-checks"_s);
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.body, expected);
}

void ApiCallsTest::recordCheckSkipped_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("status");
    // A check that got no reply is not reported at all, although timeouts and refusals are.
    QTest::newRow("no reply") << static_cast<int>(ProbeKind::tcp) << static_cast<int>(ProbeStatus::noReply);
    // A ping is not reported even when it succeeded; the kind alone decides here.
    QTest::newRow("ping") << static_cast<int>(ProbeKind::ping) << static_cast<int>(ProbeStatus::success);
}

void ApiCallsTest::recordCheckSkipped()
{
    QFETCH(int, kind);
    QFETCH(int, status);
    ProbeResult result;
    result.kind = static_cast<ProbeKind>(kind);
    result.status = static_cast<ProbeStatus>(status);
    Api a = api();
    // Skipping counts as success, so the caller cannot tell from the result whether a check was
    // sent.
    QVERIFY(!run(a.recordBusinessResourceCheck(BusinessResource{}, result, u"PC"_s)).error);
    // A request that would have been sent reaches the server before the next one does.
    QVERIFY(!run(a.webBridge()).error);
    // only() accepts exactly one request, so a check that had been sent before this one would fail
    // the test.
    QCOMPARE(only(u"/api/v1/console/web-bridge"_s).body, QByteArray("{}"));
}

// Runs the tests with an event loop but without a GUI, which is enough for the network calls.
QTEST_GUILESS_MAIN(ApiCallsTest)
#include "tst_api_calls.moc"
