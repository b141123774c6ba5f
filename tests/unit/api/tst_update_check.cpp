// The update check: version order, address and digest rules, and the manifest fetched over TLS.

#include "tests/unit/api/api_test_support.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace api_test;
using Response = TlsTestServer::Response;

// The tests share one TLS server, which keeps its set responses and its recorded requests from one
// test to the next. A test that counts requests on it must therefore clear them first, and one
// that needs a manifest must set its own.
class UpdateCheckTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void isNewerVersion_data();
    void isNewerVersion();
    void isAllowedUpdateUrl_data();
    void isAllowedUpdateUrl();
    void isValidUpdateSha256_data();
    void isValidUpdateSha256();

    void checkUpdate_data();
    void checkUpdate();
    void manifestOutsideTheDomainIsNotFetched();
    void unreachableSiteOffersNothing();
    void offerOutlivesTheClientThatAsked();

private:
    std::unique_ptr<TlsFixture> _tls;
};

// Runs once, before the other slots. If the server doesn't start, Qt Test skips them, so they can
// use _tls without checking it.
void UpdateCheckTest::initTestCase()
{
    _tls = std::make_unique<TlsFixture>();
    QVERIFY(_tls->start());
}

// "newer" is strict: equal versions give false. The part after the plus sign is compared like one
// more dotted part.
void UpdateCheckTest::isNewerVersion_data()
{
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("newer");

    QTest::newRow("build number") << u"1.2.3+45"_s << u"1.2.3+44"_s << true;
    QTest::newRow("older build") << u"1.2.3+44"_s << u"1.2.3+45"_s << false;
    // 1.2.3 is read as 1, 2, 3, 0 when set against 1.2.3+0, so neither is newer; the next row
    // swaps the sides.
    QTest::newRow("missing part counts as 0") << u"1.2.3"_s << u"1.2.3+0"_s << false;
    QTest::newRow("missing part, other way") << u"1.2.3+0"_s << u"1.2.3"_s << false;
    QTest::newRow("equal") << u"1.3.50+63"_s << u"1.3.50+63"_s << false;
    // As text "10" sorts before "9"; as numbers 10 > 9 decides at the second part.
    QTest::newRow("numeric, not text order") << u"1.10.0"_s << u"1.9.9"_s << true;
    // 2 against 1 settles it at once, and the 99s and 999 after it have no weight.
    QTest::newRow("first difference decides") << u"2.0"_s << u"1.99.99+999"_s << true;
    QTest::newRow("longer with a non-zero tail") << u"1.2.3.1"_s << u"1.2.3"_s << true;
    // x counts as 0, so 1, 0, 5 is compared with 1, 0, 4 and the last part decides.
    QTest::newRow("unparsable part is 0") << u"1.x.5"_s << u"1.0.4"_s << true;
    QTest::newRow("unparsable against zero") << u"1.beta"_s << u"1.0"_s << false;
    QTest::newRow("empty candidate") << QString() << u"1.0"_s << false;
    // An empty version has only missing parts, each worth 0, so 0.0.1 wins by its last part.
    QTest::newRow("anything beats empty current") << u"0.0.1"_s << QString() << true;
}

void UpdateCheckTest::isNewerVersion()
{
    QFETCH(QString, candidate);
    QFETCH(QString, current);
    QFETCH(bool, newer);
    QCOMPARE(Api::isNewerVersion(candidate, current), newer);
}

// An address passes only with the https scheme, no user information, and a host that is the domain
// or ends in a dot followed by it. Case and surrounding space don't matter, and a port is allowed.
void UpdateCheckTest::isAllowedUpdateUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("the domain") << u"https://velmora.cn/downloads/Velmora-1.4.exe"_s << true;
    QTest::newRow("a subdomain") << u"https://dl.velmora.cn/v.exe"_s << true;
    QTest::newRow("upper-case scheme and host") << u"HTTPS://DL.VELMORA.CN/v.exe"_s << true;
    QTest::newRow("surrounding space") << u"  https://velmora.cn/v.exe \n"_s << true;
    QTest::newRow("with a port") << u"https://velmora.cn:8443/v.exe"_s << true;
    QTest::newRow("plain http") << u"http://velmora.cn/v.exe"_s << false;
    QTest::newRow("another domain") << u"https://example.com/v.exe"_s << false;
    // The host ends in the domain's letters but not in ".velmora.cn"; a plain suffix test would
    // let it through.
    QTest::newRow("suffix without a dot") << u"https://evilvelmora.cn/v.exe"_s << false;
    QTest::newRow("domain as a label") << u"https://velmora.cn.evil.com/v.exe"_s << false;
    // What stands before the @ is user information, and the real host is evil.com.
    QTest::newRow("user information") << u"https://velmora.cn@evil.com/v.exe"_s << false;
    // The host is right here, yet user information alone is enough to refuse the address.
    QTest::newRow("user at the right host") << u"https://user:pw@velmora.cn/v.exe"_s << false;
    QTest::newRow("no scheme") << u"velmora.cn/v.exe"_s << false;
    QTest::newRow("other scheme") << u"ftp://velmora.cn/v.exe"_s << false;
    // The domain appears only in the path, which has no say.
    QTest::newRow("file") << u"file:///C:/velmora.cn/v.exe"_s << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("blank") << u"   "_s << false;
    QTest::newRow("not an address") << u"https://exa mple.com/"_s << false;
}

void UpdateCheckTest::isAllowedUpdateUrl()
{
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    QCOMPARE(Api::isAllowedUpdateUrl(url, u"velmora.cn"_s), allowed);
    // The domain argument is itself trimmed and compared without regard to case, so each row must
    // give the same answer as with the plain spelling.
    QCOMPARE(Api::isAllowedUpdateUrl(url, u" Velmora.CN "_s), allowed);
    // The member form uses the client's own product domain.
    Settings settings;
    settings.productDomain = u"velmora.cn"_s;
    QCOMPARE(Api(settings).isAllowedUpdateUrl(url), allowed);
    // Without a domain nothing passes.
    QVERIFY(!Api::isAllowedUpdateUrl(url, QString()));
}

void UpdateCheckTest::isValidUpdateSha256_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");

    // Sixteen hex digits repeated four times make the 64 that a SHA-256 digest needs.
    const QString sixtyFour = u"0123456789abcdef"_s.repeated(4);
    QTest::newRow("64 lower") << sixtyFour << true;
    QTest::newRow("64 upper") << sixtyFour.toUpper() << true;
    QTest::newRow("64 trimmed") << u"  "_s + sixtyFour + u"\t"_s << true;
    QTest::newRow("63") << sixtyFour.left(63) << false;
    QTest::newRow("65") << sixtyFour + u"0"_s << false;
    QTest::newRow("non-hex") << sixtyFour.left(63) + u"g"_s << false;
    // 32 + 1 + 31 characters are 64 again, so the length is right and only the check of each
    // character can refuse this.
    QTest::newRow("inner space") << sixtyFour.left(32) + u" "_s + sixtyFour.left(31) << false;
    QTest::newRow("empty") << QString() << false;
}

void UpdateCheckTest::isValidUpdateSha256()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(Api::isValidUpdateSha256(text), valid);
}

// Each row holds a whole manifest and the offer it should lead to. A manifest that fails any rule
// gives no offer at all, never a partial one.
void UpdateCheckTest::checkUpdate_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("manifest");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QJsonObject>("offer"); // {} : none

    const QString sha = u"ABCDEF0123456789"_s.repeated(4);
    // Wraps the entry as {"latest":{"windows":{...}}}, the path on which checkUpdate looks for it.
    const auto manifest = [](const QJsonObject &windows) {
        return QJsonDocument(QJsonObject{{u"latest"_s, QJsonObject{{u"windows"_s, windows}}}})
            .toJson(QJsonDocument::Compact);
    };
    // The test site is at 127.0.0.1; its downloads come from that host.
    const QString url = u"https://127.0.0.1/downloads/Velmora-1.4.0.exe"_s;

    // The offer carries cleaned values: the version without its spaces and the digest in lower
    // case, although the manifest has neither.
    QTest::newRow("newer with sha256, lower-cased")
        << 200 << manifest({{u"version"_s, u" 1.4.0+70 "_s}, {u"url"_s, url}, {u"sha256"_s, sha}}) << u"1.3.50+63"_s
        << QJsonObject{{u"version"_s, u"1.4.0+70"_s}, {u"url"_s, url}, {u"sha256"_s, sha.toLower()}};
    QTest::newRow("newer without sha256") << 200 << manifest({{u"version"_s, u"1.4.0"_s}, {u"url"_s, url}})
                                          << u"1.3.50+63"_s << QJsonObject{{u"version"_s, u"1.4.0"_s}, {u"url"_s, url}};
    // A blank digest is treated as a missing one, and the offer stands without it. The next row
    // differs: a digest that is present but malformed drops the whole offer.
    QTest::newRow("blank sha256 is absent")
        << 200 << manifest({{u"version"_s, u"1.4.0"_s}, {u"url"_s, url}, {u"sha256"_s, u"  "_s}}) << u"1.3.50+63"_s
        << QJsonObject{{u"version"_s, u"1.4.0"_s}, {u"url"_s, url}};
    QTest::newRow("63-digit sha256") << 200
                                     << manifest(
                                            {{u"version"_s, u"1.4.0"_s}, {u"url"_s, url}, {u"sha256"_s, sha.left(63)}})
                                     << u"1.3.50+63"_s << QJsonObject{};
    QTest::newRow("http address") << 200
                                  << manifest({{u"version"_s, u"1.4.0"_s},
                                               {u"url"_s, u"http://127.0.0.1/downloads/v.exe"_s}})
                                  << u"1.3.50+63"_s << QJsonObject{};
    QTest::newRow("other domain") << 200
                                  << manifest({{u"version"_s, u"1.4.0"_s}, {u"url"_s, u"https://evil.example/v.exe"_s}})
                                  << u"1.3.50+63"_s << QJsonObject{};
    QTest::newRow("same version") << 200 << manifest({{u"version"_s, u"1.3.50+63"_s}, {u"url"_s, url}})
                                  << u"1.3.50+63"_s << QJsonObject{};
    QTest::newRow("older version") << 200 << manifest({{u"version"_s, u"1.3.49"_s}, {u"url"_s, url}}) << u"1.3.50+63"_s
                                   << QJsonObject{};
    QTest::newRow("empty version") << 200 << manifest({{u"version"_s, u" "_s}, {u"url"_s, url}}) << u"1.0"_s
                                   << QJsonObject{};
    // Read as a number, 2 would be newer than 1.0. No offer is expected, since the version must be
    // a JSON string.
    QTest::newRow("version not text") << 200 << manifest({{u"version"_s, 2}, {u"url"_s, url}}) << u"1.0"_s
                                      << QJsonObject{};
    // The android entry has a newer version and an address on the right host, but entries of other
    // platforms are not a substitute.
    QTest::newRow("no windows entry")
        << 200 << QByteArray(R"({"latest":{"android":{"version":"9","url":"https://127.0.0.1/a.apk"}}})") << u"1.0"_s
        << QJsonObject{};
    QTest::newRow("not JSON") << 200 << QByteArray("<html>") << u"1.0"_s << QJsonObject{};
    // This manifest would be a good offer with status 200, so the status alone turns it down.
    QTest::newRow("status 404") << 404 << manifest({{u"version"_s, u"9"_s}, {u"url"_s, url}}) << u"1.0"_s
                                << QJsonObject{};
}

void UpdateCheckTest::checkUpdate()
{
    QFETCH(int, status);
    QFETCH(QByteArray, manifest);
    QFETCH(QString, current);
    QFETCH(QJsonObject, offer);

    Response response;
    response.status = status;
    response.body = manifest;
    // Replaces the response of the previous row. The requests are cleared too, so that the count
    // of 1 below belongs to this row only.
    _tls->server.setResponse(u"/downloads/version.json"_s, response);
    _tls->server.clearRequests();

    const Api api(_tls->settings);
    const auto outcome = run(api.checkUpdate(current));
    // Holds for the rows with status 404 and with a body that isn't JSON as well: a failed check
    // ends as "no offer", not as an exception.
    QVERIFY(!outcome.error);
    QCOMPARE(_tls->server.requestsTo(u"/downloads/version.json"_s).size(), 1);
    QCOMPARE(_tls->server.requestsTo(u"/downloads/version.json"_s).first().method, QByteArray("GET"));
    // An empty object in the table stands for nullopt. Otherwise a key missing from it, such as
    // sha256, becomes an empty string, which is also what the offer holds when the manifest has no
    // digest.
    if (offer.isEmpty())
        QCOMPARE(*outcome.value, std::nullopt);
    else
        QCOMPARE(*outcome.value, std::optional<UpdateOffer>(UpdateOffer{offer.value(u"version").toString(),
                                                                        offer.value(u"url").toString(),
                                                                        offer.value(u"sha256").toString()}));
}

void UpdateCheckTest::manifestOutsideTheDomainIsNotFetched()
{
    _tls->server.clearRequests();
    // A copy, so that the changed domain doesn't reach the tests that run later.
    Settings settings = _tls->settings;
    settings.productDomain = u"velmora.cn"_s;
    const auto outcome = run(Api(settings).checkUpdate(u"1.0"_s));
    QVERIFY(!outcome.error);
    QCOMPARE(*outcome.value, std::nullopt);
    QVERIFY(_tls->server.requests().isEmpty());
}

void UpdateCheckTest::unreachableSiteOffersNothing()
{
    // A site whose certificate is not trusted is as good as no site.
    TestCa other;
    TlsTestServer stranger;
    // This server's certificate comes from another test CA than the one in the fixture.
    QVERIFY(stranger.listen(other.serverCertificatePem(), other.serverKeyPem()));
    // The manifest would be a valid offer: version 9 against 1.0, on the host the settings accept.
    // If the connection were let through, the test would get an offer and fail.
    stranger.setDefaultResponse(Response::json(
        {{u"latest"_s,
          QJsonObject{{u"windows"_s, QJsonObject{{u"version"_s, u"9"_s}, {u"url"_s, u"https://127.0.0.1/x"_s}}}}}}));
    Settings settings = _tls->settings;
    settings.webUrl = stranger.baseUrl();
    const auto outcome = run(Api(settings).checkUpdate(u"1.0"_s));
    QVERIFY(!outcome.error);
    QCOMPARE(*outcome.value, std::nullopt);
    // The handshake fails before any HTTP is sent, so no request is recorded.
    QVERIFY(stranger.requests().isEmpty());
}

void UpdateCheckTest::offerOutlivesTheClientThatAsked()
{
    // The session starts the check and goes on; the client that asked can be gone, and its place
    // taken by another one, before the manifest arrives.
    const QString url = u"https://127.0.0.1/downloads/Velmora-2.0.exe"_s;
    Response response = Response::json(
        {{u"latest"_s, QJsonObject{{u"windows"_s, QJsonObject{{u"version"_s, u"2.0"_s}, {u"url"_s, url}}}}}});
    // Holds the reply back for 200 ms, so the client is gone and replaced while the check is still
    // waiting.
    response.delay = std::chrono::milliseconds(200);
    _tls->server.setResponse(u"/downloads/version.json"_s, response);

    // The optional gives control over the client's lifetime and its place in memory: reset()
    // destroys it, and emplace() builds the next one in the same storage.
    std::optional<Api> asker(std::in_place, _tls->settings);
    auto pending = asker->checkUpdate(u"1.0"_s);
    asker.reset();
    Settings other = _tls->settings;
    other.productDomain = u"velmora.cn"_s;
    // If the pending check still referred to its old client, it would now read this one's domain,
    // velmora.cn, and refuse the address at 127.0.0.1. Getting the offer shows that it works from
    // its own copy of what it needs.
    asker.emplace(other);

    const auto outcome = run(std::move(pending));
    QVERIFY(!outcome.error);
    QCOMPARE(*outcome.value, std::optional<UpdateOffer>(UpdateOffer{u"2.0"_s, url, {}}));
}

QTEST_GUILESS_MAIN(UpdateCheckTest)
#include "tst_update_check.moc"
