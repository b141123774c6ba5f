#include "app/base/velmora_localizations.h"

#include "app/base/qm_catalogue.h"
#include "app/base/velmora_translator.h"

#include <QDebug>
#include <QRegularExpression>

#include <utility>
#include <vector>

namespace {

using PrefixKind = VelmoraLocalizations::PrefixKind;
using PrefixRow = VelmoraLocalizations::PrefixRow;

// Order matters: the first prefix that matches wins.
constexpr PrefixRow kPrefixes[] = {
    {"加载失败：", "Load failed: ", "불러오기 실패: "},
    {"生成失败：", "Generation failed: ", "생성 실패: "},
    {"创建失败：", "Creation failed: ", "생성 실패: "},
    {QT_TRANSLATE_NOOP("Velmora", "操作失败："), "Operation failed: ", "작업 실패: "},
    {"吊销失败：", "Revocation failed: ", "폐기 실패: "},
    {"发送失败：", "Send failed: ", "전송 실패: "},
    {"修改失败：", "Change failed: ", "변경 실패: "},
    {"保存失败：", "Save failed: ", "저장 실패: "},
    {"获取接入配置失败：", "Failed to get access configuration: ", "접속 구성 가져오기 실패: "},
    {"无法建立连接：", "Unable to connect: ", "연결할 수 없습니다: "},
    {"网络错误：", "Network error: ", "네트워크 오류: "},
    {"转发桥异常：", "Bridge failure: ", "브리지 오류: "},
    {"启动失败：", "Start failed: ", "시작 실패: "},
    {"另一个程序已在运行这些 COM 口的转发：", "Another program is already forwarding these COM ports: ",
     "다른 프로그램이 이미 이 COM 포트들을 전달하고 있습니다: "},
    {"虚拟串口驱动操作失败：",
     "Virtual serial port driver operation failed: ", "가상 시리얼 포트 드라이버 작업 실패: "},
    {"网络错误，请稍后重试", "Network error. Please try again later.", "네트워크 오류입니다. 잠시 후 다시 시도하세요.",
     PrefixKind::Fixed},
    // "{hotline}" is replaced by the support number in all three texts.
    {"仍未上线, 请联系客服 {hotline}, 并提供设备序列号 ",
     "Still offline? Contact support at {hotline} and provide the device serial number ",
     "여전히 연결되지 않으면 고객센터 {hotline}로 연락해 기기 일련번호를 알려주세요 ", PrefixKind::Hotline},
};

using PatternRow = VelmoraLocalizations::PatternRow;

// Texts the serial port bridge and the port pair driver make with values inside.
constexpr PatternRow kPatterns[] = {
    {"打开 %1 失败 (错误 %2)", "Failed to open %1 (error %2)", "%1 열기 실패 (오류 %2)"},
    {"连不上 %1，重试中（设备离线或未连隧道）",
     "Cannot reach %1; retrying (the device is offline or the tunnel is down)",
     "%1에 연결할 수 없어 다시 시도하는 중 (기기가 오프라인이거나 터널이 연결되지 않음)"},
    {"端口对已提交但 %1 迟迟未出现。输出：%2", "The port pair was requested but %1 has not appeared. Output: %2",
     "포트 쌍을 요청했지만 %1이(가) 나타나지 않습니다. 출력: %2"},
    {"未找到虚拟串口驱动工具，无法删除 COM%1，请手动清理",
     "The virtual serial port tool was not found, so COM%1 cannot be removed. Remove it by hand.",
     "가상 시리얼 포트 도구를 찾을 수 없어 COM%1을(를) 삭제할 수 없습니다. 직접 정리하세요."},
    {"退出码 %1", "exit code %1", "종료 코드 %1"},
    // The cloud reached through an HTTP proxy (its HOST:PORT).
    {"无法连接代理服务器 %1", "Cannot reach the proxy server %1", "프록시 서버 %1에 연결할 수 없습니다"},
    {"代理服务器 %1 拒绝了到云服务的连接", "The proxy server %1 refused the connection to the cloud service",
     "프록시 서버 %1이(가) 클라우드 서비스로의 연결을 거부했습니다"},
    {"代理服务器 %1 要求登录：用户名或密码缺失或不正确（VELMORA_PROXY=http://用户名:密码@主机:端口）",
     "The proxy server %1 asks for an account: the user name or password is missing or wrong "
     "(VELMORA_PROXY=http://user:password@host:port)",
     "프록시 서버 %1에 로그인이 필요합니다. 사용자 이름이나 비밀번호가 없거나 틀립니다"
     "(VELMORA_PROXY=http://사용자:비밀번호@호스트:포트)"},
    {"端口对 %1 已被 %2 占用", "Port pair %1 is taken by %2", "포트 쌍 %1은(는) %2이(가) 사용 중입니다"},
};

// Source texts that lupdate cannot find where they are written, listed here so that the catalogues
// keep them: messages of the cloud, which the client shows as they come (velmoraTr), and texts of
// tables written as u"…" literals. A text written in place with tr() or Velmora::tr() needs no row.
// clang-format off
constexpr const char *kListedSources[] = {
    QT_TRANSLATE_NOOP("Velmora", "Web 端无法建立 VPN 隧道，请在手机 App 里接入"),
    QT_TRANSLATE_NOOP("Velmora", "业务证书未被这台电脑信任：请让管理员核对证书，不要跳过安全警告。"),
    QT_TRANSLATE_NOOP("Velmora", "企业套餐名额已满，你的账号已暂停使用，请联系企业管理员续费或调整名额"),
    QT_TRANSLATE_NOOP("Velmora", "企业套餐名额已满，该终端已暂停使用，请联系企业管理员续费或调整名额"),
    QT_TRANSLATE_NOOP("Velmora", "位"),
    QT_TRANSLATE_NOOP("Velmora", "使用账号已绑定的手机号登录；同一手机号关联多个账号时，请同时填写账号。"),
    QT_TRANSLATE_NOOP("Velmora", "切换到手机验证码登录"),
    QT_TRANSLATE_NOOP("Velmora", "切换到账号密码登录"),
    QT_TRANSLATE_NOOP("Velmora", "删除后需重新生成，服务器上的这台软客户端也会一并吊销。"),
    QT_TRANSLATE_NOOP("Velmora", "到期"),
    QT_TRANSLATE_NOOP("Velmora", "动态码错误或已过期"),
    QT_TRANSLATE_NOOP("Velmora", "可以发送验证码"),
    QT_TRANSLATE_NOOP("Velmora", "可在应用市场或官网下载页更新"),
    QT_TRANSLATE_NOOP("Velmora", "安全隧道未能建立，请重试"),
    QT_TRANSLATE_NOOP("Velmora", "客户端缺少安全隧道运行组件，请重新安装最新版沃岚通"),
    QT_TRANSLATE_NOOP("Velmora", "尚未上线"),
    QT_TRANSLATE_NOOP("Velmora", "尚未生成本机接入配置"),
    QT_TRANSLATE_NOOP("Velmora", "已绑定手机"),
    QT_TRANSLATE_NOOP("Velmora", "序列号"),
    QT_TRANSLATE_NOOP("Velmora", "当前为 Web 端，浏览器无法建立 VPN 隧道。请在手机 App 中接入。"),
    QT_TRANSLATE_NOOP("Velmora", "当前系统没有 COM 口概念：请在上位机里用 Modbus TCP 或透传 TCP 直连下面的地址，不需要装任何驱动"),
    QT_TRANSLATE_NOOP("Velmora", "微信登录"),
    QT_TRANSLATE_NOOP("Velmora", "微信登录尚未配置，请使用账号密码或短信登录"),
    QT_TRANSLATE_NOOP("Velmora", "微信登录已超时或取消，请重试"),
    QT_TRANSLATE_NOOP("Velmora", "微信登录服务需要更新，请联系管理员"),
    QT_TRANSLATE_NOOP("Velmora", "您在该企业的成员身份已被停用，连接已断开。如有疑问请联系该企业管理员。"),
    QT_TRANSLATE_NOOP("Velmora", "您的账号已被企业管理员停用，连接已断开。如有疑问请联系企业管理员。"),
    QT_TRANSLATE_NOOP("Velmora", "我已阅读并同意《用户许可协议》《隐私政策》"),
    QT_TRANSLATE_NOOP("Velmora", "所属企业已停用，请联系企业管理员"),
    QT_TRANSLATE_NOOP("Velmora", "手机号不匹配，请注册或联系管理员添加手机用户"),
    QT_TRANSLATE_NOOP("Velmora", "手机同一时刻只能连一个 VPN，连接本隧道会顶替其它 VPN。"),
    QT_TRANSLATE_NOOP("Velmora", "扫描设备二维码"),
    QT_TRANSLATE_NOOP("Velmora", "扫码"),
    QT_TRANSLATE_NOOP("Velmora", "接入内网"),
    QT_TRANSLATE_NOOP("Velmora", "收包"),
    QT_TRANSLATE_NOOP("Velmora", "断开没有完成：安全隧道仍在运行，请重试"),
    QT_TRANSLATE_NOOP("Velmora", "断开没有完成：安全隧道仍在运行，请重试；仍不行请重启电脑"),
    QT_TRANSLATE_NOOP("Velmora", "无法打开微信授权页面，请检查默认浏览器"),
    QT_TRANSLATE_NOOP("Velmora", "无法打开相机，请在系统设置中允许相机权限，或返回手动输入序列号"),
    QT_TRANSLATE_NOOP("Velmora", "未处理告警"),
    QT_TRANSLATE_NOOP("Velmora", "未检查"),
    QT_TRANSLATE_NOOP("Velmora", "未通过"),
    QT_TRANSLATE_NOOP("Velmora", "条"),
    QT_TRANSLATE_NOOP("Velmora", "查看"),
    QT_TRANSLATE_NOOP("Velmora", "校验未通过，请重试"),
    QT_TRANSLATE_NOOP("Velmora", "每台设备的「隧道地址」就是它串口服务的地址，可直接连：任何支持 TCP 的软件填这个地址即可通讯；若上位机软件只认 COM 口，可用第三方虚拟串口工具把这个地址映射成一个 COM 口。公司电脑若禁止安装驱动，这条路径不受影响。"),
    QT_TRANSLATE_NOOP("Velmora", "沃岚通-异地组网、零信任"),
    QT_TRANSLATE_NOOP("Velmora", "添加于"),
    QT_TRANSLATE_NOOP("Velmora", "演示模式：验证码见服务端日志"),
    QT_TRANSLATE_NOOP("Velmora", "生成后本机作为一个客户端节点接入企业网络"),
    QT_TRANSLATE_NOOP("Velmora", "生成本机接入配置"),
    QT_TRANSLATE_NOOP("Velmora", "用本机实际请求检查 TCP、网页或 Ping"),
    QT_TRANSLATE_NOOP("Velmora", "登录状态"),
    QT_TRANSLATE_NOOP("Velmora", "登录账号（多账号时填写）"),
    QT_TRANSLATE_NOOP("Velmora", "目标有回应，但这个端口没有服务在监听：请核对业务是否已启动、端口是否正确。"),
    QT_TRANSLATE_NOOP("Velmora", "短信服务尚未配置，请使用账号密码登录"),
    QT_TRANSLATE_NOOP("Velmora", "短信登录"),
    QT_TRANSLATE_NOOP("Velmora", "端口连接失败：请保留这份结果，并联系管理员继续检查。"),
    QT_TRANSLATE_NOOP("Velmora", "网关在线"),
    QT_TRANSLATE_NOOP("Velmora", "网络是通的，但业务应用出错了：请联系业务的维护人员。"),
    QT_TRANSLATE_NOOP("Velmora", "网页服务"),
    QT_TRANSLATE_NOOP("Velmora", "网页服务拒绝了这次访问：请让管理员核对业务账号和权限。"),
    QT_TRANSLATE_NOOP("Velmora", "网页服务有响应，但不认这个地址：请核对业务网址。"),
    QT_TRANSLATE_NOOP("Velmora", "网页服务有响应，接下来用业务自己的账号登录即可。"),
    QT_TRANSLATE_NOOP("Velmora", "网页服务没有正常回应：请保留这份结果，并联系管理员继续检查。"),
    QT_TRANSLATE_NOOP("Velmora", "耗时"),
    QT_TRANSLATE_NOOP("Velmora", "设备 Web 管理请在电脑端控制台使用"),
    QT_TRANSLATE_NOOP("Velmora", "设备在线"),
    QT_TRANSLATE_NOOP("Velmora", "设备已添加到站点"),
    QT_TRANSLATE_NOOP("Velmora", "该手机号关联多个账号，请填写登录账号"),
    QT_TRANSLATE_NOOP("Velmora", "请先注册账号并绑定手机号，再使用微信登录"),
    QT_TRANSLATE_NOOP("Velmora", "请授予 VPN 权限后重试"),
    QT_TRANSLATE_NOOP("Velmora", "请求过于频繁，请稍后再试"),
    QT_TRANSLATE_NOOP("Velmora", "账号已停用，请联系企业管理员"),
    QT_TRANSLATE_NOOP("Velmora", "账号状态已变化，请重新登录"),
    QT_TRANSLATE_NOOP("Velmora", "跳过"),
    QT_TRANSLATE_NOOP("Velmora", "还差"),
    QT_TRANSLATE_NOOP("Velmora", "还没有沃岚通账号，立即注册"),
    QT_TRANSLATE_NOOP("Velmora", "这台电脑解析不了这个名称，请改用管理员提供的内网 IP 地址。"),
    QT_TRANSLATE_NOOP("Velmora", "连接超时：目标设备可能已关机，或被防火墙拦截，请让现场人员检查。"),
    QT_TRANSLATE_NOOP("Velmora", "通过"),
    QT_TRANSLATE_NOOP("Velmora", "隧道启动失败，请重试；仍失败请联系管理员"),
    QT_TRANSLATE_NOOP("Velmora", "隧道地址"),
    QT_TRANSLATE_NOOP("Velmora", "隧道握手"),
    QT_TRANSLATE_NOOP("Velmora", "隧道网段与访问规则"),
    QT_TRANSLATE_NOOP("Velmora", "隧道连接"),
    QT_TRANSLATE_NOOP("Velmora", "隧道配置无效：云端下发的参数格式不正确，请联系管理员"),
    QT_TRANSLATE_NOOP("Velmora", "首次连接需输入 Mac 系统管理员密码（之后无需再次输入）"),
    QT_TRANSLATE_NOOP("Velmora", "验证码已过期，请重新发送"),
    QT_TRANSLATE_NOOP("Velmora", "（服务端短信未配置，验证码见服务端日志）"),
};
// clang-format on

// The source of a pattern row as an expression that matches a whole text, one group per value.
QRegularExpression patternExpression(const char *source)
{
    static const QRegularExpression hole(QStringLiteral("%([1-9])"));
    const QString text = QString::fromUtf8(source);
    QString expression = QStringLiteral("^");
    qsizetype at = 0;
    for (auto it = hole.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        expression += QRegularExpression::escape(text.mid(at, m.capturedStart() - at));
        expression += QStringLiteral("(.*?)");
        at = m.capturedEnd();
    }
    expression += QRegularExpression::escape(text.mid(at)) + QStringLiteral("$");
    return QRegularExpression(expression, QRegularExpression::DotMatchesEverythingOption);
}

QString withHotline(const char *text, const QString &hotline)
{
    return QString::fromUtf8(text).replace(QStringLiteral("{hotline}"), hotline);
}

} // namespace

VelmoraLocalizations::VelmoraLocalizations(const QLocale &locale, const QString &hotline)
    : VelmoraLocalizations(locale, englishTable(), koreanTable(), hotline)
{
}

VelmoraLocalizations::VelmoraLocalizations(const QLocale &locale, QHash<QString, QString> english,
                                           QHash<QString, QString> korean, const QString &hotline)
    : _locale(resolveLocale(locale)), _english(std::move(english)), _korean(std::move(korean)), _hotline(hotline)
{
    switch (_locale.language()) {
    case QLocale::Chinese:
        _language = Language::Chinese;
        break;
    case QLocale::Korean:
        _language = Language::Korean;
        break;
    default:
        _language = Language::English;
        break;
    }
}

VelmoraLocalizations VelmoraLocalizations::forSettings(const Settings &settings)
{
    const QLocale locale = settings.locale.trimmed().isEmpty() ? QLocale::system() : resolveLocale(settings.locale);
    return VelmoraLocalizations(locale, settings.supportHotline);
}

QLocale VelmoraLocalizations::resolveLocale(const QLocale &locale)
{
    // QLocale has already replaced deprecated codes (e.g. "iw" → Hebrew) while parsing.
    switch (locale.language()) {
    case QLocale::Chinese:
        return QLocale(QLocale::Chinese);
    case QLocale::Korean:
        return QLocale(QLocale::Korean);
    default:
        return QLocale(QLocale::English);
    }
}

QLocale VelmoraLocalizations::resolveLocale(const QString &name)
{
    // POSIX names carry an encoding and a modifier ("zh_CN.UTF-8", "ko_KR.UTF-8@euro") that
    // QLocale does not parse.
    QString bare = name.trimmed();
    bare = bare.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    if (bare.isEmpty())
        return QLocale(QLocale::English);
    return resolveLocale(QLocale(bare));
}

bool VelmoraLocalizations::isSupported(const QLocale &locale)
{
    const auto language = locale.language();
    return language == QLocale::Chinese || language == QLocale::English || language == QLocale::Korean;
}

QString VelmoraLocalizations::text(const QString &source, int n) const
{
    if (isChinese())
        return source;
    if (auto hit = lookUp(source, n))
        return *hit;
    if (auto formatted = withPrefix(source))
        return *formatted;
    if (auto formatted = withValues(source))
        return *formatted;
    return source;
}

std::optional<QString> VelmoraLocalizations::lookUp(const QString &source, int n) const
{
    if (n >= 0) {
        // English has a form for one and one for every other count, Korean a single form.
        const QStringList forms = (isKorean() ? koreanForms() : englishForms()).value(source);
        if (forms.size() > 1 && !isKorean())
            return forms.at(n == 1 ? 0 : 1);
    }
    if (isKorean()) {
        const auto it = _korean.constFind(source);
        if (it != _korean.cend())
            return *it;
    }
    const auto it = _english.constFind(source);
    if (it != _english.cend())
        return *it;
    return std::nullopt;
}

std::span<const VelmoraLocalizations::PrefixRow> VelmoraLocalizations::prefixRows()
{
    return kPrefixes;
}

std::span<const char *const> VelmoraLocalizations::listedSources()
{
    return kListedSources;
}

std::span<const VelmoraLocalizations::PatternRow> VelmoraLocalizations::patternRows()
{
    return kPatterns;
}

std::optional<QString> VelmoraLocalizations::withValues(const QString &source) const
{
    static const auto expressions = [] {
        std::vector<QRegularExpression> all;
        for (const auto &row : kPatterns)
            all.push_back(patternExpression(row.source));
        return all;
    }();
    for (std::size_t i = 0; i < expressions.size(); ++i) {
        const QRegularExpressionMatch m = expressions[i].match(source);
        if (!m.hasMatch())
            continue;
        // One pass over the translation, so that a value holding "%2" is not taken for a hole.
        const QString translation = QString::fromUtf8(isKorean() ? kPatterns[i].korean : kPatterns[i].english);
        QString shown;
        for (qsizetype at = 0; at < translation.size(); ++at) {
            const QChar c = translation.at(at);
            if (c == u'%' && at + 1 < translation.size() && translation.at(at + 1).isDigit()) {
                const int n = translation.at(at + 1).digitValue();
                shown += n <= m.lastCapturedIndex() ? m.captured(n) : QString();
                ++at;
            } else {
                shown += c;
            }
        }
        return shown;
    }
    return std::nullopt;
}

std::optional<QString> VelmoraLocalizations::withPrefix(const QString &source) const
{
    for (const auto &row : kPrefixes) {
        const QString prefix = withHotline(row.prefix, _hotline);
        if (!source.startsWith(prefix))
            continue;
        const QString head = withHotline(isKorean() ? row.korean : row.english, _hotline);
        switch (row.kind) {
        case PrefixKind::Fixed:
            return head;
        case PrefixKind::Append:
            return head + text(source.mid(prefix.size()));
        case PrefixKind::Hotline:
            return head + text(source.mid(prefix.size())).replace(QStringLiteral("。"), QStringLiteral("."));
        }
    }
    return std::nullopt;
}

QString VelmoraLocalizations::ago(std::chrono::milliseconds duration) const
{
    using namespace std::chrono;
    if (duration < milliseconds::zero()) {
        switch (_language) {
        case Language::Chinese:
            return QStringLiteral("刚刚");
        case Language::Korean:
            return QStringLiteral("방금");
        case Language::English:
            break;
        }
        return QStringLiteral("Just now");
    }

    struct Unit {
        long long seconds;
        const char *chinese;
        const char *korean;
        const char *english;
    };
    // Each unit is used while the amount stays below the next one.
    static constexpr Unit kUnits[] = {
        {1, "%1 秒前", "%1초 전", "%1s ago"},
        {60, "%1 分钟前", "%1분 전", "%1m ago"},
        {3600, "%1 小时前", "%1시간 전", "%1h ago"},
        {86400, "%1 天前", "%1일 전", "%1d ago"},
    };
    const long long total = duration_cast<seconds>(duration).count();
    const Unit *unit = &kUnits[0];
    for (const auto &candidate : kUnits) {
        if (total >= candidate.seconds)
            unit = &candidate;
    }
    const char *pattern = _language == Language::Chinese  ? unit->chinese
                          : _language == Language::Korean ? unit->korean
                                                          : unit->english;
    return QString::fromUtf8(pattern).arg(total / unit->seconds);
}

// The translations are a resource of the static logic library, compiled by rcc: registered here,
// before the first read, since a linker keeps only the objects something refers to.
static void registerTranslationResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(velmora_translations);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {

QHash<QString, QStringList> loadCatalogue(const char *language)
{
    registerTranslationResources();
    const QString path = QStringLiteral(":/i18n/velmora_%1.qm").arg(QLatin1String(language));
    QString error;
    QHash<QString, QStringList> forms = qm_catalogue::load(path, &error);
    if (!error.isEmpty())
        qWarning().noquote() << "translations: cannot read" << path << ":" << error;
    return forms;
}

QHash<QString, QString> firstForms(const QHash<QString, QStringList> &forms)
{
    QHash<QString, QString> table;
    for (auto it = forms.cbegin(); it != forms.cend(); ++it) {
        if (!it.value().isEmpty() && !it.value().constFirst().isEmpty())
            table.insert(it.key(), it.value().constFirst());
    }
    return table;
}

} // namespace

const QHash<QString, QStringList> &VelmoraLocalizations::englishForms()
{
    static const QHash<QString, QStringList> forms = loadCatalogue("en");
    return forms;
}

const QHash<QString, QStringList> &VelmoraLocalizations::koreanForms()
{
    static const QHash<QString, QStringList> forms = loadCatalogue("ko");
    return forms;
}

const QHash<QString, QString> &VelmoraLocalizations::englishTable()
{
    static const QHash<QString, QString> table = firstForms(englishForms());
    return table;
}

const QHash<QString, QString> &VelmoraLocalizations::koreanTable()
{
    static const QHash<QString, QString> table = firstForms(koreanForms());
    return table;
}
