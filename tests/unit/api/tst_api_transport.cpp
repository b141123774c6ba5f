// The client's transport: reply decoding, headers, time-outs and TLS, against a real HTTPS server.

#include "app/api/api_outcome.h"
#include "app/base/secure_store.h"
#include "tests/unit/api/api_test_support.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace api_test;
using Response = TlsTestServer::Response;

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot of the same name, which then runs once per row. The request tests share one server that
// keeps its canned replies and its request log from test to test. A test therefore sets the reply
// for its own path first, and clears the log or takes a count before it judges how many requests
// arrived.
class ApiTransportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void decode_data();
    void decode();
    void decodeOverTls_data();
    void decodeOverTls();

    void headers_data();
    void headers();
    void acceptLanguage_data();
    void acceptLanguage();
    void postSendsEmptyObjectWithoutBody();
    void slowReplyTimesOutAsNetworkError();
    void untrustedServerIsRefused();
    void refusedConnectionIsNetworkError();
    void redirectIsNotFollowed();

    void unwrap_data();
    void unwrap();
    void takeToken_data();
    void takeToken();
    void userFacingError_data();
    void userFacingError();

    void forkSharesConnectionAndOnlyOwnerCloses();
    void disposeEndsRequestsInFlight();
    void destroyedOwnerAbortsItsRequest();
    void failureOfClassifies_data();
    void failureOfClassifies();
    void paths();

private:
    // Made once in initTestCase() and kept for the whole run. Tests that need another locale or
    // base URL change a copy of its settings, because a change made here would reach every later
    // test.
    std::unique_ptr<TlsFixture> _tls;
};

// Qt Test calls this before the other slots. If the check here fails, it runs none of them, so the
// tests can use _tls without testing it for null.
void ApiTransportTest::initTestCase()
{
    _tls = std::make_unique<TlsFixture>();
    QVERIFY(_tls->start());
}

// ---- Decoding (the rule alone) ----

void ApiTransportTest::decode_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("throws");
    // In rows that do not throw, 0 and the null string only fill the code and message columns.
    // decode() compares them in its catch branch alone.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("mfa");
    QTest::addColumn<QJsonObject>("expected"); // the result, or the exception's data

    const QByteArray json = "application/json";
    // The data map stays nested inside the result here. Taking it out is a separate step, tested
    // by unwrap().
    QTest::newRow("envelope 200 with data is returned whole")
        << 200 << json << QByteArray(R"({"code":200,"data":{"id":"x"}})") << false << 0 << QString() << false
        << QJsonObject{{u"code"_s, 200}, {u"data"_s, QJsonObject{{u"id"_s, u"x"_s}}}};
    QTest::newRow("no code is success") << 201 << json << QByteArray(R"({"token":"t"})") << false << 0 << QString()
                                        << false << QJsonObject{{u"token"_s, u"t"_s}};
    // A null code counts as absent, so the HTTP status alone decides: 200 succeeds here, and in
    // the next row 409 fails with 409 as the exception's code. The null still stays in the
    // returned object.
    QTest::newRow("null code is no code")
        << 200 << json << QByteArray(R"({"code":null,"data":{"id":"x"}})") << false << 0 << QString() << false
        << QJsonObject{{u"code"_s, QJsonValue::Null}, {u"data"_s, QJsonObject{{u"id"_s, u"x"_s}}}};
    QTest::newRow("null code on an error status")
        << 409 << json << QByteArray(R"({"code":null,"error":"已存在"})") << true << 409 << u"已存在"_s << false
        << QJsonObject{{u"code"_s, QJsonValue::Null}, {u"error"_s, u"已存在"_s}};
    QTest::newRow("empty 200 is the empty object")
        << 200 << json << QByteArray() << false << 0 << QString() << false << QJsonObject{};
    // Only a body of zero bytes stands for the empty object. Three bytes of white space are
    // parsed, fail as JSON and throw, even though the status is 204.
    QTest::newRow("white space only is a body that is not JSON")
        << 204 << json << QByteArray(" \r\n") << true << 204 << u"服务响应异常（内容不是有效的 JSON）"_s << false
        << QJsonObject{};
    QTest::newRow("white space only on an error status")
        << 503 << json << QByteArray("\n") << true << 503 << u"HTTP 503"_s << false << QJsonObject{};
    // With a 2xx status, an integer code in the body that signals an error replaces the status:
    // the HTTP reply is 200, but the exception carries 401. The row for 403 below shows the
    // reverse case, where the status is already an error and a code of 200 in the body is ignored.
    QTest::newRow("code 401 inside a 200")
        << 200 << json << QByteArray(R"({"code":401,"message":"登录已过期"})") << true << 401 << u"登录已过期"_s
        << false << QJsonObject{{u"code"_s, 401}, {u"message"_s, u"登录已过期"_s}};
    QTest::newRow("error wins over message")
        << 400 << json << QByteArray(R"({"error":"密码错误","message":"bad"})") << true << 400 << u"密码错误"_s << false
        << QJsonObject{{u"error"_s, u"密码错误"_s}, {u"message"_s, u"bad"_s}};
    // On an error status an unreadable body is not reported as bad JSON. The message falls back to
    // "HTTP " and the status, and the exception's data is present but empty.
    QTest::newRow("HTML 500") << 500 << QByteArray("text/html")
                              << QByteArray("<html><body>Internal Server Error</body></html>") << true << 500
                              << u"HTTP 500"_s << false << QJsonObject{};
    QTest::newRow("non-JSON 2xx") << 200 << QByteArray("text/plain") << QByteArray("OK") << true << 200
                                  << u"服务响应异常（内容不是有效的 JSON）"_s << false << QJsonObject{};
    QTest::newRow("JSON array on 2xx is not an object")
        << 200 << json << QByteArray("[1,2]") << true << 200 << u"服务响应异常（内容不是有效的 JSON）"_s << false
        << QJsonObject{};
    // A code that is there but is not an integer still makes a 200 fail, unlike a missing or null
    // one. As "E42" cannot serve as a number, the exception's code stays at the HTTP status, 200.
    QTest::newRow("HTTP status kept when code is not an integer")
        << 200 << json << QByteArray(R"({"code":"E42","error":"x"})") << true << 200 << u"x"_s << false
        << QJsonObject{{u"code"_s, u"E42"_s}, {u"error"_s, u"x"_s}};
    // 401.5 must not be cut down to 401, which would look like an expired login. The body has no
    // error or message text either, so the message is built from the status as "HTTP 200".
    QTest::newRow("fractional code is not an integer") << 200 << json << QByteArray(R"({"code":401.5})") << true << 200
                                                       << u"HTTP 200"_s << false << QJsonObject{{u"code"_s, 401.5}};
    QTest::newRow("envelope code not used on an error status")
        << 403 << json << QByteArray(R"({"code":200,"error":"forbidden"})") << true << 403 << u"forbidden"_s << false
        << QJsonObject{{u"code"_s, 200}, {u"error"_s, u"forbidden"_s}};
    QTest::newRow("mfa required") << 401 << json << QByteArray(R"({"error":"需要验证码","mfa_required":true})") << true
                                  << 401 << u"需要验证码"_s << true
                                  << QJsonObject{{u"error"_s, u"需要验证码"_s}, {u"mfa_required"_s, true}};
    QTest::newRow("mfa_required must be true, not truthy")
        << 401 << json << QByteArray(R"({"error":"e","mfa_required":"yes"})") << true << 401 << u"e"_s << false
        << QJsonObject{{u"error"_s, u"e"_s}, {u"mfa_required"_s, u"yes"_s}};
    // The inner map replaces the whole object as the exception's data, so a caller reads "reason"
    // directly. The "error" text is then found only in the message, not in the data.
    QTest::newRow("data map becomes the exception's data")
        << 503 << json << QByteArray(R"({"error":"preparing","data":{"reason":"tunnel_preparing","ready":1}})") << true
        << 503 << u"preparing"_s << false << QJsonObject{{u"reason"_s, u"tunnel_preparing"_s}, {u"ready"_s, 1}};
    QTest::newRow("data that is not a map keeps the whole object")
        << 503 << json << QByteArray(R"({"reason":"tunnel_preparing","data":[1]})") << true << 503 << u"HTTP 503"_s
        << false << QJsonObject{{u"reason"_s, u"tunnel_preparing"_s}, {u"data"_s, QJsonArray{1}}};
    // The byte E9 is "é" in ISO-8859-1 but is not valid UTF-8 before a quote mark, so this row
    // passes only if the charset parameter is honoured. The literal is not a raw string because
    // the \xe9 escape has to be interpreted.
    QTest::newRow("Latin-1 body decoded by its charset")
        << 400 << QByteArray("application/json; charset=ISO-8859-1") << QByteArray("{\"error\":\"caf\xe9\"}") << true
        << 400 << u"café"_s << false << QJsonObject{{u"error"_s, u"café"_s}};
    QTest::newRow("quoted UTF-8 charset")
        << 400 << QByteArray("application/json; charset=\"utf-8\"") << QByteArray("{\"error\":\"caf\xc3\xa9\"}") << true
        << 400 << u"café"_s << false << QJsonObject{{u"error"_s, u"café"_s}};
    QTest::newRow("no charset is UTF-8") << 200 << json << QByteArray(R"({"name":"沃岚通"})") << false << 0 << QString()
                                         << false << QJsonObject{{u"name"_s, u"沃岚通"_s}};
    QTest::newRow("error status with an empty body")
        << 404 << json << QByteArray() << true << 404 << u"HTTP 404"_s << false << QJsonObject{};
}

void ApiTransportTest::decode()
{
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(bool, throws);
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(bool, mfa);
    QFETCH(QJsonObject, expected);

    try {
        // decode() is static and works on plain values, so these rows need no Api object and send
        // no request.
        const QJsonObject result = Api::decode(status, contentType, body);
        QVERIFY2(!throws, "expected an ApiException");
        QCOMPARE(result, expected);
    } catch (const ApiException &e) {
        QVERIFY2(throws, qPrintable(u"unexpected ApiException: "_s + e.message));
        QCOMPARE(e.code, code);
        QCOMPARE(e.message, message);
        // what() returns plain char text, so the message has to be held there as UTF-8 for the
        // Chinese rows to compare equal.
        QCOMPARE(QString::fromUtf8(e.what()), message);
        QCOMPARE(e.toString(), message);
        QCOMPARE(e.mfaRequired, mfa);
        // A reply that is not JSON has nothing to carry.
        QCOMPARE(e.data.has_value(), message != u"服务响应异常（内容不是有效的 JSON）"_s);
        // Error rows whose body is not JSON, such as the HTML 500, do carry data, namely an empty
        // object. The 2xx rows with the "not valid JSON" message carry none, so their expected
        // column is never looked at.
        if (e.data)
            QCOMPARE(*e.data, expected);
    }
}

// ---- Decoding over the wire ----

void ApiTransportTest::decodeOverTls_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("code");     // 0: success
    QTest::addColumn<QString>("text"); // the message, or the result's "name"

    // "name" appears both at the top level and inside data. Getting "top" shows that _get()
    // returns the whole reply and does not unwrap it.
    QTest::newRow("envelope 200 with data")
        << 200 << QByteArray("application/json") << QByteArray(R"({"code":200,"data":{"name":"a"},"name":"top"})") << 0
        << u"top"_s;
    QTest::newRow("code 401 in a 200") << 200 << QByteArray("application/json")
                                       << QByteArray(R"({"code":401,"message":"未登录"})") << 401 << u"未登录"_s;
    QTest::newRow("500 with HTML") << 500 << QByteArray("text/html; charset=utf-8")
                                   << QByteArray("<!doctype html><h1>oops</h1>") << 500 << u"HTTP 500"_s;
    QTest::newRow("empty 200") << 200 << QByteArray() << QByteArray() << 0 << QString();
    QTest::newRow("2xx not JSON") << 200 << QByteArray("text/plain") << QByteArray("hello") << 200
                                  << u"服务响应异常（内容不是有效的 JSON）"_s;
    QTest::newRow("Latin-1 charset") << 200 << QByteArray("application/json;charset=iso-8859-1")
                                     << QByteArray("{\"name\":\"Jos\xe9\"}") << 0 << u"José"_s;

    // The cap: a reply just within it is read, one byte more is refused whatever its status.
    const auto padded = [](qint64 size) {
        // Head and tail take 21 and 2 bytes, so the filler is size - 23 bytes: padded(100) holds
        // 77 times 'x' and is exactly 100 bytes of valid JSON. The size passed in must be at least
        // 23.
        const QByteArray head = R"({"name":"big","pad":")", tail = R"("})";
        return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
    };
    QTest::newRow("reply at the size limit")
        << 200 << QByteArray("application/json") << padded(Api::kMaxReplyBytes) << 0 << u"big"_s;
    // This body is valid JSON too, so its length is the only thing that can make it fail. The
    // exception keeps the status 200 as its code.
    QTest::newRow("reply over the size limit")
        << 200 << QByteArray("application/json") << padded(Api::kMaxReplyBytes + 1) << 200
        << u"服务响应异常（内容不是有效的 JSON）"_s;
    // The message differs from the "HTTP 500" of the short HTML reply above, which shows that the
    // size limit takes precedence over the usual text for an error status.
    QTest::newRow("error reply over the size limit")
        << 500 << QByteArray("text/html") << QByteArray(Api::kMaxReplyBytes + 4096, 'x') << 500
        << u"服务响应异常（内容不是有效的 JSON）"_s;
}

void ApiTransportTest::decodeOverTls()
{
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(int, code);
    QFETCH(QString, text);

    Response response;
    response.status = status;
    response.contentType = contentType;
    response.body = body;
    _tls->server.setResponse(u"/api/v1/decode"_s, response);

    Api api(_tls->settings);
    // run() hands a thrown exception back in outcome.error instead of letting it escape, so
    // success and failure can be checked side by side. The value is read only after the check that
    // there is no error.
    const auto outcome = run(api._get(api._v1(u"/decode"_s)));
    if (code == 0) {
        QVERIFY2(!outcome.error, qPrintable(Api::userFacingError(outcome.error)));
        QCOMPARE(outcome.value->value(u"name"_s).toString(), text);
    } else {
        const auto error = errorAs<ApiException>(outcome);
        QVERIFY(error);
        QCOMPARE(error->code, code);
        QCOMPARE(error->message, text);
    }
}

// ---- Headers and request bodies ----

void ApiTransportTest::headers_data()
{
    QTest::addColumn<QString>("deviceId");
    QTest::addColumn<std::optional<QString>>("token");
    QTest::addColumn<bool>("sendsDeviceId");
    QTest::addColumn<bool>("sendsToken");

    // An absent token and an empty one are different values of the optional, so each has a row of
    // its own. Neither may produce an Authorization header.
    const std::optional<QString> none;
    QTest::newRow("nothing set") << QString() << none << false << false;
    QTest::newRow("device id only") << u"dev-1"_s << none << true << false;
    QTest::newRow("token only") << QString() << std::optional<QString>(u"tok-123"_s) << false << true;
    QTest::newRow("both") << u"dev-2"_s << std::optional<QString>(u"tok-456"_s) << true << true;
    QTest::newRow("empty token is not sent") << QString() << std::optional<QString>(QString()) << false << false;
    // A value with a line break would add headers of its own.
    QTest::newRow("token with a line break is not sent")
        << u"dev-3"_s << std::optional<QString>(u"t\r\nX-Admin: 1"_s) << true << false;
    // A refused value is left out by itself. Here the token is still sent although the device id
    // is not, and in the row before it is the other way round.
    QTest::newRow("device id with a line break is not sent")
        << u"d\nX-Admin: 1"_s << std::optional<QString>(u"tok"_s) << false << true;
}

void ApiTransportTest::headers()
{
    QFETCH(QString, deviceId);
    QFETCH(std::optional<QString>, token);
    QFETCH(bool, sendsDeviceId);
    QFETCH(bool, sendsToken);

    _tls->server.setResponse(u"/api/v1/echo"_s, Response::json({}));
    // All rows use the same path, so without this the requests of earlier rows would be counted as
    // well.
    _tls->server.clearRequests();
    Api api(_tls->settings);
    api.setDeviceId(deviceId);
    api.setToken(token);
    // Each call has finished before the next one starts, which is why the log can be read by
    // position below: first the GET, then the POST.
    for (const bool post : {false, true}) {
        const auto outcome = post ? run(api._post(api._v1(u"/echo"_s))) : run(api._get(api._v1(u"/echo"_s)));
        QVERIFY(!outcome.error);
    }
    const auto requests = _tls->server.requestsTo(u"/api/v1/echo"_s);
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).method, QByteArray("GET"));
    QCOMPARE(requests.at(1).method, QByteArray("POST"));
    for (const auto &request : requests) {
        // The content type is expected on the GET as well, although that request has no body.
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(!request.hasHeader("X-Admin"));
        QCOMPARE(request.hasHeader("X-Device-Id"), sendsDeviceId);
        if (sendsDeviceId)
            QCOMPARE(request.header("X-Device-Id"), deviceId.toUtf8());
        QCOMPARE(request.hasHeader("Authorization"), sendsToken);
        // The token may be dereferenced only under this condition. In the rows without a token the
        // optional is empty, and reading it would be undefined behaviour.
        if (sendsToken)
            QCOMPARE(request.header("Authorization"), "Bearer " + token->toUtf8());
    }
}

void ApiTransportTest::acceptLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("tag");
    QTest::newRow("simplified chinese") << u"zh_CN"_s << QByteArray("zh-CN");
    // Traditional Chinese is also served as zh-CN: the language part decides, and the region does
    // not choose a tag of its own.
    QTest::newRow("traditional chinese") << u"zh_TW"_s << QByteArray("zh-CN");
    QTest::newRow("english") << u"en_US"_s << QByteArray("en");
    // Both the region and the encoding suffix have to go, so that "ko_KR.UTF-8" becomes "ko".
    QTest::newRow("korean") << u"ko_KR.UTF-8"_s << QByteArray("ko");
    QTest::newRow("unsupported falls back to english") << u"de_DE"_s << QByteArray("en");
}

// Every call, of the owner, its forks and scoped copies, asks for the UI language.
void ApiTransportTest::acceptLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QByteArray, tag);
    _tls->server.setResponse(u"/api/v1/echo"_s, Response::json({}));
    _tls->server.clearRequests();
    Settings settings = _tls->settings;
    settings.locale = locale;
    Api api(settings);
    QCOMPARE(api.acceptLanguage(), tag);
    // The scope must outlive the calls made through the scoped copy. Once it is destroyed, such
    // calls end as cancelled and send nothing, as destroyedOwnerAbortsItsRequest() shows.
    QObject scope;
    const Api fork = api.forkedWithToken(u"t"_s);
    const Api scoped = api.scopedTo(&scope);
    QVERIFY(!run(api._get(api._v1(u"/echo"_s))).error);
    QVERIFY(!run(fork._post(fork._v1(u"/echo"_s))).error);
    QVERIFY(!run(scoped._get(scoped._v1(u"/echo"_s))).error);
    const auto requests = _tls->server.requestsTo(u"/api/v1/echo"_s);
    QCOMPARE(requests.size(), 3);
    for (const auto &request : requests)
        QCOMPARE(request.header("Accept-Language"), tag);
}

void ApiTransportTest::postSendsEmptyObjectWithoutBody()
{
    _tls->server.setResponse(u"/api/v1/console/empty"_s, Response::json({}));
    _tls->server.clearRequests();
    Api api(_tls->settings);
    QVERIFY(!run(api._post(api._c(u"/empty"_s))).error);
    // "b" is deliberately given before "a". A QJsonObject sorts its keys and would write "a"
    // first, so the body has to be built without passing through one.
    QVERIFY(!run(api._post(api._c(u"/empty"_s), {{u"b"_s, 1}, {u"a"_s, u"x"_s}})).error);
    const auto requests = _tls->server.requestsTo(u"/api/v1/console/empty"_s);
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).body, QByteArray("{}"));
    // Keys in the order given, not sorted.
    QCOMPARE(requests.at(1).body, QByteArray(R"({"b":1,"a":"x"})"));
}

void ApiTransportTest::slowReplyTimesOutAsNetworkError()
{
    Response slow = Response::json({{u"ok"_s, true}});
    slow.delay = 3s;
    _tls->server.setResponse(u"/api/v1/slow"_s, slow);
    Api api(_tls->settings);
    // The second argument is the time-out of this call. At 300 ms it runs out long before the
    // server answers after 3 s, so the result cannot depend on small delays of the machine.
    const auto outcome = run(api._get(api._v1(u"/slow"_s), 300ms));
    QVERIFY(outcome.error);
    // No reply arrived, so there is no status to report and the failure must not look like an
    // answer from the service.
    QVERIFY(!errorAs<ApiException>(outcome));
    const auto error = errorAs<NetworkError>(outcome);
    QVERIFY(error);
    QVERIFY(error->timedOut);
    QCOMPARE(Api::userFacingError(outcome.error), u"网络异常，请稍后重试"_s);
}

void ApiTransportTest::untrustedServerIsRefused()
{
    // The server presents a certificate of a CA that the client does not know.
    TestCa otherCa;
    // Only the base URL of the copied settings is changed below. What the client trusts stays as
    // it was, so the certificate is the one reason for the call to fail.
    TlsTestServer stranger;
    QVERIFY(stranger.listen(otherCa.serverCertificatePem(), otherCa.serverKeyPem()));
    stranger.setDefaultResponse(Response::json({{u"token"_s, u"stolen"_s}}));
    Settings settings = _tls->settings;
    settings.cloudBaseUrl = stranger.baseUrl();
    Api api(settings);
    api.setToken(u"secret-token"_s);

    const auto outcome = run(api._get(api._v1(u"/me"_s)));
    const auto error = errorAs<NetworkError>(outcome);
    QVERIFY(error);
    QVERIFY(error->tls);
    QVERIFY(!error->timedOut);
    // The handshake fails before any HTTP is sent, so the bearer token never reaches this server.
    // The failed call must not clear or replace the stored token either.
    QVERIFY(stranger.requests().isEmpty());
    QCOMPARE(api.token(), std::optional<QString>(u"secret-token"_s));
}

void ApiTransportTest::refusedConnectionIsNetworkError()
{
    // Bind and release a port so that nothing listens there.
    quint16 port = 0;
    {
        // Port 0 lets the system pick a free port. Its number has to be read before the probe goes
        // out of scope at the end of the block, which closes it.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    Settings settings = _tls->settings;
    settings.cloudBaseUrl = u"https://127.0.0.1:%1"_s.arg(port);
    Api api(settings);
    const auto outcome = run(api._post(api._v1(u"/auth/login"_s)));
    const auto error = errorAs<NetworkError>(outcome);
    QVERIFY(error);
    // A refusal is known at once and must stay distinct from a time-out, even though the user sees
    // the same text for both.
    QVERIFY(!error->timedOut);
    QVERIFY(!errorAs<ApiException>(outcome));
}

void ApiTransportTest::redirectIsNotFollowed()
{
    // Following would hand the bearer token to whatever the Location names.
    Response redirect;
    redirect.status = 302;
    redirect.contentType = "text/html";
    // The target is on the same server, so a followed redirect would show up in its request log.
    // It would also succeed there, and the call would end without the expected exception.
    redirect.headers = {{"Location", _tls->server.baseUrl().toUtf8() + "/api/v1/elsewhere"}};
    _tls->server.setResponse(u"/api/v1/moved"_s, redirect);
    _tls->server.setResponse(u"/api/v1/elsewhere"_s, Response::json({}));
    _tls->server.clearRequests();
    Api api(_tls->settings);
    api.setToken(u"t"_s);
    // With no redirect followed, 302 is simply a status outside 2xx, and it becomes an
    // ApiException like any other.
    const auto error = errorAs<ApiException>(run(api._get(api._v1(u"/moved"_s))));
    QVERIFY(error);
    QCOMPARE(error->code, 302);
    QCOMPARE(error->message, u"HTTP 302"_s);
    QVERIFY(_tls->server.requestsTo(u"/api/v1/elsewhere"_s).isEmpty());
}

// ---- Reply helpers ----

void ApiTransportTest::unwrap_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QJsonObject>("expected");

    const QJsonObject inner{{u"a"_s, 1}};
    QTest::newRow("data map") << QJsonObject{{u"data"_s, inner}, {u"b"_s, 2}} << inner;
    QTest::newRow("no data") << QJsonObject{{u"b"_s, 2}} << QJsonObject{{u"b"_s, 2}};
    QTest::newRow("data list") << QJsonObject{{u"data"_s, QJsonArray{1}}} << QJsonObject{{u"data"_s, QJsonArray{1}}};
    QTest::newRow("data null") << QJsonObject{{u"data"_s, QJsonValue::Null}}
                               << QJsonObject{{u"data"_s, QJsonValue::Null}};
    // An empty map is still a map, so it is returned and "b" is dropped. Only a data value that is
    // no object, such as a list or null, or a missing one gives back the whole reply.
    QTest::newRow("empty data map") << QJsonObject{{u"data"_s, QJsonObject{}}, {u"b"_s, 2}} << QJsonObject{};
}

void ApiTransportTest::unwrap()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QJsonObject, expected);
    QCOMPARE(Api::_unwrap(reply), expected);
}

void ApiTransportTest::takeToken_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<std::optional<QString>>("expected");

    const std::optional<QString> old(u"old"_s);
    // The order of preference is token, then access_token, then data.token. An empty string counts
    // as missing, so the search goes on to the next place.
    QTest::newRow("token") << QJsonObject{{u"token"_s, u"t1"_s}, {u"access_token"_s, u"t2"_s}}
                           << std::optional<QString>(u"t1"_s);
    QTest::newRow("access_token") << QJsonObject{{u"access_token"_s, u"t2"_s}} << std::optional<QString>(u"t2"_s);
    QTest::newRow("data.token") << QJsonObject{{u"data"_s, QJsonObject{{u"token"_s, u"t3"_s}}}}
                                << std::optional<QString>(u"t3"_s);
    QTest::newRow("empty token falls through")
        << QJsonObject{{u"token"_s, u""_s}, {u"data"_s, QJsonObject{{u"token"_s, u"t3"_s}}}}
        << std::optional<QString>(u"t3"_s);
    QTest::newRow("nothing keeps the old token") << QJsonObject{{u"ok"_s, true}} << old;
    QTest::newRow("all empty keeps the old token")
        << QJsonObject{{u"token"_s, u""_s}, {u"access_token"_s, u""_s}, {u"data"_s, QJsonObject{{u"token"_s, u""_s}}}}
        << old;
    QTest::newRow("non-text token ignored") << QJsonObject{{u"token"_s, 12}} << old;
}

void ApiTransportTest::takeToken()
{
    QFETCH(QJsonObject, reply);
    QFETCH(std::optional<QString>, expected);
    Api api(_tls->settings);
    // Starting from a known token lets the rows that expect "old" tell a token that was kept from
    // one that was cleared.
    api.setToken(u"old"_s);
    api._takeToken(reply);
    QCOMPARE(api.token(), expected);
}

namespace {
// An exception that is not a std::runtime_error. Its text "custom" must not reach the user, who
// sees the general network message instead.
struct CustomError : std::exception {
    const char *what() const noexcept override { return "custom"; }
};
} // namespace

void ApiTransportTest::userFacingError_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ApiException shows its message") << 0 << u"密码错误"_s;
    QTest::newRow("network error") << 1 << u"网络异常，请稍后重试"_s;
    QTest::newRow("time-out") << 2 << u"网络异常，请稍后重试"_s;
    QTest::newRow("text-carrying error shows its text") << 3 << u"已取消等待。"_s;
    QTest::newRow("other std::exception") << 4 << u"网络异常，请稍后重试"_s;
    QTest::newRow("not an std::exception") << 5 << u"网络异常，请稍后重试"_s;
    // Number 6 reaches the default branch, which throws nothing, so userFacingError() is given a
    // null exception_ptr and still has to return a text.
    QTest::newRow("no error at all") << 6 << u"网络异常，请稍后重试"_s;
}

void ApiTransportTest::userFacingError()
{
    QFETCH(int, which);
    QFETCH(QString, expected);

    std::exception_ptr error;
    try {
        switch (which) {
        case 0:
            throw ApiException(401, u"密码错误"_s);
        case 1:
            throw NetworkError(u"Connection refused"_s, false);
        case 2:
            throw NetworkError(u"timed out"_s, true);
        case 3:
            throw std::runtime_error("已取消等待。");
        case 4:
            throw CustomError();
        case 5:
            throw 42;
        default:
            break;
        }
    } catch (...) {
        error = std::current_exception();
    }
    QCOMPARE(Api::userFacingError(error), expected);
    // The overload for a std::exception has to agree with the one for a pointer. Two cases are
    // left out: rethrowing a null pointer is undefined, and the int of case 5 would pass by the
    // handler and leave the test.
    if (error && which != 5) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            QCOMPARE(Api::userFacingError(e), expected);
        }
    }
}

// ---- Client identity ----

void ApiTransportTest::forkSharesConnectionAndOnlyOwnerCloses()
{
    _tls->server.setResponse(u"/api/v1/console/me"_s, Response::json({{u"org_name"_s, u"O"_s}}));
    _tls->server.clearRequests();
    Api main(_tls->settings);
    main.setDeviceId(u"dev"_s);
    main.setDeviceName(u"PC-1"_s);
    main.setToken(u"personal"_s);
    // The fork takes over the base URL, device id and device name but has a token of its own.
    // Setting it leaves the owner's token unchanged.
    Api fork = main.forkedWithToken(u"membership"_s);

    QVERIFY(main.owns());
    QVERIFY(!fork.owns());
    QCOMPARE(fork.baseUrl(), main.baseUrl());
    QCOMPARE(fork.deviceId(), u"dev"_s);
    QCOMPARE(fork.deviceName(), u"PC-1"_s);
    QCOMPARE(fork.token(), std::optional<QString>(u"membership"_s));
    QCOMPARE(main.token(), std::optional<QString>(u"personal"_s));

    // One kept-alive connection serves the owner and its fork.
    const int before = _tls->server.connectionCount();
    // The calls run one after the other so that the second can reuse the idle connection. Two
    // calls at the same time could open two connections and spoil the count.
    QVERIFY(!run(fork.me()).error);
    QVERIFY(!run(main.me()).error);
    QCOMPARE(_tls->server.connectionCount() - before, 1);
    // A fork's dispose leaves the shared client open.
    fork.dispose();
    QVERIFY(!run(main.me()).error);
    QCOMPARE(_tls->server.connectionCount() - before, 1);
    // The owner's dispose closes it; a later call opens a new one.
    main.dispose();
    QVERIFY(!run(fork.me()).error);
    QCOMPARE(_tls->server.connectionCount() - before, 2);

    const auto requests = _tls->server.requestsTo(u"/api/v1/console/me"_s);
    // The log holds the calls in order: fork, owner, owner, fork. Positions 0 and 1 are thus one
    // request with each token, sent over the same connection.
    QCOMPARE(requests.size(), 4);
    QCOMPARE(requests.at(0).header("Authorization"), QByteArray("Bearer membership"));
    QCOMPARE(requests.at(1).header("Authorization"), QByteArray("Bearer personal"));
    QCOMPARE(requests.at(0).header("X-Device-Id"), QByteArray("dev"));
}

void ApiTransportTest::disposeEndsRequestsInFlight()
{
    Response slow = Response::json({{u"ok"_s, true}});
    slow.delay = 5s;
    _tls->server.setResponse(u"/api/v1/console/dashboard"_s, slow);
    Api main(_tls->settings);
    Api fork = main.forkedWithToken(u"m"_s);
    // The request is on its way when the owner closes the shared client (the window is closing).
    auto pending = fork.dashboard();
    // The timer fires while run() is waiting for the reply. 200 ms leaves time for the request to
    // go out, and the 5 s delay keeps it unanswered. The lambda refers to main, which lives until
    // the end of the test.
    QTimer::singleShot(200ms, [&main] { main.dispose(); });
    const auto outcome = run(std::move(pending));
    const auto error = errorAs<NetworkError>(outcome);
    QVERIFY(error);
    QVERIFY(!error->timedOut);
}

void ApiTransportTest::paths()
{
    Settings settings = _tls->settings;
    settings.cloudBaseUrl = u"https://cloud.example:8443/"_s;
    Api api(settings);
    // The trailing slash of the setting is removed, because the paths added to it begin with a
    // slash and would otherwise give "//api".
    QCOMPARE(api.baseUrl(), u"https://cloud.example:8443"_s);
    QCOMPARE(api._v1(u"/auth/login"_s).toString(), u"https://cloud.example:8443/api/v1/auth/login"_s);
    QCOMPARE(api._c(u"/me"_s).toString(), u"https://cloud.example:8443/api/v1/console/me"_s);
    // The "admin" kind has its sign-in steps under console/login, while "employee" and "phone"
    // have theirs under auth.
    QCOMPARE(api._stepUri(u"admin"_s, u"sms/send"_s).path(), u"/api/v1/console/login/sms/send"_s);
    QCOMPARE(api._stepUri(u"employee"_s, u"sms/send"_s).path(), u"/api/v1/auth/sms/send"_s);
    QCOMPARE(api._stepUri(u"phone"_s, u"phone/verify"_s).path(), u"/api/v1/auth/phone/verify"_s);
    // The flag chooses the branch of the service: true gives users/me, false gives console/me. The
    // step name is added at the end in both cases.
    QCOMPARE(api._mePhoneUri(true, u"send"_s).path(), u"/api/v1/users/me/phone/send"_s);
    QCOMPARE(api._mePhoneUri(false, u"verify"_s).path(), u"/api/v1/console/me/phone/verify"_s);
}

void ApiTransportTest::destroyedOwnerAbortsItsRequest()
{
    Response slow = Response::json({{u"ok"_s, true}});
    slow.delay = 20s;
    _tls->server.setResponse(u"/api/v1/console/dashboard"_s, slow);
    Api main(_tls->settings);
    // The page has no parent and is deleted by the timer below. It is both the scope of the
    // request and the context of that timer.
    auto *page = new QObject;
    Api scoped = main.scopedTo(page);
    // The page that asked is closed while its request is on its way: the request is aborted and
    // the call ends as cancelled instead of waiting for the reply or for its time-out.
    auto pending = attempt(scoped.dashboard());
    QTimer::singleShot(100ms, page, [page] { delete page; });
    const auto outcome = run(std::move(pending));
    QVERIFY(outcome.finished);
    // attempt() turns a failure into an ordinary value, so even this cancelled call has one. The
    // failure is read from that inner value, not from outcome.error.
    QVERIFY(outcome.value);
    QVERIFY(!outcome.value->ok());
    QCOMPARE(outcome.value->kind(), FailureKind::cancelled);
    QCOMPARE(outcome.value->errorText(), u"网络异常，请稍后重试"_s);

    // Later calls on behalf of the gone page do not go out at all; the owner's own calls still do.
    const int asked = _tls->server.requests().size();
    const auto late = run(attempt(scoped.dashboard()));
    QCOMPARE(late.value->kind(), FailureKind::cancelled);
    QCOMPARE(_tls->server.requests().size(), asked);
    // This replaces the reply that is delayed by 20 s. Without it the owner's own call would be
    // held up by that delay.
    _tls->server.setResponse(u"/api/v1/console/dashboard"_s, Response::json({{u"ok"_s, true}}));
    const auto own = run(attempt(main.dashboard()));
    QVERIFY(own.value->ok());
}

void ApiTransportTest::failureOfClassifies_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<FailureKind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    // Only a failure reported by the service has a code. The other kinds leave it at 0, so the
    // code alone cannot tell them apart.
    QTest::newRow("service") << 0 << FailureKind::service << u"密码错误"_s << 401;
    QTest::newRow("refused") << 1 << FailureKind::network << u"网络异常，请稍后重试"_s << 0;
    QTest::newRow("time-out") << 2 << FailureKind::timeout << u"网络异常，请稍后重试"_s << 0;
    QTest::newRow("untrusted") << 3 << FailureKind::tls << u"网络异常，请稍后重试"_s << 0;
    QTest::newRow("abandoned") << 4 << FailureKind::cancelled << u"网络异常，请稍后重试"_s << 0;
    QTest::newRow("local with text") << 5 << FailureKind::local << u"已取消等待。"_s << 0;
    QTest::newRow("not an std::exception") << 6 << FailureKind::local << u"网络异常，请稍后重试"_s << 0;
    QTest::newRow("store") << 7 << FailureKind::store << u"secure store is read-only"_s << 0;
}

void ApiTransportTest::failureOfClassifies()
{
    QFETCH(int, which);
    QFETCH(FailureKind, kind);
    QFETCH(QString, text);
    QFETCH(int, code);
    std::exception_ptr error;
    try {
        switch (which) {
        case 0:
            // The only case with the mfa flag and data. The checks at the end of the test expect
            // both here and neither in the other rows, where the missing "id" reads as 0.
            throw ApiException(401, u"密码错误"_s, true, QJsonObject{{u"id"_s, 1}});
        case 1:
            throw NetworkError(u"Connection refused"_s, false);
        case 2:
            throw NetworkError(u"timed out"_s, true);
        case 3:
            // The flags after the text mean, in order, timed out, TLS and cancelled. With none of
            // them set, as in case 1, the kind is plain network.
            throw NetworkError(u"handshake"_s, false, true);
        case 4:
            throw NetworkError(u"closed"_s, false, false, true);
        case 5:
            throw std::runtime_error("已取消等待。");
        case 7:
            throw StoreError("secure store is read-only");
        // Row 6 ends up here. The numbers are not those of userFacingError(), where the int is
        // case 5 and the default branch throws nothing.
        default:
            throw 42;
        }
    } catch (...) {
        error = std::current_exception();
    }
    const Failure failure = failureOf(error);
    QCOMPARE(failure.kind, kind);
    QCOMPARE(failure.text, text);
    QCOMPARE(failure.code, code);
    QCOMPARE(failure.mfaRequired, which == 0);
    QCOMPARE(failure.data.value(u"id"_s).toInt(), which == 0 ? 1 : 0);
}

// Creates a QCoreApplication, which gives the sockets and timers of these tests an event loop
// without needing a display.
QTEST_GUILESS_MAIN(ApiTransportTest)
#include "tst_api_transport.moc"
