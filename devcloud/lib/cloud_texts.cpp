/*
 * Picks a reply language from an Accept-Language header and turns Chinese source texts into
 * English or Korean. The rows are compiled once, on first need, into a hash for fixed texts and a
 * list of anchored expressions for texts with placeholders. translate() tries the hash, then the
 * list, and copies the captured values into the target wording; translateName() stops after the
 * hash. Text that no row covers comes back unchanged.
 */
#include "devcloud/lib/cloud_texts.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>

#include <optional>

namespace {

// One message in three languages. A placeholder number ties a value to its position in all three,
// so a translation may put %2 before %1, but the number must also occur in the Chinese text to
// have a value.
struct Row {
    const char *chinese; // the source text, UTF-8; "%1".."%3" stand for values
    const char *english;
    const char *korean;
};

// Where the client's own tables hold the same Chinese text, the wording here is theirs, so a
// message reads the same whichever side translated it.
// clang-format off
constexpr Row kRows[] = {
    // Sign-in and account
    {"账号或密码错误", "Incorrect account or password", "계정 또는 비밀번호가 올바르지 않습니다"},
    {"请输入账号和密码", "Enter your account and password", "계정과 비밀번호를 입력하세요"},
    {"账号已停用，请联系企业管理员", "Account disabled. Contact your organization administrator.",
     "계정이 비활성화되었습니다. 조직 관리자에게 연락하세요."},
    {"企业已停用，请联系管理员", "This organization is suspended. Contact your administrator.",
     "조직이 정지되었습니다. 관리자에게 문의하세요"},
    {"您在该企业的成员身份已被停用或移除", "Your membership in this organization was suspended or removed",
     "이 조직의 구성원 자격이 정지되었거나 삭제되었습니다"},
    {"登录已过期，请重新登录", "Your sign-in has expired. Sign in again.", "로그인이 만료되었습니다. 다시 로그인하세요"},
    {"登录步骤已过期，请重新登录", "This sign-in step has expired. Sign in again.",
     "로그인 단계가 만료되었습니다. 다시 로그인하세요"},
    {"动态码错误或已过期", "The authenticator code is wrong or has expired", "인증 코드가 틀렸거나 만료되었습니다"},
    {"请输入验证器上的 6 位动态码", "Enter the 6-digit code from your authenticator app", "인증 앱에 표시된 6자리 코드를 입력하세요"},
    {"该账号没有验证器", "This account has no authenticator", "이 계정에는 인증 앱이 없습니다"},
    {"当前密码不正确", "The current password is incorrect", "현재 비밀번호가 올바르지 않습니다"},
    {"密码至少 8 位", "The password needs at least 8 characters", "비밀번호는 8자 이상이어야 합니다"},
    {"初始密码至少 8 位", "The initial password needs at least 8 characters", "초기 비밀번호는 8자 이상이어야 합니다"},
    {"请使用对应的账号类型修改密码", "Change the password with the matching kind of account",
     "해당 계정 유형으로 비밀번호를 변경하세요"},
    {"请使用对应的账号类型修改手机号", "Change the phone number with the matching kind of account",
     "해당 계정 유형으로 휴대폰 번호를 변경하세요"},
    {"登录账号只能包含字母、数字和 . _ @ -，长度 2 到 64",
     "An account name may contain only letters, digits and . _ @ -, 2 to 64 characters",
     "계정 이름은 영문자, 숫자와 . _ @ - 만 쓸 수 있으며 길이는 2~64자입니다"},
    {"登录账号已被使用", "This account name is already taken", "이미 사용 중인 계정 이름입니다"},
    {"登录链接已失效，请从客户端重新打开", "This sign-in link is no longer valid. Open it again from the client.",
     "로그인 링크가 만료되었습니다. 클라이언트에서 다시 여세요"},
    {"微信授权已过期，请重新扫码", "The WeChat authorization has expired. Scan the code again.",
     "WeChat 인증이 만료되었습니다. 코드를 다시 스캔하세요"},
    {"企业身份不存在", "This organization identity does not exist", "조직 신원이 존재하지 않습니다"},
    {"%1的企业", "%1's organization", "%1의 조직"},

    // SMS and phone numbers
    {"验证码 %1，5 分钟内有效", "Your verification code is %1, valid for 5 minutes", "인증 코드는 %1이며 5분간 유효합니다"},
    {"请求过于频繁，请稍后再试", "Too many requests. Please try again later.", "요청이 너무 많습니다. 잠시 후 다시 시도하세요."},
    {"验证码错误或已过期", "The verification code is wrong or has expired", "인증 코드가 올바르지 않거나 만료되었습니다"},
    {"验证码已过期，请重新获取", "The verification code has expired. Request a new one.",
     "인증 코드가 만료되었습니다. 새 코드를 받으세요"},
    {"验证已过期，请重新获取验证码", "The verification has expired. Request a new code.",
     "인증이 만료되었습니다. 인증 코드를 다시 받으세요"},
    {"请输入 11 位大陆手机号", "Enter an 11-digit mainland China mobile number", "11자리 중국 본토 휴대폰 번호를 입력하세요"},
    {"请填写 11 位手机号（短信验证用）", "Enter an 11-digit phone number (for SMS verification)",
     "11자리 휴대폰 번호를 입력하세요(SMS 인증용)"},
    {"该手机号尚未注册", "This phone number is not registered", "등록되지 않은 휴대폰 번호입니다"},
    {"该手机号已注册，请直接登录", "This phone number is already registered. Sign in instead.",
     "이미 등록된 휴대폰 번호입니다. 바로 로그인하세요"},
    {"该手机号下没有这个账号", "This phone number has no such account", "이 휴대폰 번호에 해당 계정이 없습니다"},
    {"该手机号还没有收到验证码", "This phone number has not received a code yet", "이 휴대폰 번호로 보낸 인증 코드가 없습니다"},
    {"还没有发送过验证码", "No code has been sent yet", "아직 보낸 인증 코드가 없습니다"},

    // Captcha
    {"请先完成滑块验证", "Complete the slider check first", "먼저 슬라이더 인증을 완료하세요"},
    {"验证未通过，请重试", "Verification failed. Please try again.", "인증에 실패했습니다. 다시 시도하세요."},
    {"验证已过期，请换一张", "The check has expired. Get a new one.", "인증이 만료되었습니다. 새 퍼즐을 받으세요"},
    {"验证不存在或已用过", "This check does not exist or was already used", "존재하지 않거나 이미 사용한 인증입니다"},
    {"缺少滑块位置或用时", "The slider position or duration is missing", "슬라이더 위치 또는 소요 시간이 없습니다"},

    // Organizations and members
    {"企业不存在", "The organization does not exist", "조직이 존재하지 않습니다"},
    {"站点不存在", "The site does not exist", "사이트가 존재하지 않습니다"},
    {"员工账号不存在", "The employee account does not exist", "직원 계정이 존재하지 않습니다"},
    {"没有找到该账号，请对方先注册沃岚通", "No such account. Ask the person to sign up for Velmora first.",
     "계정을 찾을 수 없습니다. 상대방이 먼저 Velmora에 가입해야 합니다"},
    {"该账号已是本企业成员", "This account is already a member of the organization", "이미 이 조직의 구성원인 계정입니다"},
    {"该账号已是本企业的管理员", "This account is already an administrator of the organization",
     "이미 이 조직의 관리자인 계정입니다"},
    {"请先接受该企业的邀请", "Accept the organization's invitation first", "먼저 이 조직의 초대를 수락하세요"},
    {"邀请不存在或已处理", "The invitation does not exist or was already answered", "존재하지 않거나 이미 처리된 초대입니다"},
    {"邀请已过期，请联系对方重新邀请", "The invitation has expired. Ask for a new one.",
     "초대가 만료되었습니다. 다시 초대해 달라고 요청하세요"},
    {"邀请需由对方接受", "The invited person must accept the invitation", "초대는 초대받은 사람이 수락해야 합니다"},
    {"该操作需要企业管理员身份", "This needs an organization administrator", "이 작업에는 조직 관리자 권한이 필요합니다"},
    {"只读账号无权执行此操作", "A read-only account cannot do this", "읽기 전용 계정은 이 작업을 할 수 없습니다"},
    {"企业账号名额已超额，请联系管理员升级套餐",
     "The organization has more accounts than its plan allows. Ask your administrator to upgrade the plan.",
     "조직의 계정 수가 요금제 한도를 넘었습니다. 관리자에게 요금제 업그레이드를 요청하세요"},
    {"企业终端名额已用完，请联系管理员升级套餐",
     "The organization has no device places left. Ask your administrator to upgrade the plan.",
     "조직의 단말 한도를 모두 사용했습니다. 관리자에게 요금제 업그레이드를 요청하세요"},

    // Plans
    {"标准版", "Standard", "스탠다드"},
    {"旗舰版", "Premium", "프리미엄"},
    {"个人版", "Personal", "개인용"},
    {"免费体验版", "Free trial", "무료 체험판"},
    {"套餐已到期，处于宽限期", "The plan has expired and is in its grace period", "요금제가 만료되어 유예 기간 중입니다"},

    // Console: devices, routes, rules
    {"设备不存在", "The device does not exist", "장치가 존재하지 않습니다"},
    {"序列号或校验码不正确", "The serial number or check code is incorrect", "일련번호 또는 확인 코드가 올바르지 않습니다"},
    {"该设备已在本企业", "The device already belongs to this organization", "이미 이 조직에 속한 장치입니다"},
    {"该设备已被其他企业绑定，需原企业解绑后才能加入",
     "The device is bound to another organization; it can join once that organization unbinds it",
     "다른 조직에 연결된 장치입니다. 원래 조직이 연결을 해제해야 추가할 수 있습니다"},
    {"已退役的设备不能恢复", "A retired device cannot be restored", "퇴역한 장치는 복구할 수 없습니다"},
    {"设备不在线，无法下发唤醒指令", "The device is offline, so the wake-up command cannot be sent",
     "장치가 오프라인이라 깨우기 명령을 보낼 수 없습니다"},
    {"MAC 地址格式不正确，例如 AA:BB:CC:DD:EE:FF", "The MAC address is malformed, e.g. AA:BB:CC:DD:EE:FF",
     "MAC 주소 형식이 올바르지 않습니다. 예: AA:BB:CC:DD:EE:FF"},
    {"网段格式不正确，例如 10.0.5.0/24", "The network is malformed, e.g. 10.0.5.0/24",
     "네트워크 형식이 올바르지 않습니다. 예: 10.0.5.0/24"},
    {"协议只能是 any、tcp、udp 或 icmp", "The protocol must be any, tcp, udp or icmp",
     "프로토콜은 any, tcp, udp, icmp 중 하나여야 합니다"},
    {"记录不存在", "The record does not exist", "기록이 존재하지 않습니다"},
    {"状态只能是 active 或 suspended", "The status must be active or suspended", "상태는 active 또는 suspended여야 합니다"},
    {"状态只能是 active、suspended 或 removed", "The status must be active, suspended or removed",
     "상태는 active, suspended, removed 중 하나여야 합니다"},
    {"状态只能是 active、suspended 或 retired", "The status must be active, suspended or retired",
     "상태는 active, suspended, retired 중 하나여야 합니다"},
    {"仓库网关离线超过 30 分钟", "The warehouse gateway has been offline for over 30 minutes",
     "창고 게이트웨이가 30분 넘게 오프라인입니다"},
    {"工厂 Modbus 网关 CPU 占用超过 85%", "The factory Modbus gateway's CPU load is above 85%",
     "공장 Modbus 게이트웨이의 CPU 사용률이 85%를 넘었습니다"},
    {"总部网关有新固件 2.4.1 可升级", "Firmware 2.4.1 is available for the headquarters gateway",
     "본사 게이트웨이에 새 펌웨어 2.4.1을 설치할 수 있습니다"},

    // Access: clients and configurations
    {"正在为企业开通专属安全通道，请稍候", "Preparing your organization's secure tunnel, please wait",
     "조직 전용 보안 터널을 준비하고 있습니다. 잠시 기다려 주세요"},
    {"终端不存在", "The client does not exist", "단말이 존재하지 않습니다"},
    {"终端不存在或已被吊销", "The client does not exist or was revoked", "존재하지 않거나 취소된 단말입니다"},
    {"当前终端已被管理员停用，请联系企业管理员恢复",
     "An administrator suspended this device. Ask your organization's administrator to restore it.",
     "관리자가 이 단말을 정지했습니다. 조직 관리자에게 복구를 요청하세요"},
    {"本机终端不存在，请重新获取接入配置", "This device's client no longer exists. Get the access configuration again.",
     "이 기기의 단말이 없습니다. 접속 구성을 다시 받으세요"},
    {"本机配置已在其他设备重新生成，请重新生成配置",
     "This configuration was generated again on another device. Generate it again here.",
     "이 구성이 다른 기기에서 다시 생성되었습니다. 구성을 다시 생성하세요"},
    {"您的账号已在另一台电脑上登录，接入已转移到那台电脑",
     "Your account signed in on another computer, and the access moved to that computer",
     "계정이 다른 컴퓨터에서 로그인되어 접속이 그 컴퓨터로 옮겨졌습니다"},
    {"缺少本机公钥，请重新生成配置", "This device's public key is missing. Generate the configuration again.",
     "이 기기의 공개 키가 없습니다. 구성을 다시 생성하세요"},
    {"请提供本机公钥", "Send this device's public key", "이 기기의 공개 키를 보내세요"},
    {"公钥格式不正确", "The public key is malformed", "공개 키 형식이 올바르지 않습니다"},
    {"管理员请在「接入」页生成本机接入配置", "Administrators generate this device's configuration on the Access page",
     "관리자는 「접속」 페이지에서 이 기기의 접속 구성을 생성하세요"},
    {"该名称的接入终端属于其他管理员", "An access client of this name belongs to another administrator",
     "이 이름의 접속 단말은 다른 관리자의 것입니다"},
    {"该企业的虚拟地址已用完", "The organization has no virtual addresses left", "조직의 가상 주소를 모두 사용했습니다"},
    {"该企业的虚拟地址池不可用", "The organization's virtual address pool is unavailable", "조직의 가상 주소 풀을 사용할 수 없습니다"},
    {"不支持的平台", "Unsupported platform", "지원하지 않는 플랫폼입니다"},
    {"业务不存在", "The service does not exist", "업무 서비스가 존재하지 않습니다"},
    {"probe_kind 只能是 http 或 tcp", "probe_kind must be http or tcp", "probe_kind는 http 또는 tcp여야 합니다"},
    {"本机", "This computer", "이 컴퓨터"},
    {"透传到 RS485", "Passed through to RS485", "RS485로 투명 전송"},
    {"禁止访问 Modbus 502", "Block Modbus 502", "Modbus 502 차단"},
    {"网关主动连接远端服务器，上位机无需添加 COM 口",
     "The gateway connects to the remote server itself; the host computer needs no COM port",
     "게이트웨이가 원격 서버에 직접 연결하므로 상위 컴퓨터에 COM 포트를 추가할 필요가 없습니다"},
    {"MQTT 上报，上位机不直连", "Reported over MQTT; host software does not connect directly",
     "MQTT로 보고되며 상위 소프트웨어는 직접 연결하지 않습니다"},

    // Requests
    {"缺少字段 %1", "Missing field %1", "%1 필드가 없습니다"},
    {"字段 %1 必须是文本", "Field %1 must be text", "%1 필드는 텍스트여야 합니다"},
    {"字段 %1 过长（最多 %2 个字符）", "Field %1 is too long (at most %2 characters)", "%1 필드가 너무 깁니다(최대 %2자)"},
    {"字段 %1 必须是 true 或 false", "Field %1 must be true or false", "%1 필드는 true 또는 false여야 합니다"},
    {"字段 %1 必须是 %2 到 %3 之间的数字", "Field %1 must be a number from %2 to %3", "%1 필드는 %2~%3 사이의 숫자여야 합니다"},
    {"请求体必须是 JSON 对象", "The request body must be a JSON object", "요청 본문은 JSON 객체여야 합니다"},
    {"请求体过大（最多 1 MiB）", "The request body is too large (at most 1 MiB)", "요청 본문이 너무 큽니다(최대 1 MiB)"},
    {"请求头过大", "The request headers are too large", "요청 헤더가 너무 큽니다"},
    {"请求须带 Content-Length", "The request needs a Content-Length", "요청에 Content-Length가 있어야 합니다"},
    {"Content-Length 无效", "Invalid Content-Length", "Content-Length가 올바르지 않습니다"},
    {"不支持的请求方法", "Unsupported request method", "지원하지 않는 요청 방식입니다"},
    {"接口不存在", "No such endpoint", "존재하지 않는 API입니다"},
    {"服务内部错误，请稍后重试", "Internal service error. Try again later.", "서비스 내부 오류입니다. 잠시 후 다시 시도하세요"},
    {"网关超时", "Gateway timeout", "게이트웨이 시간 초과"},
    {"文件不存在", "No such file", "파일이 존재하지 않습니다"},

    // Dev controls
    {"%1 不存在", "%1 does not exist", "%1이(가) 존재하지 않습니다"},
    {"status 只能是 active 或 suspended", "status must be active or suspended", "status는 active 또는 suspended여야 합니다"},
    {"status 只能是 invited、active、suspended 或 removed", "status must be invited, active, suspended or removed",
     "status는 invited, active, suspended, removed 중 하나여야 합니다"},
    {"status 格式不正确", "status is malformed", "status 형식이 올바르지 않습니다"},
    {"target 只能是 account、org、membership、device 或 client", "target must be account, org, membership, device or client",
     "target은 account, org, membership, device, client 중 하나여야 합니다"},
    {"expires_at 必须是 ISO-8601 时间", "expires_at must be an ISO-8601 time", "expires_at은 ISO-8601 시간이어야 합니다"},
    {"kind 只能是 5xx、timeout 或 nonjson", "kind must be 5xx, timeout or nonjson", "kind는 5xx, timeout, nonjson 중 하나여야 합니다"},
    {"path 必须以 / 开头", "path must start with /", "path는 /로 시작해야 합니다"},
    {"target 不支持", "Unsupported target", "지원하지 않는 target입니다"},
    {"purpose 只能是 session、membership 或空", "purpose must be session, membership or empty",
     "purpose는 session, membership 또는 빈 값이어야 합니다"},
    {"quota 只能是 account、device 或空", "quota must be account, device or empty", "quota는 account, device 또는 빈 값이어야 합니다"},
    {"state 只能是 none、preparing 或 ready", "state must be none, preparing or ready",
     "state는 none, preparing, ready 중 하나여야 합니다"},
};
// clang-format on

struct Pattern {
    QRegularExpression match; // the source with each "%N" as a group
    // Group 1 of the expression belongs to the first entry. "字段 %1 过长（最多 %2 个字符）" gives {1, 2}; a
    // source naming %2 first would give {2, 1}.
    QList<int> order;         // which N each group is
    QString english;
    QString korean;
};

// The compiled form of kRows. exact maps a Chinese text to its English (first) and Korean (second)
// wording; patterns keeps the order of the rows, which decides when several would match.
struct Tables {
    QHash<QString, std::pair<QString, QString>> exact;
    QList<Pattern> patterns;
};

// The table is built on the first call and shared from then on. Initialization of a function-local
// static is thread-safe in C++, and the result is const, so callers may keep references to it.
const Tables &tables()
{
    static const Tables built = [] {
        Tables t;
        // A percent sign without a digit from 1 to 9 after it is ordinary text: the row ending in
        // "超过 85%" has no placeholder and goes into the hash.
        static const QRegularExpression placeholder(QStringLiteral("%([1-9])"));
        for (const Row &row : kRows) {
            const QString source = QString::fromUtf8(row.chinese);
            const QString english = QString::fromUtf8(row.english);
            const QString korean = QString::fromUtf8(row.korean);
            // Fixed texts are found by one hash lookup and need no expression. Should two rows
            // share a source text, insert() keeps the later one.
            if (!source.contains(placeholder)) {
                t.exact.insert(source, {english, korean});
                continue;
            }
            Pattern p;
            // Builds the expression piece by piece: literal text, group, literal text and so on.
            // "缺少字段 %1" becomes the start anchor, the escaped "缺少字段 ", one group and the end
            // anchor.
            QString expression = QStringLiteral("^");
            qsizetype at = 0;
            auto it = placeholder.globalMatch(source);
            while (it.hasNext()) {
                const auto m = it.next();
                // The text between the previous placeholder and this one is escaped, so characters
                // such as "." or "(" in a row stand for themselves. It is empty when the source
                // opens with a placeholder, as in "%1的企业".
                expression += QRegularExpression::escape(source.mid(at, m.capturedStart() - at));
                // The group needs at least one character, so a message whose value is empty does
                // not match. Being lazy, it stops at the first place where the rest of the pattern
                // fits.
                expression += QStringLiteral("(.+?)");
                p.order << m.captured(1).toInt();
                at = m.capturedEnd();
            }
            // Adds what follows the last placeholder. The two anchors make the expression cover
            // the message from start to end; without them "%1的企业" would also match a longer
            // sentence that merely contains 的企业, and the rest of it would be lost.
            expression += QRegularExpression::escape(source.mid(at)) + QStringLiteral("$");
            // Lets a value contain line breaks, which "." would not match by default.
            p.match = QRegularExpression(expression, QRegularExpression::DotMatchesEverythingOption);
            p.english = english;
            p.korean = korean;
            t.patterns << p;
        }
        return t;
    }();
    return built;
}

// Reduces a language tag to its primary part, ignoring case and outer spaces: " zh-TW" and "ZH"
// both give Chinese. Other languages, "*" and an empty tag give nullopt, which the caller skips.
std::optional<CloudLanguage> supported(QByteArray tag)
{
    tag = tag.trimmed().toLower();
    const qsizetype dash = tag.indexOf('-');
    const QByteArray primary = dash < 0 ? tag : tag.left(dash);
    if (primary == "zh")
        return CloudLanguage::Chinese;
    if (primary == "en")
        return CloudLanguage::English;
    if (primary == "ko")
        return CloudLanguage::Korean;
    return std::nullopt;
}

} // namespace

// Keeps the supported language with the highest weight seen so far. For "fr, en;q=0.8, ko;q=0.9",
// fr is skipped, en sets the best weight to 0.8 and ko replaces it with 0.9, so the answer is
// Korean.
CloudLanguage CloudTexts::languageOf(const QByteArray &acceptLanguage)
{
    std::optional<CloudLanguage> best;
    double bestWeight = 0;
    for (const QByteArray &item : acceptLanguage.split(',')) {
        const QList<QByteArray> parts = item.split(';');
        // Tested before the weight is read, so an unsupported language does not take part even
        // with the highest weight.
        const std::optional<CloudLanguage> language = supported(parts.value(0));
        if (!language)
            continue;
        // An entry without a q parameter has full weight, as HTTP defines it.
        double weight = 1;
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QByteArray param = parts.at(i).trimmed();
            if (param.startsWith("q=")) {
                bool ok = false;
                weight = param.mid(2).toDouble(&ok);
                // A weight that is no number or lies outside 0 to 1 becomes 0, which drops the
                // entry in the comparison below.
                if (!ok || weight < 0 || weight > 1)
                    weight = 0;
            }
        }
        // Strictly greater has two effects: of equal weights the earlier entry wins, so "en, ko"
        // gives English, and an entry with q=0 is not chosen because bestWeight starts at 0.
        if (weight > bestWeight) {
            best = language;
            bestWeight = weight;
        }
    }
    // Chinese is the fallback for an empty header and for one without a usable entry.
    return best.value_or(CloudLanguage::Chinese);
}

// Looks for the whole text in the hash and skips the patterns, so a name that happens to fit one
// is left alone: "Demo的企业" stays as it is here, while translate() makes it "Demo's organization".
QString CloudTexts::translateName(const QString &text, CloudLanguage language)
{
    // The source texts are Chinese already, so this path returns without building the tables.
    if (language == CloudLanguage::Chinese || text.isEmpty())
        return text;
    const Tables &t = tables();
    const auto hit = t.exact.constFind(text);
    if (hit == t.exact.cend())
        return text;
    return language == CloudLanguage::English ? hit->first : hit->second;
}

// Tries the exact texts first, then the patterns in row order. "字段 name 过长（最多 64 个字符）" misses the
// hash, matches with the groups "name" and "64", and becomes "Field name is too long (at most 64
// characters)" in English.
QString CloudTexts::translate(const QString &text, CloudLanguage language)
{
    if (language == CloudLanguage::Chinese || text.isEmpty())
        return text;
    const Tables &t = tables();
    const auto hit = t.exact.constFind(text);
    if (hit != t.exact.cend())
        return language == CloudLanguage::English ? hit->first : hit->second;
    // The first match ends the search, so a broad pattern placed early hides later ones that would
    // fit the same text. A new row with placeholders should be checked against the others for such
    // overlap.
    for (const Pattern &p : t.patterns) {
        const QRegularExpressionMatch m = p.match.match(text);
        if (!m.hasMatch())
            continue;
        const QString &target = language == CloudLanguage::English ? p.english : p.korean;
        QString out;
        // Room for the wording plus the whole message avoids regrowth as long as no value is used
        // twice; it is a hint and does not limit the result.
        out.reserve(target.size() + text.size());
        // Values go in as they are: a value holding "%2" is not read as a placeholder.
        for (qsizetype i = 0; i < target.size(); ++i) {
            // The bound test comes before the read of the next character, so a percent sign at the
            // very end is copied as text.
            if (target.at(i) == u'%' && i + 1 < target.size() && target.at(i + 1) >= u'1' && target.at(i + 1) <= u'9') {
                const int n = target.at(i + 1).digitValue();
                // Translates the placeholder number into a capture index. indexOf() counts from 0,
                // while captured(0) is the entire match, hence the + 1: for %2 with order {1, 2}
                // the index is 1 and captured(2) gives the second value, such as "64".
                const qsizetype group = p.order.indexOf(n);
                // A number that the Chinese source does not have yields empty text, so no raw
                // placeholder reaches the reader.
                out += group < 0 ? QString() : m.captured(int(group) + 1);
                // Steps onto the digit; the loop's own increment then moves past it.
                ++i;
            } else {
                out += target.at(i);
            }
        }
        return out;
    }
    // Having no match is not an error: a Chinese message without a row shows up in Chinese within
    // an English or Korean reply.
    return text;
}
