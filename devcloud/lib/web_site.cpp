/*
 * Answers GET requests for a small product site built in memory: a version manifest, one download,
 * two legal pages and a console page. One string, options.offerVersion, feeds both the manifest
 * and the download through the same two helpers, which keeps the advertised name and checksum in
 * step with the file served. The HTML answers go through page(), which wraps a ready-made body in
 * a complete document. Handlers read the context when a request arrives, so values set after
 * registration still count.
 */
#include "devcloud/lib/web_site.h"

#include "devcloud/lib/cloud_context.h"
#include "devcloud/lib/cloud_crypto.h"
#include "devcloud/lib/cloud_router.h"

namespace {

// Joins title and body into the markup as given, without escaping, so both must already be valid
// HTML; the callers below pass fixed literals. The language only sets the lang attribute and
// translates nothing, so it must match the language the body is written in.
QByteArray page(const QString &title, const QString &body, CloudLanguage language = CloudLanguage::Chinese)
{
    // Chinese is the final branch rather than a test of its own, so any value other than English
    // or Korean also gets zh-CN, in line with the fallback text of the legal pages.
    const QString tag = language == CloudLanguage::English  ? QStringLiteral("en")
                        : language == CloudLanguage::Korean ? QStringLiteral("ko")
                                                            : QStringLiteral("zh-CN");
    // The bytes must be UTF-8 because the head declares that charset; another encoding would
    // garble the Chinese and Korean text.
    return (QStringLiteral("<!doctype html><html lang=\"") + tag +
            QStringLiteral("\"><head><meta charset=\"utf-8\"><title>") + title +
            QStringLiteral("</title><style>body{font-family:sans-serif;max-width:760px;margin:40px auto;padding:0 16px;"
                           "line-height:1.7;color:#1f2937}h1{font-size:24px}</style></head><body>") +
            body + QStringLiteral("</body></html>"))
        .toUtf8();
}

} // namespace

// Both the manifest's url and the download check use this name, so a change here moves the two
// together. Each plus sign becomes a hyphen and the rest is kept: 2.0.1+5 gives
// velmora-2.0.1-5.exe.
QString WebSite::packageName(const QString &version)
{
    QString v = version;
    v.replace(QLatin1Char('+'), QLatin1Char('-'));
    return QStringLiteral("velmora-") + v + QStringLiteral(".exe");
}

// Must give the same bytes for the same version on each call: the manifest hashes one result and
// the download sends another, made in a separate request. Adding a time or a random value would
// break the checksum.
QByteArray WebSite::packageBytes(const QString &version)
{
    // The local cloud has no installer to offer; this stands in for it so that the manifest's
    // checksum is the real one of the file served.
    return QByteArray("Velmora local cloud demo package, version ") + version.toUtf8() + '\n';
}

// The two download handlers capture this and reach m_ctx through it, so this object and the
// context must outlive the router's use of them. The other handlers capture nothing.
void WebSite::registerRoutes(CloudRouter &router)
{
    router.add(
        QStringLiteral("GET"), QStringLiteral("/downloads/version.json"),
        [this](const CloudRequest &, const QStringList &, const RequestBody &) {
            const QString version = m_ctx.options.offerVersion;
            // With version 2.0.1+5 the version field keeps its plus sign, while url is
            // publicOrigin followed by /downloads/velmora-2.0.1-5.exe. publicOrigin must not end
            // in a slash, since the path added here starts with one.
            const QJsonObject windows{
                {QStringLiteral("version"), version},
                {QStringLiteral("url"), m_ctx.publicOrigin + QStringLiteral("/downloads/") + packageName(version)},
                {QStringLiteral("sha256"), CloudCrypto::sha256Hex(packageBytes(version))},
            };
            return CloudResponse::json({{QStringLiteral("latest"), QJsonObject{{QStringLiteral("windows"), windows}}}});
        });
    router.add(QStringLiteral("GET"), QStringLiteral("/downloads/{}"),
               [this](const CloudRequest &, const QStringList &params, const RequestBody &) {
                   const QString version = m_ctx.options.offerVersion;
                   // An exact match with the offered name is the whole lookup; no file is opened.
                   // Another version's name gets the 404, and so would version.json if it reached
                   // this pattern, since a package name always ends in .exe.
                   if (params[0] != packageName(version))
                       throw HttpError(404, QStringLiteral("文件不存在"), QStringLiteral("not_found"));
                   CloudResponse r;
                   // The binary type and the attachment header make a browser save the file
                   // instead of displaying it.
                   r.contentType = "application/octet-stream";
                   r.body = packageBytes(version);
                   r.headers.append({"Content-Disposition", "attachment; filename=\"" + params[0].toLatin1() + '"'});
                   return r;
               });
    // The documents in the reader's language (the browser's Accept-Language).
    router.add(
        QStringLiteral("GET"), QStringLiteral("/terms"),
        [](const CloudRequest &req, const QStringList &, const RequestBody &) {
            const CloudLanguage language = req.language();
            if (language == CloudLanguage::English)
                return CloudResponse::html(
                    page(QStringLiteral("Velmora User License Agreement"),
                         QStringLiteral(
                             "<h1>Velmora User License Agreement</h1>"
                             "<p>This agreement is between you and the provider of the Velmora service and covers "
                             "the use of the Velmora client and cloud service. By using the software you agree to "
                             "it.</p>"
                             "<h2>1. The service</h2><p>Velmora connects an organization's sites, gives zero-trust "
                             "secure access and manages devices from the cloud.</p>"
                             "<h2>2. Your account</h2><p>Keep your account, password and SMS codes safe and do not "
                             "lend them to anyone.</p>"
                             "<h2>3. Use</h2><p>Do not use the service for anything against the law.</p>"
                             "<p>This page is served by the local development cloud.</p>"),
                         language));
            if (language == CloudLanguage::Korean)
                return CloudResponse::html(page(
                    QStringLiteral("Velmora 사용자 라이선스 계약"),
                    QStringLiteral("<h1>Velmora 사용자 라이선스 계약</h1>"
                                   "<p>이 계약은 Velmora 클라이언트와 클라우드 서비스 이용에 관한 이용자와 Velmora "
                                   "서비스 제공자 사이의 약정입니다. 소프트웨어를 사용하면 이 계약에 동의한 것으로 "
                                   "봅니다.</p>"
                                   "<h2>1. 서비스 내용</h2><p>Velmora는 기업 원격 네트워킹, 제로 트러스트 보안 접속, "
                                   "클라우드 장치 관리를 제공합니다.</p>"
                                   "<h2>2. 계정</h2><p>계정, 비밀번호, SMS 인증 코드를 안전하게 보관하고 다른 "
                                   "사람에게 빌려주지 마세요.</p>"
                                   "<h2>3. 이용 규칙</h2><p>법령에 어긋나는 활동에 서비스를 이용하지 마세요.</p>"
                                   "<p>이 페이지는 로컬 개발 클라우드가 제공합니다.</p>"),
                    language));
            // Reached for every language not handled above; the language argument is left out
            // because page() defaults to Chinese.
            return CloudResponse::html(page(
                QStringLiteral("沃岚通用户许可协议"),
                QStringLiteral("<h1>沃岚通用户许可协议</h1>"
                               "<p>本协议是您与沃岚通服务提供方之间关于使用沃岚通客户端及云服务的约定。"
                               "使用本软件即表示您同意遵守本协议。</p>"
                               "<h2>一、服务内容</h2><p>沃岚通提供企业异地组网、零信任安全接入与云端设备管理服务。</p>"
                               "<h2>二、账号</h2><p>您应妥善保管账号、密码与短信验证码，不得转借他人使用。</p>"
                               "<h2>三、使用规范</h2><p>不得利用本服务从事违反法律法规的活动。</p>"
                               "<p>本页面由本地开发云提供。</p>")));
        });
    router.add(
        QStringLiteral("GET"), QStringLiteral("/privacy"),
        [](const CloudRequest &req, const QStringList &, const RequestBody &) {
            // Selects the text in the same way as the terms handler, so a new language needs a
            // branch in both handlers and a tag in page().
            const CloudLanguage language = req.language();
            if (language == CloudLanguage::English)
                return CloudResponse::html(
                    page(QStringLiteral("Velmora Privacy Policy"),
                         QStringLiteral(
                             "<h1>Velmora Privacy Policy</h1>"
                             "<p>We collect only what the service needs: the phone number, SMS codes, account and "
                             "organization for signing in; the device model, system version, device identifier, "
                             "connection state and traffic figures (never what is sent).</p>"
                             "<p>We include no advertising, analytics or push SDK and do not sell personal "
                             "information. You can sign out or delete your account at any time.</p>"
                             "<p>This page is served by the local development cloud.</p>"),
                         language));
            if (language == CloudLanguage::Korean)
                return CloudResponse::html(page(
                    QStringLiteral("Velmora 개인정보 처리방침"),
                    QStringLiteral("<h1>Velmora 개인정보 처리방침</h1>"
                                   "<p>서비스에 필요한 정보만 수집합니다: 로그인에 필요한 휴대폰 번호, SMS 인증 코드, "
                                   "계정과 조직, 그리고 기기 모델, 시스템 버전, 기기 식별자, 연결 상태와 트래픽 "
                                   "통계(전송 내용은 제외)입니다.</p>"
                                   "<p>광고, 통계, 푸시 SDK를 넣지 않으며 개인정보를 판매하지 않습니다. 언제든지 "
                                   "로그아웃하거나 계정을 삭제할 수 있습니다.</p>"
                                   "<p>이 페이지는 로컬 개발 클라우드가 제공합니다.</p>"),
                    language));
            return CloudResponse::html(page(
                QStringLiteral("沃岚通隐私政策"),
                QStringLiteral("<h1>沃岚通隐私政策</h1>"
                               "<p>我们仅为提供服务收集必要信息：登录所需的手机号、短信验证码、账号与企业；"
                               "设备型号、系统版本、设备标识、连接状态与流量统计（不含传输内容）。</p>"
                               "<p>我们不集成广告、统计或推送 SDK，不出售个人信息。您可以随时退出登录或注销账号。</p>"
                               "<p>本页面由本地开发云提供。</p>")));
        });
    // The script reads the token from the fragment before replaceState drops it, keeping path and
    // query, and only then posts it. With #x=1&bridge=a%20b the pattern captures a%20b, which is
    // decoded to "a b" for the JSON body. Without a bridge entry nothing is posted and the page
    // asks the user to open it from the client. The reply shows j.error if set, otherwise the
    // email and organization; a failed request or a reply that is not JSON ends in the catch
    // message. The view parameter is written through textContent, so it stays text and is never
    // parsed as markup.
    router.add(QStringLiteral("GET"), QStringLiteral("/console"),
               [](const CloudRequest &, const QStringList &, const RequestBody &) {
                   // The bridge token arrives in the fragment, so it never reaches a server log; the page
                   // redeems it once and forgets it.
                   return CloudResponse::html(page(
                       QStringLiteral("沃岚通云管理后台"),
                       QStringLiteral(
                           "<h1>沃岚通云管理后台</h1><p id=\"who\">正在登录…</p><p id=\"view\"></p>"
                           "<script>\n"
                           "const view = new URLSearchParams(location.search).get('view');\n"
                           "if (view) document.getElementById('view').textContent = '页面：' + view;\n"
                           "const m = /(?:^|&)bridge=([^&]*)/.exec(location.hash.slice(1));\n"
                           "history.replaceState(null, '', location.pathname + location.search);\n"
                           "const who = document.getElementById('who');\n"
                           "if (!m) { who.textContent = '请从沃岚通客户端打开管理后台，或使用账号登录。'; }\n"
                           "else fetch('/api/v1/console/web-bridge/redeem', {method: 'POST', headers: {'Content-Type': "
                           "'application/json'},\n"
                           "  body: JSON.stringify({token: decodeURIComponent(m[1])})})\n"
                           "  .then(r => r.json()).then(j => {\n"
                           "    who.textContent = j.error ? j.error : ('已登录：' + j.email + ' · ' + j.org_name);\n"
                           "  }).catch(() => { who.textContent = '网络异常，请稍后重试'; });\n"
                           "</script>")));
               });
}
