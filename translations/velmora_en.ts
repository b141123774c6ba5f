<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AccessTab</name>
    <message>
        <source>把本机接入企业内网</source>
        <translation>Connect this computer to the corporate network</translation>
    </message>
    <message>
        <source>准备接入企业内网</source>
        <translation>Ready to connect to the corporate network</translation>
    </message>
    <message>
        <source>首次点击将自动完成本机授权配置并建立安全连接</source>
        <translation>The first click sets up this computer&apos;s authorization and configuration and establishes a secure connection</translation>
    </message>
    <message>
        <source>一键连接企业内网</source>
        <translation>Connect to the corporate network</translation>
    </message>
    <message>
        <source>本机接入配置已失效</source>
        <translation>This computer&apos;s access configuration is no longer valid</translation>
    </message>
    <message>
        <source>检测到同一账号在其他设备上重新生成过接入配置（或本机配置较旧）。点下方「重新配置并连接」即可恢复。</source>
        <translation>The same account has generated a new access configuration on another device (or this computer&apos;s configuration is out of date). Click &quot;Reconfigure and connect&quot; below to restore access.</translation>
    </message>
    <message>
        <source>重新配置并连接</source>
        <translation>Reconfigure and connect</translation>
    </message>
    <message>
        <source>访问权限</source>
        <translation>Access rights</translation>
    </message>
    <message>
        <source>设置本机允许访问的子网</source>
        <translation>Set the subnets this computer may access</translation>
    </message>
    <message>
        <source>删除本机接入配置</source>
        <translation>Delete this computer&apos;s access configuration</translation>
    </message>
    <message>
        <source>仅清除本机保存的配置，不影响该接入身份：同一账号每个平台保留一个员工终端，重新生成会替换该平台其他设备的密钥。如需彻底吊销请到「成员」页操作。</source>
        <translation>This only clears the configuration saved on this computer; the access identity stays. An account keeps one client per platform, and generating a new one replaces the keys of that platform&apos;s other devices. To revoke it for good, use the Members tab.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>AccountCard</name>
    <message>
        <source>员工</source>
        <translation>Employee</translation>
    </message>
    <message>
        <source>超级管理员</source>
        <translation>Super administrator</translation>
    </message>
    <message>
        <source>只读管理员</source>
        <translation>Viewer (read-only)</translation>
    </message>
    <message>
        <source>企业管理员</source>
        <translation>Organization administrator</translation>
    </message>
</context>
<context>
    <name>AccountChoiceList</name>
    <message>
        <source>验证成功，请选择要登录的账号</source>
        <translation>Verified. Choose the account to sign in to</translation>
    </message>
    <message>
        <source>企业</source>
        <translation>Organization</translation>
    </message>
    <message>
        <source>管理员</source>
        <translation>Admin</translation>
    </message>
    <message>
        <source>员工</source>
        <translation>Employee</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
</context>
<context>
    <name>AccountDeletionDialog</name>
    <message>
        <source>注销账号</source>
        <translation>Delete account</translation>
    </message>
    <message>
        <source>查看隐私政策</source>
        <translation>View Privacy Policy</translation>
    </message>
    <message>
        <source>发送邮件</source>
        <translation>Send email</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>AddDeviceDialog</name>
    <message>
        <source>添加设备</source>
        <translation>Add device</translation>
    </message>
    <message>
        <source>序列号和校验码在设备背面标签上，输入或扫码均可。设备需已通电联网；已被其他企业绑定的设备，需原企业解绑后才能加入。</source>
        <translation>The serial number and check code are on the label at the back of the device; type them in or scan the code. The device must be powered on and online. A device bound to another organization can join only after that organization unbinds it.</translation>
    </message>
    <message>
        <source>设备序列号</source>
        <translation>Device serial number</translation>
    </message>
    <message>
        <source>设备标签上的 8 位校验码</source>
        <translation>8-character check code (device label)</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>请输入设备序列号</source>
        <translation>Enter the device serial number</translation>
    </message>
    <message>
        <source>请输入校验码</source>
        <translation>Enter the check code</translation>
    </message>
    <message>
        <source>网络错误，请稍后重试</source>
        <translation>Network error. Please try again later.</translation>
    </message>
    <message>
        <source>已添加，等待设备首次上线</source>
        <translation>Added. Waiting for the device to come online for the first time.</translation>
    </message>
    <message>
        <source>序列号 {sn}</source>
        <translation>Serial number {sn}</translation>
    </message>
    <message>
        <source>知道了</source>
        <translation>Got it</translation>
    </message>
</context>
<context>
    <name>AdminAccess</name>
    <message>
        <source>本机</source>
        <translation>This computer</translation>
    </message>
    <message>
        <source>生成失败：</source>
        <translation>Generation failed: </translation>
    </message>
    <message>
        <source>后端未返回配置</source>
        <translation>No configuration was returned by the server</translation>
    </message>
    <message>
        <source>无法保存安全登录信息，请重新打开客户端后重试</source>
        <translation>Unable to save your sign-in securely. Reopen the client and try again.</translation>
    </message>
    <message>
        <source>本机接入配置不完整，请重新生成配置</source>
        <translation>This computer&apos;s access configuration is incomplete. Please generate it again.</translation>
    </message>
    <message>
        <source>无法建立连接：本机密钥缺失，请删除本机配置后重新生成</source>
        <translation>Unable to connect: this computer&apos;s key is missing. Delete this computer&apos;s configuration and generate it again.</translation>
    </message>
    <message>
        <source>无法建立连接：</source>
        <translation>Unable to connect: </translation>
    </message>
    <message>
        <source>无法建立连接：后端未返回有效接入端点，请联系管理员</source>
        <translation>Unable to connect: the service returned no valid access endpoint. Contact your administrator.</translation>
    </message>
    <message>
        <source>本机终端配置已失效或被移除，请重新配置</source>
        <translation>This computer&apos;s device configuration has expired or been removed. Please configure it again.</translation>
    </message>
</context>
<context>
    <name>AgreementLine</name>
    <message>
        <source>我已阅读并同意</source>
        <translation>I have read and agree to the </translation>
    </message>
    <message>
        <source>《用户许可协议》</source>
        <translation>User License Agreement</translation>
    </message>
    <message>
        <source>和</source>
        <translation> and the </translation>
    </message>
    <message>
        <source>《隐私政策》</source>
        <translation>Privacy Policy</translation>
    </message>
</context>
<context>
    <name>AlertsScreen</name>
    <message>
        <source>未说明的告警</source>
        <translation>Alert</translation>
    </message>
    <message>
        <source>严重</source>
        <translation>Critical</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Info</translation>
    </message>
</context>
<context>
    <name>BrandPanel</name>
    <message>
        <source>沃岚通</source>
        <translation>Velmora</translation>
    </message>
    <message>
        <source>CLOUD CONSOLE</source>
        <translation>CLOUD CONSOLE</translation>
    </message>
    <message>
        <source>异地组网</source>
        <translation>Remote networking</translation>
    </message>
    <message>
        <source>零信任</source>
        <translation>Zero trust</translation>
    </message>
    <message>
        <source>云管理</source>
        <translation>Cloud management</translation>
    </message>
</context>
<context>
    <name>BusinessResourceList</name>
    <message>
        <source>我的业务</source>
        <translation>My services</translation>
    </message>
    <message>
        <source>刷新业务目录</source>
        <translation>Refresh services</translation>
    </message>
    <message>
        <source>业务目录读取失败</source>
        <translation>Could not load the services</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>当前企业还没有分配业务入口，请联系管理员添加。</source>
        <translation>No services have been assigned in this organization yet. Ask your administrator to add them.</translation>
    </message>
    <message>
        <source>当前设备已连接公司网络；业务是否可用以实际打开为准。</source>
        <translation>This computer is connected to the company network. Whether a service works is confirmed only by opening it.</translation>
    </message>
    <message>
        <source>先连接公司网络，再打开业务。</source>
        <translation>Connect to the company network first, then open a service.</translation>
    </message>
    <message>
        <source>访问地址已复制</source>
        <translation>Address copied</translation>
    </message>
</context>
<context>
    <name>BusinessResourceTile</name>
    <message>
        <source>打开业务</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>打不开？</source>
        <translation>Can&apos;t open?</translation>
    </message>
    <message>
        <source>复制访问地址</source>
        <translation>Copy address</translation>
    </message>
</context>
<context>
    <name>ChangePasswordDialog</name>
    <message>
        <source>修改密码</source>
        <translation>Change password</translation>
    </message>
    <message>
        <source>当前密码</source>
        <translation>Current password</translation>
    </message>
    <message>
        <source>新密码</source>
        <translation>New password</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>请输入当前密码</source>
        <translation>Enter your current password</translation>
    </message>
    <message>
        <source>请输入新密码</source>
        <translation>Enter a new password</translation>
    </message>
    <message>
        <source>密码已修改</source>
        <translation>Password changed</translation>
    </message>
</context>
<context>
    <name>ChangePhoneScreen</name>
    <message>
        <source>更换手机号</source>
        <translation>Change phone number</translation>
    </message>
    <message>
        <source>已绑定手机：</source>
        <translation>Bound phone: </translation>
    </message>
    <message>
        <source>未绑定</source>
        <translation>Not bound</translation>
    </message>
    <message>
        <source>验证码会发到新手机号，验证通过后立即生效；之后登录短信验证都用新号。</source>
        <translation>The code is sent to the new phone number and the change takes effect once verified; from then on, SMS verification at sign-in uses the new number.</translation>
    </message>
    <message>
        <source>新手机号</source>
        <translation>New phone number</translation>
    </message>
    <message>
        <source>验证码</source>
        <translation>Verification code</translation>
    </message>
    <message>
        <source>发送验证码</source>
        <translation>Send code</translation>
    </message>
    <message>
        <source>秒后可重新发送</source>
        <translation>s to resend</translation>
    </message>
    <message>
        <source>验证并更换</source>
        <translation>Verify and change</translation>
    </message>
    <message>
        <source>重新发送</source>
        <translation>Resend</translation>
    </message>
    <message>
        <source>验证码已发送到新手机</source>
        <translation>Code sent to the new phone</translation>
    </message>
    <message>
        <source>手机号已更换为</source>
        <translation>Phone number changed to</translation>
    </message>
</context>
<context>
    <name>Cli</name>
    <message>
        <source>未登录（velmora-cli login ACCOUNT）</source>
        <translation>not signed in (velmora-cli login ACCOUNT)</translation>
    </message>
    <message>
        <source>%1 秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 毫秒</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>检查 %1</source>
        <translation>Checking %1</translation>
    </message>
    <message>
        <source>结论：%1</source>
        <translation>Result: %1</translation>
    </message>
    <message>
        <source>业务目录读取失败：%1</source>
        <translation>Could not read the service list: %1</translation>
    </message>
    <message>
        <source>当前身份下没有业务 %1</source>
        <translation>There is no service %1 for the current identity</translation>
    </message>
    <message>
        <source>当前企业还没有分配业务入口，请联系管理员添加。</source>
        <translation>No services have been assigned in this organization yet. Ask your administrator to add them.</translation>
    </message>
    <message>
        <source>未输入%1</source>
        <translation>no %1 given</translation>
    </message>
    <message>
        <source>短信验证码已发送到 %1</source>
        <translation>SMS code sent to %1</translation>
    </message>
    <message>
        <source>已绑定的手机号</source>
        <translation>the bound phone</translation>
    </message>
    <message>
        <source>短信验证码</source>
        <translation>SMS code</translation>
    </message>
    <message>
        <source>该账号需要先绑定手机号。</source>
        <translation>This account must bind a phone number first.</translation>
    </message>
    <message>
        <source>手机号</source>
        <translation>Phone number</translation>
    </message>
    <message>
        <source>该登录需要命令行不提供的步骤，请使用窗口程序</source>
        <translation>this sign-in needs a step the command line does not offer; use the window</translation>
    </message>
    <message>
        <source>然后加上 --accept-terms 重新运行</source>
        <translation>then run again with --accept-terms</translation>
    </message>
    <message>
        <source>已登录为 %1（请先运行 velmora-cli logout）</source>
        <translation>already signed in as %1 (velmora-cli logout first)</translation>
    </message>
    <message>
        <source>标准输入不是终端；加上 --password-stdin 可从中读取密钥</source>
        <translation>standard input is not a terminal; pass --password-stdin to read secrets from it</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>动态码（6 位）</source>
        <translation>Authenticator code (6 digits)</translation>
    </message>
    <message>
        <source>已登录：%1（%2）</source>
        <translation>signed in as %1 (%2)</translation>
    </message>
    <message>
        <source>未登录</source>
        <translation>not signed in</translation>
    </message>
    <message>
        <source>无法确认隧道已断开，未退出登录。</source>
        <translation>Could not confirm that the tunnel is down, so you are still signed in.</translation>
    </message>
    <message>
        <source>velmora-cli logout --force 可强制退出登录</source>
        <translation>velmora-cli logout --force signs out anyway</translation>
    </message>
    <message>
        <source>已退出登录</source>
        <translation>signed out</translation>
    </message>
    <message>
        <source>无法确认隧道已断开：隧道可能仍在运行，内网流量仍会经过它。</source>
        <translation>Could not confirm that the tunnel is down: it may still be running, and traffic to the corporate network may still go through it.</translation>
    </message>
    <message>
        <source>隧道服务恢复运行后，用下面的命令结束隧道：</source>
        <translation>Once the tunnel service runs again, end the tunnel with this command:</translation>
    </message>
    <message>
        <source>账号：%1（%2，%3）</source>
        <translation>account:   %1 (%2, %3)</translation>
    </message>
    <message>
        <source>身份：%1</source>
        <translation>identity:  %1</translation>
    </message>
    <message>
        <source>企业成员身份 %1</source>
        <translation>membership %1</translation>
    </message>
    <message>
        <source>个人身份</source>
        <translation>personal</translation>
    </message>
    <message>
        <source>企业：%1</source>
        <translation>org:       %1</translation>
    </message>
    <message>
        <source>套餐：%1</source>
        <translation>plan:      %1</translation>
    </message>
    <message>
        <source>已失去权限：%1</source>
        <translation>revoked:   %1</translation>
    </message>
    <message>
        <source>通知：%1</source>
        <translation>notice:    %1</translation>
    </message>
    <message>
        <source>隧道：正由本机的另一位用户使用</source>
        <translation>Tunnel: in use by another user of this computer</translation>
    </message>
    <message>
        <source>隧道：%1</source>
        <translation>tunnel:    %1</translation>
    </message>
    <message>
        <source>隧道可能仍在运行。</source>
        <translation>The tunnel may still be running.</translation>
    </message>
    <message>
        <source>已在 %1</source>
        <translation>already on %1</translation>
    </message>
    <message>
        <source>已切换到 %1</source>
        <translation>switched to %1</translation>
    </message>
    <message>
        <source>诊断信息已写入 %1</source>
        <translation>Diagnostic information written to %1</translation>
    </message>
    <message>
        <source>%1 已存在，没有覆盖；要覆盖请加上 --force</source>
        <translation>%1 already exists and was not overwritten; add --force to overwrite it</translation>
    </message>
    <message>
        <source>诊断信息没有写入：%1</source>
        <translation>The diagnostic information was not written: %1</translation>
    </message>
    <message>
        <source>不支持的语言“%1”（zh、en 或 ko）</source>
        <translation>unsupported language &apos;%1&apos; (zh, en or ko)</translation>
    </message>
    <message>
        <source>正在为企业开通专属安全通道：接入节点已就绪 %1 / %2，已等待 %3 秒</source>
        <translation>Setting up your organization&apos;s secure channel: access nodes ready %1 / %2, waited %3s</translation>
    </message>
    <message>
        <source>安全隧道会把本机发往企业网络的流量经企业的接入节点转发；同意请加上 --accept-disclosure 重新运行</source>
        <translation>the secure tunnel routes this computer&apos;s traffic for the organization&apos;s networks through the organization&apos;s access node; run again with --accept-disclosure to agree</translation>
    </message>
    <message>
        <source>已经连接</source>
        <translation>already connected</translation>
    </message>
    <message>
        <source>正在连接 %1 …</source>
        <translation>connecting %1 ...</translation>
    </message>
    <message>
        <source>已连接</source>
        <translation>connected</translation>
    </message>
    <message>
        <source>无法确认隧道已断开：隧道可能仍在运行。</source>
        <translation>Could not confirm that the tunnel is down: it may still be running.</translation>
    </message>
    <message>
        <source>已断开</source>
        <translation>disconnected</translation>
    </message>
    <message>
        <source>无法等待中断信号</source>
        <translation>cannot wait for signals</translation>
    </message>
    <message>
        <source>用法：</source>
        <translation>usage: </translation>
    </message>
    <message>
        <source>用法：velmora-cli 命令 [参数]</source>
        <translation>usage: velmora-cli COMMAND [ARGS]</translation>
    </message>
    <message>
        <source>命令：</source>
        <translation>commands:</translation>
    </message>
    <message>
        <source>所有命令的选项：</source>
        <translation>options of every command:</translation>
    </message>
    <message>
        <source>打印该命令的用法</source>
        <translation>print the command&apos;s usage</translation>
    </message>
    <message>
        <source>在标准错误上输出开发者日志</source>
        <translation>print developer log lines on standard error</translation>
    </message>
    <message>
        <source>打印客户端版本</source>
        <translation>print the client version</translation>
    </message>
    <message>
        <source>未知选项“%1”</source>
        <translation>unknown option &apos;%1&apos;</translation>
    </message>
    <message>
        <source>未知命令“%1”</source>
        <translation>unknown command &apos;%1&apos;</translation>
    </message>
    <message>
        <source>隧道：接入已转移到另一台电脑</source>
        <translation>Tunnel: access moved to another computer</translation>
    </message>
    <message>
        <source>无法向云端确认接入是否仍在本机：%1</source>
        <translation>Cannot ask the cloud whether the access is still on this computer: %1</translation>
    </message>
    <message>
        <source>（跟不上：漏掉 %1 段，共 %2 字节）</source>
        <translation>(could not keep up: %1 chunks, %2 bytes missed)</translation>
    </message>
    <message>
        <source>无法从串口参数「%1」得出帧间隔，不能解析 Modbus RTU</source>
        <translation>The serial settings &quot;%1&quot; give no frame gap, so Modbus RTU cannot be decoded</translation>
    </message>
    <message>
        <source>没有程序在运行 %1 的转发（先打开客户端或运行 velmora-cli vcom run）</source>
        <translation>No program is forwarding %1 (open the client or run velmora-cli vcom run first)</translation>
    </message>
    <message>
        <source>转发已结束，跟踪停止</source>
        <translation>Forwarding ended; the trace stopped</translation>
    </message>
    <message>
        <source>转发的程序拒绝了跟踪</source>
        <translation>The forwarding program refused the trace</translation>
    </message>
    <message>
        <source>本机隧道仍在运行，但已不再传输流量；结束它，或重新连接以把接入转回本机：</source>
        <translation>The tunnel on this computer still runs but no longer carries traffic; end it, or reconnect to bring the access back to this computer:</translation>
    </message>
    <message>
        <source>线路质量（%1）：</source>
        <translation>Line quality (%1): </translation>
    </message>
    <message>
        <source>线路质量：没有记录（客户端运行并有 COM 口时才测量）</source>
        <translation>Line quality: nothing recorded (measured while the client runs with a COM port)</translation>
    </message>
</context>
<context>
    <name>ConsentScreen</name>
    <message>
        <source>沃岚通</source>
        <translation>Velmora</translation>
    </message>
    <message>
        <source>《用户许可协议》</source>
        <translation>User License Agreement</translation>
    </message>
    <message>
        <source>《隐私政策》</source>
        <translation>Privacy Policy</translation>
    </message>
    <message>
        <source>查看用户许可协议</source>
        <translation>View User License Agreement</translation>
    </message>
    <message>
        <source>查看隐私政策</source>
        <translation>View Privacy Policy</translation>
    </message>
    <message>
        <source>用户许可协议与隐私政策</source>
        <translation>User License Agreement and Privacy Policy</translation>
    </message>
    <message>
        <source>欢迎使用沃岚通！我们非常重视您的个人信息保护。在您使用前，请仔细阅读</source>
        <translation>Welcome to Velmora! We take the protection of your personal information seriously. Before you start, please read the </translation>
    </message>
    <message>
        <source>同意</source>
        <translation>Agree</translation>
    </message>
    <message>
        <source>不同意</source>
        <translation>Disagree</translation>
    </message>
    <message>
        <source>温馨提示</source>
        <translation>Please note</translation>
    </message>
    <message>
        <source>同意并继续</source>
        <translation>Agree and continue</translation>
    </message>
    <message>
        <source>退出应用</source>
        <translation>Quit app</translation>
    </message>
</context>
<context>
    <name>DeviceDetailSheet</name>
    <message>
        <source>终端</source>
        <translation>Access client</translation>
    </message>
    <message>
        <source>网关</source>
        <translation>Gateway</translation>
    </message>
    <message>
        <source>企业</source>
        <translation>Organization</translation>
    </message>
    <message>
        <source>站点</source>
        <translation>Site</translation>
    </message>
    <message>
        <source>管理状态</source>
        <translation>Admin state</translation>
    </message>
    <message>
        <source>虚拟 IP</source>
        <translation>Virtual IP</translation>
    </message>
    <message>
        <source>LAN 网段</source>
        <translation>LAN subnet</translation>
    </message>
    <message>
        <source>NAT 类型</source>
        <translation>NAT type</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>处理中…</source>
        <translation>Working…</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>停用</source>
        <translation>Disable</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>改站点</source>
        <translation>Change site</translation>
    </message>
    <message>
        <source>唤醒内网主机</source>
        <translation>Wake a host on the LAN</translation>
    </message>
    <message>
        <source>撤销预约</source>
        <translation>Cancel reservation</translation>
    </message>
    <message>
        <source>解绑</source>
        <translation>Unbind</translation>
    </message>
    <message>
        <source>退役</source>
        <translation>Retire</translation>
    </message>
    <message>
        <source>Web 管理</source>
        <translation>Web management</translation>
    </message>
    <message>
        <source>只读账号：不能更改设备</source>
        <translation>Read-only account: devices cannot be changed</translation>
    </message>
    <message>
        <source>只读账号</source>
        <translation>Read-only account</translation>
    </message>
    <message>
        <source>云管理后台</source>
        <translation>Cloud console</translation>
    </message>
    <message>
        <source>停用设备</source>
        <translation>Disable device</translation>
    </message>
    <message>
        <source>停用后该设备暂停接入，随时可以恢复。确定吗？</source>
        <translation>Once disabled, the device cannot connect until it is resumed. Continue?</translation>
    </message>
    <message>
        <source>已停用</source>
        <translation>Disabled</translation>
    </message>
    <message>
        <source>已恢复</source>
        <translation>Resumed</translation>
    </message>
    <message>
        <source>退役设备</source>
        <translation>Retire device</translation>
    </message>
    <message>
        <source>退役后该设备不再计入授权与计费。确定吗？</source>
        <translation>Once retired, the device no longer counts toward licensing or billing. Continue?</translation>
    </message>
    <message>
        <source>已退役</source>
        <translation>Retired</translation>
    </message>
    <message>
        <source>已改站点</source>
        <translation>Site changed</translation>
    </message>
    <message>
        <source>唤醒指令已下发</source>
        <translation>Wake-up command sent</translation>
    </message>
    <message>
        <source>撤销后该设备不再预约到本企业，需重新添加。确定吗？</source>
        <translation>After cancellation the device is no longer reserved for this organization and must be added again. Continue?</translation>
    </message>
    <message>
        <source>已撤销预约</source>
        <translation>Reservation canceled</translation>
    </message>
    <message>
        <source>将 {sn} 从企业解绑？隧道会拆除、虚拟 IP 回收。设备本地配置不受影响，可用新授权码重新接入。</source>
        <translation>Unlink {sn} from the organization? Its tunnel and virtual IP will be removed. Local settings will be kept, and a new authorization code can reconnect it.</translation>
    </message>
    <message>
        <source>解绑设备</source>
        <translation>Unbind device</translation>
    </message>
    <message>
        <source>已解绑</source>
        <translation>Unbound</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>DeviceSitePicker</name>
    <message>
        <source>选择站点</source>
        <translation>Select site</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>DeviceWakeDialog</name>
    <message>
        <source>唤醒内网主机</source>
        <translation>Wake a host on the LAN</translation>
    </message>
    <message>
        <source>目标 MAC 地址</source>
        <translation>Target MAC address</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
</context>
<context>
    <name>DevicesTab</name>
    <message>
        <source>等待首次上线</source>
        <translation>Waiting to come online</translation>
    </message>
    <message>
        <source>在线</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>离线</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>添加设备</source>
        <translation>Add device</translation>
    </message>
    <message>
        <source>搜索序列号 / 站点 / 地址</source>
        <translation>Search serial number / site / address</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>还没有添加设备</source>
        <translation>No devices added yet</translation>
    </message>
    <message>
        <source>添加硬件网关后，可在这里查看在线状态与网段</source>
        <translation>Once you add a hardware gateway, its online state and networks appear here</translation>
    </message>
    <message>
        <source>设备列表</source>
        <translation>Device list</translation>
    </message>
    <message>
        <source>暂无设备</source>
        <translation>No devices</translation>
    </message>
    <message numerus="yes">
        <source>%n 台 · 在线 {online} 台</source>
        <translation>
            <numerusform>%n device · {online} online</numerusform>
            <numerusform>%n devices · {online} online</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DiagnosticsScreen</name>
    <message>
        <source>业务访问测试</source>
        <translation>Service access test</translation>
    </message>
    <message>
        <source>测试来源：本机经当前网络/隧道。设备在线或 VPN 已连接，不代表业务一定可访问。</source>
        <translation>Tests run from this computer over the current network or tunnel. A device being online or the VPN being connected does not guarantee that a service is reachable.</translation>
    </message>
    <message>
        <source>测试类型</source>
        <translation>Test type</translation>
    </message>
    <message>
        <source>TCP 端口</source>
        <translation>TCP port</translation>
    </message>
    <message>
        <source>网页地址</source>
        <translation>Web address</translation>
    </message>
    <message>
        <source>Ping（系统支持时）</source>
        <translation>Ping (where supported)</translation>
    </message>
    <message>
        <source>服务器内网 IP 或主机名</source>
        <translation>Server&apos;s internal IP or host name</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>业务网址</source>
        <translation>Service URL</translation>
    </message>
    <message>
        <source>开始测试</source>
        <translation>Start test</translation>
    </message>
    <message>
        <source>TCP 通只表示端口可连接；HTTP 4xx/5xx 表示服务有响应但应用异常。Ping 不通时可继续用 TCP 或网页测试。</source>
        <translation>A TCP success only means the port accepts connections; HTTP 4xx/5xx means the service responds but the application has a problem. If ping fails, you can still test with TCP or a web address.</translation>
    </message>
    <message>
        <source>已自动填入业务地址，直接开始检查即可</source>
        <translation>The service address is filled in. Just start the test.</translation>
    </message>
    <message>
        <source>测试中…</source>
        <translation>Testing…</translation>
    </message>
    <message>
        <source>被企业的访问规则禁止</source>
        <translation>Blocked by the organization&apos;s access rules</translation>
    </message>
    <message>
        <source>{ip} 被访问规则 {rule} 禁止</source>
        <translation>{ip} is blocked by the access rule {rule}</translation>
    </message>
    <message>
        <source>企业的访问规则禁止这台电脑访问这个地址，请联系管理员。</source>
        <translation>The organization&apos;s access rules block this computer from this address. Contact an administrator.</translation>
    </message>
</context>
<context>
    <name>EmployeeAccess</name>
    <message>
        <source>我的接入</source>
        <translation>My access</translation>
    </message>
    <message>
        <source>无法建立连接：</source>
        <translation>Unable to connect: </translation>
    </message>
</context>
<context>
    <name>EmployeeAccessPage</name>
    <message>
        <source>员工</source>
        <translation>Employee</translation>
    </message>
    <message>
        <source>接入进度</source>
        <translation>Access progress</translation>
    </message>
    <message>
        <source>VPN 连接成功后，请实际打开获授权的业务资源确认可达。</source>
        <translation>Once the VPN is connected, open a service you are authorized for to confirm that it is reachable.</translation>
    </message>
    <message>
        <source>已完成</source>
        <translation>done</translation>
    </message>
    <message>
        <source>未完成</source>
        <translation>not yet</translation>
    </message>
    <message>
        <source>获取接入配置失败：</source>
        <translation>Failed to get access configuration: </translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>在本机重新连接</source>
        <translation>Reconnect on this computer</translation>
    </message>
    <message>
        <source>接入将转回本机，另一台电脑的连接会断开。要在本机重新连接吗？</source>
        <translation>The access comes back to this computer, and the other computer&apos;s connection ends. Reconnect on this computer?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>重新连接</source>
        <translation>Reconnect</translation>
    </message>
    <message>
        <source>接入已转移到另一台电脑</source>
        <translation>Access moved to another computer</translation>
    </message>
</context>
<context>
    <name>EmployeeHome</name>
    <message>
        <source>接入</source>
        <translation>Access</translation>
    </message>
    <message>
        <source>我的</source>
        <translation>Me</translation>
    </message>
</context>
<context>
    <name>HomeScreen</name>
    <message>
        <source>概览</source>
        <translation>Overview</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>成员</source>
        <translation>Members</translation>
    </message>
    <message>
        <source>接入</source>
        <translation>Access</translation>
    </message>
    <message>
        <source>我的</source>
        <translation>Me</translation>
    </message>
</context>
<context>
    <name>InviteMemberDialog</name>
    <message>
        <source>邀请已有账号</source>
        <translation>Invite an existing account</translation>
    </message>
    <message>
        <source>对方接受后成为本企业员工，保留其原有企业和个人账号。</source>
        <translation>Once they accept, they become an employee of this organization and keep their own organization and personal account.</translation>
    </message>
    <message>
        <source>登录账号或邮箱</source>
        <translation>Sign-in account or email</translation>
    </message>
    <message>
        <source>归属站点</source>
        <translation>Site</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>邀请</source>
        <translation>Invite</translation>
    </message>
    <message>
        <source>请先创建可用站点</source>
        <translation>Create a site first</translation>
    </message>
    <message>
        <source>请填写登录账号或邮箱</source>
        <translation>Enter a sign-in account or email</translation>
    </message>
</context>
<context>
    <name>LoginScreen</name>
    <message>
        <source>登录沃岚通</source>
        <translation>Sign in to Velmora</translation>
    </message>
    <message>
        <source>异地组网 · 零信任 · 云管理</source>
        <translation>Remote networking · Zero trust · Cloud management</translation>
    </message>
    <message>
        <source>密码登录</source>
        <translation>Password sign-in</translation>
    </message>
    <message>
        <source>验证码登录</source>
        <translation>Code sign-in</translation>
    </message>
    <message>
        <source>动态码（6 位）</source>
        <translation>Authenticator code (6 digits)</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>Sign in</translation>
    </message>
    <message>
        <source>还没有账号？</source>
        <translation>No account yet?</translation>
    </message>
    <message>
        <source>立即注册</source>
        <translation>Sign up now</translation>
    </message>
    <message>
        <source>管理员与员工使用同一入口，系统自动识别身份</source>
        <translation>Administrators and employees sign in here; your role is recognized automatically</translation>
    </message>
    <message>
        <source>账号或邮箱</source>
        <translation>Account or email</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>手机号</source>
        <translation>Phone number</translation>
    </message>
    <message>
        <source>短信验证码</source>
        <translation>SMS code</translation>
    </message>
    <message>
        <source>获取验证码</source>
        <translation>Get code</translation>
    </message>
    <message>
        <source>请输入验证器上的 6 位动态码</source>
        <translation>Enter the 6-digit code from your authenticator app</translation>
    </message>
    <message>
        <source>请先阅读并同意用户许可协议和隐私政策</source>
        <translation>Please read and agree to the User License Agreement and the Privacy Policy first</translation>
    </message>
    <message>
        <source>请输入账号</source>
        <translation>Enter your account</translation>
    </message>
    <message>
        <source>请输入密码</source>
        <translation>Enter your password</translation>
    </message>
    <message>
        <source>短信登录服务需要更新，请联系管理员</source>
        <translation>The SMS sign-in service needs an update. Contact your administrator.</translation>
    </message>
    <message>
        <source>验证码已发送，请查收短信</source>
        <translation>Code sent. Check your text messages.</translation>
    </message>
    <message>
        <source>请输入验证码</source>
        <translation>Enter the verification code</translation>
    </message>
    <message>
        <source>请先获取验证码</source>
        <translation>Get a verification code first</translation>
    </message>
</context>
<context>
    <name>MembersTab</name>
    <message>
        <source>员工</source>
        <translation>Employee</translation>
    </message>
    <message>
        <source>已停用</source>
        <translation>Disabled</translation>
    </message>
    <message>
        <source>在线</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>离线</source>
        <translation>Offline</translation>
    </message>
</context>
<context>
    <name>OrgRow</name>
    <message>
        <source>当前企业</source>
        <translation>Current organization</translation>
    </message>
    <message>
        <source>待接受</source>
        <translation>Pending</translation>
    </message>
    <message>
        <source>已加入</source>
        <translation>Joined</translation>
    </message>
    <message>
        <source>已拒绝</source>
        <translation>Declined</translation>
    </message>
    <message>
        <source>已移除</source>
        <translation>Removed</translation>
    </message>
    <message>
        <source>已停用</source>
        <translation>Disabled</translation>
    </message>
</context>
<context>
    <name>OrgsScreen</name>
    <message>
        <source>企业与邀请</source>
        <translation>Organizations and invitations</translation>
    </message>
    <message>
        <source>受邀成员</source>
        <translation>Invited members</translation>
    </message>
    <message>
        <source>保留自己的企业，也可以受邀加入其他企业。切换前会先断开当前 VPN。</source>
        <translation>Keep your own organization and join others by invitation. The current VPN is disconnected before switching.</translation>
    </message>
    <message>
        <source>已有沃岚通账号的员工通过邀请加入，无需另建账号或重置密码。</source>
        <translation>Employees who already have a Velmora account join by invitation, without a new account or a password reset.</translation>
    </message>
    <message>
        <source>邀请已有账号</source>
        <translation>Invite an existing account</translation>
    </message>
    <message>
        <source>加载中…</source>
        <translation>Loading…</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>自己的企业 · 管理员</source>
        <translation>Own organization · Administrator</translation>
    </message>
    <message>
        <source>原属企业 · 员工</source>
        <translation>Original organization · Employee</translation>
    </message>
    <message>
        <source>当前企业</source>
        <translation>Current organization</translation>
    </message>
    <message>
        <source>切换</source>
        <translation>Switch</translation>
    </message>
    <message>
        <source>邀请有效期至</source>
        <translation>Invitation valid until</translation>
    </message>
    <message>
        <source>接受邀请</source>
        <translation>Accept invitation</translation>
    </message>
    <message>
        <source>拒绝</source>
        <translation>Decline</translation>
    </message>
    <message>
        <source>暂无其他企业或邀请</source>
        <translation>No other organizations or invitations</translation>
    </message>
    <message>
        <source>暂无受邀成员</source>
        <translation>No invited members yet</translation>
    </message>
    <message>
        <source>停用</source>
        <translation>Disable</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>操作成功</source>
        <translation>Operation succeeded</translation>
    </message>
    <message>
        <source>移除成员</source>
        <translation>Remove member</translation>
    </message>
    <message>
        <source>停用成员</source>
        <translation>Disable member</translation>
    </message>
    <message>
        <source>仅收回本企业的接入权限，不影响对方个人账号和其他企业。</source>
        <translation>Only access to this organization is revoked; their personal account and other organizations are not affected.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>OverviewTab</name>
    <message>
        <source>概览</source>
        <translation>Overview</translation>
    </message>
    <message>
        <source>切换主题</source>
        <translation>Change theme</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>加载中…</source>
        <translation>Loading…</translation>
    </message>
    <message>
        <source>添加设备</source>
        <translation>Add device</translation>
    </message>
    <message>
        <source>连接本机</source>
        <translation>Connect this computer</translation>
    </message>
    <message>
        <source>超管</source>
        <translation>Super admin</translation>
    </message>
    <message>
        <source>管理员</source>
        <translation>Admin</translation>
    </message>
    <message>
        <source>沃岚通</source>
        <translation>Velmora</translation>
    </message>
    <message>
        <source>3 步快速开始</source>
        <translation>Get started in 3 steps</translation>
    </message>
    <message>
        <source>按顺序完成即可远程访问公司内网，老企业有设备后自动隐藏。</source>
        <translation>Complete these in order to reach your company network remotely. This card hides itself once the organization has devices.</translation>
    </message>
    <message>
        <source>常用功能</source>
        <translation>Shortcuts</translation>
    </message>
    <message>
        <source>最近告警</source>
        <translation>Recent alerts</translation>
    </message>
    <message>
        <source>全部 ›</source>
        <translation>All ›</translation>
    </message>
    <message>
        <source>告警加载失败，请下拉刷新重试</source>
        <translation>Alerts could not be loaded. Refresh to try again.</translation>
    </message>
    <message>
        <source>一切正常，暂无告警</source>
        <translation>All good, no alerts</translation>
    </message>
    <message>
        <source>设备在线 {devices_online} / {devices} 台 · 未处理告警 {open_alerts} 条</source>
        <translation>{devices_online} / {devices} devices online · {open_alerts} open alerts</translation>
    </message>
</context>
<context>
    <name>PageHeader</name>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>PhoneCodeSend</name>
    <message>
        <source>请输入 11 位大陆手机号</source>
        <translation>Enter an 11-digit mainland China mobile number</translation>
    </message>
    <message>
        <source>请输入 6 位短信验证码</source>
        <translation>Enter the 6-digit SMS code</translation>
    </message>
</context>
<context>
    <name>PhoneNotRegisteredDialog</name>
    <message>
        <source>该手机号尚未注册</source>
        <translation>This phone number is not registered</translation>
    </message>
    <message>
        <source>手机号</source>
        <translation>Phone number</translation>
    </message>
    <message>
        <source>尚未注册沃岚通账号，是否立即注册成为用户？</source>
        <translation>has no Velmora account yet. Sign up now?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>立即注册</source>
        <translation>Sign up now</translation>
    </message>
</context>
<context>
    <name>PlanCard</name>
    <message>
        <source>查看套餐与升级方案</source>
        <translation>View plans and upgrades</translation>
    </message>
    <message>
        <source>当前套餐</source>
        <translation>Current plan</translation>
    </message>
    <message>
        <source>免费体验版</source>
        <translation>Free trial</translation>
    </message>
    <message>
        <source>宽限期</source>
        <translation>Grace period</translation>
    </message>
    <message>
        <source>已暂停</source>
        <translation>Suspended</translation>
    </message>
    <message>
        <source>体验版提供基础连接，不开放二层网络。个人版适合单人使用，标准版/旗舰版适合团队与多站点管理。</source>
        <translation>The trial offers basic connectivity without Layer 2 networking. Personal suits a single user; Standard and Flagship suit teams and multi-site management.</translation>
    </message>
    <message>
        <source>请联系企业管理员升级套餐</source>
        <translation>Ask your organization administrator to upgrade the plan</translation>
    </message>
</context>
<context>
    <name>PrebindChecklist</name>
    <message>
        <source>设备还没上线? 请现场检查:</source>
        <translation>Device still not online? Check on site:</translation>
    </message>
</context>
<context>
    <name>ProfileTab</name>
    <message>
        <source>我的</source>
        <translation>Me</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>企业与邀请</source>
        <translation>Organizations and invitations</translation>
    </message>
    <message>
        <source>界面主题</source>
        <translation>Theme</translation>
    </message>
    <message>
        <source>登录时启动</source>
        <translation>Start at login</translation>
    </message>
    <message>
        <source>绑定手机</source>
        <translation>Bind phone</translation>
    </message>
    <message>
        <source>修改密码</source>
        <translation>Change password</translation>
    </message>
    <message>
        <source>版本</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>用户许可协议</source>
        <translation>User License Agreement</translation>
    </message>
    <message>
        <source>隐私政策</source>
        <translation>Privacy Policy</translation>
    </message>
    <message>
        <source>注销账号</source>
        <translation>Delete account</translation>
    </message>
    <message>
        <source>退出登录</source>
        <translation>Sign out</translation>
    </message>
    <message>
        <source>无法打开下载链接，请到官网下载页获取</source>
        <translation>Could not open the download link. Get the installer from the website&apos;s download page.</translation>
    </message>
    <message>
        <source>未绑定</source>
        <translation>Not bound</translation>
    </message>
    <message>
        <source>沃岚通</source>
        <translation>Velmora</translation>
    </message>
    <message>
        <source>无法更改登录时启动的设置</source>
        <translation>Could not change the start-at-login setting</translation>
    </message>
    <message>
        <source>无法打开管理后台，请使用浏览器访问</source>
        <translation>Unable to open the admin console. Please open it in a browser.</translation>
    </message>
</context>
<context>
    <name>ReachLadderSection</name>
    <message>
        <source>已连接 %1 秒</source>
        <translation>up %1 s</translation>
    </message>
    <message>
        <source>%1 秒前握手</source>
        <translation>handshake %1 s ago</translation>
    </message>
    <message>
        <source>%1 秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 毫秒</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>逐项排查</source>
        <translation>Check link by link</translation>
    </message>
    <message>
        <source>从登录到端口逐项检查，停在第一个出问题的环节。</source>
        <translation>Checks each link from sign-in to the port and stops at the first one that fails.</translation>
    </message>
    <message>
        <source>逐项检查</source>
        <translation>Check each link</translation>
    </message>
    <message>
        <source>诊断信息</source>
        <translation>Diagnostic information</translation>
    </message>
    <message>
        <source>导出本机版本、会话、隧道状态、最近的检查结果和日志，发给技术支持；不含令牌、密钥、配置、密码和手机号。</source>
        <translation>Exports this computer&apos;s version, session, tunnel state, latest check results and log for support, without tokens, keys, configurations, passwords or phone numbers.</translation>
    </message>
    <message>
        <source>导出诊断信息</source>
        <translation>Export diagnostic information</translation>
    </message>
    <message>
        <source>ZIP 压缩包 (*.zip)</source>
        <translation>ZIP archive (*.zip)</translation>
    </message>
    <message>
        <source>请输入不带账号信息的 http:// 或 https:// 地址</source>
        <translation>Enter an http:// or https:// address without account information</translation>
    </message>
    <message>
        <source>检查中…</source>
        <translation>Checking…</translation>
    </message>
    <message>
        <source>诊断信息已导出：%1</source>
        <translation>Diagnostic information exported: %1</translation>
    </message>
    <message>
        <source>诊断信息没有写入：%1</source>
        <translation>The diagnostic information was not written: %1</translation>
    </message>
</context>
<context>
    <name>RestrictedDst</name>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1:%2（%3）</source>
        <translation>%1:%2 (%3)</translation>
    </message>
</context>
<context>
    <name>SignupScreen</name>
    <message>
        <source>注册账号</source>
        <translation>Create account</translation>
    </message>
    <message>
        <source>手机号验证即可开通，无需等待审核</source>
        <translation>Verify your phone number to get started at once; no review needed</translation>
    </message>
    <message>
        <source>手机号</source>
        <translation>Phone number</translation>
    </message>
    <message>
        <source>短信验证码</source>
        <translation>SMS code</translation>
    </message>
    <message>
        <source>获取验证码</source>
        <translation>Get code</translation>
    </message>
    <message>
        <source>设置登录密码</source>
        <translation>Set a sign-in password</translation>
    </message>
    <message>
        <source>8 位以上，需同时包含字母和数字</source>
        <translation>At least 8 characters, with both letters and digits</translation>
    </message>
    <message>
        <source>确认密码</source>
        <translation>Confirm password</translation>
    </message>
    <message>
        <source>企业名称（选填）</source>
        <translation>Organization name (optional)</translation>
    </message>
    <message>
        <source>注册并开通</source>
        <translation>Sign up and activate</translation>
    </message>
    <message>
        <source>已有账号？直接登录</source>
        <translation>Already have an account? Sign in</translation>
    </message>
    <message>
        <source>请输入 11 位大陆手机号</source>
        <translation>Enter an 11-digit mainland China mobile number</translation>
    </message>
    <message>
        <source>请输入 6 位短信验证码</source>
        <translation>Enter the 6-digit SMS code</translation>
    </message>
    <message>
        <source>密码至少 8 位，需同时包含字母和数字</source>
        <translation>The password must be at least 8 characters and contain both letters and digits</translation>
    </message>
    <message>
        <source>两次输入的密码不一致</source>
        <translation>The passwords do not match</translation>
    </message>
    <message>
        <source>验证码已发送，请查收短信</source>
        <translation>Code sent. Check your text messages.</translation>
    </message>
    <message>
        <source>请先阅读并同意用户许可协议和隐私政策</source>
        <translation>Please read and agree to the User License Agreement and the Privacy Policy first</translation>
    </message>
</context>
<context>
    <name>SliderCaptchaDialog</name>
    <message>
        <source>安全验证</source>
        <translation>Security check</translation>
    </message>
    <message>
        <source>换一张</source>
        <translation>New image</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>拖动下方滑块，将拼图移到缺口处</source>
        <translation>Drag the slider below to move the piece into the gap</translation>
    </message>
    <message>
        <source>加载中…</source>
        <translation>Loading…</translation>
    </message>
    <message>
        <source>验证未通过，请重试</source>
        <translation>Verification failed. Please try again.</translation>
    </message>
</context>
<context>
    <name>SmsStepScreen</name>
    <message>
        <source>绑定手机号</source>
        <translation>Bind phone number</translation>
    </message>
    <message>
        <source>短信验证</source>
        <translation>SMS verification</translation>
    </message>
    <message>
        <source>为保障账号安全，账号需绑定手机号。绑定后首次登录及每 30 天需短信验证一次。</source>
        <translation>To keep your account secure, it must be bound to a phone number. After binding, SMS verification is needed at the first sign-in and every 30 days.</translation>
    </message>
    <message>
        <source>本设备首次登录或距上次验证已超过 30 天，需要短信验证：点「发送验证码」，验证码将发送到 %1。</source>
        <translation>This is the first sign-in on this device, or the last verification was more than 30 days ago: choose Send code, and a code goes to %1.</translation>
    </message>
    <message>
        <source>手机号</source>
        <translation>Phone number</translation>
    </message>
    <message>
        <source>短信验证码</source>
        <translation>SMS code</translation>
    </message>
    <message>
        <source>发送验证码</source>
        <translation>Send code</translation>
    </message>
    <message>
        <source>秒后可重新发送</source>
        <translation>s to resend</translation>
    </message>
    <message>
        <source>绑定并登录</source>
        <translation>Bind and sign in</translation>
    </message>
    <message>
        <source>验证并登录</source>
        <translation>Verify and sign in</translation>
    </message>
    <message>
        <source>重新发送</source>
        <translation>Resend</translation>
    </message>
    <message>
        <source>验证码已发送，请查收短信</source>
        <translation>Code sent. Check your text messages.</translation>
    </message>
    <message>
        <source>本设备首次登录或距上次验证已超过 30 天，请输入发送到</source>
        <translation>This is the first sign-in on this device, or the last verification was more than 30 days ago. Enter the code sent to</translation>
    </message>
    <message>
        <source>的验证码。</source>
        <translation>to continue.</translation>
    </message>
</context>
<context>
    <name>ThemePicker</name>
    <message>
        <source>选择界面主题</source>
        <translation>Choose a theme</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TunnelPrivacyDialog</name>
    <message>
        <source>安全接入与数据使用说明</source>
        <translation>Secure access and data use</translation>
    </message>
    <message>
        <source>暂不连接</source>
        <translation>Not now</translation>
    </message>
    <message>
        <source>我已阅读，继续</source>
        <translation>I have read this, continue</translation>
    </message>
</context>
<context>
    <name>UpdateCard</name>
    <message>
        <source>下载新安装包覆盖安装即可完成更新</source>
        <translation>Download the new installer and install it over this version to update</translation>
    </message>
    <message>
        <source>下载</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>发现新版本 v</source>
        <translation>New version available: v</translation>
    </message>
</context>
<context>
    <name>Velmora</name>
    <message>
        <source>配置不完整（缺网关/地址），请联系管理员检查该账号的站点与设备</source>
        <translation>The configuration is incomplete (missing gateway or address). Ask your administrator to check this account&apos;s site and devices.</translation>
    </message>
    <message>
        <source>业务目录响应不完整，请重试</source>
        <translation>The service list reply was incomplete. Please try again.</translation>
    </message>
    <message>
        <source>业务目录包含不完整记录，当前状态未知</source>
        <translation>The service list holds incomplete records; the current state is unknown</translation>
    </message>
    <message>
        <source>业务检查记录响应不完整</source>
        <translation>The check records reply was incomplete</translation>
    </message>
    <message>
        <source>请输入主机名或 IP 地址</source>
        <translation>Enter a host name or IP address</translation>
    </message>
    <message>
        <source>主机名格式不正确</source>
        <translation>The host name is not formatted correctly</translation>
    </message>
    <message>
        <source>主机名不能包含协议、路径或账号信息</source>
        <translation>The host name cannot contain a protocol, path or account information</translation>
    </message>
    <message>
        <source>主机名或 IP 地址格式不正确</source>
        <translation>The host name or IP address is not valid</translation>
    </message>
    <message>
        <source>服务地址必须以 https:// 开头：{url}</source>
        <translation>The service address must start with https://: {url}</translation>
    </message>
    <message>
        <source>VELMORA_PROXY 不是可用的代理地址（应为 http://主机:端口 或 direct）：{url}</source>
        <translation>VELMORA_PROXY is not a usable proxy address (http://host:port or direct): {url}</translation>
    </message>
    <message>
        <source>操作失败：</source>
        <translation>Operation failed: </translation>
    </message>
    <message>
        <source>Web 端无法建立 VPN 隧道，请在手机 App 里接入</source>
        <translation>The web version cannot set up a VPN tunnel; connect from the mobile app</translation>
    </message>
    <message>
        <source>业务证书未被这台电脑信任：请让管理员核对证书，不要跳过安全警告。</source>
        <translation>This computer does not trust the service&apos;s certificate. Ask an administrator to check it, and do not skip the security warning.</translation>
    </message>
    <message>
        <source>企业套餐名额已满，你的账号已暂停使用，请联系企业管理员续费或调整名额</source>
        <translation>Your organization&apos;s plan has no seats left, so your account has been suspended. Ask your organization administrator to renew or adjust the seats.</translation>
    </message>
    <message>
        <source>企业套餐名额已满，该终端已暂停使用，请联系企业管理员续费或调整名额</source>
        <translation>Your organization&apos;s plan has no seats left, so this device has been suspended. Ask your organization administrator to renew or adjust the seats.</translation>
    </message>
    <message>
        <source>位</source>
        <translation>digits</translation>
    </message>
    <message>
        <source>使用账号已绑定的手机号登录；同一手机号关联多个账号时，请同时填写账号。</source>
        <translation>Sign in with the phone number bound to your account. If the number is linked to several accounts, also enter the account.</translation>
    </message>
    <message>
        <source>切换到手机验证码登录</source>
        <translation>Switch to phone code sign-in</translation>
    </message>
    <message>
        <source>切换到账号密码登录</source>
        <translation>Switch to password sign-in</translation>
    </message>
    <message>
        <source>删除后需重新生成，服务器上的这台软客户端也会一并吊销。</source>
        <translation>After deletion it must be generated again, and this software client is also revoked on the server.</translation>
    </message>
    <message>
        <source>到期</source>
        <translation>Expires</translation>
    </message>
    <message>
        <source>动态码错误或已过期</source>
        <translation>The authenticator code is wrong or has expired</translation>
    </message>
    <message>
        <source>可以发送验证码</source>
        <translation>Ready to send the code</translation>
    </message>
    <message>
        <source>可在应用市场或官网下载页更新</source>
        <translation>Update from the app store or the download page of our website</translation>
    </message>
    <message>
        <source>安全隧道未能建立，请重试</source>
        <translation>The secure tunnel could not be established. Please try again.</translation>
    </message>
    <message>
        <source>客户端缺少安全隧道运行组件，请重新安装最新版沃岚通</source>
        <translation>The client is missing the secure tunnel components. Please reinstall the latest Velmora.</translation>
    </message>
    <message>
        <source>尚未上线</source>
        <translation>Not online yet</translation>
    </message>
    <message>
        <source>尚未生成本机接入配置</source>
        <translation>This computer has no access configuration yet</translation>
    </message>
    <message>
        <source>已绑定手机</source>
        <translation>Bound phone</translation>
    </message>
    <message>
        <source>序列号</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>当前为 Web 端，浏览器无法建立 VPN 隧道。请在手机 App 中接入。</source>
        <translation>This is the web version, and a browser cannot set up a VPN tunnel. Connect from the mobile app.</translation>
    </message>
    <message>
        <source>当前系统没有 COM 口概念：请在上位机里用 Modbus TCP 或透传 TCP 直连下面的地址，不需要装任何驱动</source>
        <translation>This system has no COM ports: connect your host software directly to the address below over Modbus TCP or transparent TCP; no driver is needed</translation>
    </message>
    <message>
        <source>微信登录</source>
        <translation>WeChat sign-in</translation>
    </message>
    <message>
        <source>微信登录尚未配置，请使用账号密码或短信登录</source>
        <translation>WeChat sign-in is not set up. Sign in with your account and password or by SMS.</translation>
    </message>
    <message>
        <source>微信登录已超时或取消，请重试</source>
        <translation>WeChat sign-in timed out or was canceled. Please try again.</translation>
    </message>
    <message>
        <source>微信登录服务需要更新，请联系管理员</source>
        <translation>The WeChat sign-in service needs an update. Contact your administrator.</translation>
    </message>
    <message>
        <source>您在该企业的成员身份已被停用，连接已断开。如有疑问请联系该企业管理员。</source>
        <translation>Your membership in this organization has been disabled and the connection has been closed. If you have any questions, contact that organization&apos;s administrator.</translation>
    </message>
    <message>
        <source>您的账号已被企业管理员停用，连接已断开。如有疑问请联系企业管理员。</source>
        <translation>Your account has been disabled by your organization administrator and the connection has been closed. If you have any questions, contact your organization administrator.</translation>
    </message>
    <message>
        <source>我已阅读并同意《用户许可协议》《隐私政策》</source>
        <translation>I have read and agree to the User License Agreement and the Privacy Policy</translation>
    </message>
    <message>
        <source>所属企业已停用，请联系企业管理员</source>
        <translation>Your organization has been disabled. Contact your organization administrator.</translation>
    </message>
    <message>
        <source>手机号不匹配，请注册或联系管理员添加手机用户</source>
        <translation>The phone number does not match. Sign up, or ask your administrator to add a user with this phone number.</translation>
    </message>
    <message>
        <source>手机同一时刻只能连一个 VPN，连接本隧道会顶替其它 VPN。</source>
        <translation>A phone can use only one VPN at a time; connecting this tunnel replaces any other VPN.</translation>
    </message>
    <message>
        <source>扫描设备二维码</source>
        <translation>Scan the device QR code</translation>
    </message>
    <message>
        <source>扫码</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>接入内网</source>
        <translation>Access the corporate network</translation>
    </message>
    <message>
        <source>收包</source>
        <translation>Received</translation>
    </message>
    <message>
        <source>断开没有完成：安全隧道仍在运行，请重试</source>
        <translation>Disconnect did not finish: the secure tunnel is still running. Please try again.</translation>
    </message>
    <message>
        <source>断开没有完成：安全隧道仍在运行，请重试；仍不行请重启电脑</source>
        <translation>Disconnect did not finish: the secure tunnel is still running. Try again; if that does not help, restart the computer.</translation>
    </message>
    <message>
        <source>无法打开微信授权页面，请检查默认浏览器</source>
        <translation>Unable to open the WeChat authorization page. Check your default browser.</translation>
    </message>
    <message>
        <source>无法打开相机，请在系统设置中允许相机权限，或返回手动输入序列号</source>
        <translation>Unable to open the camera. Allow camera access in the system settings, or go back and enter the serial number by hand.</translation>
    </message>
    <message>
        <source>未处理告警</source>
        <translation>Open alerts</translation>
    </message>
    <message>
        <source>未检查</source>
        <translation>Not checked</translation>
    </message>
    <message>
        <source>未通过</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>条</source>
        <translation>items</translation>
    </message>
    <message>
        <source>查看</source>
        <translation>View</translation>
    </message>
    <message>
        <source>校验未通过，请重试</source>
        <translation>Check failed. Please try again.</translation>
    </message>
    <message>
        <source>每台设备的「隧道地址」就是它串口服务的地址，可直接连：任何支持 TCP 的软件填这个地址即可通讯；若上位机软件只认 COM 口，可用第三方虚拟串口工具把这个地址映射成一个 COM 口。公司电脑若禁止安装驱动，这条路径不受影响。</source>
        <translation>Each device&apos;s &quot;Tunnel address&quot; is the address of its serial service and can be used directly: any software that speaks TCP can communicate at this address. If your host software only accepts COM ports, a third-party virtual serial port tool can map this address to a COM port. This path still works on company computers that forbid installing drivers.</translation>
    </message>
    <message>
        <source>沃岚通-异地组网、零信任</source>
        <translation>Velmora - Remote Networking, Zero Trust</translation>
    </message>
    <message>
        <source>添加于</source>
        <translation>Added on</translation>
    </message>
    <message>
        <source>演示模式：验证码见服务端日志</source>
        <translation>Demo mode: the code is in the server log</translation>
    </message>
    <message>
        <source>生成后本机作为一个客户端节点接入企业网络</source>
        <translation>Once generated, this computer joins the corporate network as a client node</translation>
    </message>
    <message>
        <source>生成本机接入配置</source>
        <translation>Generate access configuration for this computer</translation>
    </message>
    <message>
        <source>用本机实际请求检查 TCP、网页或 Ping</source>
        <translation>Check TCP, web or ping with real requests from this computer</translation>
    </message>
    <message>
        <source>登录状态</source>
        <translation>Sign-in</translation>
    </message>
    <message>
        <source>登录账号（多账号时填写）</source>
        <translation>Sign-in account (if you have several)</translation>
    </message>
    <message>
        <source>目标有回应，但这个端口没有服务在监听：请核对业务是否已启动、端口是否正确。</source>
        <translation>The target answers, but nothing listens on this port. Check that the service is running and the port is right.</translation>
    </message>
    <message>
        <source>短信服务尚未配置，请使用账号密码登录</source>
        <translation>The SMS service is not set up. Sign in with your account and password.</translation>
    </message>
    <message>
        <source>短信登录</source>
        <translation>SMS sign-in</translation>
    </message>
    <message>
        <source>端口连接失败：请保留这份结果，并联系管理员继续检查。</source>
        <translation>The port could not be reached. Keep this result and contact an administrator for further checks.</translation>
    </message>
    <message>
        <source>网关在线</source>
        <translation>Gateway online</translation>
    </message>
    <message>
        <source>网络是通的，但业务应用出错了：请联系业务的维护人员。</source>
        <translation>The network works, but the service&apos;s application failed. Contact the people who maintain the service.</translation>
    </message>
    <message>
        <source>网页服务</source>
        <translation>Web service</translation>
    </message>
    <message>
        <source>网页服务拒绝了这次访问：请让管理员核对业务账号和权限。</source>
        <translation>The web service refused this access. Ask an administrator to check the service account and its permissions.</translation>
    </message>
    <message>
        <source>网页服务有响应，但不认这个地址：请核对业务网址。</source>
        <translation>The web service answers but does not know this address. Check the service&apos;s web address.</translation>
    </message>
    <message>
        <source>网页服务有响应，接下来用业务自己的账号登录即可。</source>
        <translation>The web service answers; next, sign in with the service&apos;s own account.</translation>
    </message>
    <message>
        <source>网页服务没有正常回应：请保留这份结果，并联系管理员继续检查。</source>
        <translation>The web service did not answer properly. Keep this result and contact an administrator for further checks.</translation>
    </message>
    <message>
        <source>耗时</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>设备 Web 管理请在电脑端控制台使用</source>
        <translation>Use the console on a computer for the device&apos;s web management</translation>
    </message>
    <message>
        <source>设备在线</source>
        <translation>Devices online</translation>
    </message>
    <message>
        <source>设备已添加到站点</source>
        <translation>Device added to site</translation>
    </message>
    <message>
        <source>该手机号关联多个账号，请填写登录账号</source>
        <translation>This phone number is linked to several accounts. Enter the sign-in account.</translation>
    </message>
    <message>
        <source>请先注册账号并绑定手机号，再使用微信登录</source>
        <translation>Sign up and bind a phone number before using WeChat sign-in</translation>
    </message>
    <message>
        <source>请授予 VPN 权限后重试</source>
        <translation>Grant VPN permission and try again</translation>
    </message>
    <message>
        <source>请求过于频繁，请稍后再试</source>
        <translation>Too many requests. Please try again later.</translation>
    </message>
    <message>
        <source>账号已停用，请联系企业管理员</source>
        <translation>Account disabled. Contact your organization administrator.</translation>
    </message>
    <message>
        <source>账号状态已变化，请重新登录</source>
        <translation>Your account status has changed. Please sign in again.</translation>
    </message>
    <message>
        <source>跳过</source>
        <translation>Skipped</translation>
    </message>
    <message>
        <source>还差</source>
        <translation>Still need</translation>
    </message>
    <message>
        <source>还没有沃岚通账号，立即注册</source>
        <translation>No Velmora account yet? Sign up now</translation>
    </message>
    <message>
        <source>这台电脑解析不了这个名称，请改用管理员提供的内网 IP 地址。</source>
        <translation>This computer cannot resolve this name. Use the internal IP address your administrator gave you instead.</translation>
    </message>
    <message>
        <source>连接超时：目标设备可能已关机，或被防火墙拦截，请让现场人员检查。</source>
        <translation>The connection timed out. The target may be switched off or blocked by a firewall; ask someone on site to check.</translation>
    </message>
    <message>
        <source>通过</source>
        <translation>Passed</translation>
    </message>
    <message>
        <source>隧道启动失败，请重试；仍失败请联系管理员</source>
        <translation>The tunnel failed to start. Try again; if it still fails, contact your administrator.</translation>
    </message>
    <message>
        <source>隧道地址</source>
        <translation>Tunnel address</translation>
    </message>
    <message>
        <source>隧道握手</source>
        <translation>Tunnel handshake</translation>
    </message>
    <message>
        <source>隧道网段与访问规则</source>
        <translation>Tunnel networks and access rules</translation>
    </message>
    <message>
        <source>隧道连接</source>
        <translation>Tunnel connection</translation>
    </message>
    <message>
        <source>隧道配置无效：云端下发的参数格式不正确，请联系管理员</source>
        <translation>Invalid tunnel configuration: the cloud sent a value in the wrong form. Contact your administrator.</translation>
    </message>
    <message>
        <source>首次连接需输入 Mac 系统管理员密码（之后无需再次输入）</source>
        <translation>The first connection asks for the Mac administrator password (not needed again afterwards)</translation>
    </message>
    <message>
        <source>验证码已过期，请重新发送</source>
        <translation>The verification code has expired. Please send a new one.</translation>
    </message>
    <message>
        <source>（服务端短信未配置，验证码见服务端日志）</source>
        <translation>(SMS is not set up on the server; the code is in the server log)</translation>
    </message>
    <message>
        <source>，了解我们如何收集、使用和保护您的信息：
1. 登录信息：为完成注册与登录，我们会处理您的手机号、短信验证码，以及您的账号和所属企业信息。
2. 设备标识：为将本机接入企业网络，我们会收集设备型号、系统版本、客户端生成的设备标识、连接状态和流量统计；我们不会收集经由网络传输的任何内容。
3. 相机权限：仅在您扫描设备二维码时使用相机，其他情况下不会调用。
4. 本应用未集成任何广告、统计分析或消息推送类第三方工具包，我们也不会出售您的个人信息。
5. 您可以随时在「我的」页面查看《用户许可协议》和《隐私政策》、退出登录或注销账号。
点击「同意」即表示您已阅读并同意上述协议。</source>
        <translation>, which explain how we collect, use and protect your information:
1. Sign-in data: to sign you up and sign you in, we process your phone number, SMS verification codes, your account and the organization it belongs to.
2. Device identification: to connect this computer to your organization&apos;s network, we collect the device model, system version, the device ID generated by the client, the connection state and traffic statistics. We never collect the content carried over the network.
3. Camera: used only when you scan a device code, and at no other time.
4. The app contains no third-party advertising, analytics or push notification kits, and we never sell your personal information.
5. You can read the User License Agreement and the Privacy Policy, sign out or delete your account at any time on the &quot;Me&quot; tab.
By clicking &quot;Agree&quot; you confirm that you have read and agree to the agreements above.</translation>
    </message>
    <message>
        <source>沃岚通需要您同意《用户许可协议》和《隐私政策》后才能提供企业组网与安全接入服务。如您不同意，将无法使用本应用。您可以再次查看并同意，或退出应用。</source>
        <translation>Velmora can provide enterprise networking and secure access only after you agree to the User License Agreement and the Privacy Policy. If you do not agree, you cannot use this app. You can review them again and agree, or quit the app.</translation>
    </message>
    <message>
        <source>注销账号需通过邮件向客服申请：请点击「发送邮件」，在邮件中注明您的登录账号和绑定手机号，我们核实身份后将为您办理注销。
注销后，您的账号、个人资料、绑定手机号、登录记录以及各设备上的接入配置将被永久删除；如果您是企业管理员，您创建的企业及其设备绑定、成员和访问策略也将一并删除。
注销操作无法撤销，账号一经注销将不能恢复。</source>
        <translation>Accounts are deleted on request by email to support: click &quot;Send email&quot; and state your sign-in account and bound phone number in the message. We delete the account once we have verified your identity.
Deletion permanently removes your account, profile, bound phone number, sign-in history and the access configurations of all your devices. If you are an organization administrator, the organization you created, with its device bindings, members and access rules, is deleted as well.
Deletion cannot be undone: a deleted account cannot be restored.</translation>
    </message>
    <message>
        <source>© 2026 沃岚通 版权所有</source>
        <translation>© 2026 Velmora. All rights reserved.</translation>
    </message>
    <message>
        <source>晴空蓝玻璃</source>
        <translation>Clear Sky Glass</translation>
    </message>
    <message>
        <source>暖橙珊瑚玻璃</source>
        <translation>Warm Coral Glass</translation>
    </message>
    <message>
        <source>深色液态夜幕</source>
        <translation>Dark Liquid Night</translation>
    </message>
    <message>
        <source>经典浅色</source>
        <translation>Classic Light</translation>
    </message>
    <message>
        <source>通透晴空浅底，默认推荐</source>
        <translation>Clear, light sky background; the recommended default</translation>
    </message>
    <message>
        <source>暖珊瑚高光，柔和温馨</source>
        <translation>Warm coral highlights, soft and cozy</translation>
    </message>
    <message>
        <source>深邃夜幕磨砂，夜间护眼</source>
        <translation>Deep frosted night, easy on the eyes after dark</translation>
    </message>
    <message>
        <source>纯白商务实色，经典高对比</source>
        <translation>Plain white business look, classic high contrast</translation>
    </message>
    <message>
        <source>有网段路由等待审批</source>
        <translation>A network route is waiting for approval</translation>
    </message>
    <message>
        <source>设备离线</source>
        <translation>Device offline</translation>
    </message>
    <message>
        <source>设备 CPU 占用过高</source>
        <translation>Device CPU load is high</translation>
    </message>
    <message>
        <source>有新固件可升级</source>
        <translation>New firmware is available</translation>
    </message>
    <message>
        <source>套餐已到期，处于宽限期</source>
        <translation>The plan has expired and is in its grace period</translation>
    </message>
    <message>
        <source>目前只能确认到上述结果。请保留时间和提示，再联系管理员继续检查。</source>
        <translation>This is as far as the test can tell. Note the time and the message, then contact your administrator to look further.</translation>
    </message>
    <message>
        <source>业务系统有响应，接下来输入业务自身的账号密码；它不一定是沃岚通登录密码。</source>
        <translation>The service responded. Next, enter the service&apos;s own account and password; it is not necessarily your Velmora password.</translation>
    </message>
    <message>
        <source>业务系统拒绝了本次访问，请让管理员核对业务账号和访问权限。</source>
        <translation>The service refused this access. Ask your administrator to check the service account and its permissions.</translation>
    </message>
    <message>
        <source>先确认这台设备已连接公司网络；仍失败时，让现场人员检查目标设备和防火墙。</source>
        <translation>First make sure this computer is connected to the company network. If it still fails, ask on-site staff to check the target device and firewall.</translation>
    </message>
    <message>
        <source>目标设备有回应，但这个服务端口没有接受连接，请核对服务是否启动及地址端口。</source>
        <translation>The target device answered, but this port did not accept the connection. Check that the service is running and the address and port are right.</translation>
    </message>
    <message>
        <source>当前设备无法解析这个名称，可改用管理员提供的内网 IP 后重试。</source>
        <translation>This computer cannot resolve this name. Try again with the internal IP your administrator gives you.</translation>
    </message>
    <message>
        <source>业务证书未被当前设备信任。请让管理员核对证书和访问地址，不要直接跳过安全警告。</source>
        <translation>This computer does not trust the service&apos;s certificate. Ask your administrator to check the certificate and address; do not skip the security warning.</translation>
    </message>
    <message>
        <source>检查通过只代表本机当前这一层可用，请再实际打开业务确认。</source>
        <translation>A passed check only means this layer works from this computer now. Open the service to confirm.</translation>
    </message>
    <message>
        <source>耗时 {ms} ms</source>
        <translation>Took {ms} ms</translation>
    </message>
    <message>
        <source> · HTTP {code}</source>
        <translation> · HTTP {code}</translation>
    </message>
    <message>
        <source>收包 {received}/{sent}</source>
        <translation>Received {received}/{sent}</translation>
    </message>
    <message>
        <source>主机名不正确</source>
        <translation>The host name is not valid</translation>
    </message>
    <message>
        <source>无法启动 ping 程序</source>
        <translation>Cannot start the ping program</translation>
    </message>
    <message>
        <source>Ping 超时</source>
        <translation>Ping timed out</translation>
    </message>
    <message>
        <source>未解析到有效 Ping 统计，不能判定成功</source>
        <translation>No valid ping statistics were found, so success cannot be confirmed</translation>
    </message>
    <message>
        <source>收到 Ping 回包</source>
        <translation>Ping replies received</translation>
    </message>
    <message>
        <source>没有收到有效回包；也可能被防火墙拦截</source>
        <translation>No valid replies received; a firewall may also be blocking them</translation>
    </message>
    <message>
        <source>主机名或端口不正确</source>
        <translation>The host name or port is not valid</translation>
    </message>
    <message>
        <source>TCP 握手成功</source>
        <translation>TCP handshake succeeded</translation>
    </message>
    <message>
        <source>TCP 连接超时</source>
        <translation>TCP connection timed out</translation>
    </message>
    <message>
        <source>请输入不带账号信息的 http:// 或 https:// 地址</source>
        <translation>Enter an http:// or https:// address without account information</translation>
    </message>
    <message>
        <source>请求已取消</source>
        <translation>Request cancelled</translation>
    </message>
    <message>
        <source>请求超时</source>
        <translation>Request timed out</translation>
    </message>
    <message>
        <source>服务有响应</source>
        <translation>The service responded</translation>
    </message>
    <message>
        <source>服务有响应，但应用返回异常状态</source>
        <translation>The service responded, but the application returned an error status</translation>
    </message>
    <message>
        <source>TCP 连接成功</source>
        <translation>TCP connection succeeded</translation>
    </message>
    <message>
        <source>没有收到 Ping 回包</source>
        <translation>No ping replies received</translation>
    </message>
    <message>
        <source>服务返回重定向</source>
        <translation>The service returned a redirect</translation>
    </message>
    <message>
        <source>服务有响应，但需要登录（401）</source>
        <translation>The service responded but requires sign-in (401)</translation>
    </message>
    <message>
        <source>服务有响应，但拒绝访问（403）</source>
        <translation>The service responded but denied access (403)</translation>
    </message>
    <message>
        <source>服务有响应，但地址不存在（404）</source>
        <translation>The service responded but the address does not exist (404)</translation>
    </message>
    <message>
        <source>服务有响应，但请求异常（4xx）</source>
        <translation>The service responded but rejected the request (4xx)</translation>
    </message>
    <message>
        <source>服务有响应，但应用异常（5xx）</source>
        <translation>The service responded but the application failed (5xx)</translation>
    </message>
    <message>
        <source>TLS 证书或握手失败</source>
        <translation>TLS certificate or handshake failed</translation>
    </message>
    <message>
        <source>域名解析失败</source>
        <translation>Name resolution failed</translation>
    </message>
    <message>
        <source>连接或请求超时</source>
        <translation>Connection or request timed out</translation>
    </message>
    <message>
        <source>连接被拒绝</source>
        <translation>Connection refused</translation>
    </message>
    <message>
        <source>当前系统不支持此测试</source>
        <translation>This test is not supported on this system</translation>
    </message>
    <message>
        <source>测试失败</source>
        <translation>Test failed</translation>
    </message>
    <message>
        <source>请先登录沃岚通，再检查业务。</source>
        <translation>Sign in to Velmora first, then check the service.</translation>
    </message>
    <message>
        <source>这台电脑已失去访问企业网络的权限，请联系企业管理员恢复。</source>
        <translation>This computer has lost access to the organization&apos;s network. Ask your organization administrator to restore it.</translation>
    </message>
    <message>
        <source>已登录：{account}</source>
        <translation>Signed in: {account}</translation>
    </message>
    <message>
        <source>隧道已连接</source>
        <translation>The tunnel is connected</translation>
    </message>
    <message>
        <source>隧道正在连接</source>
        <translation>The tunnel is connecting</translation>
    </message>
    <message>
        <source>隧道还在连接中，请等它连上后再检查。</source>
        <translation>The tunnel is still connecting. Check again once it is connected.</translation>
    </message>
    <message>
        <source>无法确定隧道状态：{error}</source>
        <translation>Tunnel state unknown: {error}</translation>
    </message>
    <message>
        <source>无法确定隧道状态</source>
        <translation>Tunnel state unknown</translation>
    </message>
    <message>
        <source>隧道服务没有回答，隧道可能仍在运行。请先让隧道服务恢复运行，再检查。</source>
        <translation>The tunnel service did not answer, and the tunnel may still be running. Get the tunnel service running again, then check.</translation>
    </message>
    <message>
        <source>隧道未连接：{error}</source>
        <translation>The tunnel is not connected: {error}</translation>
    </message>
    <message>
        <source>隧道未连接</source>
        <translation>The tunnel is not connected</translation>
    </message>
    <message>
        <source>请先在接入页连接公司网络，连上后再检查。</source>
        <translation>Connect to the company network on the access page first, then check again.</translation>
    </message>
    <message>
        <source>隧道还没有握手记录</source>
        <translation>The tunnel has no handshake yet</translation>
    </message>
    <message>
        <source>接入节点没有回应隧道：请检查本机网络，或安全软件、防火墙是否拦截了沃岚通。</source>
        <translation>The access node does not answer the tunnel. Check this computer&apos;s network, and whether security software or a firewall blocks Velmora.</translation>
    </message>
    <message>
        <source>最近一次握手在 {age} 秒前，超过了 {limit} 秒</source>
        <translation>Last handshake {age} s ago, more than {limit} s</translation>
    </message>
    <message>
        <source>隧道已有一段时间没有和接入节点握手：请检查本机网络，再断开并重新连接。</source>
        <translation>The tunnel has not had a handshake with the access node for a while. Check this computer&apos;s network, then disconnect and connect again.</translation>
    </message>
    <message>
        <source>最近一次握手在 {age} 秒前</source>
        <translation>Last handshake {age} s ago</translation>
    </message>
    <message>
        <source>{ip} 不在隧道转发的网段内（{networks}）</source>
        <translation>{ip} is not in the networks the tunnel carries ({networks})</translation>
    </message>
    <message>
        <source>这个地址不经过隧道：请让管理员把它所在的网段加入站点或路由。</source>
        <translation>This address does not go through the tunnel. Ask an administrator to add its network to a site or route.</translation>
    </message>
    <message>
        <source>{ip} 在隧道网段 {network} 内</source>
        <translation>{ip} is in the tunnel network {network}</translation>
    </message>
    <message>
        <source>设备列表中没有负责 {ip} 的网关</source>
        <translation>No gateway in the device list serves {ip}</translation>
    </message>
    <message>
        <source>这个地址不属于任何网关的网段，这一步跳过。</source>
        <translation>This address is in no gateway&apos;s network, so this step is skipped.</translation>
    </message>
    <message>
        <source>网关 {gateway} 已停用</source>
        <translation>Gateway {gateway} is disabled</translation>
    </message>
    <message>
        <source>网关已被停用：请管理员在设备页恢复它后再试。</source>
        <translation>The gateway is disabled. Ask an administrator to restore it on the devices page, then try again.</translation>
    </message>
    <message>
        <source>网关 {gateway} 离线</source>
        <translation>Gateway {gateway} is offline</translation>
    </message>
    <message>
        <source>网关离线：请现场人员检查网关的电源和网络，恢复在线后再试。</source>
        <translation>The gateway is offline. Ask someone on site to check its power and network, and try again once it is back online.</translation>
    </message>
    <message>
        <source>网关 {gateway} 在线</source>
        <translation>Gateway {gateway} is online</translation>
    </message>
    <message>
        <source>端口应为 1-65535 之间的数字</source>
        <translation>The port must be a number from 1 to 65535</translation>
    </message>
    <message>
        <source>各个环节都正常；如果业务仍打不开，请检查业务自身的账号和应用。</source>
        <translation>Every link works. If the service still does not open, check the service&apos;s own account and application.</translation>
    </message>
    <message>
        <source>业务地址不正确，请联系管理员核对。</source>
        <translation>The service address is not valid. Ask an administrator to check it.</translation>
    </message>
    <message>
        <source>无法解析 {host}</source>
        <translation>Cannot resolve {host}</translation>
    </message>
    <message>
        <source>{host} 不是 IPv4 地址</source>
        <translation>{host} is not an IPv4 address</translation>
    </message>
    <message>
        <source>隧道网段只按 IPv4 地址核对，这一步跳过。</source>
        <translation>Tunnel networks are checked for IPv4 addresses only, so this step is skipped.</translation>
    </message>
    <message>
        <source>没有找到本机的接入配置</source>
        <translation>No access configuration of this computer was found</translation>
    </message>
    <message>
        <source>本机没有保存接入配置，无法核对隧道网段，这一步跳过。</source>
        <translation>This computer has no stored access configuration to check the tunnel networks against, so this step is skipped.</translation>
    </message>
    <message>
        <source>需要管理员权限</source>
        <translation>Needs administrator rights</translation>
    </message>
    <message>
        <source>只有管理员能看到网关是否在线，这一步跳过。</source>
        <translation>Only administrators can see whether a gateway is online, so this step is skipped.</translation>
    </message>
    <message>
        <source>没有可核对的 IPv4 地址</source>
        <translation>No IPv4 address to check</translation>
    </message>
    <message>
        <source>网关按 IPv4 网段查找，这一步跳过。</source>
        <translation>Gateways are found by IPv4 network, so this step is skipped.</translation>
    </message>
    <message>
        <source>设备列表读取失败：{error}</source>
        <translation>Could not read the device list: {error}</translation>
    </message>
    <message>
        <source>读不到设备列表，无法确认网关状态，这一步跳过。</source>
        <translation>Without the device list the gateway&apos;s state is unknown, so this step is skipped.</translation>
    </message>
    <message>
        <source>不是网页业务</source>
        <translation>Not a web service</translation>
    </message>
    <message>
        <source>只有网页业务才检查网页服务，这一步跳过。</source>
        <translation>Only web services get the web check, so this step is skipped.</translation>
    </message>
    <message>
        <source>请指定要写入的文件</source>
        <translation>Name the file to write</translation>
    </message>
    <message>
        <source>这是一个文件夹，请指定文件名</source>
        <translation>This is a folder; name a file</translation>
    </message>
    <message>
        <source>文件夹不存在：%1</source>
        <translation>The folder does not exist: %1</translation>
    </message>
    <message>
        <source>检查通过</source>
        <translation>Check passed</translation>
    </message>
    <message>
        <source>服务有响应，需要业务登录</source>
        <translation>Service responded, sign-in to the service needed</translation>
    </message>
    <message>
        <source>业务拒绝访问</source>
        <translation>Access denied by the service</translation>
    </message>
    <message>
        <source>检查超时</source>
        <translation>Check timed out</translation>
    </message>
    <message>
        <source>服务端口拒绝连接</source>
        <translation>Service port refused the connection</translation>
    </message>
    <message>
        <source>业务地址不存在</source>
        <translation>Service address not found</translation>
    </message>
    <message>
        <source>业务应用异常</source>
        <translation>Service application error</translation>
    </message>
    <message>
        <source>未完成检查</source>
        <translation>Check not completed</translation>
    </message>
    <message>
        <source>业务检查记录读取失败，当前可达性未知</source>
        <translation>Could not load the check records; reachability unknown</translation>
    </message>
    <message>
        <source>目录已授权 · 尚未从这台电脑检查可达性</source>
        <translation>Authorized · not yet checked from this computer</translation>
    </message>
    <message>
        <source>业务地址无效，无法打开。请联系管理员核对。</source>
        <translation>This service&apos;s address is not valid, so it cannot be opened. Ask your administrator to check it.</translation>
    </message>
    <message>
        <source>浏览器未能打开，请复制业务地址后重试</source>
        <translation>The browser did not open. Copy the service address and try again.</translation>
    </message>
    <message>
        <source>请在文件资源管理器地址栏输入 \\{host}{path}</source>
        <translation>Enter \\{host}{path} in the File Explorer address bar</translation>
    </message>
    <message>
        <source>请在远程桌面客户端中添加 {host}:{port}</source>
        <translation>Add {host}:{port} in your Remote Desktop client</translation>
    </message>
    <message>
        <source>已生成远程桌面配置，请手动打开 {file}</source>
        <translation>A Remote Desktop file was created. Open {file} manually.</translation>
    </message>
    <message>
        <source>请在终端执行 ssh -p {port} 用户名@{host}</source>
        <translation>Run ssh -p {port} username@{host} in a terminal</translation>
    </message>
    <message>
        <source>请在对应业务客户端中填写 {host}:{port}</source>
        <translation>Enter {host}:{port} in the service&apos;s own client</translation>
    </message>
    <message>
        <source>接入</source>
        <translation>Access</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>已失去访问企业网络资源的权限</source>
        <translation>Access to corporate network resources has been revoked</translation>
    </message>
    <message>
        <source>重新检查权限</source>
        <translation>Check access again</translation>
    </message>
    <message>
        <source>账号已登录</source>
        <translation>Signed in</translation>
    </message>
    <message>
        <source>接入配置已就绪</source>
        <translation>Access configuration ready</translation>
    </message>
    <message>
        <source>连接企业内网</source>
        <translation>Connect to the corporate network</translation>
    </message>
    <message>
        <source>删除本机接入配置</source>
        <translation>Delete this computer&apos;s access configuration</translation>
    </message>
    <message>
        <source>接入后可访问的网段</source>
        <translation>Networks reachable once connected</translation>
    </message>
    <message>
        <source>连接中断</source>
        <translation>Connection lost</translation>
    </message>
    <message>
        <source>网关没有响应，正在自动重试。请检查网络或安全软件。</source>
        <translation>The gateway is not responding; retrying automatically. Check your network or security software.</translation>
    </message>
    <message>
        <source>连接正常</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>连接中…</source>
        <translation>Connecting…</translation>
    </message>
    <message>
        <source>请稍候</source>
        <translation>Please wait</translation>
    </message>
    <message>
        <source>断开中…</source>
        <translation>Disconnecting…</translation>
    </message>
    <message>
        <source>连接失败</source>
        <translation>Connection failed</translation>
    </message>
    <message>
        <source>请重试</source>
        <translation>Please try again</translation>
    </message>
    <message>
        <source>无法确定连接状态</source>
        <translation>Connection state unknown</translation>
    </message>
    <message>
        <source>隧道可能仍在运行。点左侧按钮断开。</source>
        <translation>The tunnel may still be running. Tap the button on the left to disconnect.</translation>
    </message>
    <message>
        <source>连接断开</source>
        <translation>Disconnected</translation>
    </message>
    <message>
        <source>安全隧道正由本机的另一位用户使用</source>
        <translation>The secure tunnel is in use by another user of this computer</translation>
    </message>
    <message>
        <source>点左侧按钮连接企业内网</source>
        <translation>Click the button on the left to connect to the corporate network</translation>
    </message>
    <message>
        <source>断开连接</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>管理员已限制本账号访问企业内网网段</source>
        <translation>An administrator has restricted this account&apos;s access to corporate network ranges</translation>
    </message>
    <message>
        <source>按站点授权自动下发（连接后生效）</source>
        <translation>Assigned automatically by site authorization (takes effect once connected)</translation>
    </message>
    <message>
        <source>其中以下地址禁止访问：</source>
        <translation>Of these, the following addresses are blocked:</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>禁止访问自定义网段</source>
        <translation>Block a custom network</translation>
    </message>
    <message>
        <source>网段 CIDR</source>
        <translation>Network CIDR</translation>
    </message>
    <message>
        <source>例如 10.0.5.0/24</source>
        <translation>e.g. 10.0.5.0/24</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>请输入网段 CIDR</source>
        <translation>Enter a network in CIDR form</translation>
    </message>
    <message>
        <source>全企业访问策略</source>
        <translation>Organization-wide access rules</translation>
    </message>
    <message>
        <source>访问权限</source>
        <translation>Access rights</translation>
    </message>
    <message>
        <source>这里关掉的网段对全企业所有成员生效。默认全部允许。</source>
        <translation>Networks disabled here apply to every member in the organization. All networks are allowed by default.</translation>
    </message>
    <message>
        <source>勾选该成员允许访问的网段（含各站点 LAN 与已放行的上报网段）。默认全部放行；关掉的网段在中心网关拦截，成员改本地配置也绕不过。</source>
        <translation>Select the networks this member may access, including site LANs and approved advertised networks. All are allowed by default; disabled networks are blocked at the central gateway.</translation>
    </message>
    <message>
        <source>企业还没有配置站点网段</source>
        <translation>The organization has no site networks yet</translation>
    </message>
    <message>
        <source>上报网段</source>
        <translation>Advertised network</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>允许</source>
        <translation>Allowed</translation>
    </message>
    <message>
        <source>全企业已禁止</source>
        <translation>Blocked organization-wide</translation>
    </message>
    <message>
        <source>已禁止</source>
        <translation>Blocked</translation>
    </message>
    <message>
        <source>加载中…</source>
        <translation>Loading…</translation>
    </message>
    <message>
        <source>设备已添加</source>
        <translation>Device added</translation>
    </message>
    <message>
        <source>设备已添加到站点「{site}」</source>
        <translation>Device added to site &quot;{site}&quot;</translation>
    </message>
    <message>
        <source>严重</source>
        <translation>Critical</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>告警</source>
        <translation>Alerts</translation>
    </message>
    <message>
        <source>暂无告警</source>
        <translation>No alerts</translation>
    </message>
    <message>
        <source>无法打开管理后台，请使用浏览器访问</source>
        <translation>Unable to open the admin console. Please open it in a browser.</translation>
    </message>
    <message>
        <source>添加于 {ago}</source>
        <translation>Added {ago}</translation>
    </message>
    <message>
        <source>已预约到：</source>
        <translation>Reserved for: </translation>
    </message>
    <message>
        <source>等待首次上线</source>
        <translation>Waiting to come online</translation>
    </message>
    <message>
        <source>未分配站点</source>
        <translation>No site assigned</translation>
    </message>
    <message>
        <source>在线</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>离线</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>未分配</source>
        <translation>Unassigned</translation>
    </message>
    <message>
        <source>正常</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>已停用</source>
        <translation>Disabled</translation>
    </message>
    <message>
        <source>在库</source>
        <translation>In stock</translation>
    </message>
    <message>
        <source>全锥形</source>
        <translation>Full cone</translation>
    </message>
    <message>
        <source>受限锥形</source>
        <translation>Restricted cone</translation>
    </message>
    <message>
        <source>端口受限锥形</source>
        <translation>Port-restricted cone</translation>
    </message>
    <message>
        <source>对称型</source>
        <translation>Symmetric</translation>
    </message>
    <message>
        <source>开放</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>UDP 不通</source>
        <translation>UDP blocked</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>改手机</source>
        <translation>Change phone</translation>
    </message>
    <message>
        <source>手机号（短信验证用）</source>
        <translation>Phone number (for SMS verification)</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>请输入 11 位大陆手机号</source>
        <translation>Enter an 11-digit mainland China mobile number</translation>
    </message>
    <message>
        <source>重置密码</source>
        <translation>Reset password</translation>
    </message>
    <message>
        <source>新密码</source>
        <translation>New password</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>请输入新密码</source>
        <translation>Enter a new password</translation>
    </message>
    <message>
        <source>添加员工</source>
        <translation>Add employee</translation>
    </message>
    <message>
        <source>姓名 / 备注</source>
        <translation>Name / note</translation>
    </message>
    <message>
        <source>登录账号</source>
        <translation>Sign-in account</translation>
    </message>
    <message>
        <source>初始密码（至少 8 位）</source>
        <translation>Initial password (at least 8 characters)</translation>
    </message>
    <message>
        <source>手机号（短信验证用，必填）</source>
        <translation>Phone number (for SMS verification, required)</translation>
    </message>
    <message>
        <source>归属站点（决定可访问网段）</source>
        <translation>Site (decides the reachable networks)</translation>
    </message>
    <message>
        <source>创建</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>账号和密码必填</source>
        <translation>Account and password are required</translation>
    </message>
    <message>
        <source>请填写 11 位手机号（短信验证用）</source>
        <translation>Enter an 11-digit phone number (for SMS verification)</translation>
    </message>
    <message>
        <source>把下面信息发给员工，他在 App 里用此账号登录即可接入：</source>
        <translation>Send the details below to the employee; they sign in to the app with this account to connect:</translation>
    </message>
    <message>
        <source>账号</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>复制全部</source>
        <translation>Copy all</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>已复制</source>
        <translation>Copied</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>员工</source>
        <translation>Employee</translation>
    </message>
    <message>
        <source>员工终端</source>
        <translation>Employee clients</translation>
    </message>
    <message>
        <source>本机-{n}</source>
        <translation>This computer-{n}</translation>
    </message>
    <message>
        <source>处理中…</source>
        <translation>Working…</translation>
    </message>
    <message>
        <source>默认站点</source>
        <translation>Default site</translation>
    </message>
    <message>
        <source>未绑定手机（首次登录时绑定）</source>
        <translation>No phone bound (bound at first sign-in)</translation>
    </message>
    <message>
        <source>手机</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>本机</source>
        <translation>This computer</translation>
    </message>
    <message>
        <source>成员</source>
        <translation>Members</translation>
    </message>
    <message>
        <source>员工账号 · 登录 App 即可接入内网</source>
        <translation>Employee accounts · Sign in to the app to access the corporate network</translation>
    </message>
    <message>
        <source>受邀成员</source>
        <translation>Invited members</translation>
    </message>
    <message>
        <source>还没有员工账号</source>
        <translation>No employee accounts yet</translation>
    </message>
    <message>
        <source>点击右下角「添加员工」创建账号，员工用该账号登录 App 即可接入内网</source>
        <translation>Click &quot;Add employee&quot; at the bottom right to create an account; the employee signs in to the app with it to access the corporate network</translation>
    </message>
    <message>
        <source>员工终端加载失败，请刷新重试</source>
        <translation>Failed to load employee clients. Refresh to try again.</translation>
    </message>
    <message>
        <source>由「本机接入」或直接发配置生成的接入节点，序列号 SC- 开头，不占硬件设备名额</source>
        <translation>Access nodes created through &quot;Local access&quot; or by sending a configuration directly. Their serial numbers start with SC- and they do not count against the hardware device quota.</translation>
    </message>
    <message>
        <source>只读账号</source>
        <translation>Read-only account</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>停用</source>
        <translation>Disable</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>吊销</source>
        <translation>Revoke</translation>
    </message>
    <message>
        <source>该员工还没有关联员工终端，登录一次 App 后再设置</source>
        <translation>This employee has no client yet. Set this up after they have signed in to the app once.</translation>
    </message>
    <message>
        <source>操作成功</source>
        <translation>Operation succeeded</translation>
    </message>
    <message>
        <source>删除员工</source>
        <translation>Delete employee</translation>
    </message>
    <message>
        <source>删除后该员工无法再登录接入，确定吗？</source>
        <translation>Once deleted, this employee can no longer sign in or connect. Continue?</translation>
    </message>
    <message>
        <source>密码已重置</source>
        <translation>Password reset</translation>
    </message>
    <message>
        <source>吊销员工终端</source>
        <translation>Revoke employee client</translation>
    </message>
    <message>
        <source>吊销后该设备无法再接入，需重新生成配置。确定吗？</source>
        <translation>Once revoked, this device can no longer connect until a new configuration is generated. Continue?</translation>
    </message>
    <message>
        <source>已吊销</source>
        <translation>Revoked</translation>
    </message>
    <message>
        <source>员工账号已创建</source>
        <translation>Employee account created</translation>
    </message>
    <message>
        <source>全企业</source>
        <translation>Whole organization</translation>
    </message>
    <message>
        <source>免费体验版</source>
        <translation>Free trial</translation>
    </message>
    <message>
        <source>当前套餐</source>
        <translation>Current plan</translation>
    </message>
    <message>
        <source>宽限期</source>
        <translation>Grace period</translation>
    </message>
    <message>
        <source>已暂停</source>
        <translation>Suspended</translation>
    </message>
    <message>
        <source>到期：{date}</source>
        <translation>Expires: {date}</translation>
    </message>
    <message>
        <source>不限期</source>
        <translation>No expiry</translation>
    </message>
    <message>
        <source>软件 {soft} · 硬件 {hw}</source>
        <translation>Software {soft} · Hardware {hw}</translation>
    </message>
    <message>
        <source>授权 {count} 台</source>
        <translation>{count} licensed</translation>
    </message>
    <message>
        <source>已用 {count} 台</source>
        <translation>{count} in use</translation>
    </message>
    <message>
        <source>去升级</source>
        <translation>Upgrade</translation>
    </message>
    <message>
        <source>去续费</source>
        <translation>Renew</translation>
    </message>
    <message>
        <source>扫码或输入序列号绑定硬件网关</source>
        <translation>Scan the code or enter the serial number to bind a hardware gateway</translation>
    </message>
    <message>
        <source>去绑定</source>
        <translation>Bind</translation>
    </message>
    <message>
        <source>管理员本机一键连入企业内网</source>
        <translation>Connect the administrator&apos;s computer to the corporate network in one click</translation>
    </message>
    <message>
        <source>去连接</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>需要员工使用时再邀请同事</source>
        <translation>Invite colleagues when employees need access</translation>
    </message>
    <message>
        <source>去邀请</source>
        <translation>Invite</translation>
    </message>
    <message>
        <source>设备管理</source>
        <translation>Device management</translation>
    </message>
    <message>
        <source>成员管理</source>
        <translation>Member management</translation>
    </message>
    <message>
        <source>邀请成员</source>
        <translation>Invite members</translation>
    </message>
    <message>
        <source>业务测试</source>
        <translation>Service test</translation>
    </message>
    <message>
        <source>本机接入</source>
        <translation>Local access</translation>
    </message>
    <message>
        <source>访问策略</source>
        <translation>Access rules</translation>
    </message>
    <message>
        <source>无法保存安全登录信息，请重新打开客户端后重试</source>
        <translation>Unable to save your sign-in securely. Reopen the client and try again.</translation>
    </message>
    <message>
        <source>网络错误，请稍后重试</source>
        <translation>Network error. Please try again later.</translation>
    </message>
    <message>
        <source>拖动下方滑块，将拼图移到缺口处</source>
        <translation>Drag the slider below to move the piece into the gap</translation>
    </message>
    <message>
        <source>向右拖动滑块</source>
        <translation>Slide to the right</translation>
    </message>
    <message>
        <source>网络异常，请稍后重试</source>
        <translation>Network error. Please try again later.</translation>
    </message>
    <message>
        <source>到期：</source>
        <translation>Expires: </translation>
    </message>
    <message>
        <source>台</source>
        <translation>devices</translation>
    </message>
    <message>
        <source>软件</source>
        <translation>Software</translation>
    </message>
    <message>
        <source>硬件</source>
        <translation>Hardware</translation>
    </message>
    <message>
        <source>授权</source>
        <translation>Licensed</translation>
    </message>
    <message>
        <source>已用</source>
        <translation>Used</translation>
    </message>
    <message>
        <source>无法确认 VPN 已断开</source>
        <translation>Could not confirm that the VPN is disconnected</translation>
    </message>
    <message>
        <source>隧道可能仍在运行，内网流量仍会经过它。退出登录后，可在隧道服务恢复运行时打开本程序断开，或重启电脑结束它。仍要退出登录吗？</source>
        <translation>The tunnel may still be running, and traffic to the corporate network may still go through it. After signing out, open this program to disconnect once the tunnel service runs again, or restart the computer to end it. Sign out anyway?</translation>
    </message>
    <message>
        <source>仍要退出</source>
        <translation>Sign out anyway</translation>
    </message>
    <message>
        <source>沃岚通-异地组网</source>
        <translation>velmora</translation>
    </message>
    <message>
        <source>{n} 秒</source>
        <translation>{n} s</translation>
    </message>
    <message>
        <source>{n} 分钟</source>
        <translation>{n} min</translation>
    </message>
    <message>
        <source>{h} 小时 {m} 分钟</source>
        <translation>{h} h {m} min</translation>
    </message>
    <message>
        <source>串口设备</source>
        <translation>Serial devices</translation>
    </message>
    <message>
        <source>上位机软件怎么连</source>
        <translation>How to connect your host software</translation>
    </message>
    <message>
        <source>设备是 Modbus 时，上位机里选 Modbus TCP，填下面的「连接地址」和从站号即可，不需要装驱动。只有必须用 COM 口的老软件，才在 Windows 上「添加 COM 口」。</source>
        <translation>For a Modbus device, choose Modbus TCP in your host software and enter the &quot;Connection address&quot; below with the slave ID; no driver is needed. Only old software that requires a COM port needs &quot;Add COM port&quot; on Windows.</translation>
    </message>
    <message>
        <source>已添加的 COM 口</source>
        <translation>Added COM ports</translation>
    </message>
    <message>
        <source>本企业带串口的设备</source>
        <translation>This organization&apos;s devices with serial ports</translation>
    </message>
    <message>
        <source>未连接企业内网：下面的地址能看，但要让上位机连上，得先在「接入」页连上隧道</source>
        <translation>Not connected to the corporate network: you can see the addresses below, but for host software to reach them, first connect the tunnel on the &quot;Access&quot; tab</translation>
    </message>
    <message>
        <source>本机还没装虚拟串口驱动。只有需要用「添加 COM 口」时才要装；用 Modbus TCP 或透传 TCP 直连不需要驱动</source>
        <translation>The virtual serial port driver is not installed on this computer. It is needed only for &quot;Add COM port&quot;; direct Modbus TCP or transparent TCP connections need no driver</translation>
    </message>
    <message>
        <source>环境就绪：隧道已连，可以先连 Modbus 试读</source>
        <translation>Ready: the tunnel is up, so you can try a Modbus read first</translation>
    </message>
    <message>
        <source>（{name}）</source>
        <translation>({name})</translation>
    </message>
    <message>
        <source>连接中</source>
        <translation>Connecting</translation>
    </message>
    <message>
        <source>转发中</source>
        <translation>Forwarding</translation>
    </message>
    <message>
        <source>异常</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>重启</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>已连通 {duration}</source>
        <translation>Connected for {duration}</translation>
    </message>
    <message>
        <source>未连通 {duration}</source>
        <translation>Not connected for {duration}</translation>
    </message>
    <message>
        <source>加载失败：</source>
        <translation>Failed to load: </translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>本企业暂无带串口(RS485)的设备。带 RS485 串口的沃岚通网关上线后会出现在这里</source>
        <translation>This organization has no devices with serial (RS485) ports yet. Velmora gateways with an RS485 port appear here once they are online</translation>
    </message>
    <message>
        <source>串口服务</source>
        <translation>Serial service</translation>
    </message>
    <message>
        <source>未配置</source>
        <translation>Not configured</translation>
    </message>
    <message>
        <source>未开启</source>
        <translation>Not enabled</translation>
    </message>
    <message>
        <source>传输方式</source>
        <translation>Transport</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>已复制连接地址</source>
        <translation>Connection address copied</translation>
    </message>
    <message>
        <source>连接地址</source>
        <translation>Connection address</translation>
    </message>
    <message>
        <source>连接方向</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>由网关主动连接远端服务器</source>
        <translation>The gateway connects out to the remote server</translation>
    </message>
    <message>
        <source>MQTT 上报，上位机不直连</source>
        <translation>Reported over MQTT; host software does not connect directly</translation>
    </message>
    <message>
        <source>串口参数</source>
        <translation>Serial settings</translation>
    </message>
    <message>
        <source>说明</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>已添加</source>
        <translation>Added</translation>
    </message>
    <message>
        <source>添加 COM 口</source>
        <translation>Add COM port</translation>
    </message>
    <message>
        <source>添加失败：</source>
        <translation>Add failed: </translation>
    </message>
    <message>
        <source>已创建 {com} ↔ {name}，上位机软件里选 {com} 即可</source>
        <translation>Created {com} ↔ {name}. Choose {com} in your host software.</translation>
    </message>
    <message>
        <source>删除虚拟串口</source>
        <translation>Delete virtual serial port</translation>
    </message>
    <message>
        <source>将删除本机的 {com} 并停止与 {name} 的转发。正在使用该串口的上位机软件会报错。</source>
        <translation>{com} will be deleted from this computer and forwarding to {name} stops. Host software using this port will report an error.</translation>
    </message>
    <message>
        <source>端口对清理失败：{error}（映射已移除，请手动删除）</source>
        <translation>Could not remove the port pair: {error} (the mapping was removed; delete the pair by hand)</translation>
    </message>
    <message>
        <source>把现场 RS485 接到网络，上位机直接连</source>
        <translation>Put field RS485 on the network and connect host software directly</translation>
    </message>
    <message>
        <source>个 COM 口在转发</source>
        <translation> COM ports forwarding</translation>
    </message>
    <message>
        <source>网线接在设备的 WAN 口, 并且这根网线本身能上网(或已插好 4G 卡);</source>
        <translation>The network cable is plugged into the device&apos;s WAN port and the cable itself has internet access (or a 4G card is inserted);</translation>
    </message>
    <message>
        <source>设备已通电, 等待约 3 分钟;</source>
        <translation>The device is powered on; wait about 3 minutes;</translation>
    </message>
    <message>
        <source>公司防火墙允许设备访问外网(出站 8443 端口);</source>
        <translation>The company firewall lets the device reach the internet (outbound port 8443);</translation>
    </message>
    <message>
        <source>您的账号已被企业管理员停用，已失去访问企业网络资源的权限，连接已断开。如有疑问请联系企业管理员。</source>
        <translation>Your account has been disabled by your organization administrator. Access to corporate network resources has been revoked and the connection has been closed. If you have any questions, contact your organization administrator.</translation>
    </message>
    <message>
        <source>您所属的企业已被停用，已失去访问企业网络资源的权限，连接已断开。请联系管理员。</source>
        <translation>Your organization has been disabled. Access to corporate network resources has been revoked and the connection has been closed. Contact your administrator.</translation>
    </message>
    <message>
        <source>当前终端已被管理员停用，已失去访问企业网络资源的权限，连接已断开。请联系企业管理员恢复。</source>
        <translation>This device has been disabled by an administrator. Access to corporate network resources has been revoked and the connection has been closed. Ask your organization administrator to restore it.</translation>
    </message>
    <message>
        <source>您在该企业的成员身份已被停用或移除，已失去访问该企业网络资源的权限，连接已断开。</source>
        <translation>Your membership in this organization has been disabled or removed. Access to this organization&apos;s network resources has been revoked and the connection has been closed.</translation>
    </message>
    <message>
        <source>登录未完成：服务没有返回登录凭证，请重试</source>
        <translation>Sign-in not completed: the service returned no sign-in credential. Please try again.</translation>
    </message>
    <message>
        <source>隧道已中断：隧道的网卡已不在（被其他程序删除，或 wireguard-go 已退出）。请重新连接。</source>
        <translation>The tunnel went down: its network interface is gone (removed by another program, or wireguard-go ended). Please connect again.</translation>
    </message>
    <message>
        <source>VPN 权限未授予，请允许后重试</source>
        <translation>VPN permission was not granted. Allow it and try again.</translation>
    </message>
    <message>
        <source>未收到网关响应，连接未建立。请检查网络，或查看安全软件、防火墙是否拦截了沃岚通。</source>
        <translation>No response from the gateway, so the connection was not established. Check your network, and whether security software or a firewall is blocking Velmora.</translation>
    </message>
    <message>
        <source>断开没有完成：隧道服务仍在运行，内网路由还在。请再点一次断开；仍不行请在右下角托盘图标上右键选「退出沃岚通」，会强制断开。</source>
        <translation>Disconnect did not finish: the tunnel service is still running and the corporate network routes are still in place. Click Disconnect again; if that does not help, right-click the tray icon at the bottom right and choose &quot;Quit velmora&quot;, which forces the disconnect.</translation>
    </message>
    <message>
        <source>无法确认 VPN 已断开，请重试</source>
        <translation>Could not confirm that the VPN is disconnected. Please try again.</translation>
    </message>
    <message>
        <source>隧道已意外断开，请重新连接。</source>
        <translation>The tunnel went down unexpectedly. Please connect again.</translation>
    </message>
    <message>
        <source>隧道服务未运行，请用 sudo systemctl start velmora-tunneld 启动（没有 systemd 的系统上运行 sudo velmora-tunneld serve）。</source>
        <translation>The tunnel service is not running; start it with sudo systemctl start velmora-tunneld (on a system without systemd, run sudo velmora-tunneld serve).</translation>
    </message>
    <message>
        <source>演示的隧道服务没有运行：要真正连接，请结束本次演示，再用 sudo scripts/demo 运行演示，它会启动隧道服务。</source>
        <translation>The demo&apos;s tunnel service is not running: to really connect, end this demo and run it with sudo scripts/demo, which starts the tunnel service.</translation>
    </message>
    <message>
        <source>隧道服务正忙，请稍后重试。</source>
        <translation>The tunnel service is busy. Please try again shortly.</translation>
    </message>
    <message>
        <source>隧道正由本机的另一位用户使用，只有该用户或管理员可以断开或更换它。</source>
        <translation>The tunnel is in use by another user of this computer; only that user or an administrator can stop or replace it.</translation>
    </message>
    <message>
        <source>端口已打开，连接设备…</source>
        <translation>Port open, connecting to the device…</translation>
    </message>
    <message>
        <source>连接断开，重连中</source>
        <translation>Connection lost, reconnecting</translation>
    </message>
    <message>
        <source>等待隧道连接</source>
        <translation>Waiting for the tunnel</translation>
    </message>
    <message>
        <source>另一个程序已在转发这个 COM 口</source>
        <translation>Another program is already forwarding this COM port</translation>
    </message>
    <message>
        <source>网关不再接收数据，重连中</source>
        <translation>The gateway stopped taking data, reconnecting</translation>
    </message>
    <message>
        <source>虚拟串口对已用满（256 对），请先删除不用的</source>
        <translation>All 256 virtual port pairs are in use. Delete ones you no longer need first.</translation>
    </message>
    <message>
        <source>COM3~COM99 都被占用，请先删除不用的虚拟串口</source>
        <translation>COM3 to COM99 are all in use. Delete virtual serial ports you no longer need first.</translation>
    </message>
    <message>
        <source>未找到虚拟串口驱动工具。请重新安装客户端完整版</source>
        <translation>The virtual serial port tool was not found. Reinstall the full client.</translation>
    </message>
    <message>
        <source>需要管理员权限：请在弹出的确认框里点「是」</source>
        <translation>Administrator rights are needed: choose &quot;Yes&quot; in the prompt that appears</translation>
    </message>
    <message>
        <source>ModbusRTU 转 ModbusTCP</source>
        <translation>Modbus RTU to Modbus TCP</translation>
    </message>
    <message>
        <source>MQTT</source>
        <translation>MQTT</translation>
    </message>
    <message>
        <source>数据透传 TCP Client</source>
        <translation>Transparent TCP client</translation>
    </message>
    <message>
        <source>数据透传 TCP Server</source>
        <translation>Transparent TCP server</translation>
    </message>
    <message>
        <source>未找到虚拟串口驱动工具，请安装客户端完整版</source>
        <translation>The virtual serial port tool was not found. Install the full client.</translation>
    </message>
    <message>
        <source>该设备的串口服务未开启</source>
        <translation>This device&apos;s serial service is not enabled</translation>
    </message>
    <message>
        <source>该设备不支持虚拟串口</source>
        <translation>This device does not support virtual serial ports</translation>
    </message>
    <message>
        <source>该设备已添加过虚拟串口</source>
        <translation>A virtual serial port was already added for this device</translation>
    </message>
    <message>
        <source>未连接</source>
        <translation>disconnected</translation>
    </message>
    <message>
        <source>无法确定</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>请输入账号和密码</source>
        <translation>Enter your account and password</translation>
    </message>
    <message>
        <source>本账号和企业的 COM 口：状态、详情和字节数</source>
        <translation>the COM ports of this account and organization: state, detail and byte counts</translation>
    </message>
    <message>
        <source>把网关 DEVICE_ID（编号或序列号）的串口映射为一个新的本机 COM 口</source>
        <translation>map the serial port of gateway DEVICE_ID (its id or serial number) to a new local COM port</translation>
    </message>
    <message>
        <source>删除本机 COM 口及其端口对</source>
        <translation>delete local port COM and its port pair</translation>
    </message>
    <message>
        <source>重启 COM 的转发（在运行转发的程序里）</source>
        <translation>restart the bridge of COM (in the program hosting the bridges)</translation>
    </message>
    <message>
        <source>在这里运行每个 COM 口的转发，直到被中断</source>
        <translation>host the bridges of every COM port here until interrupted</translation>
    </message>
    <message>
        <source>没有已添加的 COM 口</source>
        <translation>No COM ports added</translation>
    </message>
    <message>
        <source>未运行</source>
        <translation>not running</translation>
    </message>
    <message>
        <source>没有这台带串口的设备：</source>
        <translation>No device with a serial port has this id: </translation>
    </message>
    <message>
        <source>没有这个 COM 口：</source>
        <translation>No such COM port: </translation>
    </message>
    <message>
        <source>已删除 {com}</source>
        <translation>Deleted {com}</translation>
    </message>
    <message>
        <source>没有正在运行的转发</source>
        <translation>No program is forwarding this port now</translation>
    </message>
    <message>
        <source>已请求重启 {com}</source>
        <translation>Restart of {com} requested</translation>
    </message>
    <message>
        <source>按客户端在语言 L（zh、en、ko）下的显示打印 TEXT</source>
        <translation>print TEXT as the client shows it in language L (zh, en, ko)</translation>
    </message>
    <message>
        <source>登录（密钥在终端询问或从标准输入读取）</source>
        <translation>sign in (secrets asked at the terminal or read from stdin)</translation>
    </message>
    <message>
        <source>断开隧道并退出登录</source>
        <translation>disconnect the tunnel and sign out</translation>
    </message>
    <message>
        <source>会话、套餐和隧道</source>
        <translation>the session, its plan and the tunnel</translation>
    </message>
    <message>
        <source>账号的个人身份和企业成员身份</source>
        <translation>the personal identity and the memberships of the account</translation>
    </message>
    <message>
        <source>把会话切换到某个企业成员身份或回到个人身份</source>
        <translation>move the session to a membership or back to the personal identity</translation>
    </message>
    <message>
        <source>把本机接入企业的网络</source>
        <translation>bring this computer into the organization&apos;s network</translation>
    </message>
    <message>
        <source>断开隧道</source>
        <translation>bring the tunnel down</translation>
    </message>
    <message>
        <source>网关串口对应的本机 COM 口</source>
        <translation>local COM ports for gateway serial ports</translation>
    </message>
    <message>
        <source>检查主机、端口或网址是否有响应</source>
        <translation>test whether a host, port or web address answers</translation>
    </message>
    <message>
        <source>逐项检查业务为什么打不开：登录、隧道、网段、网关和端口</source>
        <translation>check link by link why a service does not open: sign-in, tunnel, networks, gateway and port</translation>
    </message>
    <message>
        <source>本账号可用的业务、地址和最近一次检查</source>
        <translation>the services this account may use, their addresses and last checks</translation>
    </message>
    <message>
        <source>把诊断信息（不含令牌、密钥、配置、密码和手机号）写入 FILE</source>
        <translation>write the diagnostic information (without tokens, keys, configurations, passwords and phone numbers) to FILE</translation>
    </message>
    <message>
        <source>用法：velmora [--verbose] [--quit]</source>
        <translation>Usage: velmora [--verbose] [--quit]</translation>
    </message>
    <message>
        <source>输出开发者日志</source>
        <translation>print developer log lines</translation>
    </message>
    <message>
        <source>断开连接并退出正在运行的沃岚通</source>
        <translation>disconnect and quit the running velmora</translation>
    </message>
    <message>
        <source>无法创建窗口：没有可用的显示。</source>
        <translation>Cannot create the window: no display is available.</translation>
    </message>
    <message>
        <source>沃岚通已在运行，但没有响应。</source>
        <translation>velmora is already running but does not respond.</translation>
    </message>
    <message>
        <source>沃岚通没有在运行（已查找使用数据文件夹 %1 的沃岚通和本用户的其他沃岚通）。</source>
        <translation>velmora is not running (looked for the velmora of the data folder %1 and any other velmora of this user).</translation>
    </message>
    <message>
        <source>无法创建窗口：</source>
        <translation>Cannot create the window: </translation>
    </message>
    <message>
        <source>漏掉 %1 段，共 %2 字节（跟不上或已被覆盖）</source>
        <translation>%1 chunks, %2 bytes missed (could not keep up, or overwritten)</translation>
    </message>
    <message>
        <source>发往网关</source>
        <translation>to gateway</translation>
    </message>
    <message>
        <source>来自网关</source>
        <translation>from gateway</translation>
    </message>
    <message>
        <source>还没有数据。上位机收发时，字节会显示在这里。</source>
        <translation>No data yet. Bytes appear here as your serial software sends and receives.</translation>
    </message>
    <message>
        <source>%1 数据跟踪</source>
        <translation>%1 data trace</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>保存…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <source>解析 Modbus RTU</source>
        <translation>Decode Modbus RTU</translation>
    </message>
    <message>
        <source>绝对时间</source>
        <translation>Clock time</translation>
    </message>
    <message>
        <source>查找字节，如 01 03</source>
        <translation>Find bytes, e.g. 01 03</translation>
    </message>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>查找下一处</source>
        <translation>Find next</translation>
    </message>
    <message>
        <source>跟踪记录</source>
        <translation>Trace records</translation>
    </message>
    <message>
        <source>串口参数无法识别，不能按帧解析</source>
        <translation>The serial settings are not recognised, so frames cannot be decoded</translation>
    </message>
    <message>
        <source>这个 COM 口的转发不在本程序中运行，无法跟踪</source>
        <translation>This COM port is not forwarded by this program, so it cannot be traced here</translation>
    </message>
    <message>
        <source>保存跟踪</source>
        <translation>Save trace</translation>
    </message>
    <message>
        <source>跟踪文本 (*.txt)</source>
        <translation>Trace text (*.txt)</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>发往网关 %1 · 来自网关 %2</source>
        <translation>To gateway %1 · from gateway %2</translation>
    </message>
    <message>
        <source>%1 帧</source>
        <translation>%1 frames</translation>
    </message>
    <message>
        <source>已暂停（新数据留在缓冲区）</source>
        <translation>Paused (new data waits in the buffer)</translation>
    </message>
    <message>
        <source>请输入十六进制字节，如 01 03 00 0A</source>
        <translation>Enter hex bytes, e.g. 01 03 00 0A</translation>
    </message>
    <message>
        <source>没有找到这些字节</source>
        <translation>These bytes were not found</translation>
    </message>
    <message>
        <source>保存失败：%1（%2）</source>
        <translation>Could not save %1 (%2)</translation>
    </message>
    <message>
        <source>已保存到 %1；原始字节在 %2 和 %3</source>
        <translation>Saved to %1; the raw bytes are in %2 and %3</translation>
    </message>
    <message>
        <source>跟踪</source>
        <translation>Trace</translation>
    </message>
    <message>
        <source>您的账号已在另一台电脑上登录，接入已转移到那台电脑，本机的连接已断开。</source>
        <translation>Your account signed in on another computer, and the access moved to that computer. The connection on this computer was ended.</translation>
    </message>
    <message>
        <source>持续显示 COM 口收发的字节（--modbus：解析的 Modbus RTU 帧），直到被中断</source>
        <translation>Show the bytes COM sends and receives (--modbus: the decoded Modbus RTU frames) until interrupted</translation>
    </message>
    <message>
        <source>隧道未连接，未测量</source>
        <translation>Tunnel not connected; not measured</translation>
    </message>
    <message>
        <source>网关地址不经过隧道，未测量</source>
        <translation>The gateway&apos;s address does not go through the tunnel; not measured</translation>
    </message>
    <message>
        <source>没有可测的网关（先添加 COM 口）</source>
        <translation>No gateway to measure (add a COM port first)</translation>
    </message>
    <message>
        <source>连接网关串口超时</source>
        <translation>Connecting to the gateway&apos;s serial port timed out</translation>
    </message>
    <message>
        <source>网关串口拒绝连接</source>
        <translation>The gateway&apos;s serial port refused the connection</translation>
    </message>
    <message>
        <source>连接网关串口失败</source>
        <translation>Could not connect to the gateway&apos;s serial port</translation>
    </message>
    <message>
        <source>还没有测量；程序运行时每分钟测三次</source>
        <translation>Nothing measured yet; measured three times a minute while the program runs</translation>
    </message>
    <message>
        <source>往返 %1 ms</source>
        <translation>round trip %1 ms</translation>
    </message>
    <message>
        <source>握手于 %1 秒前</source>
        <translation>handshake %1 s ago</translation>
    </message>
    <message>
        <source>往返时间 (ms)</source>
        <translation>Round trip (ms)</translation>
    </message>
    <message>
        <source>握手距今 (s)</source>
        <translation>Handshake age (s)</translation>
    </message>
    <message>
        <source>现在</source>
        <translation>now</translation>
    </message>
    <message>
        <source>分钟前</source>
        <translation>minutes ago</translation>
    </message>
    <message>
        <source>线路质量</source>
        <translation>Line quality</translation>
    </message>
    <message>
        <source>线路质量图</source>
        <translation>Line quality chart</translation>
    </message>
    <message>
        <source>网关：%1，经隧道连接其串口端口</source>
        <translation>Gateway: %1, its serial port reached through the tunnel</translation>
    </message>
    <message>
        <source>显示沃岚通-异地组网(&amp;S)</source>
        <translation>&amp;Show velmora</translation>
    </message>
    <message>
        <source>退出沃岚通-异地组网(&amp;Q)</source>
        <translation>&amp;Quit velmora</translation>
    </message>
    <message>
        <source>沃岚通-异地组网仍在后台运行</source>
        <translation>velmora is still running in the background</translation>
    </message>
    <message>
        <source>连接保持不变。要断开并退出，请右键托盘图标选择「退出沃岚通-异地组网」，或在窗口中按 Ctrl+Q。</source>
        <translation>The connection stays up. To disconnect and quit, right-click the tray icon and choose Quit velmora, or press Ctrl+Q in the window.</translation>
    </message>
    <message>
        <source>要退出，请右键托盘图标选择「退出沃岚通-异地组网」，或在窗口中按 Ctrl+Q。</source>
        <translation>To quit, right-click the tray icon and choose Quit velmora, or press Ctrl+Q in the window.</translation>
    </message>
    <message>
        <source>已连接企业网络</source>
        <translation>Connected to your organization&apos;s network</translation>
    </message>
    <message>
        <source>与企业网络的连接已断开</source>
        <translation>The connection to your organization&apos;s network was lost</translation>
    </message>
    <message numerus="yes">
        <source>近一小时 %n 次测量，%1 次成功</source>
        <translation>
            <numerusform>%n sample in the last hour, %1 measured</numerusform>
            <numerusform>%n samples in the last hour, %1 measured</numerusform>
        </translation>
    </message>
    <message>
        <source>COM 口正在使用网关串口，未另行连接</source>
        <translation>A COM port is using the gateway&apos;s serial port; no second connection made</translation>
    </message>
</context>
<context>
    <name>modbus_text</name>
    <message>
        <source>读线圈</source>
        <translation>Read coils</translation>
    </message>
    <message>
        <source>读离散输入</source>
        <translation>Read discrete inputs</translation>
    </message>
    <message>
        <source>读保持寄存器</source>
        <translation>Read holding registers</translation>
    </message>
    <message>
        <source>读输入寄存器</source>
        <translation>Read input registers</translation>
    </message>
    <message>
        <source>写单个线圈</source>
        <translation>Write single coil</translation>
    </message>
    <message>
        <source>写单个寄存器</source>
        <translation>Write single register</translation>
    </message>
    <message>
        <source>读异常状态</source>
        <translation>Read exception status</translation>
    </message>
    <message>
        <source>诊断</source>
        <translation>Diagnostics</translation>
    </message>
    <message>
        <source>读通信事件计数</source>
        <translation>Get comm event counter</translation>
    </message>
    <message>
        <source>读通信事件记录</source>
        <translation>Get comm event log</translation>
    </message>
    <message>
        <source>写多个线圈</source>
        <translation>Write multiple coils</translation>
    </message>
    <message>
        <source>写多个寄存器</source>
        <translation>Write multiple registers</translation>
    </message>
    <message>
        <source>报告从站标识</source>
        <translation>Report server ID</translation>
    </message>
    <message>
        <source>屏蔽写寄存器</source>
        <translation>Mask write register</translation>
    </message>
    <message>
        <source>读写多个寄存器</source>
        <translation>Read/write multiple registers</translation>
    </message>
    <message>
        <source>读 FIFO 队列</source>
        <translation>Read FIFO queue</translation>
    </message>
    <message>
        <source>封装接口</source>
        <translation>Encapsulated interface</translation>
    </message>
    <message>
        <source>功能码 %1</source>
        <translation>Function %1</translation>
    </message>
    <message>
        <source>非法功能</source>
        <translation>Illegal function</translation>
    </message>
    <message>
        <source>非法数据地址</source>
        <translation>Illegal data address</translation>
    </message>
    <message>
        <source>非法数据值</source>
        <translation>Illegal data value</translation>
    </message>
    <message>
        <source>从站设备故障</source>
        <translation>Server device failure</translation>
    </message>
    <message>
        <source>已确认，处理中</source>
        <translation>Acknowledge (processing)</translation>
    </message>
    <message>
        <source>从站设备忙</source>
        <translation>Server device busy</translation>
    </message>
    <message>
        <source>否定确认</source>
        <translation>Negative acknowledge</translation>
    </message>
    <message>
        <source>存储奇偶校验错误</source>
        <translation>Memory parity error</translation>
    </message>
    <message>
        <source>网关路径不可用</source>
        <translation>Gateway path unavailable</translation>
    </message>
    <message>
        <source>网关目标设备无响应</source>
        <translation>Gateway target device failed to respond</translation>
    </message>
    <message>
        <source>异常码 %1</source>
        <translation>Exception %1</translation>
    </message>
    <message>
        <source>太短，不是完整的帧</source>
        <translation>Too short for a frame</translation>
    </message>
    <message>
        <source>CRC 错误</source>
        <translation>CRC wrong</translation>
    </message>
    <message>
        <source>长度与功能码不符</source>
        <translation>Length does not match the function</translation>
    </message>
    <message>
        <source>数量或字节数不合规</source>
        <translation>Quantity or byte count out of range</translation>
    </message>
    <message>
        <source>线圈值不是 FF00 或 0000</source>
        <translation>Coil value is neither FF00 nor 0000</translation>
    </message>
    <message>
        <source>回复与请求的数量不符</source>
        <translation>Reply does not match its request&apos;s quantity</translation>
    </message>
    <message>
        <source>CRC 正确</source>
        <translation>CRC right</translation>
    </message>
    <message>
        <source>CRC 错误（应为 %1）</source>
        <translation>CRC wrong (expected %1)</translation>
    </message>
    <message>
        <source>请求</source>
        <translation>request</translation>
    </message>
    <message>
        <source>回复</source>
        <translation>reply</translation>
    </message>
    <message>
        <source>地址 %1</source>
        <translation>Address %1</translation>
    </message>
    <message>
        <source>异常：%1</source>
        <translation>Exception: %1</translation>
    </message>
    <message>
        <source>无法解析：%1</source>
        <translation>Does not parse: %1</translation>
    </message>
    <message>
        <source>应答 #%1，用时 %2 ms</source>
        <translation>answers #%1 after %2 ms</translation>
    </message>
</context>
</TS>
