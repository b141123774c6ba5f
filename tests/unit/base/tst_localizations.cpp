#include "app/base/settings.h"
#include "app/base/velmora_localizations.h"
#include "app/base/velmora_translator.h"
#include "app/vcom/bridge_worker.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;
using Language = VelmoraLocalizations::Language;

Q_DECLARE_METATYPE(Language)

namespace {

// The Chinese texts that the tables translate, besides the long texts of VelmoraTexts.
// clang-format off
const char *const kRowKeys[] = {
    "您的账号已被企业管理员停用，连接已断开。如有疑问请联系企业管理员。",
    "您的账号已被企业管理员停用，已失去访问企业网络资源的权限，连接已断开。如有疑问请联系企业管理员。",
    "您所属的企业已被停用，已失去访问企业网络资源的权限，连接已断开。请联系管理员。",
    "您在该企业的成员身份已被停用或移除，已失去访问该企业网络资源的权限，连接已断开。",
    "当前终端已被管理员停用，已失去访问企业网络资源的权限，连接已断开。请联系企业管理员恢复。",
    "企业套餐名额已满，你的账号已暂停使用，请联系企业管理员续费或调整名额",
    "企业套餐名额已满，该终端已暂停使用，请联系企业管理员续费或调整名额",
    "已失去访问企业网络资源的权限",
    "重新检查权限",
    "接入已转移到另一台电脑",
    "您的账号已在另一台电脑上登录，接入已转移到那台电脑，本机的连接已断开。",
    "在本机重新连接",
    "接入将转回本机，另一台电脑的连接会断开。要在本机重新连接吗？",
    "重新连接",
    "隧道：接入已转移到另一台电脑",
    "本机隧道仍在运行，但已不再传输流量；结束它，或重新连接以把接入转回本机：",
    "无法向云端确认接入是否仍在本机：%1",
    "本机接入配置不完整，请重新生成配置",
    "本机终端配置已失效或被移除，请重新配置",
    "您在该企业的成员身份已被停用，连接已断开。如有疑问请联系该企业管理员。",
    "账号已停用，请联系企业管理员",
    "所属企业已停用，请联系企业管理员",
    "企业与邀请",
    "受邀成员",
    "邀请已有账号",
    "登录账号或邮箱",
    "请填写登录账号或邮箱",
    "请先创建可用站点",
    "对方接受后成为本企业员工，保留其原有企业和个人账号。",
    "归属站点",
    "邀请",
    "移除成员",
    "停用成员",
    "仅收回本企业的接入权限，不影响对方个人账号和其他企业。",
    "已有沃岚通账号的员工通过邀请加入，无需另建账号或重置密码。",
    "保留自己的企业，也可以受邀加入其他企业。切换前会先断开当前 VPN。",
    "自己的企业 · 管理员",
    "原属企业 · 员工",
    "切换",
    "暂无受邀成员",
    "暂无其他企业或邀请",
    "邀请有效期至",
    "接受邀请",
    "拒绝",
    "当前企业",
    "待接受",
    "已加入",
    "已拒绝",
    "已移除",
    "移除",
    "免费体验版",
    "体验版提供基础连接，不开放二层网络。个人版适合单人使用，标准版/旗舰版适合团队与多站点管理。",
    "请联系企业管理员升级套餐",
    "查看套餐与升级方案",
    "无法打开管理后台，请使用浏览器访问",
    "短信登录",
    "使用账号已绑定的手机号登录；同一手机号关联多个账号时，请同时填写账号。",
    "登录账号（多账号时填写）",
    "微信登录尚未配置，请使用账号密码或短信登录",
    "无法打开微信授权页面，请检查默认浏览器",
    "微信登录已超时或取消，请重试",
    "微信登录服务需要更新，请联系管理员",
    "短信登录服务需要更新，请联系管理员",
    "无法保存安全登录信息，请重新打开客户端后重试",
    "手机号不匹配，请注册或联系管理员添加手机用户",
    "该手机号关联多个账号，请填写登录账号",
    "短信服务尚未配置，请使用账号密码登录",
    "请先注册账号并绑定手机号，再使用微信登录",
    "验证码已过期，请重新发送",
    "账号状态已变化，请重新登录",
    "请求过于频繁，请稍后再试",
    "沃岚通",
    "安全验证",
    "拖动下方滑块，将拼图移到缺口处",
    "网络异常，请稍后重试",
    "验证未通过，请重试",
    "换一张",
    "注册账号",
    "手机号验证即可开通，无需等待审核",
    "设置登录密码",
    "8 位以上，需同时包含字母和数字",
    "确认密码",
    "企业名称（选填）",
    "注册并开通",
    "已有账号？直接登录",
    "请输入 6 位短信验证码",
    "密码至少 8 位，需同时包含字母和数字",
    "两次输入的密码不一致",
    "添加设备",
    "序列号和校验码在设备背面标签上，输入或扫码均可。设备需已通电联网；已被其他企业绑定的设备，需原企业解绑后才能加入。",
    "设备序列号",
    "设备标签上的 8 位校验码",
    "请输入校验码",
    "扫码",
    "请输入设备序列号",
    "扫描设备二维码",
    "无法打开相机，请在系统设置中允许相机权限，或返回手动输入序列号",
    "设备已添加",
    "设备已添加到站点",
    "已添加，等待设备首次上线",
    "等待首次上线",
    "尚未上线",
    "已预约到：",
    "添加于",
    "在库",
    "序列号",
    "撤销预约",
    "已撤销预约",
    "撤销后该设备不再预约到本企业，需重新添加。确定吗？",
    "知道了",
    "设备还没上线? 请现场检查:",
    "网线接在设备的 WAN 口, 并且这根网线本身能上网(或已插好 4G 卡);",
    "设备已通电, 等待约 3 分钟;",
    "公司防火墙允许设备访问外网(出站 8443 端口);",
    "请先阅读并同意用户许可协议和隐私政策",
    "沃岚通-异地组网、零信任",
    "登录沃岚通",
    "异地组网 · 零信任 · 云管理",
    "还没有沃岚通账号，立即注册",
    "微信登录",
    "账号",
    "账号或邮箱",
    "密码",
    "手机号",
    "短信验证码",
    "获取验证码",
    "切换到手机验证码登录",
    "切换到账号密码登录",
    "我已阅读并同意《用户许可协议》《隐私政策》",
    "我已阅读并同意",
    "《用户许可协议》",
    "《隐私政策》",
    "注销账号",
    "查看隐私政策",
    "发送邮件",
    "温馨提示",
    "用户许可协议与隐私政策",
    "和",
    "同意并继续",
    "同意",
    "退出应用",
    "不同意",
    "用户许可协议",
    "隐私政策",
    "可在应用市场或官网下载页更新",
    "查看",
    "沃岚通需要您同意《用户许可协议》和《隐私政策》后才能提供企业组网与安全接入服务。如您不同意，将无法使用本应用。您可以再次查看并同意，或退出应用。",
    "欢迎使用沃岚通！我们非常重视您的个人信息保护。在您使用前，请仔细阅读",
    "验证码登录",
    "密码登录",
    "还没有账号？",
    "异地组网",
    "零信任",
    "云管理",
    "立即注册",
    "动态码（6 位）",
    "登录",
    "请输入账号和密码",
    "请输入验证器上的 6 位动态码",
    "管理员与员工使用同一入口，系统自动识别身份",
    "概览",
    "刷新",
    "加载中…",
    "设备",
    "超管",
    "管理员",
    "台",
    "条",
    "设备在线",
    "未处理告警",
    "接入内网",
    "连接本机",
    "业务测试",
    "邀请成员",
    "业务访问测试",
    "测试来源：本机经当前网络/隧道。设备在线或 VPN 已连接，不代表业务一定可访问。",
    "测试类型",
    "TCP 端口",
    "网页地址",
    "Ping（系统支持时）",
    "服务器内网 IP 或主机名",
    "端口",
    "业务网址",
    "测试中…",
    "开始测试",
    "耗时",
    "收包",
    "TCP 连接成功",
    "服务有响应",
    "收到 Ping 回包",
    "连接被拒绝",
    "连接或请求超时",
    "域名解析失败",
    "TLS 证书或握手失败",
    "服务返回重定向",
    "服务有响应，但需要登录（401）",
    "服务有响应，但拒绝访问（403）",
    "服务有响应，但地址不存在（404）",
    "服务有响应，但请求异常（4xx）",
    "服务有响应，但应用异常（5xx）",
    "没有收到 Ping 回包",
    "当前系统不支持此测试",
    "测试失败",
    "TCP 通只表示端口可连接；HTTP 4xx/5xx 表示服务有响应但应用异常。Ping 不通时可继续用 TCP 或网页测试。",
    "用本机实际请求检查 TCP、网页或 Ping",
    "常用功能",
    "设备管理",
    "成员管理",
    "告警",
    "全部",
    "未分配站点",
    "本机接入",
    "访问策略",
    "全企业",
    "我的",
    "最近告警",
    "全部 ›",
    "重试",
    "接入",
    "接入进度",
    "账号已登录",
    "接入配置已就绪",
    "连接企业内网",
    "VPN 连接成功后，请实际打开获授权的业务资源确认可达。",
    "我的接入",
    "把本机接入企业内网",
    "员工账号 · 登录 App 即可接入内网",
    "当前为 Web 端，浏览器无法建立 VPN 隧道。请在手机 App 中接入。",
    "Web 端无法建立 VPN 隧道，请在手机 App 里接入",
    "请授予 VPN 权限后重试",
    "VPN 权限未授予，请允许后重试",
    "隧道服务未运行，请用 sudo systemctl start velmora-tunneld 启动（没有 systemd 的系统上运行 sudo velmora-tunneld serve）。",
    "演示的隧道服务没有运行：要真正连接，请结束本次演示，再用 sudo scripts/demo 运行演示，它会启动隧道服务。",
    "停用设备",
    "停用后该设备暂停接入，随时可以恢复。确定吗？",
    "已连接 %1 秒",
    "%1 秒前握手",
    "%1（%2）",
    "%1:%2（%3）",
    "已完成",
    "未完成",
    "只读管理员",
    "只读账号",
    "只读账号：不能更改设备",
    "全锥形",
    "受限锥形",
    "端口受限锥形",
    "对称型",
    "开放",
    "UDP 不通",
    "有网段路由等待审批",
    "设备离线",
    "设备 CPU 占用过高",
    "有新固件可升级",
    "套餐已到期，处于宽限期",
    "未说明的告警",
    "本机-{n}",
    "隧道正由本机的另一位用户使用，只有该用户或管理员可以断开或更换它。",
    "暂无告警",
    "严重",
    "警告",
    "提示",
    "连接正常",
    "连接中…",
    "断开中…",
    "连接失败",
    "连接断开",
    "隧道启动失败，请重试；仍失败请联系管理员",
    "连接中断",
    "网关没有响应，正在自动重试。请检查网络或安全软件。",
    "未收到网关响应，连接未建立。请检查网络，或查看安全软件、防火墙是否拦截了沃岚通。",
    "请重试",
    "请稍候",
    "点左侧按钮连接企业内网",
    "接入后可访问的网段",
    "断开没有完成：隧道服务仍在运行，内网路由还在。请再点一次断开；仍不行请在右下角托盘图标上右键选「退出沃岚通」，会强制断开。",
    "管理员已限制本账号访问企业内网网段",
    "其中以下地址禁止访问：",
    "按站点授权自动下发（连接后生效）",
    "手机同一时刻只能连一个 VPN，连接本隧道会顶替其它 VPN。",
    "删除本机接入配置",
    "添加员工",
    "成员",
    "全企业访问策略",
    "员工终端",
    "员工终端加载失败，请刷新重试",
    "还没有员工账号",
    "已停用",
    "在线",
    "离线",
    "访问权限",
    "改手机",
    "停用",
    "恢复",
    "删除后需重新生成，服务器上的这台软客户端也会一并吊销。",
    "删除后该员工无法再登录接入，确定吗？",
    "该员工还没有关联员工终端，登录一次 App 后再设置",
    "重置密码",
    "删除",
    "吊销员工终端",
    "已吊销",
    "吊销",
    "解绑",
    "退役",
    "已退役",
    "Web 管理",
    "选择站点",
    "目标 MAC 地址",
    "发送",
    "唤醒内网主机",
    "操作",
    "正常",
    "站点",
    "管理状态",
    "虚拟 IP",
    "LAN 网段",
    "NAT 类型",
    "取消",
    "保存",
    "确定",
    "添加",
    "完成",
    "新密码",
    "当前密码",
    "修改密码",
    "退出登录",
    "无法确认 VPN 已断开，请重试",
    "无法确认 VPN 已断开",
    "隧道可能仍在运行，内网流量仍会经过它。退出登录后，可在隧道服务恢复运行时打开本程序断开，或重启电脑结束它。仍要退出登录吗？",
    "仍要退出",
    "绑定手机",
    "未绑定",
    "更换手机号",
    "新手机号",
    "验证码",
    "发送验证码",
    "重新发送",
    "验证并更换",
    "绑定并登录",
    "验证并登录",
    "绑定手机号",
    "短信验证",
    "验证码会发到新手机号，验证通过后立即生效；之后登录短信验证都用新号。",
    "手机号（短信验证用）",
    "手机号（短信验证用，必填）",
    "姓名 / 备注",
    "登录账号",
    "初始密码（至少 8 位）",
    "归属站点（决定可访问网段）",
    "创建",
    "账号和密码必填",
    "已复制",
    "复制全部",
    "安全接入与数据使用说明",
    "暂不连接",
    "我已阅读，继续",
    "禁止访问自定义网段",
    "网段 CIDR",
    "例如 10.0.5.0/24",
    "企业还没有配置站点网段",
    "本机",
    "设置本机允许访问的子网",
    "尚未生成本机接入配置",
    "生成本机接入配置",
    "超级管理员",
    "企业管理员",
    "一切正常，暂无告警",
    "密码已修改",
    "密码已重置",
    "操作成功",
    "演示模式：验证码见服务端日志",
    "验证码已发送，请查收短信",
    "验证码已发送到新手机",
    "校验未通过，请重试",
    "员工",
    "企业",
    "版本",
    "手机",
    "未绑定手机（首次登录时绑定）",
    "默认站点",
    "删除员工",
    "吊销后该设备无法再接入，需重新生成配置。确定吗？",
    "把下面信息发给员工，他在 App 里用此账号登录即可接入：",
    "员工账号已创建",
    "CLOUD CONSOLE",
    "请输入 11 位大陆手机号",
    "请输入验证码",
    "可以发送验证码",
    "还差",
    "位",
    "秒后可重新发送",
    "为保障账号安全，账号需绑定手机号。绑定后首次登录及每 30 天需短信验证一次。",
    "本设备首次登录或距上次验证已超过 30 天，请输入发送到",
    "本设备首次登录或距上次验证已超过 30 天，需要短信验证：点「发送验证码」，验证码将发送到 %1。",
    "已绑定手机",
    "的验证码。",
    "手机号已更换为",
    "操作失败：",
    "由「本机接入」或直接发配置生成的接入节点，序列号 SC- 开头，不占硬件设备名额",
    "点击右下角「添加员工」创建账号，员工用该账号登录 App 即可接入内网",
    "请填写 11 位手机号（短信验证用）",
    "搜索序列号 / 站点 / 地址",
    "暂无设备",
    "还没有添加设备",
    "添加硬件网关后，可在这里查看在线状态与网段",
    "设备 Web 管理请在电脑端控制台使用",
    "（服务端短信未配置，验证码见服务端日志）",
    "生成后本机作为一个客户端节点接入企业网络",
    "未分配",
    "改站点",
    "已改站点",
    "已恢复",
    "已解绑",
    "唤醒指令已下发",
    "解绑设备",
    "退役设备",
    "退役后该设备不再计入授权与计费。确定吗？",
    "上报网段",
    "自定义",
    "全企业已禁止",
    "配置不完整（缺网关/地址），请联系管理员检查该账号的站点与设备",
    "后端未返回配置",
    "串口设备",
    "串口服务",
    "未配置",
    "未开启",
    "传输方式",
    "连接地址",
    "连接方向",
    "串口参数",
    "说明",
    "已复制连接地址",
    "上位机软件怎么连",
    "ModbusRTU 转 ModbusTCP",
    "数据透传 TCP Server",
    "数据透传 TCP Client",
    "MQTT",
    "由网关主动连接远端服务器",
    "MQTT 上报，上位机不直连",
    "个 COM 口在转发",
    "已添加的 COM 口",
    "把现场 RS485 接到网络，上位机直接连",
    "设备是 Modbus 时，上位机里选 Modbus TCP，填下面的「连接地址」和从站号即可，不需要装驱动。只有必须用 COM 口的老软件，才在 Windows 上「添加 COM 口」。",
    "当前系统没有 COM 口概念：请在上位机里用 Modbus TCP 或透传 TCP 直连下面的地址，不需要装任何驱动",
    "本机还没装虚拟串口驱动。只有需要用「添加 COM 口」时才要装；用 Modbus TCP 或透传 TCP 直连不需要驱动",
    "未连接企业内网：下面的地址能看，但要让上位机连上，得先在「接入」页连上隧道",
    "环境就绪：隧道已连，可以先连 Modbus 试读",
    "本企业带串口的设备",
    "添加 COM 口",
    "已添加",
    "添加失败：",
    "重启",
    "转发中",
    "连接中",
    "异常",
    "删除虚拟串口",
    "本企业暂无带串口(RS485)的设备。带 RS485 串口的沃岚通网关上线后会出现在这里",
    "隧道地址",
    "每台设备的「隧道地址」就是它串口服务的地址，可直接连：任何支持 TCP 的软件填这个地址即可通讯；若上位机软件只认 COM 口，可用第三方虚拟串口工具把这个地址映射成一个 COM 口。公司电脑若禁止安装驱动，这条路径不受影响。",
    "当前套餐",
    "到期",
    "不限期",
    "软件",
    "硬件",
    "授权",
    "已用",
    "去升级",
    "去续费",
    "宽限期",
    "已暂停",
    "云管理后台",
    "准备接入企业内网",
    "首次点击将自动完成本机授权配置并建立安全连接",
    "一键连接企业内网",
    "重新配置并连接",
    "检测到同一账号在其他设备上重新生成过接入配置（或本机配置较旧）。点下方「重新配置并连接」即可恢复。",
    "3 步快速开始",
    "按顺序完成即可远程访问公司内网，老企业有设备后自动隐藏。",
    "扫码或输入序列号绑定硬件网关",
    "管理员本机一键连入企业内网",
    "需要员工使用时再邀请同事",
    "去绑定",
    "去连接",
    "去邀请",
    "界面主题",
    "切换主题",
    "选择界面主题",
    "晴空蓝玻璃",
    "通透晴空浅底，默认推荐",
    "暖橙珊瑚玻璃",
    "暖珊瑚高光，柔和温馨",
    "深色液态夜幕",
    "深邃夜幕磨砂，夜间护眼",
    "经典浅色",
    "纯白商务实色，经典高对比",
    "该手机号尚未注册",
    "尚未注册沃岚通账号，是否立即注册成为用户？",
    "首次连接需输入 Mac 系统管理员密码（之后无需再次输入）",
    "客户端缺少安全隧道运行组件，请重新安装最新版沃岚通",
    "安全隧道未能建立，请重试",
    "断开没有完成：安全隧道仍在运行，请重试",
    "断开没有完成：安全隧道仍在运行，请重试；仍不行请重启电脑",
    "服务地址必须以 https:// 开头：{url}",
    "VELMORA_PROXY 不是可用的代理地址（应为 http://主机:端口 或 direct）：{url}",
    "登录时启动",
    "无法更改登录时启动的设置",
    "隧道配置无效：云端下发的参数格式不正确，请联系管理员",
    // shown by the screens and the command line beyond the rows above
    "请先获取验证码",
    "动态码错误或已过期",
    "本机接入配置已失效",
    "登录未完成：服务没有返回登录凭证，请重试",
    // the GUI program's command line
    "用法：velmora [--verbose] [--quit]",
    "输出开发者日志",
    "断开连接并退出正在运行的沃岚通",
    "无法创建窗口：没有可用的显示。",
    "无法创建窗口：",
    "沃岚通已在运行，但没有响应。",
    "沃岚通没有在运行（已查找使用数据文件夹 %1 的沃岚通和本用户的其他沃岚通）。",
    // Serial ports: details, messages and the command line
    "（{name}）",
    "已连通 {duration}",
    "未连通 {duration}",
    "{n} 秒",
    "{n} 分钟",
    "{h} 小时 {m} 分钟",
    "复制",
    "加载失败：",
    "已创建 {com} ↔ {name}，上位机软件里选 {com} 即可",
    "将删除本机的 {com} 并停止与 {name} 的转发。正在使用该串口的上位机软件会报错。",
    "端口对清理失败：{error}（映射已移除，请手动删除）",
    "未找到虚拟串口驱动工具，请安装客户端完整版",
    "未找到虚拟串口驱动工具。请重新安装客户端完整版",
    "该设备的串口服务未开启",
    "该设备不支持虚拟串口",
    "该设备已添加过虚拟串口",
    "虚拟串口对已用满（256 对），请先删除不用的",
    "COM3~COM99 都被占用，请先删除不用的虚拟串口",
    "需要管理员权限：请在弹出的确认框里点「是」",
    "端口已打开，连接设备…",
    "连接断开，重连中",
    "等待隧道连接",
    "另一个程序已在转发这个 COM 口",
    "网关不再接收数据，重连中",
    "没有已添加的 COM 口",
    "未运行",
    "没有这台带串口的设备：",
    "没有这个 COM 口：",
    "没有正在运行的转发",
    "已删除 {com}",
    "已请求重启 {com}",
    // Network probes
    "请输入主机名或 IP 地址",
    "主机名格式不正确",
    "主机名不能包含协议、路径或账号信息",
    "主机名或 IP 地址格式不正确",
    "主机名不正确",
    "无法启动 ping 程序",
    "Ping 超时",
    "未解析到有效 Ping 统计，不能判定成功",
    "没有收到有效回包；也可能被防火墙拦截",
    "主机名或端口不正确",
    "TCP 握手成功",
    "TCP 连接超时",
    "请输入不带账号信息的 http:// 或 https:// 地址",
    "请求已取消",
    "请求超时",
    "服务有响应，但应用返回异常状态",
    "耗时 {ms} ms",
    " · HTTP {code}",
    "收包 {received}/{sent}",
    // The command line's own texts
    "检查主机、端口或网址是否有响应",
    "无法等待中断信号",
    "用法：",
    "用法：velmora-cli 命令 [参数]",
    "命令：",
    "所有命令的选项：",
    "打印该命令的用法",
    "在标准错误上输出开发者日志",
    "未知命令“%1”",
    "未知选项“%1”",
    "不支持的语言“%1”（zh、en 或 ko）",
    "打印客户端版本",
    "按客户端在语言 L（zh、en、ko）下的显示打印 TEXT",
    "登录（密钥在终端询问或从标准输入读取）",
    "断开隧道并退出登录",
    "会话、套餐和隧道",
    "账号的个人身份和企业成员身份",
    "把会话切换到某个企业成员身份或回到个人身份",
    "把本机接入企业的网络",
    "断开隧道",
    "网关串口对应的本机 COM 口",
    "本账号和企业的 COM 口：状态、详情和字节数",
    "把网关 DEVICE_ID（编号或序列号）的串口映射为一个新的本机 COM 口",
    "删除本机 COM 口及其端口对",
    "重启 COM 的转发（在运行转发的程序里）",
    "在这里运行每个 COM 口的转发，直到被中断",
    "未输入%1",
    "未登录（velmora-cli login ACCOUNT）",
    "短信验证码已发送到 %1",
    "已绑定的手机号",
    "该账号需要先绑定手机号。",
    "该登录需要命令行不提供的步骤，请使用窗口程序",
    "然后加上 --accept-terms 重新运行",
    "已登录为 %1（请先运行 velmora-cli logout）",
    "标准输入不是终端；加上 --password-stdin 可从中读取密钥",
    "已登录：%1（%2）",
    "未登录",
    "velmora-cli logout --force 可强制退出登录",
    "已退出登录",
    "账号：%1（%2，%3）",
    "身份：%1",
    "企业成员身份 %1",
    "个人身份",
    "企业：%1",
    "套餐：%1",
    "已失去权限：%1",
    "通知：%1",
    "隧道：%1",
    "未连接",
    "已连接",
    "已断开",
    "已经连接",
    "正在连接 %1 …",
    "已在 %1",
    "已切换到 %1",
    "安全隧道会把本机发往企业网络的流量经企业的接入节点转发；同意请加上 --accept-disclosure 重新运行",
    "正在为企业开通专属安全通道：接入节点已就绪 %1 / %2，已等待 %3 秒",
    // Opening business resources
    "浏览器未能打开，请复制业务地址后重试",
    "请在文件资源管理器地址栏输入 \\\\{host}{path}",
    "已生成远程桌面配置，请手动打开 {file}",
    "请在远程桌面客户端中添加 {host}:{port}",
    "业务地址无效，无法打开。请联系管理员核对。",
    "请在终端执行 ssh -p {port} 用户名@{host}",
    "请在对应业务客户端中填写 {host}:{port}",

    // Diagnostics: why the service does not open (ladder, velmora-cli doctor)
    "逐项检查业务为什么打不开：登录、隧道、网段、网关和端口",
    "检查 %1",
    "结论：%1",
    "%1 秒",
    "%1 毫秒",
    "业务目录读取失败：%1",
    "当前身份下没有业务 %1",
    "登录状态",
    "隧道连接",
    "隧道握手",
    "隧道网段与访问规则",
    "网关在线",
    "网页服务",
    "通过",
    "未通过",
    "跳过",
    "未检查",
    "已登录：{account}",
    "请先登录沃岚通，再检查业务。",
    "这台电脑已失去访问企业网络的权限，请联系企业管理员恢复。",
    "隧道已连接",
    "隧道正在连接",
    "隧道还在连接中，请等它连上后再检查。",
    "隧道未连接",
    "隧道未连接：{error}",
    "请先在接入页连接公司网络，连上后再检查。",
    "隧道还没有握手记录",
    "接入节点没有回应隧道：请检查本机网络，或安全软件、防火墙是否拦截了沃岚通。",
    "最近一次握手在 {age} 秒前",
    "最近一次握手在 {age} 秒前，超过了 {limit} 秒",
    "隧道已有一段时间没有和接入节点握手：请检查本机网络，再断开并重新连接。",
    "{ip} 不在隧道转发的网段内（{networks}）",
    "这个地址不经过隧道：请让管理员把它所在的网段加入站点或路由。",
    "{ip} 被访问规则 {rule} 禁止",
    "企业的访问规则禁止这台电脑访问这个地址，请联系管理员。",
    "被企业的访问规则禁止",
    "{ip} 在隧道网段 {network} 内",
    "设备列表中没有负责 {ip} 的网关",
    "这个地址不属于任何网关的网段，这一步跳过。",
    "网关 {gateway} 已停用",
    "网关已被停用：请管理员在设备页恢复它后再试。",
    "网关 {gateway} 离线",
    "网关离线：请现场人员检查网关的电源和网络，恢复在线后再试。",
    "网关 {gateway} 在线",
    "目标有回应，但这个端口没有服务在监听：请核对业务是否已启动、端口是否正确。",
    "连接超时：目标设备可能已关机，或被防火墙拦截，请让现场人员检查。",
    "这台电脑解析不了这个名称，请改用管理员提供的内网 IP 地址。",
    "端口连接失败：请保留这份结果，并联系管理员继续检查。",
    "网页服务有响应，接下来用业务自己的账号登录即可。",
    "网页服务拒绝了这次访问：请让管理员核对业务账号和权限。",
    "网页服务有响应，但不认这个地址：请核对业务网址。",
    "网络是通的，但业务应用出错了：请联系业务的维护人员。",
    "业务证书未被这台电脑信任：请让管理员核对证书，不要跳过安全警告。",
    "网页服务没有正常回应：请保留这份结果，并联系管理员继续检查。",
    "端口应为 1-65535 之间的数字",
    "各个环节都正常；如果业务仍打不开，请检查业务自身的账号和应用。",
    "业务地址不正确，请联系管理员核对。",
    "无法解析 {host}",
    "{host} 不是 IPv4 地址",
    "隧道网段只按 IPv4 地址核对，这一步跳过。",
    "没有找到本机的接入配置",
    "本机没有保存接入配置，无法核对隧道网段，这一步跳过。",
    "需要管理员权限",
    "只有管理员能看到网关是否在线，这一步跳过。",
    "没有可核对的 IPv4 地址",
    "网关按 IPv4 网段查找，这一步跳过。",
    "设备列表读取失败：{error}",
    "读不到设备列表，无法确认网关状态，这一步跳过。",
    "不是网页业务",
    "只有网页业务才检查网页服务，这一步跳过。",
    // Console: members tab, access rules and alerts
    "允许",
    "已禁止",
    "处理中…",
    "请输入新密码",
    "请输入网段 CIDR",
    "这里关掉的网段对全企业所有成员生效。默认全部允许。",
    "勾选该成员允许访问的网段（含各站点 LAN 与已放行的上报网段）。默认全部放行；关掉的网段在中心网关拦截，成员改本地配置也绕不过。",
    // Business resources: the list, its check texts and the command line; the test's advice
    "我的业务",
    "刷新业务目录",
    "当前设备已连接公司网络；业务是否可用以实际打开为准。",
    "先连接公司网络，再打开业务。",
    "当前企业还没有分配业务入口，请联系管理员添加。",
    "业务目录读取失败",
    "打开业务",
    "打不开？",
    "复制访问地址",
    "访问地址已复制",
    "业务检查记录读取失败，当前可达性未知",
    "目录已授权 · 尚未从这台电脑检查可达性",
    "检查通过",
    "服务有响应，需要业务登录",
    "业务拒绝访问",
    "检查超时",
    "服务端口拒绝连接",
    "业务地址不存在",
    "业务应用异常",
    "未完成检查",
    "业务目录响应不完整，请重试",
    "业务目录包含不完整记录，当前状态未知",
    "业务检查记录响应不完整",
    "本账号可用的业务、地址和最近一次检查",
    "已自动填入业务地址，直接开始检查即可",
    "业务系统有响应，接下来输入业务自身的账号密码；它不一定是沃岚通登录密码。",
    "业务系统拒绝了本次访问，请让管理员核对业务账号和访问权限。",
    "先确认这台设备已连接公司网络；仍失败时，让现场人员检查目标设备和防火墙。",
    "目标设备有回应，但这个服务端口没有接受连接，请核对服务是否启动及地址端口。",
    "当前设备无法解析这个名称，可改用管理员提供的内网 IP 后重试。",
    "业务证书未被当前设备信任。请让管理员核对证书和访问地址，不要直接跳过安全警告。",
    "检查通过只代表本机当前这一层可用，请再实际打开业务确认。",
    "目前只能确认到上述结果。请保留时间和提示，再联系管理员继续检查。",

    // Diagnostics: support bundle (velmora-cli support-bundle)
    "把诊断信息（不含令牌、密钥、配置、密码和手机号）写入 FILE",
    "诊断信息已写入 %1",
    "%1 已存在，没有覆盖；要覆盖请加上 --force",
    "诊断信息没有写入：%1",
    "请指定要写入的文件",
    "这是一个文件夹，请指定文件名",
    "文件夹不存在：%1",

    // Diagnostics screen: why the service does not open, support bundle
    "逐项排查",
    "从登录到端口逐项检查，停在第一个出问题的环节。",
    "逐项检查",
    "检查中…",
    "诊断信息",
    "导出本机版本、会话、隧道状态、最近的检查结果和日志，发给技术支持；不含令牌、密钥、配置、密码和手机号。",
    "导出诊断信息",
    "ZIP 压缩包 (*.zip)",
    "诊断信息已导出：%1",
    // Required fields and the consent's document links
    "请输入账号",
    "请输入密码",
    "请输入当前密码",
    "查看用户许可协议",
    // Console: devices tab, device detail sheet, add-device dialog, overview tab
    "{count} 台 · 在线 {online} 台",
    "关闭",
    "将 {sn} 从企业解绑？隧道会拆除、虚拟 IP 回收。设备本地配置不受影响，可用新授权码重新接入。",
    "序列号 {sn}",
    "添加于 {ago}",
    "终端",
    "网关",
    "设备列表",
    "设备已添加到站点「{site}」",
    "到期：{date}",
    "告警加载失败，请下拉刷新重试",
    "已用 {count} 台",
    "授权 {count} 台",
    "设备在线 {devices_online} / {devices} 台 · 未处理告警 {open_alerts} 条",
    "软件 {soft} · 硬件 {hw}",
    // Keyboard and screen readers: names of controls that show an icon or a symbol
    "返回",
    "连接",
    "断开连接",
    // Layouts that fit the window; texts of the screens that had no rows
    "向右拖动滑块",
    "到期：",
    "已绑定手机：",
    "（%1）",
    "、",
    "沃岚通-异地组网",
    "发现新版本 v",
    "下载新安装包覆盖安装即可完成更新",
    "下载",
    "无法打开下载链接，请到官网下载页获取",
    "验证成功，请选择要登录的账号",
    "仅清除本机保存的配置，不影响该接入身份：同一账号每个平台保留一个员工终端，重新生成会替换该平台其他设备的密钥。如需彻底吊销请到「成员」页操作。",
    "无法确定",
    "无法确定连接状态",
    "无法确定隧道状态",
    "无法确定隧道状态：{error}",
    "隧道服务没有回答，隧道可能仍在运行。请先让隧道服务恢复运行，再检查。",
    "隧道可能仍在运行。",
    "隧道可能仍在运行。点左侧按钮断开。",
    "无法确认隧道已断开：隧道可能仍在运行。",
    "无法确认隧道已断开，未退出登录。",
    "无法确认隧道已断开：隧道可能仍在运行，内网流量仍会经过它。",
    "隧道服务恢复运行后，用下面的命令结束隧道：",
    "隧道：正由本机的另一位用户使用",
    "安全隧道正由本机的另一位用户使用",
    "隧道已意外断开，请重新连接。",
    "隧道已中断：隧道的网卡已不在（被其他程序删除，或 wireguard-go 已退出）。请重新连接。",
    "隧道服务正忙，请稍后重试。",
    "读线圈",
    "读离散输入",
    "读保持寄存器",
    "读输入寄存器",
    "写单个线圈",
    "写单个寄存器",
    "读异常状态",
    "诊断",
    "读通信事件计数",
    "读通信事件记录",
    "写多个线圈",
    "写多个寄存器",
    "报告从站标识",
    "屏蔽写寄存器",
    "读写多个寄存器",
    "读 FIFO 队列",
    "封装接口",
    "功能码 %1",
    "非法功能",
    "非法数据地址",
    "非法数据值",
    "从站设备故障",
    "已确认，处理中",
    "从站设备忙",
    "否定确认",
    "存储奇偶校验错误",
    "网关路径不可用",
    "网关目标设备无响应",
    "异常码 %1",
    "太短，不是完整的帧",
    "CRC 错误",
    "长度与功能码不符",
    "数量或字节数不合规",
    "线圈值不是 FF00 或 0000",
    "回复与请求的数量不符",
    "CRC 正确",
    "CRC 错误（应为 %1）",
    "地址 %1",
    "请求",
    "回复",
    "异常：%1",
    "无法解析：%1",
    "应答 #%1，用时 %2 ms",
    "持续显示 COM 口收发的字节（--modbus：解析的 Modbus RTU 帧），直到被中断",
    "（跟不上：漏掉 %1 段，共 %2 字节）",
    "无法从串口参数「%1」得出帧间隔，不能解析 Modbus RTU",
    "没有程序在运行 %1 的转发（先打开客户端或运行 velmora-cli vcom run）",
    "转发已结束，跟踪停止",
    "转发的程序拒绝了跟踪",
    "%1 数据跟踪",
    "暂停",
    "继续",
    "清空",
    "保存…",
    "解析 Modbus RTU",
    "绝对时间",
    "查找字节，如 01 03",
    "查找",
    "查找下一处",
    "跟踪记录",
    "串口参数无法识别，不能按帧解析",
    "这个 COM 口的转发不在本程序中运行，无法跟踪",
    "保存跟踪",
    "跟踪文本 (*.txt)",
    "发往网关 %1 · 来自网关 %2",
    "%1 帧",
    "已暂停（新数据留在缓冲区）",
    "请输入十六进制字节，如 01 03 00 0A",
    "没有找到这些字节",
    "保存失败：%1（%2）",
    "已保存到 %1；原始字节在 %2 和 %3",
    "跟踪",
    "漏掉 %1 段，共 %2 字节（跟不上或已被覆盖）",
    "发往网关",
    "来自网关",
    "还没有数据。上位机收发时，字节会显示在这里。",
    "隧道未连接，未测量",
    "网关地址不经过隧道，未测量",
    "没有可测的网关（先添加 COM 口）",
    "连接网关串口超时",
    "网关串口拒绝连接",
    "连接网关串口失败",
    "还没有测量；程序运行时每分钟测三次",
    "往返 %1 ms",
    "握手于 %1 秒前",
    "近一小时 %1 次测量，%2 次成功",
    "往返时间 (ms)",
    "握手距今 (s)",
    "现在",
    "分钟前",
    "线路质量",
    "线路质量图",
    "网关：%1，经隧道连接其串口端口",
    "线路质量（%1）：",
    "线路质量：没有记录（客户端运行并有 COM 口时才测量）",
};
// clang-format on

QSet<QString> expectedKeys()
{
    QSet<QString> keys;
    for (const char *key : kRowKeys)
        keys.insert(QString::fromUtf8(key));
    for (const char *text : {VelmoraTexts::kConsentSummary, VelmoraTexts::kConsentDeclined,
                             VelmoraTexts::kAccountDeletion, VelmoraTexts::kCopyright})
        keys.insert(QString::fromUtf8(text));
    return keys;
}

QLocale localeOf(Language language)
{
    switch (language) {
    case Language::Chinese:
        return QLocale(QLocale::Chinese);
    case Language::Korean:
        return QLocale(QLocale::Korean);
    case Language::English:
        break;
    }
    return QLocale(QLocale::English);
}

// CJK Unified Ideographs with their extensions and the compatibility block.
bool isIdeograph(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x323AF);
}

QString firstIdeograph(const QString &text)
{
    for (char32_t c : text.toUcs4()) {
        if (isIdeograph(c))
            return QString::fromUcs4(&c, 1);
    }
    return {};
}

QSet<QString> numbersIn(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    QSet<QString> found;
    for (auto it = digits.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured());
    return found;
}

// The sentences of a Chinese text (ended by 。！？) or of a translation (ended by . ! ? before a
// space or the end).
QStringList chineseSentences(const QString &text)
{
    static const QRegularExpression end(QStringLiteral("[。！？]"));
    QStringList out = text.split(end, Qt::SkipEmptyParts);
    out.removeIf([](const QString &s) { return s.trimmed().isEmpty(); });
    return out;
}

QStringList translatedSentences(const QString &text)
{
    static const QRegularExpression end(QStringLiteral("(?<=[.!?])(\\s+|$)"));
    QStringList out = text.split(end, Qt::SkipEmptyParts);
    out.removeIf([](const QString &s) { return s.trimmed().isEmpty(); });
    return out;
}

// Answers one text the way Qt's own catalogues do, to see whether ours lets it through.
class OneTextTranslator final : public QTranslator {
public:
    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        return qstrcmp(sourceText, "Cancel") == 0 ? QStringLiteral("取消") : QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

// Stands for a widget: tr() with a UTF-8 literal, as the screens write it.
class SignInCaption : public QObject {
    Q_OBJECT
public:
    static QString title() { return tr("登录沃岚通"); }
    static QString failure() { return tr("加载失败：网络异常，请稍后重试"); }
};

class LocalizationsTest : public QObject {
    Q_OBJECT

private slots:
    void tablesHoldExactlyTheRowKeys();
    void translationsAreWrittenOut();
    void tellingRows_data();
    void tellingRows();
    void prefixes_data();
    void prefixes();
    void prefixTable();
    void values_data();
    void values();
    void valueTable();
    void hotlineFollowsTheGivenNumber();
    void fallbacks_data();
    void fallbacks();
    void resolveLocale_data();
    void resolveLocale();
    void forSettings();
    void ago_data();
    void ago();
    void installedTranslator();
    void translatorLeavesOtherCataloguesAlone();
    void cliTranslate_data();
    void cliTranslate();
};

void LocalizationsTest::tablesHoldExactlyTheRowKeys()
{
    const QSet<QString> expected = expectedKeys();
    QCOMPARE(expected.size(), int(std::size(kRowKeys)) + 3); // the declined text is itself a row key

    const struct {
        const char *name;
        std::span<const VelmoraLocalizations::TranslationRow> rows;
        const QHash<QString, QString> &table;
    } tables[] = {
        {"English", VelmoraLocalizations::englishRows(), VelmoraLocalizations::englishTable()},
        {"Korean", VelmoraLocalizations::koreanRows(), VelmoraLocalizations::koreanTable()},
    };
    for (const auto &t : tables) {
        QSet<QString> seen;
        for (const auto &row : t.rows) {
            const QString source = QString::fromUtf8(row.source);
            QVERIFY2(!seen.contains(source),
                     qPrintable(QStringLiteral("%1 row twice: %2").arg(QLatin1String(t.name), source)));
            seen.insert(source);
        }
        const QSet<QString> keys(t.table.keyBegin(), t.table.keyEnd());
        const QSet<QString> missing = expected - keys;
        const QSet<QString> extra = keys - expected;
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("%1 table lacks: %2")
                                .arg(QLatin1String(t.name), QStringList(missing.values()).join(u" | "))));
        QVERIFY2(extra.isEmpty(),
                 qPrintable(QStringLiteral("%1 table has unknown rows: %2")
                                .arg(QLatin1String(t.name), QStringList(extra.values()).join(u" | "))));
    }
    const auto &en = VelmoraLocalizations::englishTable();
    const auto &ko = VelmoraLocalizations::koreanTable();
    QCOMPARE(QSet<QString>(en.keyBegin(), en.keyEnd()), QSet<QString>(ko.keyBegin(), ko.keyEnd()));
}

void LocalizationsTest::translationsAreWrittenOut()
{
    const struct {
        const char *name;
        const QHash<QString, QString> &table;
    } tables[] = {
        {"English", VelmoraLocalizations::englishTable()},
        {"Korean", VelmoraLocalizations::koreanTable()},
    };
    for (const auto &t : tables) {
        for (auto it = t.table.cbegin(); it != t.table.cend(); ++it) {
            const QString where = QStringLiteral("%1 row %2 → %3").arg(QLatin1String(t.name), it.key(), it.value());
            QVERIFY2(!it.value().trimmed().isEmpty(), qPrintable(where));
            QVERIFY2(firstIdeograph(it.value()).isEmpty(),
                     qPrintable(where + QStringLiteral(" holds ") + firstIdeograph(it.value())));
            // Figures (ports, lengths, status codes, point numbers) and line breaks carry meaning.
            QVERIFY2(numbersIn(it.value()).contains(numbersIn(it.key())), qPrintable(where));
            QVERIFY2(it.value().count(u'\n') == it.key().count(u'\n'), qPrintable(where));
            // No sentence is dropped, least of all a last one that says whom to ask.
            const QStringList sentences = chineseSentences(it.key());
            QVERIFY2(translatedSentences(it.value()).size() >= sentences.size(), qPrintable(where));
            static const QRegularExpression contact(QStringLiteral("contact|ask|연락|문의|요청"),
                                                    QRegularExpression::CaseInsensitiveOption);
            if (sentences.size() > 1 && sentences.last().contains(u"联系"))
                QVERIFY2(contact.match(translatedSentences(it.value()).last()).hasMatch(), qPrintable(where));
        }
    }
}

void LocalizationsTest::tellingRows_data()
{
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("korean");

    QTest::newRow("account disabled")
        << QStringLiteral(
               "您的账号已被企业管理员停用，已失去访问企业网络资源的权限，连接已断开。如有疑问请联系企业管理员。")
        << QStringLiteral(
               "Your account has been disabled by your organization administrator. Access to corporate network "
               "resources has been revoked and the connection has been closed. If you have any questions, contact "
               "your organization administrator.")
        << QStringLiteral("조직 관리자가 계정을 비활성화하여 기업 네트워크 리소스 접근 권한이 회수되고 연결이 "
                          "종료되었습니다. 문의 사항은 조직 관리자에게 연락하세요.");
    QTest::newRow("organization disabled")
        << QStringLiteral("您所属的企业已被停用，已失去访问企业网络资源的权限，连接已断开。请联系管理员。")
        << QStringLiteral("Your organization has been disabled. Access to corporate network resources has been revoked "
                          "and the connection has been closed. Contact your administrator.")
        << QStringLiteral("소속 조직이 비활성화되어 기업 네트워크 리소스 접근 권한이 회수되고 연결이 종료되었습니다. "
                          "관리자에게 연락하세요.");
    QTest::newRow("membership revoked")
        << QStringLiteral("您在该企业的成员身份已被停用或移除，已失去访问该企业网络资源的权限，连接已断开。")
        << QStringLiteral("Your membership in this organization has been disabled or removed. Access to this "
                          "organization's network resources has been revoked and the connection has been closed.")
        << QStringLiteral("이 조직의 멤버 자격이 비활성화되거나 제거되어 네트워크 리소스 접근 권한이 회수되고 연결이 "
                          "종료되었습니다.");
    QTest::newRow("device disabled")
        << QStringLiteral("当前终端已被管理员停用，已失去访问企业网络资源的权限，连接已断开。请联系企业管理员恢复。")
        << QStringLiteral(
               "This device has been disabled by an administrator. Access to corporate network resources has "
               "been revoked and the connection has been closed. Ask your organization administrator to restore it.")
        << QStringLiteral("관리자가 이 단말을 비활성화하여 기업 네트워크 리소스 접근 권한이 회수되고 연결이 "
                          "종료되었습니다. 조직 관리자에게 복구를 요청하세요.");
    QTest::newRow("network error") << QStringLiteral("网络异常，请稍后重试")
                                   << QStringLiteral("Network error. Please try again later.")
                                   << QStringLiteral("네트워크 오류입니다. 잠시 후 다시 시도하세요.");
    QTest::newRow("account and password")
        << QStringLiteral("请输入账号和密码") << QStringLiteral("Enter your account and password")
        << QStringLiteral("계정과 비밀번호를 입력하세요");
    QTest::newRow("sign in") << QStringLiteral("登录沃岚通") << QStringLiteral("Sign in to Velmora")
                             << QStringLiteral("벨모라 로그인");
    QTest::newRow("product name") << QStringLiteral("沃岚通") << QStringLiteral("Velmora") << QStringLiteral("벨모라");
}

void LocalizationsTest::tellingRows()
{
    QFETCH(QString, chinese);
    QFETCH(QString, english);
    QFETCH(QString, korean);
    QCOMPARE(VelmoraLocalizations(QLocale(QLocale::Chinese)).text(chinese), chinese);
    QCOMPARE(VelmoraLocalizations(QLocale(QLocale::English)).text(chinese), english);
    QCOMPARE(VelmoraLocalizations(QLocale(QLocale::Korean)).text(chinese), korean);
}

void LocalizationsTest::prefixes_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");

    // Every appending row of the built-in table: the rest is a server message that no table
    // knows, so it stays as it is.
    const QString rest = QStringLiteral("设备离线 (code 7)");
    for (const auto &row : VelmoraLocalizations::prefixRows()) {
        if (row.kind != VelmoraLocalizations::PrefixKind::Append)
            continue;
        const QString source = QString::fromUtf8(row.prefix) + rest;
        QTest::addRow("en %s", row.prefix) << Language::English << source << QString::fromUtf8(row.english) + rest;
        QTest::addRow("ko %s", row.prefix) << Language::Korean << source << QString::fromUtf8(row.korean) + rest;
        QTest::addRow("zh %s", row.prefix) << Language::Chinese << source << source;
    }
    QTest::newRow("en load failed") << Language::English << QStringLiteral("加载失败：") + rest
                                    << QStringLiteral("Load failed: ") + rest;
    QTest::newRow("ko send failed") << Language::Korean << QStringLiteral("发送失败：") + rest
                                    << QStringLiteral("전송 실패: ") + rest;
    QTest::newRow("en unable to connect")
        << Language::English << QStringLiteral("无法建立连接：") + rest << QStringLiteral("Unable to connect: ") + rest;

    QTest::newRow("en rest translated") << Language::English << QStringLiteral("加载失败：网络异常，请稍后重试")
                                        << QStringLiteral("Load failed: Network error. Please try again later.");
    QTest::newRow("ko rest translated") << Language::Korean << QStringLiteral("加载失败：网络异常，请稍后重试")
                                        << QStringLiteral(
                                               "불러오기 실패: 네트워크 오류입니다. 잠시 후 다시 시도하세요.");
    QTest::newRow("en prefix in the rest")
        << Language::English << QStringLiteral("操作失败：获取接入配置失败：后端未返回配置")
        << QStringLiteral(
               "Operation failed: Failed to get access configuration: No configuration was returned by the server");
    QTest::newRow("ko prefix in the rest")
        << Language::Korean << QStringLiteral("保存失败：网络错误：请求过于频繁，请稍后再试")
        << QStringLiteral("저장 실패: 네트워크 오류: 요청이 너무 많습니다. 잠시 후 다시 시도하세요.");
    QTest::newRow("en empty rest") << Language::English << QStringLiteral("吊销失败：")
                                   << QStringLiteral("Revocation failed: ");
    QTest::newRow("prefix only at the start")
        << Language::English << QStringLiteral("设备加载失败：超时") << QStringLiteral("设备加载失败：超时");

    QTest::newRow("en fixed sentence") << Language::English << QStringLiteral("网络错误，请稍后重试")
                                       << QStringLiteral("Network error. Please try again later.");
    QTest::newRow("en fixed sentence ignores the rest")
        << Language::English << QStringLiteral("网络错误，请稍后重试（502 网关错误）")
        << QStringLiteral("Network error. Please try again later.");
    QTest::newRow("ko fixed sentence ignores the rest")
        << Language::Korean << QStringLiteral("网络错误，请稍后重试。")
        << QStringLiteral("네트워크 오류입니다. 잠시 후 다시 시도하세요.");

    const QString hotline = QString::fromLatin1(Settings::kSupportHotline);
    const QString stillOffline = QStringLiteral("仍未上线, 请联系客服 %1, 并提供设备序列号 ").arg(hotline);
    QTest::newRow("en hotline")
        << Language::English << stillOffline + QStringLiteral("VL8A21C0。")
        << QStringLiteral("Still offline? Contact support at %1 and provide the device serial number VL8A21C0.")
               .arg(hotline);
    QTest::newRow("ko hotline every full stop")
        << Language::Korean << stillOffline + QStringLiteral("VL8A21C0。谢谢。")
        << QStringLiteral("여전히 연결되지 않으면 고객센터 %1로 연락해 기기 일련번호를 알려주세요 VL8A21C0.谢谢.")
               .arg(hotline);
    QTest::newRow("en hotline rest translated first")
        << Language::English << stillOffline + QStringLiteral("网络异常，请稍后重试")
        << QStringLiteral(
               "Still offline? Contact support at %1 and provide the device serial number Network error. Please try "
               "again later.")
               .arg(hotline);
    QTest::newRow("zh hotline") << Language::Chinese << stillOffline + QStringLiteral("VL8A21C0。")
                                << stillOffline + QStringLiteral("VL8A21C0。");
}

void LocalizationsTest::prefixes()
{
    QFETCH(Language, language);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QCOMPARE(VelmoraLocalizations(localeOf(language)).text(source), expected);
}

void LocalizationsTest::prefixTable()
{
    const auto rows = VelmoraLocalizations::prefixRows();
    QVERIFY(!rows.empty());
    for (qsizetype i = 0; i < qsizetype(rows.size()); ++i) {
        const auto &row = rows[i];
        QVERIFY2(*row.english != 0 && *row.korean != 0, row.prefix);
        // A row behind one whose prefix starts it could never match.
        for (qsizetype j = 0; j < i; ++j)
            QVERIFY2(!QString::fromUtf8(row.prefix).startsWith(QString::fromUtf8(rows[j].prefix)), row.prefix);
        // Each row is reached and shows its own translation.
        const QString source =
            QString::fromUtf8(row.prefix)
                .replace(QStringLiteral("{hotline}"), QString::fromLatin1(Settings::kSupportHotline)) +
            QStringLiteral("A1");
        for (const Language language : {Language::English, Language::Korean}) {
            const QString shown = VelmoraLocalizations(localeOf(language)).text(source);
            QVERIFY2(shown.startsWith(
                         QString::fromUtf8(language == Language::English ? row.english : row.korean)
                             .replace(QStringLiteral("{hotline}"), QString::fromLatin1(Settings::kSupportHotline))),
                     qPrintable(shown));
        }
    }
}

void LocalizationsTest::values_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");

    const auto fromBridge = [](const std::string &text) { return QString::fromStdString(text); };
    // A path with blanks and characters that mean something in an expression.
    const QString path = QStringLiteral("/home/li wei/.local/share/velmora/vcom/CNCB0 (2)+$");
    QTest::newRow("en port not opened") << Language::English
                                        << fromBridge(bridge::openFailedText(path.toStdString(), 2))
                                        << QStringLiteral("Failed to open %1 (error 2)").arg(path);
    QTest::newRow("ko port not opened") << Language::Korean << fromBridge(bridge::openFailedText("\\\\.\\CNCB3", 121))
                                        << QStringLiteral("\\\\.\\CNCB3 열기 실패 (오류 121)");
    QTest::newRow("zh port not opened") << Language::Chinese << fromBridge(bridge::openFailedText("/dev/pts/3", 13))
                                        << QStringLiteral("打开 /dev/pts/3 失败 (错误 13)");
    QTest::newRow("en gateway unreachable")
        << Language::English << fromBridge(bridge::unreachableText("10.77.0.10", 4001))
        << QStringLiteral("Cannot reach 10.77.0.10:4001; retrying (the device is offline or the tunnel is down)");
    QTest::newRow("ko gateway unreachable")
        << Language::Korean << fromBridge(bridge::unreachableText("gw.example", 502))
        << QStringLiteral(
               "gw.example:502에 연결할 수 없어 다시 시도하는 중 (기기가 오프라인이거나 터널이 연결되지 않음)");
    // A value that looks like a hole of the translation stays a value.
    QTest::newRow("en value holding a hole")
        << Language::English << QStringLiteral("端口对已提交但 COM%2 迟迟未出现。输出：%1 done")
        << QStringLiteral("The port pair was requested but COM%2 has not appeared. Output: %1 done");
    QTest::newRow("en value translated inside a prefix")
        << Language::English << QStringLiteral("虚拟串口驱动操作失败：退出码 5")
        << QStringLiteral("Virtual serial port driver operation failed: exit code 5");
    QTest::newRow("ko bridge failure") << Language::Korean << fromBridge(bridge::failureText("poll"))
                                       << QStringLiteral("브리지 오류: poll");
    // Only a whole text matches.
    QTest::newRow("more before the text") << Language::English << QStringLiteral("无法打开 /dev/pts/3 失败 (错误 13)")
                                          << QStringLiteral("无法打开 /dev/pts/3 失败 (错误 13)");
    QTest::newRow("more after the text") << Language::English
                                         << QStringLiteral("打开 /dev/pts/3 失败 (错误 13)，请重试")
                                         << QStringLiteral("打开 /dev/pts/3 失败 (错误 13)，请重试");
}

void LocalizationsTest::values()
{
    QFETCH(Language, language);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QCOMPARE(VelmoraLocalizations(localeOf(language)).text(source), expected);
}

void LocalizationsTest::valueTable()
{
    static const QRegularExpression hole(QStringLiteral("%[1-9]"));
    const auto holes = [](const char *text) {
        QStringList found;
        for (auto it = hole.globalMatch(QString::fromUtf8(text)); it.hasNext();)
            found << it.next().captured();
        found.sort();
        return found;
    };
    for (const auto &row : VelmoraLocalizations::patternRows()) {
        // Each translation puts back every value of its source, and only those.
        QVERIFY2(!holes(row.source).isEmpty(), row.source);
        QCOMPARE(holes(row.english), holes(row.source));
        QCOMPARE(holes(row.korean), holes(row.source));
        // Each row is reached: filled with values, its source shows its own translation.
        QString source = QString::fromUtf8(row.source);
        QString english = QString::fromUtf8(row.english);
        for (const QString &h : holes(row.source)) {
            source.replace(h, QStringLiteral("v") + h.mid(1));
            english.replace(h, QStringLiteral("v") + h.mid(1));
        }
        QCOMPARE(VelmoraLocalizations(QLocale(QLocale::English)).text(source), english);
    }
}

void LocalizationsTest::hotlineFollowsTheGivenNumber()
{
    const VelmoraLocalizations english(QLocale(QLocale::English), QStringLiteral("(+86)010-5555-0100"));
    QCOMPARE(english.text(QStringLiteral("仍未上线, 请联系客服 (+86)010-5555-0100, 并提供设备序列号 A1。")),
             QStringLiteral(
                 "Still offline? Contact support at (+86)010-5555-0100 and provide the device serial number A1."));
    // Another number is not this client's sentence and is left alone.
    const QString other = QStringLiteral("仍未上线, 请联系客服 %1, 并提供设备序列号 A1。")
                              .arg(QString::fromLatin1(Settings::kSupportHotline));
    QCOMPARE(english.text(other), other);
}

void LocalizationsTest::fallbacks_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ko own row") << Language::Korean << QStringLiteral("两种都有") << QStringLiteral("둘 다 있음");
    QTest::newRow("ko falls back to en") << Language::Korean << QStringLiteral("只有英文")
                                         << QStringLiteral("English only");
    QTest::newRow("ko rest falls back to en")
        << Language::Korean << QStringLiteral("加载失败：只有英文") << QStringLiteral("불러오기 실패: English only");
    QTest::newRow("en ignores ko") << Language::English << QStringLiteral("只有韩文") << QStringLiteral("只有韩文");
    QTest::newRow("en own row") << Language::English << QStringLiteral("两种都有") << QStringLiteral("Both");
    QTest::newRow("ko unknown stays") << Language::Korean << QStringLiteral("未知的文字")
                                      << QStringLiteral("未知的文字");
    QTest::newRow("en unknown stays") << Language::English << QStringLiteral("未知的文字")
                                      << QStringLiteral("未知的文字");
    QTest::newRow("zh ignores tables") << Language::Chinese << QStringLiteral("两种都有") << QStringLiteral("两种都有");
}

void LocalizationsTest::fallbacks()
{
    QFETCH(Language, language);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    const QHash<QString, QString> english{{QStringLiteral("两种都有"), QStringLiteral("Both")},
                                          {QStringLiteral("只有英文"), QStringLiteral("English only")}};
    const QHash<QString, QString> korean{{QStringLiteral("两种都有"), QStringLiteral("둘 다 있음")},
                                         {QStringLiteral("只有韩文"), QStringLiteral("한국어만")}};
    QCOMPARE(VelmoraLocalizations(localeOf(language), english, korean).text(source), expected);

    // The built-in tables leave a text they do not know in Chinese as well.
    const QString unknown = QStringLiteral("这句话不在任何表里");
    QCOMPARE(VelmoraLocalizations(localeOf(language)).text(unknown), unknown);
}

void LocalizationsTest::resolveLocale_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Language>("expected");

    QTest::newRow("zh_CN") << QStringLiteral("zh_CN") << Language::Chinese;
    QTest::newRow("zh_TW") << QStringLiteral("zh_TW") << Language::Chinese;
    QTest::newRow("zh-Hant-HK") << QStringLiteral("zh-Hant-HK") << Language::Chinese;
    QTest::newRow("zh alone") << QStringLiteral("zh") << Language::Chinese;
    QTest::newRow("POSIX zh_CN.UTF-8") << QStringLiteral("zh_CN.UTF-8") << Language::Chinese;
    QTest::newRow("ko_KR") << QStringLiteral("ko_KR") << Language::Korean;
    QTest::newRow("ko-KP") << QStringLiteral("ko-KP") << Language::Korean;
    QTest::newRow("POSIX ko_KR.UTF-8") << QStringLiteral(" ko_KR.UTF-8 ") << Language::Korean;
    QTest::newRow("ja") << QStringLiteral("ja") << Language::English;
    QTest::newRow("ja_JP") << QStringLiteral("ja_JP") << Language::English;
    QTest::newRow("en_GB") << QStringLiteral("en_GB") << Language::English;
    QTest::newRow("fr_FR@euro") << QStringLiteral("fr_FR@euro") << Language::English;
    QTest::newRow("deprecated iw") << QStringLiteral("iw_IL") << Language::English;
    QTest::newRow("C") << QStringLiteral("C") << Language::English;
    QTest::newRow("none") << QString() << Language::English;
    QTest::newRow("not a locale") << QStringLiteral("klingon!") << Language::English;
}

void LocalizationsTest::resolveLocale()
{
    QFETCH(QString, name);
    QFETCH(Language, expected);
    const QLocale resolved = VelmoraLocalizations::resolveLocale(name);
    QCOMPARE(resolved, localeOf(expected));
    QVERIFY(VelmoraLocalizations::isSupported(resolved));

    if (name.isEmpty())
        return;
    // Built from a QLocale, the instance resolves the same way.
    const VelmoraLocalizations l(
        QLocale(name.trimmed().section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0)));
    QCOMPARE(l.language(), expected);
    QCOMPARE(l.isChinese(), expected == Language::Chinese);
    QCOMPARE(l.isKorean(), expected == Language::Korean);
    QCOMPARE(l.locale(), resolved);
}

void LocalizationsTest::forSettings()
{
    Settings settings;
    settings.locale = QStringLiteral("ko_KR");
    settings.supportHotline = QStringLiteral("(+86)021-5555-0199");
    const auto korean = VelmoraLocalizations::forSettings(settings);
    QVERIFY(korean.isKorean());
    QCOMPARE(
        korean.text(QStringLiteral("仍未上线, 请联系客服 (+86)021-5555-0199, 并提供设备序列号 X。")),
        QStringLiteral("여전히 연결되지 않으면 고객센터 (+86)021-5555-0199로 연락해 기기 일련번호를 알려주세요 X."));

    settings.locale = QStringLiteral("zh_TW");
    QVERIFY(VelmoraLocalizations::forSettings(settings).isChinese());
    settings.locale = QStringLiteral("de_DE");
    QCOMPARE(VelmoraLocalizations::forSettings(settings).language(), Language::English);

    settings.locale.clear();
    QCOMPARE(VelmoraLocalizations::forSettings(settings).locale(),
             VelmoraLocalizations::resolveLocale(QLocale::system()));

    QVERIFY(VelmoraLocalizations::isSupported(QLocale(QStringLiteral("zh_TW"))));
    QVERIFY(VelmoraLocalizations::isSupported(QLocale(QStringLiteral("en_AU"))));
    QVERIFY(VelmoraLocalizations::isSupported(QLocale(QStringLiteral("ko"))));
    QVERIFY(!VelmoraLocalizations::isSupported(QLocale(QStringLiteral("ja_JP"))));
    QVERIFY(!VelmoraLocalizations::isSupported(QLocale::c()));
}

void LocalizationsTest::ago_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("expected");

    QTest::newRow("en negative") << Language::English << qint64(-1) << QStringLiteral("Just now");
    QTest::newRow("en zero") << Language::English << qint64(0) << QStringLiteral("0s ago");
    QTest::newRow("en 59 s") << Language::English << qint64(59'000) << QStringLiteral("59s ago");
    QTest::newRow("en 59.999 s truncated") << Language::English << qint64(59'999) << QStringLiteral("59s ago");
    QTest::newRow("en 60 s") << Language::English << qint64(60'000) << QStringLiteral("1m ago");
    QTest::newRow("en 3599 s") << Language::English << qint64(3'599'000) << QStringLiteral("59m ago");
    QTest::newRow("en 3600 s") << Language::English << qint64(3'600'000) << QStringLiteral("1h ago");
    QTest::newRow("en just under a day") << Language::English << qint64(86'399'999) << QStringLiteral("23h ago");
    QTest::newRow("en one day") << Language::English << qint64(86'400'000) << QStringLiteral("1d ago");
    QTest::newRow("en 47 h") << Language::English << qint64(47 * 3'600'000LL) << QStringLiteral("1d ago");
    QTest::newRow("en a year") << Language::English << qint64(365 * 86'400'000LL) << QStringLiteral("365d ago");

    QTest::newRow("zh negative") << Language::Chinese << qint64(-90'000) << QStringLiteral("刚刚");
    QTest::newRow("zh 59 s") << Language::Chinese << qint64(59'000) << QStringLiteral("59 秒前");
    QTest::newRow("zh 119 s") << Language::Chinese << qint64(119'000) << QStringLiteral("1 分钟前");
    QTest::newRow("zh 2 h") << Language::Chinese << qint64(7'200'000) << QStringLiteral("2 小时前");
    QTest::newRow("zh 3 d") << Language::Chinese << qint64(3 * 86'400'000LL) << QStringLiteral("3 天前");

    QTest::newRow("ko negative") << Language::Korean << qint64(-1) << QStringLiteral("방금");
    QTest::newRow("ko 59 s") << Language::Korean << qint64(59'000) << QStringLiteral("59초 전");
    QTest::newRow("ko 61 s") << Language::Korean << qint64(61'000) << QStringLiteral("1분 전");
    QTest::newRow("ko 5 h") << Language::Korean << qint64(5 * 3'600'000LL + 59'000) << QStringLiteral("5시간 전");
    QTest::newRow("ko 2 d") << Language::Korean << qint64(2 * 86'400'000LL + 1) << QStringLiteral("2일 전");
}

void LocalizationsTest::ago()
{
    QFETCH(Language, language);
    QFETCH(qint64, ms);
    QFETCH(QString, expected);
    QCOMPARE(VelmoraLocalizations(localeOf(language)).ago(std::chrono::milliseconds(ms)), expected);
}

void LocalizationsTest::installedTranslator()
{
    const QString loadFailed = QStringLiteral("加载失败：网络异常，请稍后重试");
    const QString unknown = QStringLiteral("这句话不在任何表里");
    {
        VelmoraTranslator english(VelmoraLocalizations(QLocale(QStringLiteral("en_US"))));
        QVERIFY(QCoreApplication::installTranslator(&english));
        QCOMPARE(QCoreApplication::translate("AnyScreen", "登录沃岚通"), QStringLiteral("Sign in to Velmora"));
        QCOMPARE(SignInCaption::title(), QStringLiteral("Sign in to Velmora"));
        QCOMPARE(SignInCaption::failure(), QStringLiteral("Load failed: Network error. Please try again later."));
        QCOMPARE(velmoraTr(loadFailed), QStringLiteral("Load failed: Network error. Please try again later."));
        QCOMPARE(velmoraTr(unknown), unknown);
        QCOMPARE(velmoraTr(QString::fromUtf8(VelmoraTexts::kCopyright)),
                 QStringLiteral("© 2026 Velmora. All rights reserved."));
    }
    // Destroying a translator removes it.
    QCOMPARE(SignInCaption::title(), QStringLiteral("登录沃岚通"));
    QCOMPARE(velmoraTr(loadFailed), loadFailed);

    VelmoraTranslator korean(VelmoraLocalizations(QLocale(QStringLiteral("ko_KR"))));
    QCoreApplication::installTranslator(&korean);
    QCOMPARE(SignInCaption::title(), QStringLiteral("벨모라 로그인"));
    QCOMPARE(velmoraTr(QStringLiteral("网络异常，请稍后重试")),
             QStringLiteral("네트워크 오류입니다. 잠시 후 다시 시도하세요."));
    QCoreApplication::removeTranslator(&korean);

    VelmoraTranslator chinese(VelmoraLocalizations(QLocale(QStringLiteral("zh_TW"))));
    QCoreApplication::installTranslator(&chinese);
    QCOMPARE(SignInCaption::title(), QStringLiteral("登录沃岚通"));
    QCOMPARE(velmoraTr(loadFailed), loadFailed);
    QCoreApplication::removeTranslator(&chinese);

    // install() builds the translator from the settings and hands it to the application.
    Settings settings;
    settings.locale = QStringLiteral("en_GB");
    QPointer<VelmoraTranslator> installed = VelmoraTranslator::install(*QCoreApplication::instance(), settings);
    QVERIFY(installed);
    QCOMPARE(installed->parent(), QCoreApplication::instance());
    QCOMPARE(velmoraTr(QStringLiteral("沃岚通")), QStringLiteral("Velmora"));
    delete installed.data();
    QCOMPARE(velmoraTr(QStringLiteral("沃岚通")), QStringLiteral("沃岚通"));
}

void LocalizationsTest::translatorLeavesOtherCataloguesAlone()
{
    OneTextTranslator qtCatalogue;
    QCoreApplication::installTranslator(&qtCatalogue);
    for (const char *name : {"zh_CN", "en_US", "ko_KR"}) {
        VelmoraTranslator ours(VelmoraLocalizations(QLocale(QString::fromLatin1(name))));
        QCoreApplication::installTranslator(&ours);
        QVERIFY2(QCoreApplication::translate("QPlatformTheme", "Cancel") == QStringLiteral("取消"), name);
        QCOMPARE(ours.translate("QPlatformTheme", "Cancel"), QString());
    }
    QCoreApplication::removeTranslator(&qtCatalogue);
}

void LocalizationsTest::cliTranslate_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");

    const QString t = QStringLiteral("translate");
    QTest::newRow("en prefix") << QStringList{t, QStringLiteral("--lang"), QStringLiteral("en"),
                                              QStringLiteral("加载失败：网络异常，请稍后重试")}
                               << 0 << QStringLiteral("Load failed: Network error. Please try again later.\n");
    QTest::newRow("ko row") << QStringList{t, QStringLiteral("--lang=ko"), QStringLiteral("登录沃岚通")} << 0
                            << QStringLiteral("벨모라 로그인\n");
    QTest::newRow("zh unchanged") << QStringList{t, QStringLiteral("登录沃岚通"), QStringLiteral("--lang"),
                                                 QStringLiteral("zh")}
                                  << 0 << QStringLiteral("登录沃岚通\n");
    QTest::newRow("en unknown text") << QStringList{t, QStringLiteral("--lang"), QStringLiteral("en"),
                                                    QStringLiteral("--"), QStringLiteral("--不认识")}
                                     << 0 << QStringLiteral("--不认识\n");
    QTest::newRow("no language") << QStringList{t, QStringLiteral("登录沃岚通")} << 2 << QString();
    QTest::newRow("language without value")
        << QStringList{t, QStringLiteral("登录"), QStringLiteral("--lang")} << 2 << QString();
    QTest::newRow("unsupported language")
        << QStringList{t, QStringLiteral("--lang"), QStringLiteral("ja"), QStringLiteral("登录")} << 2 << QString();
    QTest::newRow("two languages") << QStringList{t, QStringLiteral("--lang"), QStringLiteral("en"),
                                                  QStringLiteral("--lang=ko"), QStringLiteral("登录")}
                                   << 2 << QString();
    QTest::newRow("no text") << QStringList{t, QStringLiteral("--lang"), QStringLiteral("en")} << 2 << QString();
    QTest::newRow("two texts") << QStringList{t, QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("登录"),
                                              QStringLiteral("密码")}
                               << 2 << QString();
    QTest::newRow("unknown option") << QStringList{t, QStringLiteral("--language"), QStringLiteral("en"),
                                                   QStringLiteral("登录")}
                                    << 2 << QString();
}

void LocalizationsTest::cliTranslate()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);

    QProcess cli;
    // The arguments are UTF-8 whatever the locale of the calling shell.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(VELMORA_BINARY_DIR "/cli/velmora-cli"), args);
    QVERIFY2(cli.waitForFinished(30'000), qPrintable(cli.errorString()));
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    const QString stdErr = QString::fromUtf8(cli.readAllStandardError());
    QCOMPARE(cli.exitCode(), exitCode);
    QCOMPARE(QString::fromUtf8(cli.readAllStandardOutput()), out);
    if (exitCode == 2)
        QVERIFY2(stdErr.contains(QLatin1String("usage")) || stdErr.contains(QLatin1String("unsupported")),
                 qPrintable(stdErr));
    else
        QCOMPARE(stdErr, QString());
}

QTEST_GUILESS_MAIN(LocalizationsTest)
#include "tst_localizations.moc"
