/*
 * Holds the English side of the interface as one constant table, each row pairing a Chinese source
 * text with its translation, and hands it out as a read-only view. The Chinese text is the key, so
 * rewording it on a screen means changing the row here as well. Long texts take their key from a
 * VelmoraTexts constant, which keeps a single copy of the wording. Some rows are pieces of a
 * sentence, and their leading or trailing spaces and commas are part of the translation.
 */
#include "app/core/velmora_localizations.h"

// English texts of the client, keyed by the Chinese text the screens pass to tr().

namespace {

// clang-format off
constexpr VelmoraLocalizations::TranslationRow kRows[] = {
    // Loss of access and plan quotas
    {"您的账号已被企业管理员停用，连接已断开。如有疑问请联系企业管理员。", "Your account has been disabled by your organization administrator and the connection has been closed. If you have any questions, contact your organization administrator."},
    {"您的账号已被企业管理员停用，已失去访问企业网络资源的权限，连接已断开。如有疑问请联系企业管理员。", "Your account has been disabled by your organization administrator. Access to corporate network resources has been revoked and the connection has been closed."},
    {"您所属的企业已被停用，已失去访问企业网络资源的权限，连接已断开。请联系管理员。", "Your organization has been disabled. Access to corporate network resources has been revoked and the connection has been closed."},
    {"您在该企业的成员身份已被停用或移除，已失去访问该企业网络资源的权限，连接已断开。", "Your membership in this organization has been disabled or removed. Access to this organization's network resources has been revoked and the connection has been closed."},
    {"当前终端已被管理员停用，已失去访问企业网络资源的权限，连接已断开。请联系企业管理员恢复。", "This device has been disabled by an administrator. Access to corporate network resources has been revoked and the connection has been closed."},
    {"企业套餐名额已满，你的账号已暂停使用，请联系企业管理员续费或调整名额", "Your organization's plan has no seats left, so your account has been suspended. Ask your organization administrator to renew or adjust the seats."},
    {"企业套餐名额已满，该终端已暂停使用，请联系企业管理员续费或调整名额", "Your organization's plan has no seats left, so this device has been suspended. Ask your organization administrator to renew or adjust the seats."},
    {"已失去访问企业网络资源的权限", "Access to corporate network resources has been revoked"},
    {"重新检查权限", "Check access again"},
    {"本机接入配置不完整，请重新生成配置", "This computer's access configuration is incomplete. Please generate it again."},
    {"本机终端配置已失效或被移除，请重新配置", "This computer's device configuration has expired or been removed. Please configure it again."},
    {"您在该企业的成员身份已被停用，连接已断开。如有疑问请联系该企业管理员。", "Your membership in this organization has been disabled and the connection has been closed. If you have any questions, contact that organization's administrator."},
    {"账号已停用，请联系企业管理员", "Account disabled. Contact your organization administrator."},
    {"所属企业已停用，请联系企业管理员", "Your organization has been disabled. Contact your organization administrator."},

    // Organizations, invitations and members
    {"企业与邀请", "Organizations and invitations"},
    {"受邀成员", "Invited members"},
    {"邀请已有账号", "Invite an existing account"},
    {"登录账号或邮箱", "Sign-in account or email"},
    {"请填写登录账号或邮箱", "Enter a sign-in account or email"},
    {"请先创建可用站点", "Create a site first"},
    {"对方接受后成为本企业员工，保留其原有企业和个人账号。", "Once they accept, they become an employee of this organization and keep their own organization and personal account."},
    {"归属站点", "Site"},
    {"邀请", "Invite"},
    {"移除成员", "Remove member"},
    {"停用成员", "Disable member"},
    {"仅收回本企业的接入权限，不影响对方个人账号和其他企业。", "Only access to this organization is revoked; their personal account and other organizations are not affected."},
    {"已有沃岚通账号的员工通过邀请加入，无需另建账号或重置密码。", "Employees who already have a Velmora account join by invitation, without a new account or a password reset."},
    {"保留自己的企业，也可以受邀加入其他企业。切换前会先断开当前 VPN。", "Keep your own organization and join others by invitation. The current VPN is disconnected before switching."},
    {"自己的企业 · 管理员", "Own organization · Administrator"},
    {"原属企业 · 员工", "Original organization · Employee"},
    {"切换", "Switch"},
    {"暂无受邀成员", "No invited members yet"},
    {"暂无其他企业或邀请", "No other organizations or invitations"},
    {"邀请有效期至", "Invitation valid until"},
    {"接受邀请", "Accept invitation"},
    {"拒绝", "Decline"},
    {"当前企业", "Current organization"},
    {"待接受", "Pending"},
    {"已加入", "Joined"},
    {"已拒绝", "Declined"},
    {"已移除", "Removed"},
    {"移除", "Remove"},

    // Plan
    {"免费体验版", "Free trial"},
    {"体验版提供基础连接，不开放二层网络。个人版适合单人使用，标准版/旗舰版适合团队与多站点管理。", "The trial offers basic connectivity without Layer 2 networking. Personal suits a single user; Standard and Flagship suit teams and multi-site management."},
    {"请联系企业管理员升级套餐", "Ask your organization administrator to upgrade the plan"},
    {"查看套餐与升级方案", "View plans and upgrades"},
    {"无法打开管理后台，请使用浏览器访问", "Unable to open the admin console. Please open it in a browser."},

    // Sign-in messages
    {"短信登录", "SMS sign-in"},
    {"使用账号已绑定的手机号登录；同一手机号关联多个账号时，请同时填写账号。", "Sign in with the phone number bound to your account. If the number is linked to several accounts, also enter the account."},
    {"登录账号（多账号时填写）", "Sign-in account (if you have several)"},
    {"微信登录尚未配置，请使用账号密码或短信登录", "WeChat sign-in is not set up. Sign in with your account and password or by SMS."},
    {"无法打开微信授权页面，请检查默认浏览器", "Unable to open the WeChat authorization page. Check your default browser."},
    {"微信登录已超时或取消，请重试", "WeChat sign-in timed out or was canceled. Please try again."},
    {"微信登录服务需要更新，请联系管理员", "The WeChat sign-in service needs an update. Contact your administrator."},
    {"短信登录服务需要更新，请联系管理员", "The SMS sign-in service needs an update. Contact your administrator."},
    {"无法保存安全登录信息，请重新打开客户端后重试", "Unable to save your sign-in securely. Reopen the client and try again."},
    {"手机号不匹配，请注册或联系管理员添加手机用户", "The phone number does not match. Sign up, or ask your administrator to add a user with this phone number."},
    {"该手机号关联多个账号，请填写登录账号", "This phone number is linked to several accounts. Enter the sign-in account."},
    {"短信服务尚未配置，请使用账号密码登录", "The SMS service is not set up. Sign in with your account and password."},
    {"请先注册账号并绑定手机号，再使用微信登录", "Sign up and bind a phone number before using WeChat sign-in"},
    {"验证码已过期，请重新发送", "The verification code has expired. Please send a new one."},
    {"账号状态已变化，请重新登录", "Your account status has changed. Please sign in again."},
    {"请求过于频繁，请稍后再试", "Too many requests. Please try again later."},

    // Slider captcha and sign-up
    {"沃岚通", "Velmora"},
    {"安全验证", "Security check"},
    {"拖动下方滑块，将拼图移到缺口处", "Drag the slider below to move the piece into the gap"},
    {"网络异常，请稍后重试", "Network error. Please try again later."},
    {"验证未通过，请重试", "Verification failed. Please try again."},
    {"换一张", "New image"},
    {"注册账号", "Create account"},
    {"手机号验证即可开通，无需等待审核", "Verify your phone number to get started at once; no review needed"},
    {"设置登录密码", "Set a sign-in password"},
    {"8 位以上，需同时包含字母和数字", "At least 8 characters, with both letters and digits"},
    {"确认密码", "Confirm password"},
    {"企业名称（选填）", "Organization name (optional)"},
    {"注册并开通", "Sign up and activate"},
    {"已有账号？直接登录", "Already have an account? Sign in"},
    {"请输入 6 位短信验证码", "Enter the 6-digit SMS code"},
    {"密码至少 8 位，需同时包含字母和数字", "The password must be at least 8 characters and contain both letters and digits"},
    {"两次输入的密码不一致", "The passwords do not match"},

    // Adding a device
    {"添加设备", "Add device"},
    {"序列号和校验码在设备背面标签上，输入或扫码均可。设备需已通电联网；已被其他企业绑定的设备，需原企业解绑后才能加入。", "The serial number and check code are on the label at the back of the device; type them in or scan the code. The device must be powered on and online. A device bound to another organization can join only after that organization unbinds it."},
    {"设备序列号", "Device serial number"},
    {"设备标签上的 8 位校验码", "8-character check code on the device label"},
    {"请输入校验码", "Enter the check code"},
    {"扫码", "Scan"},
    {"请输入设备序列号", "Enter the device serial number"},
    {"扫描设备二维码", "Scan the device QR code"},
    {"无法打开相机，请在系统设置中允许相机权限，或返回手动输入序列号", "Unable to open the camera. Allow camera access in the system settings, or go back and enter the serial number by hand."},
    {"设备已添加", "Device added"},
    {"设备已添加到站点", "Device added to site"},
    {"已添加，等待设备首次上线", "Added. Waiting for the device to come online for the first time."},
    {"等待首次上线", "Waiting to come online"},
    {"尚未上线", "Not online yet"},
    {"已预约到：", "Reserved for: "},
    {"添加于", "Added on"},
    {"在库", "In stock"},
    {"序列号", "Serial number"},
    {"撤销预约", "Cancel reservation"},
    {"已撤销预约", "Reservation canceled"},
    {"撤销后该设备不再预约到本企业，需重新添加。确定吗？", "After cancellation the device is no longer reserved for this organization and must be added again. Continue?"},
    {"知道了", "Got it"},

    // Device not online yet
    {"设备还没上线? 请现场检查:", "Device still not online? Check on site:"},
    {"网线接在设备的 WAN 口, 并且这根网线本身能上网(或已插好 4G 卡);", "The network cable is plugged into the device's WAN port and the cable itself has internet access (or a 4G card is inserted);"},
    {"设备已通电, 等待约 3 分钟;", "The device is powered on; wait about 3 minutes;"},
    {"公司防火墙允许设备访问外网(出站 8443 端口);", "The company firewall lets the device reach the internet (outbound port 8443);"},

    // Login screen
    {"请先阅读并同意用户许可协议和隐私政策", "Please read and agree to the User License Agreement and the Privacy Policy first"},
    {"沃岚通-异地组网、零信任", "Velmora - Remote Networking, Zero Trust"},
    {"登录沃岚通", "Sign in to Velmora"},
    {"异地组网 · 零信任 · 云管理", "Remote networking · Zero trust · Cloud management"},
    {"还没有沃岚通账号，立即注册", "No Velmora account yet? Sign up now"},
    {"微信登录", "WeChat sign-in"},
    {"账号", "Account"},
    {"账号或邮箱", "Account or email"},
    {"密码", "Password"},
    {"手机号", "Phone number"},
    {"短信验证码", "SMS code"},
    {"获取验证码", "Get code"},
    {"切换到手机验证码登录", "Switch to phone code sign-in"},
    {"切换到账号密码登录", "Switch to password sign-in"},
    {"我已阅读并同意《用户许可协议》《隐私政策》", "I have read and agree to the User License Agreement and the Privacy Policy"},
    {"我已阅读并同意", "I have read and agree to the "},
    {"《用户许可协议》", "User License Agreement"},
    {"《隐私政策》", "Privacy Policy"},

    // Consent, agreements and account deletion
    {"注销账号", "Delete account"},
    {"查看隐私政策", "View Privacy Policy"},
    {"发送邮件", "Send email"},
    {"温馨提示", "Please note"},
    {"用户许可协议与隐私政策", "User License Agreement and Privacy Policy"},
    {"和", " and the "},
    {"同意并继续", "Agree and continue"},
    {"同意", "Agree"},
    {"退出应用", "Quit app"},
    {"不同意", "Disagree"},
    {"用户许可协议", "User License Agreement"},
    {"隐私政策", "Privacy Policy"},
    {"可在应用市场或官网下载页更新", "Update from the app store or the download page of our website"},
    {"查看", "View"},
    {VelmoraTexts::kConsentDeclined, "Velmora can provide enterprise networking and secure access only after you agree to the User License Agreement and the Privacy Policy. If you do not agree, you cannot use this app. You can review them again and agree, or quit the app."},
    {"欢迎使用沃岚通！我们非常重视您的个人信息保护。在您使用前，请仔细阅读", "Welcome to Velmora! We take the protection of your personal information seriously. Before you start, please read the "},

    // Login screen
    {"验证码登录", "Code sign-in"},
    {"密码登录", "Password sign-in"},
    {"还没有账号？", "No account yet?"},
    {"异地组网", "Remote networking"},
    {"零信任", "Zero trust"},
    {"云管理", "Cloud management"},
    {"立即注册", "Sign up now"},
    {"动态码（6 位）", "Authenticator code (6 digits)"},
    {"登录", "Sign in"},
    {"请输入账号和密码", "Enter your account and password"},
    {"请输入验证器上的 6 位动态码", "Enter the 6-digit code from your authenticator app"},
    {"管理员与员工使用同一入口，系统自动识别身份", "Administrators and employees sign in here; your role is recognized automatically"},

    // Overview
    {"概览", "Overview"},
    {"刷新", "Refresh"},
    {"加载中…", "Loading…"},
    {"设备", "Devices"},
    {"超管", "Super admin"},
    {"管理员", "Admin"},
    {"台", "devices"},
    {"条", "items"},
    {"设备在线", "Devices online"},
    {"未处理告警", "Open alerts"},
    {"接入内网", "Access the corporate network"},
    {"连接本机", "Connect this computer"},
    {"业务测试", "Service test"},
    {"邀请成员", "Invite members"},

    // Business access test
    {"业务访问测试", "Service access test"},
    {"测试来源：本机经当前网络/隧道。设备在线或 VPN 已连接，不代表业务一定可访问。", "Tests run from this computer over the current network or tunnel. A device being online or the VPN being connected does not guarantee that a service is reachable."},
    {"测试类型", "Test type"},
    {"TCP 端口", "TCP port"},
    {"网页地址", "Web address"},
    {"Ping（系统支持时）", "Ping (where supported)"},
    {"服务器内网 IP 或主机名", "Server's internal IP or host name"},
    {"端口", "Port"},
    {"业务网址", "Service URL"},
    {"测试中…", "Testing…"},
    {"开始测试", "Start test"},
    {"耗时", "Time"},
    {"收包", "Received"},
    {"TCP 连接成功", "TCP connection succeeded"},
    {"服务有响应", "The service responded"},
    {"收到 Ping 回包", "Ping replies received"},
    {"连接被拒绝", "Connection refused"},
    {"连接或请求超时", "Connection or request timed out"},
    {"域名解析失败", "Name resolution failed"},
    {"TLS 证书或握手失败", "TLS certificate or handshake failed"},
    {"服务返回重定向", "The service returned a redirect"},
    {"服务有响应，但需要登录（401）", "The service responded but requires sign-in (401)"},
    {"服务有响应，但拒绝访问（403）", "The service responded but denied access (403)"},
    {"服务有响应，但地址不存在（404）", "The service responded but the address does not exist (404)"},
    {"服务有响应，但请求异常（4xx）", "The service responded but rejected the request (4xx)"},
    {"服务有响应，但应用异常（5xx）", "The service responded but the application failed (5xx)"},
    {"没有收到 Ping 回包", "No ping replies received"},
    {"当前系统不支持此测试", "This test is not supported on this system"},
    {"测试失败", "Test failed"},
    {"TCP 通只表示端口可连接；HTTP 4xx/5xx 表示服务有响应但应用异常。Ping 不通时可继续用 TCP 或网页测试。", "A TCP success only means the port accepts connections; HTTP 4xx/5xx means the service responds but the application has a problem. If ping fails, you can still test with TCP or a web address."},
    {"用本机实际请求检查 TCP、网页或 Ping", "Check TCP, web or ping with real requests from this computer"},

    // Shortcuts, alerts and access progress
    {"常用功能", "Shortcuts"},
    {"设备管理", "Device management"},
    {"成员管理", "Member management"},
    {"告警", "Alerts"},
    {"全部", "All"},
    {"未分配站点", "No site assigned"},
    {"本机接入", "Local access"},
    {"访问策略", "Access rules"},
    {"全企业", "Whole organization"},
    {"我的", "Me"},
    {"最近告警", "Recent alerts"},
    {"全部 ›", "All ›"},
    {"重试", "Retry"},
    {"接入", "Access"},
    {"接入进度", "Access progress"},
    {"账号已登录", "Signed in"},
    {"接入配置已就绪", "Access configuration ready"},
    {"连接企业内网", "Connect to the corporate network"},
    {"VPN 连接成功后，请实际打开获授权的业务资源确认可达。", "Once the VPN is connected, open a service you are authorized for to confirm that it is reachable."},
    {"我的接入", "My access"},
    {"把本机接入企业内网", "Connect this computer to the corporate network"},
    {"员工账号 · 登录 App 即可接入内网", "Employee accounts · Sign in to the app to access the corporate network"},
    {"当前为 Web 端，浏览器无法建立 VPN 隧道。请在手机 App 中接入。", "This is the web version, and a browser cannot set up a VPN tunnel. Connect from the mobile app."},
    {"Web 端无法建立 VPN 隧道，请在手机 App 里接入", "The web version cannot set up a VPN tunnel; connect from the mobile app"},
    {"请授予 VPN 权限后重试", "Grant VPN permission and try again"},
    {"VPN 权限未授予，请允许后重试", "VPN permission was not granted. Allow it and try again."},
    {"暂无告警", "No alerts"},
    {"严重", "Critical"},
    {"警告", "Warning"},
    {"提示", "Info"},

    // Tunnel card
    {"连接正常", "Connected"},
    {"连接中…", "Connecting…"},
    {"断开中…", "Disconnecting…"},
    {"连接失败", "Connection failed"},
    {"连接断开", "Disconnected"},
    {"隧道启动失败，请重试；仍失败请联系管理员", "The tunnel failed to start. Try again; if it still fails, contact your administrator."},
    {"连接中断", "Connection lost"},
    {"网关没有响应，正在自动重试。请检查网络或安全软件。", "The gateway is not responding; retrying automatically. Check your network or security software."},
    {"未收到网关响应，连接未建立。请检查网络，或查看安全软件、防火墙是否拦截了沃岚通。", "No response from the gateway, so the connection was not established. Check your network, and whether security software or a firewall is blocking Velmora."},
    {"请重试", "Please try again"},
    {"请稍候", "Please wait"},
    {"点左侧按钮连接企业内网", "Click the button on the left to connect to the corporate network"},
    {"接入后可访问的网段", "Networks reachable once connected"},

    // Members and devices

    // Dialogs and profile

    // Phone binding and SMS verification

    // Adding a member

    // Secure access notice and access rules

    // Access tab

    // Roles and notices

    // Members, phones and SMS steps

    // Devices tab and device detail

    // Serial devices

    // Plan card

    // Access tab

    // Quick start

    // Visual themes

    // Sign-in and tunnel messages

    // Long texts and the copyright line
    {VelmoraTexts::kConsentSummary, ", which explain how we collect, use and protect your information:\n1. Sign-in data: to sign you up and sign you in, we process your phone number, SMS verification codes, your account and the organization it belongs to.\n2. Device identification: to connect this computer to your organization's network, we collect the device model, system version, the device ID generated by the client, the connection state and traffic statistics. We never collect the content carried over the network.\n3. Camera: used only when you scan a device code, and at no other time.\n4. The app contains no third-party advertising, analytics or push notification kits, and we never sell your personal information.\n5. You can read the User License Agreement and the Privacy Policy, sign out or delete your account at any time on the \"Me\" tab.\nBy clicking \"Agree\" you confirm that you have read and agree to the agreements above."},
    {VelmoraTexts::kAccountDeletion, "Accounts are deleted on request by email to support: click \"Send email\" and state your sign-in account and bound phone number in the message. We delete the account once we have verified your identity.\nDeletion permanently removes your account, profile, bound phone number, sign-in history and the access configurations of all your devices. If you are an organization administrator, the organization you created, with its device bindings, members and access rules, is deleted as well.\nDeletion cannot be undone: a deleted account cannot be restored."},
    {VelmoraTexts::kCopyright, "© 2026 Velmora. All rights reserved."},
};
// clang-format on

} // namespace

// The only way out of this file for the table, which has internal linkage. The pieces show why
// spacing must survive edits: "please read the " + "User License Agreement" + " and the " +
// "Privacy Policy" + ", which explain how" reads as one sentence, while trimming the rows would
// run the words together. Names with and without the Chinese title marks《》are separate keys with
// the same English, so a changed agreement title has to be updated in both rows and in the longer
// sentences that quote it.
std::span<const VelmoraLocalizations::TranslationRow> VelmoraLocalizations::englishRows()
{
    // The span points into the constexpr array and takes its length from it, so a new row needs no
    // count to be updated. The array has static storage, so the view stays valid for the whole run
    // and the caller owns nothing. Being a compile-time constant, the table is also ready before
    // any dynamic initialization, which lets static objects elsewhere call this; a key or text
    // added to it must therefore be a constant expression too.
    return kRows;
}
