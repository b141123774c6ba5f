<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko" sourcelanguage="zh_CN">
<context>
    <name>AccessTab</name>
    <message>
        <source>把本机接入企业内网</source>
        <translation>이 컴퓨터를 기업 내부망에 연결</translation>
    </message>
    <message>
        <source>准备接入企业内网</source>
        <translation>기업 내부망 접속 준비</translation>
    </message>
    <message>
        <source>首次点击将自动完成本机授权配置并建立安全连接</source>
        <translation>처음 클릭하면 이 컴퓨터의 권한 구성이 자동으로 완료되고 보안 연결이 설정됩니다</translation>
    </message>
    <message>
        <source>一键连接企业内网</source>
        <translation>원클릭으로 기업 내부망 연결</translation>
    </message>
    <message>
        <source>本机接入配置已失效</source>
        <translation>이 컴퓨터의 접속 구성이 더 이상 유효하지 않습니다</translation>
    </message>
    <message>
        <source>检测到同一账号在其他设备上重新生成过接入配置（或本机配置较旧）。点下方「重新配置并连接」即可恢复。</source>
        <translation>같은 계정이 다른 기기에서 접속 구성을 다시 생성했습니다(또는 이 컴퓨터의 구성이 오래되었습니다). 아래 「다시 구성 후 연결」을 클릭하면 복구됩니다.</translation>
    </message>
    <message>
        <source>重新配置并连接</source>
        <translation>다시 구성 후 연결</translation>
    </message>
    <message>
        <source>访问权限</source>
        <translation>접근 권한</translation>
    </message>
    <message>
        <source>设置本机允许访问的子网</source>
        <translation>이 컴퓨터가 접근할 수 있는 서브넷 설정</translation>
    </message>
    <message>
        <source>删除本机接入配置</source>
        <translation>이 컴퓨터의 접속 구성 삭제</translation>
    </message>
    <message>
        <source>仅清除本机保存的配置，不影响该接入身份：同一账号每个平台保留一个员工终端，重新生成会替换该平台其他设备的密钥。如需彻底吊销请到「成员」页操作。</source>
        <translation>이 컴퓨터에 저장된 구성만 지우며 접속 신원은 유지됩니다. 계정마다 플랫폼별로 직원 단말 하나가 유지되며, 새로 생성하면 같은 플랫폼의 다른 기기 키가 교체됩니다. 완전히 해지하려면 「구성원」 탭에서 처리하세요.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>삭제</translation>
    </message>
</context>
<context>
    <name>AccountCard</name>
    <message>
        <source>员工</source>
        <translation>직원</translation>
    </message>
    <message>
        <source>超级管理员</source>
        <translation>최고 관리자</translation>
    </message>
    <message>
        <source>只读管理员</source>
        <translation>조회 전용 관리자</translation>
    </message>
    <message>
        <source>企业管理员</source>
        <translation>조직 관리자</translation>
    </message>
</context>
<context>
    <name>AccountChoiceList</name>
    <message>
        <source>验证成功，请选择要登录的账号</source>
        <translation>인증되었습니다. 로그인할 계정을 선택하세요</translation>
    </message>
    <message>
        <source>企业</source>
        <translation>조직</translation>
    </message>
    <message>
        <source>管理员</source>
        <translation>관리자</translation>
    </message>
    <message>
        <source>员工</source>
        <translation>직원</translation>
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
        <translation>계정 삭제</translation>
    </message>
    <message>
        <source>查看隐私政策</source>
        <translation>개인정보 처리방침 보기</translation>
    </message>
    <message>
        <source>发送邮件</source>
        <translation>이메일 보내기</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>AddDeviceDialog</name>
    <message>
        <source>添加设备</source>
        <translation>기기 추가</translation>
    </message>
    <message>
        <source>序列号和校验码在设备背面标签上，输入或扫码均可。设备需已通电联网；已被其他企业绑定的设备，需原企业解绑后才能加入。</source>
        <translation>일련번호와 확인 코드는 기기 뒷면 라벨에 있으며, 직접 입력하거나 코드를 스캔할 수 있습니다. 기기는 전원이 켜져 있고 네트워크에 연결되어 있어야 합니다. 다른 조직에 연결된 기기는 기존 조직이 연결을 해제한 후에 추가할 수 있습니다.</translation>
    </message>
    <message>
        <source>设备序列号</source>
        <translation>기기 일련번호</translation>
    </message>
    <message>
        <source>设备标签上的 8 位校验码</source>
        <translation>기기 라벨의 8자리 확인 코드</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>추가</translation>
    </message>
    <message>
        <source>请输入设备序列号</source>
        <translation>기기 일련번호를 입력하세요</translation>
    </message>
    <message>
        <source>请输入校验码</source>
        <translation>확인 코드를 입력하세요</translation>
    </message>
    <message>
        <source>网络错误，请稍后重试</source>
        <translation>네트워크 오류입니다. 잠시 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>已添加，等待设备首次上线</source>
        <translation>추가되었습니다. 기기가 처음 온라인 상태가 되기를 기다리는 중입니다.</translation>
    </message>
    <message>
        <source>序列号 {sn}</source>
        <translation>일련번호 {sn}</translation>
    </message>
    <message>
        <source>知道了</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>AdminAccess</name>
    <message>
        <source>本机</source>
        <translation>이 컴퓨터</translation>
    </message>
    <message>
        <source>生成失败：</source>
        <translation>생성 실패: </translation>
    </message>
    <message>
        <source>后端未返回配置</source>
        <translation>서버가 구성을 반환하지 않았습니다</translation>
    </message>
    <message>
        <source>无法保存安全登录信息，请重新打开客户端后重试</source>
        <translation>로그인 정보를 안전하게 저장할 수 없습니다. 클라이언트를 다시 연 후 시도하세요.</translation>
    </message>
    <message>
        <source>本机接入配置不完整，请重新生成配置</source>
        <translation>이 컴퓨터의 접속 구성이 불완전합니다. 구성을 다시 생성하세요.</translation>
    </message>
    <message>
        <source>无法建立连接：本机密钥缺失，请删除本机配置后重新生成</source>
        <translation>연결할 수 없습니다: 이 컴퓨터의 키가 없습니다. 이 컴퓨터의 구성을 삭제한 후 다시 생성하세요.</translation>
    </message>
    <message>
        <source>无法建立连接：</source>
        <translation>연결할 수 없습니다: </translation>
    </message>
    <message>
        <source>无法建立连接：后端未返回有效接入端点，请联系管理员</source>
        <translation>연결할 수 없습니다: 서비스가 유효한 접속 엔드포인트를 반환하지 않았습니다. 관리자에게 문의하세요.</translation>
    </message>
    <message>
        <source>本机终端配置已失效或被移除，请重新配置</source>
        <translation>이 컴퓨터의 단말 구성이 만료되었거나 제거되었습니다. 다시 구성하세요.</translation>
    </message>
</context>
<context>
    <name>AgreementLine</name>
    <message>
        <source>我已阅读并同意</source>
        <translation>다음 약관을 읽고 동의합니다: </translation>
    </message>
    <message>
        <source>《用户许可协议》</source>
        <translation>《사용자 라이선스 계약》</translation>
    </message>
    <message>
        <source>和</source>
        <translation> 및 </translation>
    </message>
    <message>
        <source>《隐私政策》</source>
        <translation>《개인정보 처리방침》</translation>
    </message>
</context>
<context>
    <name>AlertsScreen</name>
    <message>
        <source>未说明的告警</source>
        <translation>알림</translation>
    </message>
    <message>
        <source>严重</source>
        <translation>심각</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>경고</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>정보</translation>
    </message>
</context>
<context>
    <name>BrandPanel</name>
    <message>
        <source>沃岚通</source>
        <translation>벨모라</translation>
    </message>
    <message>
        <source>CLOUD CONSOLE</source>
        <translation>클라우드 콘솔</translation>
    </message>
    <message>
        <source>异地组网</source>
        <translation>원격 네트워킹</translation>
    </message>
    <message>
        <source>零信任</source>
        <translation>제로 트러스트</translation>
    </message>
    <message>
        <source>云管理</source>
        <translation>클라우드 관리</translation>
    </message>
</context>
<context>
    <name>BusinessResourceList</name>
    <message>
        <source>我的业务</source>
        <translation>내 서비스</translation>
    </message>
    <message>
        <source>刷新业务目录</source>
        <translation>서비스 새로고침</translation>
    </message>
    <message>
        <source>业务目录读取失败</source>
        <translation>서비스 목록을 불러오지 못했습니다</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>다시 시도</translation>
    </message>
    <message>
        <source>当前企业还没有分配业务入口，请联系管理员添加。</source>
        <translation>이 조직에는 아직 할당된 서비스가 없습니다. 관리자에게 추가를 요청하세요.</translation>
    </message>
    <message>
        <source>当前设备已连接公司网络；业务是否可用以实际打开为准。</source>
        <translation>이 컴퓨터는 회사 네트워크에 연결되어 있습니다. 서비스 사용 가능 여부는 실제로 열어서 확인하세요.</translation>
    </message>
    <message>
        <source>先连接公司网络，再打开业务。</source>
        <translation>먼저 회사 네트워크에 연결한 후 서비스를 여세요.</translation>
    </message>
    <message>
        <source>访问地址已复制</source>
        <translation>주소를 복사했습니다</translation>
    </message>
</context>
<context>
    <name>BusinessResourceTile</name>
    <message>
        <source>打开业务</source>
        <translation>열기</translation>
    </message>
    <message>
        <source>打不开？</source>
        <translation>열리지 않나요?</translation>
    </message>
    <message>
        <source>复制访问地址</source>
        <translation>주소 복사</translation>
    </message>
</context>
<context>
    <name>ChangePasswordDialog</name>
    <message>
        <source>修改密码</source>
        <translation>비밀번호 변경</translation>
    </message>
    <message>
        <source>当前密码</source>
        <translation>현재 비밀번호</translation>
    </message>
    <message>
        <source>新密码</source>
        <translation>새 비밀번호</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>请输入当前密码</source>
        <translation>현재 비밀번호를 입력하세요</translation>
    </message>
    <message>
        <source>请输入新密码</source>
        <translation>새 비밀번호를 입력하세요</translation>
    </message>
    <message>
        <source>密码已修改</source>
        <translation>비밀번호가 변경되었습니다</translation>
    </message>
</context>
<context>
    <name>ChangePhoneScreen</name>
    <message>
        <source>更换手机号</source>
        <translation>휴대폰 번호 변경</translation>
    </message>
    <message>
        <source>已绑定手机：</source>
        <translation>연결된 휴대폰: </translation>
    </message>
    <message>
        <source>未绑定</source>
        <translation>연결 안 됨</translation>
    </message>
    <message>
        <source>验证码会发到新手机号，验证通过后立即生效；之后登录短信验证都用新号。</source>
        <translation>인증 코드는 새 휴대폰 번호로 전송되며 인증이 완료되면 즉시 적용됩니다. 이후 로그인 SMS 인증에는 새 번호가 사용됩니다.</translation>
    </message>
    <message>
        <source>新手机号</source>
        <translation>새 휴대폰 번호</translation>
    </message>
    <message>
        <source>验证码</source>
        <translation>인증 코드</translation>
    </message>
    <message>
        <source>发送验证码</source>
        <translation>인증 코드 보내기</translation>
    </message>
    <message>
        <source>秒后可重新发送</source>
        <translation>초 후 재전송</translation>
    </message>
    <message>
        <source>验证并更换</source>
        <translation>인증 후 변경</translation>
    </message>
    <message>
        <source>重新发送</source>
        <translation>다시 보내기</translation>
    </message>
    <message>
        <source>验证码已发送到新手机</source>
        <translation>새 휴대폰으로 인증 코드를 보냈습니다</translation>
    </message>
    <message>
        <source>手机号已更换为</source>
        <translation>휴대폰 번호가 다음으로 변경되었습니다:</translation>
    </message>
</context>
<context>
    <name>Cli</name>
    <message>
        <source>未登录（velmora-cli login ACCOUNT）</source>
        <translation>로그인되어 있지 않습니다 (velmora-cli login ACCOUNT)</translation>
    </message>
    <message>
        <source>%1 秒</source>
        <translation>%1초</translation>
    </message>
    <message>
        <source>%1 毫秒</source>
        <translation>%1ms</translation>
    </message>
    <message>
        <source>检查 %1</source>
        <translation>%1 확인</translation>
    </message>
    <message>
        <source>结论：%1</source>
        <translation>결론: %1</translation>
    </message>
    <message>
        <source>业务目录读取失败：%1</source>
        <translation>서비스 목록을 읽지 못했습니다: %1</translation>
    </message>
    <message>
        <source>当前身份下没有业务 %1</source>
        <translation>현재 신원에는 서비스 %1이(가) 없습니다</translation>
    </message>
    <message>
        <source>当前企业还没有分配业务入口，请联系管理员添加。</source>
        <translation>이 조직에는 아직 할당된 서비스가 없습니다. 관리자에게 추가를 요청하세요.</translation>
    </message>
    <message>
        <source>未输入%1</source>
        <translation>%1이(가) 입력되지 않았습니다</translation>
    </message>
    <message>
        <source>短信验证码已发送到 %1</source>
        <translation>SMS 인증 코드를 %1(으)로 보냈습니다</translation>
    </message>
    <message>
        <source>已绑定的手机号</source>
        <translation>등록된 휴대폰 번호</translation>
    </message>
    <message>
        <source>短信验证码</source>
        <translation>SMS 인증 코드</translation>
    </message>
    <message>
        <source>该账号需要先绑定手机号。</source>
        <translation>이 계정은 먼저 휴대폰 번호를 등록해야 합니다.</translation>
    </message>
    <message>
        <source>手机号</source>
        <translation>휴대폰 번호</translation>
    </message>
    <message>
        <source>该登录需要命令行不提供的步骤，请使用窗口程序</source>
        <translation>이 로그인에는 명령줄에서 제공하지 않는 단계가 필요합니다. 창 프로그램을 사용하세요</translation>
    </message>
    <message>
        <source>然后加上 --accept-terms 重新运行</source>
        <translation>그런 다음 --accept-terms를 붙여 다시 실행하세요</translation>
    </message>
    <message>
        <source>已登录为 %1（请先运行 velmora-cli logout）</source>
        <translation>이미 %1(으)로 로그인되어 있습니다 (먼저 velmora-cli logout 실행)</translation>
    </message>
    <message>
        <source>标准输入不是终端；加上 --password-stdin 可从中读取密钥</source>
        <translation>표준 입력이 터미널이 아닙니다. 비밀 정보를 표준 입력에서 읽으려면 --password-stdin을 붙이세요</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>비밀번호</translation>
    </message>
    <message>
        <source>动态码（6 位）</source>
        <translation>OTP 코드(6자리)</translation>
    </message>
    <message>
        <source>已登录：%1（%2）</source>
        <translation>%1(으)로 로그인했습니다 (%2)</translation>
    </message>
    <message>
        <source>未登录</source>
        <translation>로그인되어 있지 않음</translation>
    </message>
    <message>
        <source>无法确认隧道已断开，未退出登录。</source>
        <translation>터널이 끊겼는지 확인할 수 없어 로그아웃하지 않았습니다.</translation>
    </message>
    <message>
        <source>velmora-cli logout --force 可强制退出登录</source>
        <translation>velmora-cli logout --force로 강제로 로그아웃할 수 있습니다</translation>
    </message>
    <message>
        <source>已退出登录</source>
        <translation>로그아웃했습니다</translation>
    </message>
    <message>
        <source>无法确认隧道已断开：隧道可能仍在运行，内网流量仍会经过它。</source>
        <translation>터널이 끊겼는지 확인할 수 없습니다. 아직 실행 중일 수 있으며 사내망 트래픽이 계속 터널을 지날 수 있습니다.</translation>
    </message>
    <message>
        <source>隧道服务恢复运行后，用下面的命令结束隧道：</source>
        <translation>터널 서비스가 다시 실행되면 다음 명령으로 터널을 종료하세요:</translation>
    </message>
    <message>
        <source>账号：%1（%2，%3）</source>
        <translation>계정:     %1 (%2, %3)</translation>
    </message>
    <message>
        <source>身份：%1</source>
        <translation>신원:     %1</translation>
    </message>
    <message>
        <source>企业成员身份 %1</source>
        <translation>조직 멤버십 %1</translation>
    </message>
    <message>
        <source>个人身份</source>
        <translation>개인</translation>
    </message>
    <message>
        <source>企业：%1</source>
        <translation>조직:     %1</translation>
    </message>
    <message>
        <source>套餐：%1</source>
        <translation>요금제:   %1</translation>
    </message>
    <message>
        <source>已失去权限：%1</source>
        <translation>권한 회수: %1</translation>
    </message>
    <message>
        <source>通知：%1</source>
        <translation>알림:     %1</translation>
    </message>
    <message>
        <source>隧道：正由本机的另一位用户使用</source>
        <translation>터널: 이 컴퓨터의 다른 사용자가 사용 중</translation>
    </message>
    <message>
        <source>隧道：%1</source>
        <translation>터널:     %1</translation>
    </message>
    <message>
        <source>隧道可能仍在运行。</source>
        <translation>터널이 아직 실행 중일 수 있습니다.</translation>
    </message>
    <message>
        <source>已在 %1</source>
        <translation>이미 %1에 있습니다</translation>
    </message>
    <message>
        <source>已切换到 %1</source>
        <translation>%1(으)로 전환했습니다</translation>
    </message>
    <message>
        <source>诊断信息已写入 %1</source>
        <translation>진단 정보를 %1에 기록했습니다</translation>
    </message>
    <message>
        <source>%1 已存在，没有覆盖；要覆盖请加上 --force</source>
        <translation>%1이(가) 이미 있어 덮어쓰지 않았습니다. 덮어쓰려면 --force를 추가하세요</translation>
    </message>
    <message>
        <source>诊断信息没有写入：%1</source>
        <translation>진단 정보를 기록하지 못했습니다: %1</translation>
    </message>
    <message>
        <source>不支持的语言“%1”（zh、en 或 ko）</source>
        <translation>지원하지 않는 언어 &apos;%1&apos; (zh, en 또는 ko)</translation>
    </message>
    <message>
        <source>正在为企业开通专属安全通道：接入节点已就绪 %1 / %2，已等待 %3 秒</source>
        <translation>회사 전용 보안 채널을 개통하는 중: 접속 노드 %1 / %2 준비됨, %3초 대기함</translation>
    </message>
    <message>
        <source>安全隧道会把本机发往企业网络的流量经企业的接入节点转发；同意请加上 --accept-disclosure 重新运行</source>
        <translation>보안 터널은 이 컴퓨터에서 조직 네트워크로 가는 트래픽을 조직의 접속 노드를 거쳐 전달합니다. 동의하려면 --accept-disclosure를 붙여 다시 실행하세요</translation>
    </message>
    <message>
        <source>已经连接</source>
        <translation>이미 연결되어 있습니다</translation>
    </message>
    <message>
        <source>正在连接 %1 …</source>
        <translation>%1 연결 중 …</translation>
    </message>
    <message>
        <source>已连接</source>
        <translation>연결됨</translation>
    </message>
    <message>
        <source>无法确认隧道已断开：隧道可能仍在运行。</source>
        <translation>터널이 끊겼는지 확인할 수 없습니다. 아직 실행 중일 수 있습니다.</translation>
    </message>
    <message>
        <source>已断开</source>
        <translation>연결 해제됨</translation>
    </message>
    <message>
        <source>无法等待中断信号</source>
        <translation>중단 신호를 기다릴 수 없습니다</translation>
    </message>
    <message>
        <source>用法：</source>
        <translation>사용법: </translation>
    </message>
    <message>
        <source>用法：velmora-cli 命令 [参数]</source>
        <translation>사용법: velmora-cli 명령 [인수]</translation>
    </message>
    <message>
        <source>命令：</source>
        <translation>명령:</translation>
    </message>
    <message>
        <source>所有命令的选项：</source>
        <translation>모든 명령의 옵션:</translation>
    </message>
    <message>
        <source>打印该命令的用法</source>
        <translation>명령의 사용법 출력</translation>
    </message>
    <message>
        <source>在标准错误上输出开发者日志</source>
        <translation>표준 오류에 개발자 로그 출력</translation>
    </message>
    <message>
        <source>打印客户端版本</source>
        <translation>클라이언트 버전 출력</translation>
    </message>
    <message>
        <source>未知选项“%1”</source>
        <translation>알 수 없는 옵션 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>未知命令“%1”</source>
        <translation>알 수 없는 명령 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>隧道：接入已转移到另一台电脑</source>
        <translation>터널: 접속이 다른 컴퓨터로 옮겨졌습니다</translation>
    </message>
    <message>
        <source>无法向云端确认接入是否仍在本机：%1</source>
        <translation>접속이 아직 이 컴퓨터에 있는지 클라우드에 확인할 수 없습니다: %1</translation>
    </message>
    <message>
        <source>（跟不上：漏掉 %1 段，共 %2 字节）</source>
        <translation>(따라가지 못함: %1개 조각, %2바이트 누락)</translation>
    </message>
    <message>
        <source>无法从串口参数「%1」得出帧间隔，不能解析 Modbus RTU</source>
        <translation>시리얼 설정 &quot;%1&quot;에서 프레임 간격을 알 수 없어 Modbus RTU를 해석할 수 없습니다</translation>
    </message>
    <message>
        <source>没有程序在运行 %1 的转发（先打开客户端或运行 velmora-cli vcom run）</source>
        <translation>%1을(를) 전달하는 프로그램이 없습니다 (먼저 클라이언트를 열거나 velmora-cli vcom run을 실행하세요)</translation>
    </message>
    <message>
        <source>转发已结束，跟踪停止</source>
        <translation>전달이 끝나 추적을 멈췄습니다</translation>
    </message>
    <message>
        <source>转发的程序拒绝了跟踪</source>
        <translation>전달 중인 프로그램이 추적을 거부했습니다</translation>
    </message>
    <message>
        <source>本机隧道仍在运行，但已不再传输流量；结束它，或重新连接以把接入转回本机：</source>
        <translation>이 컴퓨터의 터널은 아직 실행 중이지만 더 이상 트래픽을 전달하지 않습니다. 터널을 끝내거나 다시 연결하여 접속을 이 컴퓨터로 되돌리세요:</translation>
    </message>
    <message>
        <source>线路质量（%1）：</source>
        <translation>회선 품질 (%1): </translation>
    </message>
    <message>
        <source>线路质量：没有记录（客户端运行并有 COM 口时才测量）</source>
        <translation>회선 품질: 기록 없음 (클라이언트가 실행 중이고 COM 포트가 있을 때만 측정)</translation>
    </message>
</context>
<context>
    <name>ConsentScreen</name>
    <message>
        <source>沃岚通</source>
        <translation>벨모라</translation>
    </message>
    <message>
        <source>《用户许可协议》</source>
        <translation>《사용자 라이선스 계약》</translation>
    </message>
    <message>
        <source>《隐私政策》</source>
        <translation>《개인정보 처리방침》</translation>
    </message>
    <message>
        <source>查看用户许可协议</source>
        <translation>사용자 라이선스 계약 보기</translation>
    </message>
    <message>
        <source>查看隐私政策</source>
        <translation>개인정보 처리방침 보기</translation>
    </message>
    <message>
        <source>用户许可协议与隐私政策</source>
        <translation>사용자 라이선스 계약 및 개인정보 처리방침</translation>
    </message>
    <message>
        <source>欢迎使用沃岚通！我们非常重视您的个人信息保护。在您使用前，请仔细阅读</source>
        <translation>벨모라에 오신 것을 환영합니다! 저희는 개인정보 보호를 매우 중요하게 생각합니다. 이용하시기 전에 </translation>
    </message>
    <message>
        <source>同意</source>
        <translation>동의</translation>
    </message>
    <message>
        <source>不同意</source>
        <translation>동의 안 함</translation>
    </message>
    <message>
        <source>温馨提示</source>
        <translation>안내</translation>
    </message>
    <message>
        <source>同意并继续</source>
        <translation>동의하고 계속</translation>
    </message>
    <message>
        <source>退出应用</source>
        <translation>앱 종료</translation>
    </message>
</context>
<context>
    <name>DeviceDetailSheet</name>
    <message>
        <source>终端</source>
        <translation>접속 단말</translation>
    </message>
    <message>
        <source>网关</source>
        <translation>게이트웨이</translation>
    </message>
    <message>
        <source>企业</source>
        <translation>조직</translation>
    </message>
    <message>
        <source>站点</source>
        <translation>사이트</translation>
    </message>
    <message>
        <source>管理状态</source>
        <translation>관리 상태</translation>
    </message>
    <message>
        <source>虚拟 IP</source>
        <translation>가상 IP</translation>
    </message>
    <message>
        <source>LAN 网段</source>
        <translation>LAN 대역</translation>
    </message>
    <message>
        <source>NAT 类型</source>
        <translation>NAT 유형</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>작업</translation>
    </message>
    <message>
        <source>处理中…</source>
        <translation>처리 중…</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>닫기</translation>
    </message>
    <message>
        <source>停用</source>
        <translation>비활성화</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>재개</translation>
    </message>
    <message>
        <source>改站点</source>
        <translation>사이트 변경</translation>
    </message>
    <message>
        <source>唤醒内网主机</source>
        <translation>내부망 호스트 깨우기</translation>
    </message>
    <message>
        <source>撤销预约</source>
        <translation>예약 취소</translation>
    </message>
    <message>
        <source>解绑</source>
        <translation>연결 해제</translation>
    </message>
    <message>
        <source>退役</source>
        <translation>사용 종료</translation>
    </message>
    <message>
        <source>Web 管理</source>
        <translation>웹 관리</translation>
    </message>
    <message>
        <source>只读账号：不能更改设备</source>
        <translation>읽기 전용 계정: 기기를 변경할 수 없습니다</translation>
    </message>
    <message>
        <source>只读账号</source>
        <translation>읽기 전용 계정</translation>
    </message>
    <message>
        <source>云管理后台</source>
        <translation>클라우드 관리 콘솔</translation>
    </message>
    <message>
        <source>停用设备</source>
        <translation>기기 비활성화</translation>
    </message>
    <message>
        <source>停用后该设备暂停接入，随时可以恢复。确定吗？</source>
        <translation>비활성화하면 재개할 때까지 이 기기는 접속할 수 없습니다. 계속하시겠습니까?</translation>
    </message>
    <message>
        <source>已停用</source>
        <translation>비활성화됨</translation>
    </message>
    <message>
        <source>已恢复</source>
        <translation>재개되었습니다</translation>
    </message>
    <message>
        <source>退役设备</source>
        <translation>기기 사용 종료</translation>
    </message>
    <message>
        <source>退役后该设备不再计入授权与计费。确定吗？</source>
        <translation>사용을 종료하면 이 기기는 더 이상 라이선스 및 요금에 포함되지 않습니다. 계속하시겠습니까?</translation>
    </message>
    <message>
        <source>已退役</source>
        <translation>사용 종료됨</translation>
    </message>
    <message>
        <source>已改站点</source>
        <translation>사이트가 변경되었습니다</translation>
    </message>
    <message>
        <source>唤醒指令已下发</source>
        <translation>깨우기 명령을 보냈습니다</translation>
    </message>
    <message>
        <source>撤销后该设备不再预约到本企业，需重新添加。确定吗？</source>
        <translation>취소하면 이 기기는 더 이상 이 조직에 예약되지 않으며 다시 추가해야 합니다. 계속하시겠습니까?</translation>
    </message>
    <message>
        <source>已撤销预约</source>
        <translation>예약이 취소되었습니다</translation>
    </message>
    <message>
        <source>将 {sn} 从企业解绑？隧道会拆除、虚拟 IP 回收。设备本地配置不受影响，可用新授权码重新接入。</source>
        <translation>{sn}을(를) 조직에서 연결 해제할까요? 터널이 제거되고 가상 IP가 회수됩니다. 기기의 로컬 설정은 유지되며 새 인증 코드로 다시 연결할 수 있습니다.</translation>
    </message>
    <message>
        <source>解绑设备</source>
        <translation>기기 연결 해제</translation>
    </message>
    <message>
        <source>已解绑</source>
        <translation>연결이 해제되었습니다</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>DeviceSitePicker</name>
    <message>
        <source>选择站点</source>
        <translation>사이트 선택</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>DeviceWakeDialog</name>
    <message>
        <source>唤醒内网主机</source>
        <translation>내부망 호스트 깨우기</translation>
    </message>
    <message>
        <source>目标 MAC 地址</source>
        <translation>대상 MAC 주소</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>보내기</translation>
    </message>
</context>
<context>
    <name>DevicesTab</name>
    <message>
        <source>等待首次上线</source>
        <translation>첫 온라인 대기 중</translation>
    </message>
    <message>
        <source>在线</source>
        <translation>온라인</translation>
    </message>
    <message>
        <source>离线</source>
        <translation>오프라인</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>기기</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>새로 고침</translation>
    </message>
    <message>
        <source>添加设备</source>
        <translation>기기 추가</translation>
    </message>
    <message>
        <source>搜索序列号 / 站点 / 地址</source>
        <translation>일련번호 / 사이트 / 주소 검색</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>다시 시도</translation>
    </message>
    <message>
        <source>还没有添加设备</source>
        <translation>아직 추가된 기기가 없습니다</translation>
    </message>
    <message>
        <source>添加硬件网关后，可在这里查看在线状态与网段</source>
        <translation>하드웨어 게이트웨이를 추가하면 여기에서 온라인 상태와 네트워크를 확인할 수 있습니다</translation>
    </message>
    <message>
        <source>设备列表</source>
        <translation>기기 목록</translation>
    </message>
    <message>
        <source>暂无设备</source>
        <translation>기기가 없습니다</translation>
    </message>
    <message numerus="yes">
        <source>%n 台 · 在线 {online} 台</source>
        <translation>
            <numerusform>기기 %n대 · 온라인 {online}대</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DiagnosticsScreen</name>
    <message>
        <source>业务访问测试</source>
        <translation>서비스 접근 테스트</translation>
    </message>
    <message>
        <source>测试来源：本机经当前网络/隧道。设备在线或 VPN 已连接，不代表业务一定可访问。</source>
        <translation>테스트는 이 컴퓨터에서 현재 네트워크/터널을 통해 실행됩니다. 기기가 온라인이거나 VPN이 연결되어 있어도 서비스에 반드시 접근할 수 있는 것은 아닙니다.</translation>
    </message>
    <message>
        <source>测试类型</source>
        <translation>테스트 유형</translation>
    </message>
    <message>
        <source>TCP 端口</source>
        <translation>TCP 포트</translation>
    </message>
    <message>
        <source>网页地址</source>
        <translation>웹 주소</translation>
    </message>
    <message>
        <source>Ping（系统支持时）</source>
        <translation>Ping(시스템 지원 시)</translation>
    </message>
    <message>
        <source>服务器内网 IP 或主机名</source>
        <translation>서버 내부 IP 또는 호스트 이름</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>포트</translation>
    </message>
    <message>
        <source>业务网址</source>
        <translation>서비스 URL</translation>
    </message>
    <message>
        <source>开始测试</source>
        <translation>테스트 시작</translation>
    </message>
    <message>
        <source>TCP 通只表示端口可连接；HTTP 4xx/5xx 表示服务有响应但应用异常。Ping 不通时可继续用 TCP 或网页测试。</source>
        <translation>TCP 성공은 포트에 연결할 수 있다는 뜻일 뿐이며, HTTP 4xx/5xx는 서비스가 응답하지만 애플리케이션에 문제가 있다는 뜻입니다. Ping이 실패해도 TCP 또는 웹 테스트를 계속할 수 있습니다.</translation>
    </message>
    <message>
        <source>已自动填入业务地址，直接开始检查即可</source>
        <translation>서비스 주소가 입력되었습니다. 바로 테스트를 시작하세요.</translation>
    </message>
    <message>
        <source>测试中…</source>
        <translation>테스트 중…</translation>
    </message>
    <message>
        <source>被企业的访问规则禁止</source>
        <translation>조직의 접근 규칙으로 차단됨</translation>
    </message>
    <message>
        <source>{ip} 被访问规则 {rule} 禁止</source>
        <translation>{ip}은(는) 접근 규칙 {rule}에 의해 차단됩니다</translation>
    </message>
    <message>
        <source>企业的访问规则禁止这台电脑访问这个地址，请联系管理员。</source>
        <translation>조직의 접근 규칙이 이 컴퓨터의 이 주소 접근을 차단합니다. 관리자에게 문의하세요.</translation>
    </message>
</context>
<context>
    <name>EmployeeAccess</name>
    <message>
        <source>我的接入</source>
        <translation>내 접속</translation>
    </message>
    <message>
        <source>无法建立连接：</source>
        <translation>연결할 수 없습니다: </translation>
    </message>
</context>
<context>
    <name>EmployeeAccessPage</name>
    <message>
        <source>员工</source>
        <translation>직원</translation>
    </message>
    <message>
        <source>接入进度</source>
        <translation>접속 진행 상황</translation>
    </message>
    <message>
        <source>VPN 连接成功后，请实际打开获授权的业务资源确认可达。</source>
        <translation>VPN이 연결되면 권한이 있는 서비스 리소스를 직접 열어 접근 가능한지 확인하세요.</translation>
    </message>
    <message>
        <source>已完成</source>
        <translation>완료</translation>
    </message>
    <message>
        <source>未完成</source>
        <translation>아직 안 됨</translation>
    </message>
    <message>
        <source>获取接入配置失败：</source>
        <translation>접속 구성 가져오기 실패: </translation>
    </message>
    <message>
        <source>重试</source>
        <translation>다시 시도</translation>
    </message>
    <message>
        <source>在本机重新连接</source>
        <translation>이 컴퓨터에서 다시 연결</translation>
    </message>
    <message>
        <source>接入将转回本机，另一台电脑的连接会断开。要在本机重新连接吗？</source>
        <translation>접속이 이 컴퓨터로 돌아오고 다른 컴퓨터의 연결은 끊어집니다. 이 컴퓨터에서 다시 연결할까요?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>重新连接</source>
        <translation>다시 연결</translation>
    </message>
    <message>
        <source>接入已转移到另一台电脑</source>
        <translation>접속이 다른 컴퓨터로 옮겨졌습니다</translation>
    </message>
</context>
<context>
    <name>EmployeeHome</name>
    <message>
        <source>接入</source>
        <translation>접속</translation>
    </message>
    <message>
        <source>我的</source>
        <translation>내 정보</translation>
    </message>
</context>
<context>
    <name>HomeScreen</name>
    <message>
        <source>概览</source>
        <translation>개요</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>기기</translation>
    </message>
    <message>
        <source>成员</source>
        <translation>멤버</translation>
    </message>
    <message>
        <source>接入</source>
        <translation>접속</translation>
    </message>
    <message>
        <source>我的</source>
        <translation>내 정보</translation>
    </message>
</context>
<context>
    <name>InviteMemberDialog</name>
    <message>
        <source>邀请已有账号</source>
        <translation>기존 계정 초대</translation>
    </message>
    <message>
        <source>对方接受后成为本企业员工，保留其原有企业和个人账号。</source>
        <translation>상대방이 수락하면 이 조직의 직원이 되며, 기존 조직과 개인 계정은 그대로 유지됩니다.</translation>
    </message>
    <message>
        <source>登录账号或邮箱</source>
        <translation>로그인 계정 또는 이메일</translation>
    </message>
    <message>
        <source>归属站点</source>
        <translation>소속 사이트</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>邀请</source>
        <translation>초대</translation>
    </message>
    <message>
        <source>请先创建可用站点</source>
        <translation>먼저 사용할 사이트를 만드세요</translation>
    </message>
    <message>
        <source>请填写登录账号或邮箱</source>
        <translation>로그인 계정 또는 이메일을 입력하세요</translation>
    </message>
</context>
<context>
    <name>LoginScreen</name>
    <message>
        <source>登录沃岚通</source>
        <translation>벨모라 로그인</translation>
    </message>
    <message>
        <source>异地组网 · 零信任 · 云管理</source>
        <translation>원격 네트워킹 · 제로 트러스트 · 클라우드 관리</translation>
    </message>
    <message>
        <source>密码登录</source>
        <translation>비밀번호 로그인</translation>
    </message>
    <message>
        <source>验证码登录</source>
        <translation>인증 코드 로그인</translation>
    </message>
    <message>
        <source>动态码（6 位）</source>
        <translation>OTP 코드(6자리)</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>로그인</translation>
    </message>
    <message>
        <source>还没有账号？</source>
        <translation>계정이 없나요?</translation>
    </message>
    <message>
        <source>立即注册</source>
        <translation>지금 가입</translation>
    </message>
    <message>
        <source>管理员与员工使用同一入口，系统自动识别身份</source>
        <translation>관리자와 직원 모두 여기에서 로그인하며, 역할은 자동으로 인식됩니다</translation>
    </message>
    <message>
        <source>账号或邮箱</source>
        <translation>계정 또는 이메일</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>비밀번호</translation>
    </message>
    <message>
        <source>手机号</source>
        <translation>휴대폰 번호</translation>
    </message>
    <message>
        <source>短信验证码</source>
        <translation>SMS 인증 코드</translation>
    </message>
    <message>
        <source>获取验证码</source>
        <translation>인증 코드 받기</translation>
    </message>
    <message>
        <source>请输入验证器上的 6 位动态码</source>
        <translation>인증 앱에 표시된 6자리 코드를 입력하세요</translation>
    </message>
    <message>
        <source>请先阅读并同意用户许可协议和隐私政策</source>
        <translation>먼저 사용자 라이선스 계약과 개인정보 처리방침을 읽고 동의하세요</translation>
    </message>
    <message>
        <source>请输入账号</source>
        <translation>계정을 입력하세요</translation>
    </message>
    <message>
        <source>请输入密码</source>
        <translation>비밀번호를 입력하세요</translation>
    </message>
    <message>
        <source>短信登录服务需要更新，请联系管理员</source>
        <translation>SMS 로그인 서비스를 업데이트해야 합니다. 관리자에게 문의하세요.</translation>
    </message>
    <message>
        <source>验证码已发送，请查收短信</source>
        <translation>인증 코드를 보냈습니다. 문자 메시지를 확인하세요.</translation>
    </message>
    <message>
        <source>请输入验证码</source>
        <translation>인증 코드를 입력하세요</translation>
    </message>
    <message>
        <source>请先获取验证码</source>
        <translation>먼저 인증번호를 받으세요</translation>
    </message>
</context>
<context>
    <name>MembersTab</name>
    <message>
        <source>员工</source>
        <translation>직원</translation>
    </message>
    <message>
        <source>已停用</source>
        <translation>비활성화됨</translation>
    </message>
    <message>
        <source>在线</source>
        <translation>온라인</translation>
    </message>
    <message>
        <source>离线</source>
        <translation>오프라인</translation>
    </message>
</context>
<context>
    <name>OrgRow</name>
    <message>
        <source>当前企业</source>
        <translation>현재 조직</translation>
    </message>
    <message>
        <source>待接受</source>
        <translation>수락 대기</translation>
    </message>
    <message>
        <source>已加入</source>
        <translation>참여함</translation>
    </message>
    <message>
        <source>已拒绝</source>
        <translation>거절됨</translation>
    </message>
    <message>
        <source>已移除</source>
        <translation>제거됨</translation>
    </message>
    <message>
        <source>已停用</source>
        <translation>비활성화됨</translation>
    </message>
</context>
<context>
    <name>OrgsScreen</name>
    <message>
        <source>企业与邀请</source>
        <translation>조직 및 초대</translation>
    </message>
    <message>
        <source>受邀成员</source>
        <translation>초대된 멤버</translation>
    </message>
    <message>
        <source>保留自己的企业，也可以受邀加入其他企业。切换前会先断开当前 VPN。</source>
        <translation>자신의 조직을 유지하면서 다른 조직의 초대에도 참여할 수 있습니다. 전환하기 전에 현재 VPN 연결이 끊어집니다.</translation>
    </message>
    <message>
        <source>已有沃岚通账号的员工通过邀请加入，无需另建账号或重置密码。</source>
        <translation>이미 벨모라 계정이 있는 직원은 초대로 참여하며, 새 계정을 만들거나 비밀번호를 재설정할 필요가 없습니다.</translation>
    </message>
    <message>
        <source>邀请已有账号</source>
        <translation>기존 계정 초대</translation>
    </message>
    <message>
        <source>加载中…</source>
        <translation>불러오는 중…</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>다시 시도</translation>
    </message>
    <message>
        <source>自己的企业 · 管理员</source>
        <translation>내 조직 · 관리자</translation>
    </message>
    <message>
        <source>原属企业 · 员工</source>
        <translation>원래 소속 조직 · 직원</translation>
    </message>
    <message>
        <source>当前企业</source>
        <translation>현재 조직</translation>
    </message>
    <message>
        <source>切换</source>
        <translation>전환</translation>
    </message>
    <message>
        <source>邀请有效期至</source>
        <translation>초대 만료일</translation>
    </message>
    <message>
        <source>接受邀请</source>
        <translation>초대 수락</translation>
    </message>
    <message>
        <source>拒绝</source>
        <translation>거절</translation>
    </message>
    <message>
        <source>暂无其他企业或邀请</source>
        <translation>다른 조직이나 초대가 없습니다</translation>
    </message>
    <message>
        <source>暂无受邀成员</source>
        <translation>초대된 멤버가 없습니다</translation>
    </message>
    <message>
        <source>停用</source>
        <translation>비활성화</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>재개</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>제거</translation>
    </message>
    <message>
        <source>操作成功</source>
        <translation>작업이 완료되었습니다</translation>
    </message>
    <message>
        <source>移除成员</source>
        <translation>멤버 제거</translation>
    </message>
    <message>
        <source>停用成员</source>
        <translation>멤버 비활성화</translation>
    </message>
    <message>
        <source>仅收回本企业的接入权限，不影响对方个人账号和其他企业。</source>
        <translation>이 조직의 접속 권한만 회수하며, 상대방의 개인 계정과 다른 조직에는 영향을 주지 않습니다.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>OverviewTab</name>
    <message>
        <source>概览</source>
        <translation>개요</translation>
    </message>
    <message>
        <source>切换主题</source>
        <translation>테마 변경</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>새로 고침</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>다시 시도</translation>
    </message>
    <message>
        <source>加载中…</source>
        <translation>불러오는 중…</translation>
    </message>
    <message>
        <source>添加设备</source>
        <translation>기기 추가</translation>
    </message>
    <message>
        <source>连接本机</source>
        <translation>이 컴퓨터 연결</translation>
    </message>
    <message>
        <source>超管</source>
        <translation>최고 관리자</translation>
    </message>
    <message>
        <source>管理员</source>
        <translation>관리자</translation>
    </message>
    <message>
        <source>沃岚通</source>
        <translation>벨모라</translation>
    </message>
    <message>
        <source>3 步快速开始</source>
        <translation>3단계 빠른 시작</translation>
    </message>
    <message>
        <source>按顺序完成即可远程访问公司内网，老企业有设备后自动隐藏。</source>
        <translation>순서대로 완료하면 회사 내부망에 원격으로 접속할 수 있습니다. 조직에 기기가 생기면 자동으로 숨겨집니다.</translation>
    </message>
    <message>
        <source>常用功能</source>
        <translation>자주 쓰는 기능</translation>
    </message>
    <message>
        <source>最近告警</source>
        <translation>최근 알림</translation>
    </message>
    <message>
        <source>全部 ›</source>
        <translation>전체 ›</translation>
    </message>
    <message>
        <source>告警加载失败，请下拉刷新重试</source>
        <translation>알림을 불러오지 못했습니다. 새로 고침하여 다시 시도하세요.</translation>
    </message>
    <message>
        <source>一切正常，暂无告警</source>
        <translation>모두 정상이며 알림이 없습니다</translation>
    </message>
    <message>
        <source>设备在线 {devices_online} / {devices} 台 · 未处理告警 {open_alerts} 条</source>
        <translation>온라인 기기 {devices_online} / {devices}대 · 미처리 알림 {open_alerts}건</translation>
    </message>
</context>
<context>
    <name>PageHeader</name>
    <message>
        <source>返回</source>
        <translation>뒤로</translation>
    </message>
</context>
<context>
    <name>PhoneCodeSend</name>
    <message>
        <source>请输入 11 位大陆手机号</source>
        <translation>11자리 중국 본토 휴대폰 번호를 입력하세요</translation>
    </message>
    <message>
        <source>请输入 6 位短信验证码</source>
        <translation>6자리 SMS 인증 코드를 입력하세요</translation>
    </message>
</context>
<context>
    <name>PhoneNotRegisteredDialog</name>
    <message>
        <source>该手机号尚未注册</source>
        <translation>등록되지 않은 휴대폰 번호입니다</translation>
    </message>
    <message>
        <source>手机号</source>
        <translation>휴대폰 번호</translation>
    </message>
    <message>
        <source>尚未注册沃岚通账号，是否立即注册成为用户？</source>
        <translation>은(는) 벨모라에 가입되지 않은 번호입니다. 지금 가입하시겠습니까?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>立即注册</source>
        <translation>지금 가입</translation>
    </message>
</context>
<context>
    <name>PlanCard</name>
    <message>
        <source>查看套餐与升级方案</source>
        <translation>요금제 및 업그레이드 보기</translation>
    </message>
    <message>
        <source>当前套餐</source>
        <translation>현재 요금제</translation>
    </message>
    <message>
        <source>免费体验版</source>
        <translation>무료 체험판</translation>
    </message>
    <message>
        <source>宽限期</source>
        <translation>유예 기간</translation>
    </message>
    <message>
        <source>已暂停</source>
        <translation>일시 중지됨</translation>
    </message>
    <message>
        <source>体验版提供基础连接，不开放二层网络。个人版适合单人使用，标准版/旗舰版适合团队与多站点管理。</source>
        <translation>체험판은 기본 연결만 제공하며 L2 네트워크는 지원하지 않습니다. 개인판은 1인 사용에, 스탠다드/플래그십은 팀 및 다중 사이트 관리에 적합합니다.</translation>
    </message>
    <message>
        <source>请联系企业管理员升级套餐</source>
        <translation>요금제 업그레이드는 조직 관리자에게 문의하세요</translation>
    </message>
</context>
<context>
    <name>PrebindChecklist</name>
    <message>
        <source>设备还没上线? 请现场检查:</source>
        <translation>기기가 아직 온라인이 아닌가요? 현장에서 확인하세요:</translation>
    </message>
</context>
<context>
    <name>ProfileTab</name>
    <message>
        <source>我的</source>
        <translation>내 정보</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>새로 고침</translation>
    </message>
    <message>
        <source>企业与邀请</source>
        <translation>조직 및 초대</translation>
    </message>
    <message>
        <source>界面主题</source>
        <translation>화면 테마</translation>
    </message>
    <message>
        <source>登录时启动</source>
        <translation>로그인 시 시작</translation>
    </message>
    <message>
        <source>绑定手机</source>
        <translation>휴대폰 연결</translation>
    </message>
    <message>
        <source>修改密码</source>
        <translation>비밀번호 변경</translation>
    </message>
    <message>
        <source>版本</source>
        <translation>버전</translation>
    </message>
    <message>
        <source>用户许可协议</source>
        <translation>사용자 라이선스 계약</translation>
    </message>
    <message>
        <source>隐私政策</source>
        <translation>개인정보 처리방침</translation>
    </message>
    <message>
        <source>注销账号</source>
        <translation>계정 삭제</translation>
    </message>
    <message>
        <source>退出登录</source>
        <translation>로그아웃</translation>
    </message>
    <message>
        <source>无法打开下载链接，请到官网下载页获取</source>
        <translation>다운로드 링크를 열 수 없습니다. 웹사이트의 다운로드 페이지에서 받으세요.</translation>
    </message>
    <message>
        <source>未绑定</source>
        <translation>연결 안 됨</translation>
    </message>
    <message>
        <source>沃岚通</source>
        <translation>벨모라</translation>
    </message>
    <message>
        <source>无法更改登录时启动的设置</source>
        <translation>로그인 시 시작 설정을 바꿀 수 없습니다</translation>
    </message>
    <message>
        <source>无法打开管理后台，请使用浏览器访问</source>
        <translation>관리 콘솔을 열 수 없습니다. 브라우저에서 접속하세요.</translation>
    </message>
</context>
<context>
    <name>ReachLadderSection</name>
    <message>
        <source>已连接 %1 秒</source>
        <translation>연결 %1초째</translation>
    </message>
    <message>
        <source>%1 秒前握手</source>
        <translation>%1초 전 핸드셰이크</translation>
    </message>
    <message>
        <source>%1 秒</source>
        <translation>%1초</translation>
    </message>
    <message>
        <source>%1 毫秒</source>
        <translation>%1ms</translation>
    </message>
    <message>
        <source>逐项排查</source>
        <translation>단계별 점검</translation>
    </message>
    <message>
        <source>从登录到端口逐项检查，停在第一个出问题的环节。</source>
        <translation>로그인부터 포트까지 단계별로 확인하고 처음 문제가 생긴 단계에서 멈춥니다.</translation>
    </message>
    <message>
        <source>逐项检查</source>
        <translation>단계별 확인</translation>
    </message>
    <message>
        <source>诊断信息</source>
        <translation>진단 정보</translation>
    </message>
    <message>
        <source>导出本机版本、会话、隧道状态、最近的检查结果和日志，发给技术支持；不含令牌、密钥、配置、密码和手机号。</source>
        <translation>이 컴퓨터의 버전, 세션, 터널 상태, 최근 확인 결과와 로그를 기술 지원용으로 내보냅니다. 토큰, 키, 구성, 비밀번호, 전화번호는 포함하지 않습니다.</translation>
    </message>
    <message>
        <source>导出诊断信息</source>
        <translation>진단 정보 내보내기</translation>
    </message>
    <message>
        <source>ZIP 压缩包 (*.zip)</source>
        <translation>ZIP 압축 파일 (*.zip)</translation>
    </message>
    <message>
        <source>请输入不带账号信息的 http:// 或 https:// 地址</source>
        <translation>계정 정보 없는 http:// 또는 https:// 주소를 입력하세요</translation>
    </message>
    <message>
        <source>检查中…</source>
        <translation>확인 중…</translation>
    </message>
    <message>
        <source>诊断信息已导出：%1</source>
        <translation>진단 정보를 내보냈습니다: %1</translation>
    </message>
    <message>
        <source>诊断信息没有写入：%1</source>
        <translation>진단 정보를 기록하지 못했습니다: %1</translation>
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
        <translation>계정 만들기</translation>
    </message>
    <message>
        <source>手机号验证即可开通，无需等待审核</source>
        <translation>휴대폰 번호 인증만으로 바로 개통되며 심사를 기다릴 필요가 없습니다</translation>
    </message>
    <message>
        <source>手机号</source>
        <translation>휴대폰 번호</translation>
    </message>
    <message>
        <source>短信验证码</source>
        <translation>SMS 인증 코드</translation>
    </message>
    <message>
        <source>获取验证码</source>
        <translation>인증 코드 받기</translation>
    </message>
    <message>
        <source>设置登录密码</source>
        <translation>로그인 비밀번호 설정</translation>
    </message>
    <message>
        <source>8 位以上，需同时包含字母和数字</source>
        <translation>8자 이상, 영문자와 숫자를 모두 포함</translation>
    </message>
    <message>
        <source>确认密码</source>
        <translation>비밀번호 확인</translation>
    </message>
    <message>
        <source>企业名称（选填）</source>
        <translation>조직 이름(선택)</translation>
    </message>
    <message>
        <source>注册并开通</source>
        <translation>가입 및 개통</translation>
    </message>
    <message>
        <source>已有账号？直接登录</source>
        <translation>이미 계정이 있나요? 로그인</translation>
    </message>
    <message>
        <source>请输入 11 位大陆手机号</source>
        <translation>11자리 중국 본토 휴대폰 번호를 입력하세요</translation>
    </message>
    <message>
        <source>请输入 6 位短信验证码</source>
        <translation>6자리 SMS 인증 코드를 입력하세요</translation>
    </message>
    <message>
        <source>密码至少 8 位，需同时包含字母和数字</source>
        <translation>비밀번호는 8자 이상이며 영문자와 숫자를 모두 포함해야 합니다</translation>
    </message>
    <message>
        <source>两次输入的密码不一致</source>
        <translation>두 비밀번호가 일치하지 않습니다</translation>
    </message>
    <message>
        <source>验证码已发送，请查收短信</source>
        <translation>인증 코드를 보냈습니다. 문자 메시지를 확인하세요.</translation>
    </message>
    <message>
        <source>请先阅读并同意用户许可协议和隐私政策</source>
        <translation>먼저 사용자 라이선스 계약과 개인정보 처리방침을 읽고 동의하세요</translation>
    </message>
</context>
<context>
    <name>SliderCaptchaDialog</name>
    <message>
        <source>安全验证</source>
        <translation>보안 인증</translation>
    </message>
    <message>
        <source>换一张</source>
        <translation>다른 이미지</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>拖动下方滑块，将拼图移到缺口处</source>
        <translation>아래 슬라이더를 끌어 퍼즐 조각을 빈칸에 맞추세요</translation>
    </message>
    <message>
        <source>加载中…</source>
        <translation>불러오는 중…</translation>
    </message>
    <message>
        <source>验证未通过，请重试</source>
        <translation>인증에 실패했습니다. 다시 시도하세요.</translation>
    </message>
</context>
<context>
    <name>SmsStepScreen</name>
    <message>
        <source>绑定手机号</source>
        <translation>휴대폰 번호 연결</translation>
    </message>
    <message>
        <source>短信验证</source>
        <translation>SMS 인증</translation>
    </message>
    <message>
        <source>为保障账号安全，账号需绑定手机号。绑定后首次登录及每 30 天需短信验证一次。</source>
        <translation>계정 보안을 위해 계정에 휴대폰 번호를 연결해야 합니다. 연결 후 첫 로그인 시와 30일마다 SMS 인증이 필요합니다.</translation>
    </message>
    <message>
        <source>本设备首次登录或距上次验证已超过 30 天，需要短信验证：点「发送验证码」，验证码将发送到 %1。</source>
        <translation>이 기기에서 처음 로그인하거나 마지막 인증 후 30일이 지났습니다. 「인증 코드 보내기」를 누르면 %1 번호로 인증 코드를 보냅니다.</translation>
    </message>
    <message>
        <source>手机号</source>
        <translation>휴대폰 번호</translation>
    </message>
    <message>
        <source>短信验证码</source>
        <translation>SMS 인증 코드</translation>
    </message>
    <message>
        <source>发送验证码</source>
        <translation>인증 코드 보내기</translation>
    </message>
    <message>
        <source>秒后可重新发送</source>
        <translation>초 후 재전송</translation>
    </message>
    <message>
        <source>绑定并登录</source>
        <translation>연결 후 로그인</translation>
    </message>
    <message>
        <source>验证并登录</source>
        <translation>인증 후 로그인</translation>
    </message>
    <message>
        <source>重新发送</source>
        <translation>다시 보내기</translation>
    </message>
    <message>
        <source>验证码已发送，请查收短信</source>
        <translation>인증 코드를 보냈습니다. 문자 메시지를 확인하세요.</translation>
    </message>
    <message>
        <source>本设备首次登录或距上次验证已超过 30 天，请输入发送到</source>
        <translation>이 기기에서 처음 로그인하거나 마지막 인증 후 30일이 지났습니다.</translation>
    </message>
    <message>
        <source>的验证码。</source>
        <translation>번호로 보낸 인증 코드를 입력하세요.</translation>
    </message>
</context>
<context>
    <name>ThemePicker</name>
    <message>
        <source>选择界面主题</source>
        <translation>화면 테마 선택</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>TunnelPrivacyDialog</name>
    <message>
        <source>安全接入与数据使用说明</source>
        <translation>보안 접속 및 데이터 사용 안내</translation>
    </message>
    <message>
        <source>暂不连接</source>
        <translation>나중에 연결</translation>
    </message>
    <message>
        <source>我已阅读，继续</source>
        <translation>읽었습니다. 계속</translation>
    </message>
</context>
<context>
    <name>UpdateCard</name>
    <message>
        <source>下载新安装包覆盖安装即可完成更新</source>
        <translation>새 설치 파일을 내려받아 덮어 설치하면 업데이트됩니다</translation>
    </message>
    <message>
        <source>下载</source>
        <translation>다운로드</translation>
    </message>
    <message>
        <source>发现新版本 v</source>
        <translation>새 버전 사용 가능: v</translation>
    </message>
</context>
<context>
    <name>Velmora</name>
    <message>
        <source>配置不完整（缺网关/地址），请联系管理员检查该账号的站点与设备</source>
        <translation>구성이 불완전합니다(게이트웨이/주소 누락). 관리자에게 이 계정의 사이트와 기기를 확인해 달라고 요청하세요.</translation>
    </message>
    <message>
        <source>业务目录响应不完整，请重试</source>
        <translation>서비스 목록 응답이 불완전합니다. 다시 시도하세요.</translation>
    </message>
    <message>
        <source>业务目录包含不完整记录，当前状态未知</source>
        <translation>서비스 목록에 불완전한 항목이 있어 현재 상태를 알 수 없습니다</translation>
    </message>
    <message>
        <source>业务检查记录响应不完整</source>
        <translation>점검 기록 응답이 불완전합니다</translation>
    </message>
    <message>
        <source>请输入主机名或 IP 地址</source>
        <translation>호스트 이름 또는 IP 주소를 입력하세요</translation>
    </message>
    <message>
        <source>主机名格式不正确</source>
        <translation>호스트 이름 형식이 올바르지 않습니다</translation>
    </message>
    <message>
        <source>主机名不能包含协议、路径或账号信息</source>
        <translation>호스트 이름에는 프로토콜, 경로 또는 계정 정보를 포함할 수 없습니다</translation>
    </message>
    <message>
        <source>主机名或 IP 地址格式不正确</source>
        <translation>호스트 이름 또는 IP 주소 형식이 올바르지 않습니다</translation>
    </message>
    <message>
        <source>服务地址必须以 https:// 开头：{url}</source>
        <translation>서비스 주소는 https://로 시작해야 합니다: {url}</translation>
    </message>
    <message>
        <source>VELMORA_PROXY 不是可用的代理地址（应为 http://主机:端口 或 direct）：{url}</source>
        <translation>VELMORA_PROXY가 사용할 수 있는 프록시 주소가 아닙니다(http://호스트:포트 또는 direct): {url}</translation>
    </message>
    <message>
        <source>操作失败：</source>
        <translation>작업 실패: </translation>
    </message>
    <message>
        <source>Web 端无法建立 VPN 隧道，请在手机 App 里接入</source>
        <translation>웹 버전에서는 VPN 터널을 만들 수 없습니다. 모바일 앱에서 접속하세요</translation>
    </message>
    <message>
        <source>业务证书未被这台电脑信任：请让管理员核对证书，不要跳过安全警告。</source>
        <translation>이 컴퓨터가 서비스 인증서를 신뢰하지 않습니다. 관리자에게 인증서 확인을 요청하고 보안 경고를 건너뛰지 마세요.</translation>
    </message>
    <message>
        <source>企业套餐名额已满，你的账号已暂停使用，请联系企业管理员续费或调整名额</source>
        <translation>조직 요금제의 할당량이 가득 차 계정 사용이 일시 중지되었습니다. 조직 관리자에게 갱신 또는 할당량 조정을 요청하세요.</translation>
    </message>
    <message>
        <source>企业套餐名额已满，该终端已暂停使用，请联系企业管理员续费或调整名额</source>
        <translation>조직 요금제의 할당량이 가득 차 이 단말의 사용이 일시 중지되었습니다. 조직 관리자에게 갱신 또는 할당량 조정을 요청하세요.</translation>
    </message>
    <message>
        <source>位</source>
        <translation>자리</translation>
    </message>
    <message>
        <source>使用账号已绑定的手机号登录；同一手机号关联多个账号时，请同时填写账号。</source>
        <translation>계정에 연결된 휴대폰 번호로 로그인합니다. 한 번호에 여러 계정이 연결된 경우 계정도 함께 입력하세요.</translation>
    </message>
    <message>
        <source>切换到手机验证码登录</source>
        <translation>휴대폰 인증 코드 로그인으로 전환</translation>
    </message>
    <message>
        <source>切换到账号密码登录</source>
        <translation>계정 비밀번호 로그인으로 전환</translation>
    </message>
    <message>
        <source>删除后需重新生成，服务器上的这台软客户端也会一并吊销。</source>
        <translation>삭제하면 다시 생성해야 하며, 서버에 등록된 이 소프트웨어 클라이언트도 함께 폐기됩니다.</translation>
    </message>
    <message>
        <source>到期</source>
        <translation>만료</translation>
    </message>
    <message>
        <source>动态码错误或已过期</source>
        <translation>인증 코드가 틀렸거나 만료되었습니다</translation>
    </message>
    <message>
        <source>可以发送验证码</source>
        <translation>인증 코드를 보낼 수 있습니다</translation>
    </message>
    <message>
        <source>可在应用市场或官网下载页更新</source>
        <translation>앱 스토어 또는 공식 웹사이트 다운로드 페이지에서 업데이트할 수 있습니다</translation>
    </message>
    <message>
        <source>安全隧道未能建立，请重试</source>
        <translation>보안 터널을 설정하지 못했습니다. 다시 시도하세요.</translation>
    </message>
    <message>
        <source>客户端缺少安全隧道运行组件，请重新安装最新版沃岚通</source>
        <translation>클라이언트에 보안 터널 실행 구성 요소가 없습니다. 최신 버전의 벨모라를 다시 설치하세요.</translation>
    </message>
    <message>
        <source>尚未上线</source>
        <translation>아직 온라인 아님</translation>
    </message>
    <message>
        <source>尚未生成本机接入配置</source>
        <translation>이 컴퓨터의 접속 구성이 아직 생성되지 않았습니다</translation>
    </message>
    <message>
        <source>已绑定手机</source>
        <translation>연결된 휴대폰</translation>
    </message>
    <message>
        <source>序列号</source>
        <translation>일련번호</translation>
    </message>
    <message>
        <source>当前为 Web 端，浏览器无法建立 VPN 隧道。请在手机 App 中接入。</source>
        <translation>현재 웹 버전이며 브라우저에서는 VPN 터널을 만들 수 없습니다. 모바일 앱에서 접속하세요.</translation>
    </message>
    <message>
        <source>当前系统没有 COM 口概念：请在上位机里用 Modbus TCP 或透传 TCP 直连下面的地址，不需要装任何驱动</source>
        <translation>현재 시스템에는 COM 포트 개념이 없습니다. 상위 소프트웨어에서 Modbus TCP 또는 투명 전송 TCP로 아래 주소에 직접 연결하세요. 드라이버는 필요 없습니다</translation>
    </message>
    <message>
        <source>微信登录</source>
        <translation>위챗 로그인</translation>
    </message>
    <message>
        <source>微信登录尚未配置，请使用账号密码或短信登录</source>
        <translation>위챗 로그인이 설정되지 않았습니다. 계정과 비밀번호 또는 SMS로 로그인하세요.</translation>
    </message>
    <message>
        <source>微信登录已超时或取消，请重试</source>
        <translation>위챗 로그인이 시간 초과되었거나 취소되었습니다. 다시 시도하세요.</translation>
    </message>
    <message>
        <source>微信登录服务需要更新，请联系管理员</source>
        <translation>위챗 로그인 서비스를 업데이트해야 합니다. 관리자에게 문의하세요.</translation>
    </message>
    <message>
        <source>您在该企业的成员身份已被停用，连接已断开。如有疑问请联系该企业管理员。</source>
        <translation>이 조직의 멤버 자격이 비활성화되어 연결이 종료되었습니다. 문의 사항은 해당 조직 관리자에게 연락하세요.</translation>
    </message>
    <message>
        <source>您的账号已被企业管理员停用，连接已断开。如有疑问请联系企业管理员。</source>
        <translation>조직 관리자가 계정을 비활성화하여 연결이 종료되었습니다. 문의 사항은 조직 관리자에게 연락하세요.</translation>
    </message>
    <message>
        <source>我已阅读并同意《用户许可协议》《隐私政策》</source>
        <translation>《사용자 라이선스 계약》 및 《개인정보 처리방침》을 읽었으며 이에 동의합니다</translation>
    </message>
    <message>
        <source>所属企业已停用，请联系企业管理员</source>
        <translation>소속 조직이 비활성화되었습니다. 조직 관리자에게 연락하세요.</translation>
    </message>
    <message>
        <source>手机号不匹配，请注册或联系管理员添加手机用户</source>
        <translation>휴대폰 번호가 일치하지 않습니다. 가입하거나 관리자에게 이 번호의 사용자 추가를 요청하세요.</translation>
    </message>
    <message>
        <source>手机同一时刻只能连一个 VPN，连接本隧道会顶替其它 VPN。</source>
        <translation>휴대폰은 한 번에 하나의 VPN만 연결할 수 있으며, 이 터널을 연결하면 다른 VPN은 대체됩니다.</translation>
    </message>
    <message>
        <source>扫描设备二维码</source>
        <translation>기기 QR 코드 스캔</translation>
    </message>
    <message>
        <source>扫码</source>
        <translation>스캔</translation>
    </message>
    <message>
        <source>接入内网</source>
        <translation>기업 내부망 접속</translation>
    </message>
    <message>
        <source>收包</source>
        <translation>수신</translation>
    </message>
    <message>
        <source>断开没有完成：安全隧道仍在运行，请重试</source>
        <translation>연결 해제가 완료되지 않았습니다. 보안 터널이 아직 실행 중입니다. 다시 시도하세요.</translation>
    </message>
    <message>
        <source>断开没有完成：安全隧道仍在运行，请重试；仍不行请重启电脑</source>
        <translation>연결 해제가 완료되지 않았습니다. 보안 터널이 아직 실행 중입니다. 다시 시도하고, 그래도 안 되면 컴퓨터를 다시 시작하세요.</translation>
    </message>
    <message>
        <source>无法打开微信授权页面，请检查默认浏览器</source>
        <translation>위챗 인증 페이지를 열 수 없습니다. 기본 브라우저를 확인하세요.</translation>
    </message>
    <message>
        <source>无法打开相机，请在系统设置中允许相机权限，或返回手动输入序列号</source>
        <translation>카메라를 열 수 없습니다. 시스템 설정에서 카메라 권한을 허용하거나, 돌아가서 일련번호를 직접 입력하세요.</translation>
    </message>
    <message>
        <source>未处理告警</source>
        <translation>미처리 알림</translation>
    </message>
    <message>
        <source>未检查</source>
        <translation>확인 안 함</translation>
    </message>
    <message>
        <source>未通过</source>
        <translation>실패</translation>
    </message>
    <message>
        <source>条</source>
        <translation>건</translation>
    </message>
    <message>
        <source>查看</source>
        <translation>보기</translation>
    </message>
    <message>
        <source>校验未通过，请重试</source>
        <translation>확인에 실패했습니다. 다시 시도하세요.</translation>
    </message>
    <message>
        <source>每台设备的「隧道地址」就是它串口服务的地址，可直接连：任何支持 TCP 的软件填这个地址即可通讯；若上位机软件只认 COM 口，可用第三方虚拟串口工具把这个地址映射成一个 COM 口。公司电脑若禁止安装驱动，这条路径不受影响。</source>
        <translation>각 기기의 「터널 주소」는 해당 시리얼 서비스의 주소이므로 바로 연결할 수 있습니다. TCP를 지원하는 소프트웨어라면 이 주소를 입력해 통신할 수 있고, 상위 소프트웨어가 COM 포트만 인식한다면 타사 가상 시리얼 포트 도구로 이 주소를 COM 포트에 매핑할 수 있습니다. 회사 컴퓨터에서 드라이버 설치가 금지되어 있어도 이 방법에는 영향이 없습니다.</translation>
    </message>
    <message>
        <source>沃岚通-异地组网、零信任</source>
        <translation>벨모라 - 원격 네트워킹, 제로 트러스트</translation>
    </message>
    <message>
        <source>添加于</source>
        <translation>추가일</translation>
    </message>
    <message>
        <source>演示模式：验证码见服务端日志</source>
        <translation>데모 모드: 인증 코드는 서버 로그에서 확인하세요</translation>
    </message>
    <message>
        <source>生成后本机作为一个客户端节点接入企业网络</source>
        <translation>생성하면 이 컴퓨터가 클라이언트 노드로 기업 네트워크에 접속합니다</translation>
    </message>
    <message>
        <source>生成本机接入配置</source>
        <translation>이 컴퓨터의 접속 구성 생성</translation>
    </message>
    <message>
        <source>用本机实际请求检查 TCP、网页或 Ping</source>
        <translation>이 컴퓨터에서 실제 요청으로 TCP, 웹 또는 Ping 확인</translation>
    </message>
    <message>
        <source>登录状态</source>
        <translation>로그인 상태</translation>
    </message>
    <message>
        <source>登录账号（多账号时填写）</source>
        <translation>로그인 계정(여러 개인 경우 입력)</translation>
    </message>
    <message>
        <source>目标有回应，但这个端口没有服务在监听：请核对业务是否已启动、端口是否正确。</source>
        <translation>대상이 응답하지만 이 포트에서 대기 중인 서비스가 없습니다. 서비스가 실행 중인지, 포트가 맞는지 확인하세요.</translation>
    </message>
    <message>
        <source>短信服务尚未配置，请使用账号密码登录</source>
        <translation>SMS 서비스가 설정되지 않았습니다. 계정과 비밀번호로 로그인하세요.</translation>
    </message>
    <message>
        <source>短信登录</source>
        <translation>SMS 로그인</translation>
    </message>
    <message>
        <source>端口连接失败：请保留这份结果，并联系管理员继续检查。</source>
        <translation>포트에 연결하지 못했습니다. 이 결과를 보관하고 관리자에게 추가 확인을 요청하세요.</translation>
    </message>
    <message>
        <source>网关在线</source>
        <translation>게이트웨이 온라인</translation>
    </message>
    <message>
        <source>网络是通的，但业务应用出错了：请联系业务的维护人员。</source>
        <translation>네트워크는 정상이지만 서비스 애플리케이션에 오류가 있습니다. 서비스 담당자에게 문의하세요.</translation>
    </message>
    <message>
        <source>网页服务</source>
        <translation>웹 서비스</translation>
    </message>
    <message>
        <source>网页服务拒绝了这次访问：请让管理员核对业务账号和权限。</source>
        <translation>웹 서비스가 이 접근을 거부했습니다. 관리자에게 서비스 계정과 권한 확인을 요청하세요.</translation>
    </message>
    <message>
        <source>网页服务有响应，但不认这个地址：请核对业务网址。</source>
        <translation>웹 서비스가 응답하지만 이 주소를 인식하지 못합니다. 서비스 웹 주소를 확인하세요.</translation>
    </message>
    <message>
        <source>网页服务有响应，接下来用业务自己的账号登录即可。</source>
        <translation>웹 서비스가 응답합니다. 이제 서비스 자체 계정으로 로그인하세요.</translation>
    </message>
    <message>
        <source>网页服务没有正常回应：请保留这份结果，并联系管理员继续检查。</source>
        <translation>웹 서비스가 정상적으로 응답하지 않았습니다. 이 결과를 보관하고 관리자에게 추가 확인을 요청하세요.</translation>
    </message>
    <message>
        <source>耗时</source>
        <translation>소요 시간</translation>
    </message>
    <message>
        <source>设备 Web 管理请在电脑端控制台使用</source>
        <translation>기기 웹 관리는 컴퓨터의 콘솔에서 이용하세요</translation>
    </message>
    <message>
        <source>设备在线</source>
        <translation>온라인 기기</translation>
    </message>
    <message>
        <source>设备已添加到站点</source>
        <translation>기기가 추가된 사이트</translation>
    </message>
    <message>
        <source>该手机号关联多个账号，请填写登录账号</source>
        <translation>이 휴대폰 번호에 여러 계정이 연결되어 있습니다. 로그인 계정을 입력하세요.</translation>
    </message>
    <message>
        <source>请先注册账号并绑定手机号，再使用微信登录</source>
        <translation>위챗 로그인을 사용하려면 먼저 계정을 만들고 휴대폰 번호를 연결하세요</translation>
    </message>
    <message>
        <source>请授予 VPN 权限后重试</source>
        <translation>VPN 권한을 허용한 후 다시 시도하세요</translation>
    </message>
    <message>
        <source>请求过于频繁，请稍后再试</source>
        <translation>요청이 너무 많습니다. 잠시 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>账号已停用，请联系企业管理员</source>
        <translation>계정이 비활성화되었습니다. 조직 관리자에게 연락하세요.</translation>
    </message>
    <message>
        <source>账号状态已变化，请重新登录</source>
        <translation>계정 상태가 변경되었습니다. 다시 로그인하세요.</translation>
    </message>
    <message>
        <source>跳过</source>
        <translation>건너뜀</translation>
    </message>
    <message>
        <source>还差</source>
        <translation>앞으로</translation>
    </message>
    <message>
        <source>还没有沃岚通账号，立即注册</source>
        <translation>벨모라 계정이 없나요? 지금 가입하세요</translation>
    </message>
    <message>
        <source>这台电脑解析不了这个名称，请改用管理员提供的内网 IP 地址。</source>
        <translation>이 컴퓨터가 이 이름을 확인할 수 없습니다. 관리자가 제공한 내부 IP 주소를 사용하세요.</translation>
    </message>
    <message>
        <source>连接超时：目标设备可能已关机，或被防火墙拦截，请让现场人员检查。</source>
        <translation>연결 시간이 초과되었습니다. 대상 장치가 꺼져 있거나 방화벽에 막혔을 수 있으니 현장 담당자에게 확인을 요청하세요.</translation>
    </message>
    <message>
        <source>通过</source>
        <translation>통과</translation>
    </message>
    <message>
        <source>隧道启动失败，请重试；仍失败请联系管理员</source>
        <translation>터널을 시작하지 못했습니다. 다시 시도하고, 계속 실패하면 관리자에게 문의하세요.</translation>
    </message>
    <message>
        <source>隧道地址</source>
        <translation>터널 주소</translation>
    </message>
    <message>
        <source>隧道握手</source>
        <translation>터널 핸드셰이크</translation>
    </message>
    <message>
        <source>隧道网段与访问规则</source>
        <translation>터널 네트워크와 접근 규칙</translation>
    </message>
    <message>
        <source>隧道连接</source>
        <translation>터널 연결</translation>
    </message>
    <message>
        <source>隧道配置无效：云端下发的参数格式不正确，请联系管理员</source>
        <translation>터널 구성이 잘못되었습니다. 클라우드가 보낸 값의 형식이 올바르지 않습니다. 관리자에게 문의하세요.</translation>
    </message>
    <message>
        <source>首次连接需输入 Mac 系统管理员密码（之后无需再次输入）</source>
        <translation>처음 연결할 때 Mac 시스템 관리자 비밀번호를 입력해야 합니다(이후에는 다시 입력할 필요가 없습니다)</translation>
    </message>
    <message>
        <source>验证码已过期，请重新发送</source>
        <translation>인증 코드가 만료되었습니다. 다시 보내세요.</translation>
    </message>
    <message>
        <source>（服务端短信未配置，验证码见服务端日志）</source>
        <translation>(서버에 SMS가 설정되지 않았습니다. 인증 코드는 서버 로그에서 확인하세요)</translation>
    </message>
    <message>
        <source>，了解我们如何收集、使用和保护您的信息：
1. 登录信息：为完成注册与登录，我们会处理您的手机号、短信验证码，以及您的账号和所属企业信息。
2. 设备标识：为将本机接入企业网络，我们会收集设备型号、系统版本、客户端生成的设备标识、连接状态和流量统计；我们不会收集经由网络传输的任何内容。
3. 相机权限：仅在您扫描设备二维码时使用相机，其他情况下不会调用。
4. 本应用未集成任何广告、统计分析或消息推送类第三方工具包，我们也不会出售您的个人信息。
5. 您可以随时在「我的」页面查看《用户许可协议》和《隐私政策》、退出登录或注销账号。
点击「同意」即表示您已阅读并同意上述协议。</source>
        <translation>을 자세히 읽고 저희가 개인정보를 어떻게 수집, 이용 및 보호하는지 확인해 주세요:
1. 로그인 정보: 가입과 로그인을 위해 휴대폰 번호, SMS 인증 코드, 계정 및 소속 조직 정보를 처리합니다.
2. 기기 식별 정보: 이 컴퓨터를 조직 네트워크에 연결하기 위해 기기 모델, 시스템 버전, 클라이언트가 생성한 기기 ID, 연결 상태 및 트래픽 통계를 수집합니다. 네트워크를 통해 전송되는 내용은 수집하지 않습니다.
3. 카메라: 기기 코드를 스캔할 때만 사용하며 그 밖에는 사용하지 않습니다.
4. 이 앱에는 광고, 통계 분석 또는 푸시 알림용 타사 SDK가 포함되어 있지 않으며, 개인정보를 판매하지 않습니다.
5. 언제든지 「내 정보」 탭에서 《사용자 라이선스 계약》과 《개인정보 처리방침》을 확인하고, 로그아웃하거나 계정을 삭제할 수 있습니다.
「동의」를 클릭하면 위 약관을 읽고 동의한 것으로 간주됩니다.</translation>
    </message>
    <message>
        <source>沃岚通需要您同意《用户许可协议》和《隐私政策》后才能提供企业组网与安全接入服务。如您不同意，将无法使用本应用。您可以再次查看并同意，或退出应用。</source>
        <translation>벨모라의 기업 네트워킹 및 보안 접속 서비스를 이용하려면 《사용자 라이선스 계약》과 《개인정보 처리방침》에 동의해야 합니다. 동의하지 않으면 이 앱을 사용할 수 없습니다. 다시 확인하고 동의하거나 앱을 종료할 수 있습니다.</translation>
    </message>
    <message>
        <source>注销账号需通过邮件向客服申请：请点击「发送邮件」，在邮件中注明您的登录账号和绑定手机号，我们核实身份后将为您办理注销。
注销后，您的账号、个人资料、绑定手机号、登录记录以及各设备上的接入配置将被永久删除；如果您是企业管理员，您创建的企业及其设备绑定、成员和访问策略也将一并删除。
注销操作无法撤销，账号一经注销将不能恢复。</source>
        <translation>계정 삭제는 고객센터에 이메일로 신청해야 합니다. 「이메일 보내기」를 클릭하고 메일에 로그인 계정과 연결된 휴대폰 번호를 적어 주세요. 본인 확인 후 계정을 삭제해 드립니다.
삭제하면 계정, 프로필, 연결된 휴대폰 번호, 로그인 기록 및 모든 기기의 접속 구성이 영구적으로 삭제됩니다. 조직 관리자인 경우 직접 만든 조직과 그 기기 연결, 멤버 및 접근 정책도 함께 삭제됩니다.
계정 삭제는 되돌릴 수 없으며, 삭제된 계정은 복구할 수 없습니다.</translation>
    </message>
    <message>
        <source>© 2026 沃岚通 版权所有</source>
        <translation>© 2026 벨모라. 모든 권리 보유.</translation>
    </message>
    <message>
        <source>晴空蓝玻璃</source>
        <translation>맑은 하늘 글래스</translation>
    </message>
    <message>
        <source>暖橙珊瑚玻璃</source>
        <translation>따뜻한 코랄 글래스</translation>
    </message>
    <message>
        <source>深色液态夜幕</source>
        <translation>다크 리퀴드 나이트</translation>
    </message>
    <message>
        <source>经典浅色</source>
        <translation>클래식 라이트</translation>
    </message>
    <message>
        <source>通透晴空浅底，默认推荐</source>
        <translation>투명한 하늘빛 밝은 배경, 기본 추천</translation>
    </message>
    <message>
        <source>暖珊瑚高光，柔和温馨</source>
        <translation>따뜻한 코랄 하이라이트, 부드럽고 아늑함</translation>
    </message>
    <message>
        <source>深邃夜幕磨砂，夜间护眼</source>
        <translation>깊은 밤의 반투명 효과, 야간 눈 보호</translation>
    </message>
    <message>
        <source>纯白商务实色，经典高对比</source>
        <translation>순백색 비즈니스 단색, 클래식 고대비</translation>
    </message>
    <message>
        <source>有网段路由等待审批</source>
        <translation>네트워크 경로가 승인을 기다리고 있습니다</translation>
    </message>
    <message>
        <source>设备离线</source>
        <translation>기기 오프라인</translation>
    </message>
    <message>
        <source>设备 CPU 占用过高</source>
        <translation>기기 CPU 사용률이 높습니다</translation>
    </message>
    <message>
        <source>有新固件可升级</source>
        <translation>새 펌웨어를 설치할 수 있습니다</translation>
    </message>
    <message>
        <source>套餐已到期，处于宽限期</source>
        <translation>요금제가 만료되어 유예 기간 중입니다</translation>
    </message>
    <message>
        <source>目前只能确认到上述结果。请保留时间和提示，再联系管理员继续检查。</source>
        <translation>현재 확인할 수 있는 결과는 여기까지입니다. 시간과 메시지를 기록한 후 관리자에게 추가 확인을 요청하세요.</translation>
    </message>
    <message>
        <source>业务系统有响应，接下来输入业务自身的账号密码；它不一定是沃岚通登录密码。</source>
        <translation>서비스가 응답했습니다. 이제 서비스 자체의 계정과 비밀번호를 입력하세요. Velmora 로그인 비밀번호와 다를 수 있습니다.</translation>
    </message>
    <message>
        <source>业务系统拒绝了本次访问，请让管理员核对业务账号和访问权限。</source>
        <translation>서비스가 이번 접근을 거부했습니다. 관리자에게 서비스 계정과 접근 권한 확인을 요청하세요.</translation>
    </message>
    <message>
        <source>先确认这台设备已连接公司网络；仍失败时，让现场人员检查目标设备和防火墙。</source>
        <translation>먼저 이 컴퓨터가 회사 네트워크에 연결되어 있는지 확인하세요. 그래도 실패하면 현장 담당자에게 대상 장치와 방화벽 점검을 요청하세요.</translation>
    </message>
    <message>
        <source>目标设备有回应，但这个服务端口没有接受连接，请核对服务是否启动及地址端口。</source>
        <translation>대상 장치는 응답했지만 이 포트가 연결을 받지 않았습니다. 서비스가 실행 중인지, 주소와 포트가 맞는지 확인하세요.</translation>
    </message>
    <message>
        <source>当前设备无法解析这个名称，可改用管理员提供的内网 IP 后重试。</source>
        <translation>이 컴퓨터에서 이 이름을 확인할 수 없습니다. 관리자가 알려 준 내부 IP로 다시 시도하세요.</translation>
    </message>
    <message>
        <source>业务证书未被当前设备信任。请让管理员核对证书和访问地址，不要直接跳过安全警告。</source>
        <translation>이 컴퓨터가 서비스 인증서를 신뢰하지 않습니다. 관리자에게 인증서와 주소 확인을 요청하고 보안 경고를 건너뛰지 마세요.</translation>
    </message>
    <message>
        <source>检查通过只代表本机当前这一层可用，请再实际打开业务确认。</source>
        <translation>점검 통과는 지금 이 컴퓨터에서 이 단계가 동작한다는 뜻일 뿐입니다. 서비스를 직접 열어 확인하세요.</translation>
    </message>
    <message>
        <source>耗时 {ms} ms</source>
        <translation>소요 시간 {ms} ms</translation>
    </message>
    <message>
        <source> · HTTP {code}</source>
        <translation> · HTTP {code}</translation>
    </message>
    <message>
        <source>收包 {received}/{sent}</source>
        <translation>수신 {received}/{sent}</translation>
    </message>
    <message>
        <source>主机名不正确</source>
        <translation>호스트 이름이 올바르지 않습니다</translation>
    </message>
    <message>
        <source>无法启动 ping 程序</source>
        <translation>ping 프로그램을 시작할 수 없습니다</translation>
    </message>
    <message>
        <source>Ping 超时</source>
        <translation>Ping 시간 초과</translation>
    </message>
    <message>
        <source>未解析到有效 Ping 统计，不能判定成功</source>
        <translation>유효한 Ping 통계를 찾지 못해 성공 여부를 판단할 수 없습니다</translation>
    </message>
    <message>
        <source>收到 Ping 回包</source>
        <translation>Ping 응답 수신</translation>
    </message>
    <message>
        <source>没有收到有效回包；也可能被防火墙拦截</source>
        <translation>유효한 응답을 받지 못했습니다. 방화벽이 차단했을 수도 있습니다</translation>
    </message>
    <message>
        <source>主机名或端口不正确</source>
        <translation>호스트 이름 또는 포트가 올바르지 않습니다</translation>
    </message>
    <message>
        <source>TCP 握手成功</source>
        <translation>TCP 핸드셰이크 성공</translation>
    </message>
    <message>
        <source>TCP 连接超时</source>
        <translation>TCP 연결 시간 초과</translation>
    </message>
    <message>
        <source>请输入不带账号信息的 http:// 或 https:// 地址</source>
        <translation>계정 정보 없는 http:// 또는 https:// 주소를 입력하세요</translation>
    </message>
    <message>
        <source>请求已取消</source>
        <translation>요청이 취소되었습니다</translation>
    </message>
    <message>
        <source>请求超时</source>
        <translation>요청 시간 초과</translation>
    </message>
    <message>
        <source>服务有响应</source>
        <translation>서비스가 응답함</translation>
    </message>
    <message>
        <source>服务有响应，但应用返回异常状态</source>
        <translation>서비스가 응답했지만 애플리케이션이 오류 상태를 반환했습니다</translation>
    </message>
    <message>
        <source>TCP 连接成功</source>
        <translation>TCP 연결 성공</translation>
    </message>
    <message>
        <source>没有收到 Ping 回包</source>
        <translation>Ping 응답을 받지 못함</translation>
    </message>
    <message>
        <source>服务返回重定向</source>
        <translation>서비스가 리디렉션을 반환함</translation>
    </message>
    <message>
        <source>服务有响应，但需要登录（401）</source>
        <translation>서비스가 응답했지만 로그인이 필요합니다(401)</translation>
    </message>
    <message>
        <source>服务有响应，但拒绝访问（403）</source>
        <translation>서비스가 응답했지만 접근을 거부했습니다(403)</translation>
    </message>
    <message>
        <source>服务有响应，但地址不存在（404）</source>
        <translation>서비스가 응답했지만 주소가 존재하지 않습니다(404)</translation>
    </message>
    <message>
        <source>服务有响应，但请求异常（4xx）</source>
        <translation>서비스가 응답했지만 요청에 문제가 있습니다(4xx)</translation>
    </message>
    <message>
        <source>服务有响应，但应用异常（5xx）</source>
        <translation>서비스가 응답했지만 애플리케이션 오류가 발생했습니다(5xx)</translation>
    </message>
    <message>
        <source>TLS 证书或握手失败</source>
        <translation>TLS 인증서 또는 핸드셰이크 실패</translation>
    </message>
    <message>
        <source>域名解析失败</source>
        <translation>도메인 이름 확인 실패</translation>
    </message>
    <message>
        <source>连接或请求超时</source>
        <translation>연결 또는 요청 시간 초과</translation>
    </message>
    <message>
        <source>连接被拒绝</source>
        <translation>연결이 거부됨</translation>
    </message>
    <message>
        <source>当前系统不支持此测试</source>
        <translation>현재 시스템에서는 이 테스트를 지원하지 않습니다</translation>
    </message>
    <message>
        <source>测试失败</source>
        <translation>테스트 실패</translation>
    </message>
    <message>
        <source>请先登录沃岚通，再检查业务。</source>
        <translation>먼저 Velmora에 로그인한 다음 서비스를 확인하세요.</translation>
    </message>
    <message>
        <source>这台电脑已失去访问企业网络的权限，请联系企业管理员恢复。</source>
        <translation>이 컴퓨터는 조직 네트워크에 접근할 권한을 잃었습니다. 조직 관리자에게 복구를 요청하세요.</translation>
    </message>
    <message>
        <source>已登录：{account}</source>
        <translation>로그인됨: {account}</translation>
    </message>
    <message>
        <source>隧道已连接</source>
        <translation>터널이 연결되어 있습니다</translation>
    </message>
    <message>
        <source>隧道正在连接</source>
        <translation>터널 연결 중</translation>
    </message>
    <message>
        <source>隧道还在连接中，请等它连上后再检查。</source>
        <translation>터널이 아직 연결 중입니다. 연결된 후 다시 확인하세요.</translation>
    </message>
    <message>
        <source>无法确定隧道状态：{error}</source>
        <translation>터널 상태를 알 수 없음: {error}</translation>
    </message>
    <message>
        <source>无法确定隧道状态</source>
        <translation>터널 상태를 알 수 없음</translation>
    </message>
    <message>
        <source>隧道服务没有回答，隧道可能仍在运行。请先让隧道服务恢复运行，再检查。</source>
        <translation>터널 서비스가 응답하지 않았으며 터널이 아직 실행 중일 수 있습니다. 터널 서비스를 다시 실행한 뒤 확인하세요.</translation>
    </message>
    <message>
        <source>隧道未连接：{error}</source>
        <translation>터널이 연결되어 있지 않습니다: {error}</translation>
    </message>
    <message>
        <source>隧道未连接</source>
        <translation>터널이 연결되어 있지 않습니다</translation>
    </message>
    <message>
        <source>请先在接入页连接公司网络，连上后再检查。</source>
        <translation>먼저 접속 페이지에서 회사 네트워크에 연결한 다음 다시 확인하세요.</translation>
    </message>
    <message>
        <source>隧道还没有握手记录</source>
        <translation>터널에 아직 핸드셰이크 기록이 없습니다</translation>
    </message>
    <message>
        <source>接入节点没有回应隧道：请检查本机网络，或安全软件、防火墙是否拦截了沃岚通。</source>
        <translation>접속 노드가 터널에 응답하지 않습니다. 이 컴퓨터의 네트워크와 보안 소프트웨어나 방화벽이 Velmora를 차단하는지 확인하세요.</translation>
    </message>
    <message>
        <source>最近一次握手在 {age} 秒前，超过了 {limit} 秒</source>
        <translation>마지막 핸드셰이크 {age}초 전, {limit}초 초과</translation>
    </message>
    <message>
        <source>隧道已有一段时间没有和接入节点握手：请检查本机网络，再断开并重新连接。</source>
        <translation>터널이 한동안 접속 노드와 핸드셰이크하지 않았습니다. 이 컴퓨터의 네트워크를 확인한 다음 연결을 끊고 다시 연결하세요.</translation>
    </message>
    <message>
        <source>最近一次握手在 {age} 秒前</source>
        <translation>마지막 핸드셰이크 {age}초 전</translation>
    </message>
    <message>
        <source>{ip} 不在隧道转发的网段内（{networks}）</source>
        <translation>{ip}은(는) 터널이 전달하는 네트워크({networks})에 없습니다</translation>
    </message>
    <message>
        <source>这个地址不经过隧道：请让管理员把它所在的网段加入站点或路由。</source>
        <translation>이 주소는 터널을 거치지 않습니다. 관리자에게 해당 네트워크를 사이트나 경로에 추가해 달라고 요청하세요.</translation>
    </message>
    <message>
        <source>{ip} 在隧道网段 {network} 内</source>
        <translation>{ip}은(는) 터널 네트워크 {network}에 속합니다</translation>
    </message>
    <message>
        <source>设备列表中没有负责 {ip} 的网关</source>
        <translation>장치 목록에 {ip}을(를) 담당하는 게이트웨이가 없습니다</translation>
    </message>
    <message>
        <source>这个地址不属于任何网关的网段，这一步跳过。</source>
        <translation>이 주소는 어느 게이트웨이의 네트워크에도 속하지 않아 이 단계를 건너뜁니다.</translation>
    </message>
    <message>
        <source>网关 {gateway} 已停用</source>
        <translation>게이트웨이 {gateway}이(가) 비활성화되었습니다</translation>
    </message>
    <message>
        <source>网关已被停用：请管理员在设备页恢复它后再试。</source>
        <translation>게이트웨이가 비활성화되었습니다. 관리자가 장치 페이지에서 복구한 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>网关 {gateway} 离线</source>
        <translation>게이트웨이 {gateway}이(가) 오프라인입니다</translation>
    </message>
    <message>
        <source>网关离线：请现场人员检查网关的电源和网络，恢复在线后再试。</source>
        <translation>게이트웨이가 오프라인입니다. 현장 담당자에게 전원과 네트워크 확인을 요청하고 다시 온라인이 되면 시도하세요.</translation>
    </message>
    <message>
        <source>网关 {gateway} 在线</source>
        <translation>게이트웨이 {gateway}이(가) 온라인입니다</translation>
    </message>
    <message>
        <source>端口应为 1-65535 之间的数字</source>
        <translation>포트는 1-65535 사이의 숫자여야 합니다</translation>
    </message>
    <message>
        <source>各个环节都正常；如果业务仍打不开，请检查业务自身的账号和应用。</source>
        <translation>모든 단계가 정상입니다. 서비스가 여전히 열리지 않으면 서비스 자체 계정과 애플리케이션을 확인하세요.</translation>
    </message>
    <message>
        <source>业务地址不正确，请联系管理员核对。</source>
        <translation>서비스 주소가 올바르지 않습니다. 관리자에게 확인을 요청하세요.</translation>
    </message>
    <message>
        <source>无法解析 {host}</source>
        <translation>{host}을(를) 확인할 수 없습니다</translation>
    </message>
    <message>
        <source>{host} 不是 IPv4 地址</source>
        <translation>{host}은(는) IPv4 주소가 아닙니다</translation>
    </message>
    <message>
        <source>隧道网段只按 IPv4 地址核对，这一步跳过。</source>
        <translation>터널 네트워크는 IPv4 주소만 확인하므로 이 단계를 건너뜁니다.</translation>
    </message>
    <message>
        <source>没有找到本机的接入配置</source>
        <translation>이 컴퓨터의 접속 구성을 찾지 못했습니다</translation>
    </message>
    <message>
        <source>本机没有保存接入配置，无法核对隧道网段，这一步跳过。</source>
        <translation>이 컴퓨터에 저장된 접속 구성이 없어 터널 네트워크를 확인할 수 없으므로 이 단계를 건너뜁니다.</translation>
    </message>
    <message>
        <source>需要管理员权限</source>
        <translation>관리자 권한 필요</translation>
    </message>
    <message>
        <source>只有管理员能看到网关是否在线，这一步跳过。</source>
        <translation>관리자만 게이트웨이 온라인 여부를 볼 수 있으므로 이 단계를 건너뜁니다.</translation>
    </message>
    <message>
        <source>没有可核对的 IPv4 地址</source>
        <translation>확인할 IPv4 주소가 없습니다</translation>
    </message>
    <message>
        <source>网关按 IPv4 网段查找，这一步跳过。</source>
        <translation>게이트웨이는 IPv4 네트워크로 찾으므로 이 단계를 건너뜁니다.</translation>
    </message>
    <message>
        <source>设备列表读取失败：{error}</source>
        <translation>장치 목록을 읽지 못했습니다: {error}</translation>
    </message>
    <message>
        <source>读不到设备列表，无法确认网关状态，这一步跳过。</source>
        <translation>장치 목록을 읽을 수 없어 게이트웨이 상태를 확인할 수 없으므로 이 단계를 건너뜁니다.</translation>
    </message>
    <message>
        <source>不是网页业务</source>
        <translation>웹 서비스가 아님</translation>
    </message>
    <message>
        <source>只有网页业务才检查网页服务，这一步跳过。</source>
        <translation>웹 서비스만 웹 검사를 하므로 이 단계를 건너뜁니다.</translation>
    </message>
    <message>
        <source>请指定要写入的文件</source>
        <translation>기록할 파일을 지정하세요</translation>
    </message>
    <message>
        <source>这是一个文件夹，请指定文件名</source>
        <translation>폴더입니다. 파일 이름을 지정하세요</translation>
    </message>
    <message>
        <source>文件夹不存在：%1</source>
        <translation>폴더가 없습니다: %1</translation>
    </message>
    <message>
        <source>检查通过</source>
        <translation>점검 통과</translation>
    </message>
    <message>
        <source>服务有响应，需要业务登录</source>
        <translation>서비스 응답 있음, 서비스 로그인 필요</translation>
    </message>
    <message>
        <source>业务拒绝访问</source>
        <translation>서비스가 접근을 거부함</translation>
    </message>
    <message>
        <source>检查超时</source>
        <translation>점검 시간 초과</translation>
    </message>
    <message>
        <source>服务端口拒绝连接</source>
        <translation>서비스 포트가 연결을 거부함</translation>
    </message>
    <message>
        <source>业务地址不存在</source>
        <translation>서비스 주소가 없음</translation>
    </message>
    <message>
        <source>业务应用异常</source>
        <translation>서비스 애플리케이션 오류</translation>
    </message>
    <message>
        <source>未完成检查</source>
        <translation>점검 미완료</translation>
    </message>
    <message>
        <source>业务检查记录读取失败，当前可达性未知</source>
        <translation>점검 기록을 불러오지 못해 연결 가능 여부를 알 수 없습니다</translation>
    </message>
    <message>
        <source>目录已授权 · 尚未从这台电脑检查可达性</source>
        <translation>권한 있음 · 이 컴퓨터에서 아직 점검하지 않음</translation>
    </message>
    <message>
        <source>业务地址无效，无法打开。请联系管理员核对。</source>
        <translation>이 서비스의 주소가 올바르지 않아 열 수 없습니다. 관리자에게 확인을 요청하세요.</translation>
    </message>
    <message>
        <source>浏览器未能打开，请复制业务地址后重试</source>
        <translation>브라우저를 열지 못했습니다. 서비스 주소를 복사한 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>请在文件资源管理器地址栏输入 \\{host}{path}</source>
        <translation>파일 탐색기 주소 표시줄에 \\{host}{path}을(를) 입력하세요</translation>
    </message>
    <message>
        <source>请在远程桌面客户端中添加 {host}:{port}</source>
        <translation>원격 데스크톱 클라이언트에서 {host}:{port}을(를) 추가하세요</translation>
    </message>
    <message>
        <source>已生成远程桌面配置，请手动打开 {file}</source>
        <translation>원격 데스크톱 구성을 만들었습니다. {file}을(를) 직접 여세요.</translation>
    </message>
    <message>
        <source>请在终端执行 ssh -p {port} 用户名@{host}</source>
        <translation>터미널에서 ssh -p {port} 사용자이름@{host}을(를) 실행하세요</translation>
    </message>
    <message>
        <source>请在对应业务客户端中填写 {host}:{port}</source>
        <translation>해당 서비스 클라이언트에 {host}:{port}을(를) 입력하세요</translation>
    </message>
    <message>
        <source>接入</source>
        <translation>접속</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>새로 고침</translation>
    </message>
    <message>
        <source>已失去访问企业网络资源的权限</source>
        <translation>기업 네트워크 리소스 접근 권한이 회수되었습니다</translation>
    </message>
    <message>
        <source>重新检查权限</source>
        <translation>권한 다시 확인</translation>
    </message>
    <message>
        <source>账号已登录</source>
        <translation>계정 로그인됨</translation>
    </message>
    <message>
        <source>接入配置已就绪</source>
        <translation>접속 구성 준비됨</translation>
    </message>
    <message>
        <source>连接企业内网</source>
        <translation>기업 내부망 연결</translation>
    </message>
    <message>
        <source>删除本机接入配置</source>
        <translation>이 컴퓨터의 접속 구성 삭제</translation>
    </message>
    <message>
        <source>接入后可访问的网段</source>
        <translation>연결 후 접근 가능한 네트워크</translation>
    </message>
    <message>
        <source>连接中断</source>
        <translation>연결 중단됨</translation>
    </message>
    <message>
        <source>网关没有响应，正在自动重试。请检查网络或安全软件。</source>
        <translation>게이트웨이가 응답하지 않아 자동으로 다시 시도하는 중입니다. 네트워크 또는 보안 소프트웨어를 확인하세요.</translation>
    </message>
    <message>
        <source>连接正常</source>
        <translation>연결 정상</translation>
    </message>
    <message>
        <source>连接中…</source>
        <translation>연결 중…</translation>
    </message>
    <message>
        <source>请稍候</source>
        <translation>잠시 기다려 주세요</translation>
    </message>
    <message>
        <source>断开中…</source>
        <translation>연결 해제 중…</translation>
    </message>
    <message>
        <source>连接失败</source>
        <translation>연결 실패</translation>
    </message>
    <message>
        <source>请重试</source>
        <translation>다시 시도하세요</translation>
    </message>
    <message>
        <source>无法确定连接状态</source>
        <translation>연결 상태를 알 수 없음</translation>
    </message>
    <message>
        <source>隧道可能仍在运行。点左侧按钮断开。</source>
        <translation>터널이 아직 실행 중일 수 있습니다. 왼쪽 버튼을 눌러 연결을 끊으세요.</translation>
    </message>
    <message>
        <source>连接断开</source>
        <translation>연결 끊김</translation>
    </message>
    <message>
        <source>安全隧道正由本机的另一位用户使用</source>
        <translation>보안 터널을 이 컴퓨터의 다른 사용자가 사용 중입니다</translation>
    </message>
    <message>
        <source>点左侧按钮连接企业内网</source>
        <translation>왼쪽 버튼을 클릭해 기업 내부망에 연결하세요</translation>
    </message>
    <message>
        <source>断开连接</source>
        <translation>연결 끊기</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>연결</translation>
    </message>
    <message>
        <source>管理员已限制本账号访问企业内网网段</source>
        <translation>관리자가 이 계정의 기업 내부망 네트워크 대역 접근을 제한했습니다</translation>
    </message>
    <message>
        <source>按站点授权自动下发（连接后生效）</source>
        <translation>사이트 권한에 따라 자동 배포(연결 후 적용)</translation>
    </message>
    <message>
        <source>其中以下地址禁止访问：</source>
        <translation>그중 다음 주소는 접근이 차단됩니다:</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>禁止访问自定义网段</source>
        <translation>사용자 지정 네트워크 차단</translation>
    </message>
    <message>
        <source>网段 CIDR</source>
        <translation>네트워크 CIDR</translation>
    </message>
    <message>
        <source>例如 10.0.5.0/24</source>
        <translation>예: 10.0.5.0/24</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>추가</translation>
    </message>
    <message>
        <source>请输入网段 CIDR</source>
        <translation>CIDR 형식의 네트워크를 입력하세요</translation>
    </message>
    <message>
        <source>全企业访问策略</source>
        <translation>전체 조직 접근 정책</translation>
    </message>
    <message>
        <source>访问权限</source>
        <translation>접근 권한</translation>
    </message>
    <message>
        <source>这里关掉的网段对全企业所有成员生效。默认全部允许。</source>
        <translation>여기서 끈 네트워크는 회사의 모든 구성원에게 적용됩니다. 기본적으로 모두 허용됩니다.</translation>
    </message>
    <message>
        <source>勾选该成员允许访问的网段（含各站点 LAN 与已放行的上报网段）。默认全部放行；关掉的网段在中心网关拦截，成员改本地配置也绕不过。</source>
        <translation>이 구성원이 접근할 수 있는 네트워크를 선택하세요(각 사이트 LAN과 승인된 보고 네트워크 포함). 기본적으로 모두 허용되며, 끈 네트워크는 중앙 게이트웨이에서 차단되어 구성원이 로컬 설정을 바꿔도 우회할 수 없습니다.</translation>
    </message>
    <message>
        <source>企业还没有配置站点网段</source>
        <translation>조직에 아직 사이트 네트워크가 구성되지 않았습니다</translation>
    </message>
    <message>
        <source>上报网段</source>
        <translation>보고된 네트워크</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>사용자 지정</translation>
    </message>
    <message>
        <source>允许</source>
        <translation>허용</translation>
    </message>
    <message>
        <source>全企业已禁止</source>
        <translation>전체 조직에서 차단됨</translation>
    </message>
    <message>
        <source>已禁止</source>
        <translation>차단됨</translation>
    </message>
    <message>
        <source>加载中…</source>
        <translation>불러오는 중…</translation>
    </message>
    <message>
        <source>设备已添加</source>
        <translation>기기가 추가되었습니다</translation>
    </message>
    <message>
        <source>设备已添加到站点「{site}」</source>
        <translation>기기가 사이트 &quot;{site}&quot;에 추가되었습니다</translation>
    </message>
    <message>
        <source>严重</source>
        <translation>심각</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>경고</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>정보</translation>
    </message>
    <message>
        <source>告警</source>
        <translation>알림</translation>
    </message>
    <message>
        <source>暂无告警</source>
        <translation>알림이 없습니다</translation>
    </message>
    <message>
        <source>无法打开管理后台，请使用浏览器访问</source>
        <translation>관리 콘솔을 열 수 없습니다. 브라우저에서 접속하세요.</translation>
    </message>
    <message>
        <source>添加于 {ago}</source>
        <translation>{ago} 추가됨</translation>
    </message>
    <message>
        <source>已预约到：</source>
        <translation>예약 대상: </translation>
    </message>
    <message>
        <source>等待首次上线</source>
        <translation>첫 온라인 대기 중</translation>
    </message>
    <message>
        <source>未分配站点</source>
        <translation>사이트 미지정</translation>
    </message>
    <message>
        <source>在线</source>
        <translation>온라인</translation>
    </message>
    <message>
        <source>离线</source>
        <translation>오프라인</translation>
    </message>
    <message>
        <source>未分配</source>
        <translation>미지정</translation>
    </message>
    <message>
        <source>正常</source>
        <translation>정상</translation>
    </message>
    <message>
        <source>已停用</source>
        <translation>비활성화됨</translation>
    </message>
    <message>
        <source>在库</source>
        <translation>재고</translation>
    </message>
    <message>
        <source>全锥形</source>
        <translation>풀 콘</translation>
    </message>
    <message>
        <source>受限锥形</source>
        <translation>제한 콘</translation>
    </message>
    <message>
        <source>端口受限锥形</source>
        <translation>포트 제한 콘</translation>
    </message>
    <message>
        <source>对称型</source>
        <translation>대칭형</translation>
    </message>
    <message>
        <source>开放</source>
        <translation>개방</translation>
    </message>
    <message>
        <source>UDP 不通</source>
        <translation>UDP 차단</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>전체</translation>
    </message>
    <message>
        <source>改手机</source>
        <translation>휴대폰 변경</translation>
    </message>
    <message>
        <source>手机号（短信验证用）</source>
        <translation>휴대폰 번호(SMS 인증용)</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>저장</translation>
    </message>
    <message>
        <source>请输入 11 位大陆手机号</source>
        <translation>11자리 중국 본토 휴대폰 번호를 입력하세요</translation>
    </message>
    <message>
        <source>重置密码</source>
        <translation>비밀번호 재설정</translation>
    </message>
    <message>
        <source>新密码</source>
        <translation>새 비밀번호</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>请输入新密码</source>
        <translation>새 비밀번호를 입력하세요</translation>
    </message>
    <message>
        <source>添加员工</source>
        <translation>직원 추가</translation>
    </message>
    <message>
        <source>姓名 / 备注</source>
        <translation>이름 / 메모</translation>
    </message>
    <message>
        <source>登录账号</source>
        <translation>로그인 계정</translation>
    </message>
    <message>
        <source>初始密码（至少 8 位）</source>
        <translation>초기 비밀번호(8자 이상)</translation>
    </message>
    <message>
        <source>手机号（短信验证用，必填）</source>
        <translation>휴대폰 번호(SMS 인증용, 필수)</translation>
    </message>
    <message>
        <source>归属站点（决定可访问网段）</source>
        <translation>소속 사이트(접근 가능한 네트워크 결정)</translation>
    </message>
    <message>
        <source>创建</source>
        <translation>만들기</translation>
    </message>
    <message>
        <source>账号和密码必填</source>
        <translation>계정과 비밀번호는 필수입니다</translation>
    </message>
    <message>
        <source>请填写 11 位手机号（短信验证用）</source>
        <translation>11자리 휴대폰 번호를 입력하세요(SMS 인증용)</translation>
    </message>
    <message>
        <source>把下面信息发给员工，他在 App 里用此账号登录即可接入：</source>
        <translation>아래 정보를 직원에게 보내세요. 직원은 앱에서 이 계정으로 로그인하면 접속할 수 있습니다:</translation>
    </message>
    <message>
        <source>账号</source>
        <translation>계정</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>비밀번호</translation>
    </message>
    <message>
        <source>复制全部</source>
        <translation>모두 복사</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>완료</translation>
    </message>
    <message>
        <source>已复制</source>
        <translation>복사됨</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>삭제</translation>
    </message>
    <message>
        <source>员工</source>
        <translation>직원</translation>
    </message>
    <message>
        <source>员工终端</source>
        <translation>직원 단말</translation>
    </message>
    <message>
        <source>本机-{n}</source>
        <translation>이 컴퓨터-{n}</translation>
    </message>
    <message>
        <source>处理中…</source>
        <translation>처리 중…</translation>
    </message>
    <message>
        <source>默认站点</source>
        <translation>기본 사이트</translation>
    </message>
    <message>
        <source>未绑定手机（首次登录时绑定）</source>
        <translation>휴대폰 미연결(첫 로그인 시 연결)</translation>
    </message>
    <message>
        <source>手机</source>
        <translation>휴대폰</translation>
    </message>
    <message>
        <source>本机</source>
        <translation>이 컴퓨터</translation>
    </message>
    <message>
        <source>成员</source>
        <translation>멤버</translation>
    </message>
    <message>
        <source>员工账号 · 登录 App 即可接入内网</source>
        <translation>직원 계정 · 앱에 로그인하면 내부망에 접속할 수 있습니다</translation>
    </message>
    <message>
        <source>受邀成员</source>
        <translation>초대된 멤버</translation>
    </message>
    <message>
        <source>还没有员工账号</source>
        <translation>아직 직원 계정이 없습니다</translation>
    </message>
    <message>
        <source>点击右下角「添加员工」创建账号，员工用该账号登录 App 即可接入内网</source>
        <translation>오른쪽 아래 「직원 추가」를 클릭해 계정을 만드세요. 직원은 이 계정으로 앱에 로그인하면 내부망에 접속할 수 있습니다</translation>
    </message>
    <message>
        <source>员工终端加载失败，请刷新重试</source>
        <translation>직원 단말을 불러오지 못했습니다. 새로 고침하여 다시 시도하세요.</translation>
    </message>
    <message>
        <source>由「本机接入」或直接发配置生成的接入节点，序列号 SC- 开头，不占硬件设备名额</source>
        <translation>「이 컴퓨터 접속」 또는 구성 직접 배포로 생성된 접속 노드로, 일련번호가 SC-로 시작하며 하드웨어 기기 할당량을 차지하지 않습니다</translation>
    </message>
    <message>
        <source>只读账号</source>
        <translation>읽기 전용 계정</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>작업</translation>
    </message>
    <message>
        <source>停用</source>
        <translation>비활성화</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>재개</translation>
    </message>
    <message>
        <source>吊销</source>
        <translation>폐기</translation>
    </message>
    <message>
        <source>该员工还没有关联员工终端，登录一次 App 后再设置</source>
        <translation>이 직원에게 연결된 직원 단말이 아직 없습니다. 앱에 한 번 로그인한 후 설정하세요.</translation>
    </message>
    <message>
        <source>操作成功</source>
        <translation>작업이 완료되었습니다</translation>
    </message>
    <message>
        <source>删除员工</source>
        <translation>직원 삭제</translation>
    </message>
    <message>
        <source>删除后该员工无法再登录接入，确定吗？</source>
        <translation>삭제하면 이 직원은 더 이상 로그인하거나 접속할 수 없습니다. 계속하시겠습니까?</translation>
    </message>
    <message>
        <source>密码已重置</source>
        <translation>비밀번호가 재설정되었습니다</translation>
    </message>
    <message>
        <source>吊销员工终端</source>
        <translation>직원 단말 폐기</translation>
    </message>
    <message>
        <source>吊销后该设备无法再接入，需重新生成配置。确定吗？</source>
        <translation>폐기하면 이 기기는 더 이상 접속할 수 없으며 구성을 다시 생성해야 합니다. 계속하시겠습니까?</translation>
    </message>
    <message>
        <source>已吊销</source>
        <translation>폐기됨</translation>
    </message>
    <message>
        <source>员工账号已创建</source>
        <translation>직원 계정이 생성되었습니다</translation>
    </message>
    <message>
        <source>全企业</source>
        <translation>전체 조직</translation>
    </message>
    <message>
        <source>免费体验版</source>
        <translation>무료 체험판</translation>
    </message>
    <message>
        <source>当前套餐</source>
        <translation>현재 요금제</translation>
    </message>
    <message>
        <source>宽限期</source>
        <translation>유예 기간</translation>
    </message>
    <message>
        <source>已暂停</source>
        <translation>일시 중지됨</translation>
    </message>
    <message>
        <source>到期：{date}</source>
        <translation>만료: {date}</translation>
    </message>
    <message>
        <source>不限期</source>
        <translation>기한 없음</translation>
    </message>
    <message>
        <source>软件 {soft} · 硬件 {hw}</source>
        <translation>소프트웨어 {soft} · 하드웨어 {hw}</translation>
    </message>
    <message>
        <source>授权 {count} 台</source>
        <translation>{count}대 라이선스</translation>
    </message>
    <message>
        <source>已用 {count} 台</source>
        <translation>{count}대 사용 중</translation>
    </message>
    <message>
        <source>去升级</source>
        <translation>업그레이드</translation>
    </message>
    <message>
        <source>去续费</source>
        <translation>갱신</translation>
    </message>
    <message>
        <source>扫码或输入序列号绑定硬件网关</source>
        <translation>코드를 스캔하거나 일련번호를 입력해 하드웨어 게이트웨이 등록</translation>
    </message>
    <message>
        <source>去绑定</source>
        <translation>등록하기</translation>
    </message>
    <message>
        <source>管理员本机一键连入企业内网</source>
        <translation>관리자 컴퓨터를 원클릭으로 기업 내부망에 연결</translation>
    </message>
    <message>
        <source>去连接</source>
        <translation>연결하기</translation>
    </message>
    <message>
        <source>需要员工使用时再邀请同事</source>
        <translation>직원이 사용해야 할 때 동료 초대</translation>
    </message>
    <message>
        <source>去邀请</source>
        <translation>초대하기</translation>
    </message>
    <message>
        <source>设备管理</source>
        <translation>기기 관리</translation>
    </message>
    <message>
        <source>成员管理</source>
        <translation>멤버 관리</translation>
    </message>
    <message>
        <source>邀请成员</source>
        <translation>멤버 초대</translation>
    </message>
    <message>
        <source>业务测试</source>
        <translation>서비스 테스트</translation>
    </message>
    <message>
        <source>本机接入</source>
        <translation>이 컴퓨터 접속</translation>
    </message>
    <message>
        <source>访问策略</source>
        <translation>접근 정책</translation>
    </message>
    <message>
        <source>无法保存安全登录信息，请重新打开客户端后重试</source>
        <translation>로그인 정보를 안전하게 저장할 수 없습니다. 클라이언트를 다시 연 후 시도하세요.</translation>
    </message>
    <message>
        <source>网络错误，请稍后重试</source>
        <translation>네트워크 오류입니다. 잠시 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>拖动下方滑块，将拼图移到缺口处</source>
        <translation>아래 슬라이더를 끌어 퍼즐 조각을 빈칸에 맞추세요</translation>
    </message>
    <message>
        <source>向右拖动滑块</source>
        <translation>오른쪽으로 밀기</translation>
    </message>
    <message>
        <source>网络异常，请稍后重试</source>
        <translation>네트워크 오류입니다. 잠시 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>到期：</source>
        <translation>만료: </translation>
    </message>
    <message>
        <source>台</source>
        <translation>대</translation>
    </message>
    <message>
        <source>软件</source>
        <translation>소프트웨어</translation>
    </message>
    <message>
        <source>硬件</source>
        <translation>하드웨어</translation>
    </message>
    <message>
        <source>授权</source>
        <translation>라이선스</translation>
    </message>
    <message>
        <source>已用</source>
        <translation>사용</translation>
    </message>
    <message>
        <source>无法确认 VPN 已断开</source>
        <translation>VPN 연결 해제를 확인할 수 없음</translation>
    </message>
    <message>
        <source>隧道可能仍在运行，内网流量仍会经过它。退出登录后，可在隧道服务恢复运行时打开本程序断开，或重启电脑结束它。仍要退出登录吗？</source>
        <translation>터널이 아직 실행 중일 수 있으며 사내망 트래픽이 계속 터널을 지날 수 있습니다. 로그아웃한 뒤 터널 서비스가 다시 실행되면 이 프로그램을 열어 연결을 끊거나, 컴퓨터를 다시 시작해 터널을 종료하세요. 그래도 로그아웃할까요?</translation>
    </message>
    <message>
        <source>仍要退出</source>
        <translation>그래도 로그아웃</translation>
    </message>
    <message>
        <source>沃岚通-异地组网</source>
        <translation>velmora</translation>
    </message>
    <message>
        <source>{n} 秒</source>
        <translation>{n}초</translation>
    </message>
    <message>
        <source>{n} 分钟</source>
        <translation>{n}분</translation>
    </message>
    <message>
        <source>{h} 小时 {m} 分钟</source>
        <translation>{h}시간 {m}분</translation>
    </message>
    <message>
        <source>串口设备</source>
        <translation>시리얼 기기</translation>
    </message>
    <message>
        <source>上位机软件怎么连</source>
        <translation>상위 소프트웨어 연결 방법</translation>
    </message>
    <message>
        <source>设备是 Modbus 时，上位机里选 Modbus TCP，填下面的「连接地址」和从站号即可，不需要装驱动。只有必须用 COM 口的老软件，才在 Windows 上「添加 COM 口」。</source>
        <translation>기기가 Modbus인 경우 상위 소프트웨어에서 Modbus TCP를 선택하고 아래 「연결 주소」와 슬레이브 번호만 입력하면 되며 드라이버는 필요 없습니다. COM 포트가 꼭 필요한 오래된 소프트웨어만 Windows에서 「COM 포트 추가」를 사용하세요.</translation>
    </message>
    <message>
        <source>已添加的 COM 口</source>
        <translation>추가된 COM 포트</translation>
    </message>
    <message>
        <source>本企业带串口的设备</source>
        <translation>이 조직의 시리얼 포트 기기</translation>
    </message>
    <message>
        <source>未连接企业内网：下面的地址能看，但要让上位机连上，得先在「接入」页连上隧道</source>
        <translation>기업 내부망에 연결되지 않았습니다. 아래 주소는 볼 수 있지만 상위 소프트웨어가 연결하려면 먼저 「접속」 탭에서 터널을 연결하세요</translation>
    </message>
    <message>
        <source>本机还没装虚拟串口驱动。只有需要用「添加 COM 口」时才要装；用 Modbus TCP 或透传 TCP 直连不需要驱动</source>
        <translation>이 컴퓨터에 가상 시리얼 포트 드라이버가 아직 설치되지 않았습니다. 「COM 포트 추가」를 사용할 때만 필요하며, Modbus TCP 또는 투명 전송 TCP로 직접 연결할 때는 필요 없습니다</translation>
    </message>
    <message>
        <source>环境就绪：隧道已连，可以先连 Modbus 试读</source>
        <translation>준비 완료: 터널이 연결되었으니 먼저 Modbus 읽기를 시험해 보세요</translation>
    </message>
    <message>
        <source>（{name}）</source>
        <translation>({name})</translation>
    </message>
    <message>
        <source>连接中</source>
        <translation>연결 중</translation>
    </message>
    <message>
        <source>转发中</source>
        <translation>전달 중</translation>
    </message>
    <message>
        <source>异常</source>
        <translation>오류</translation>
    </message>
    <message>
        <source>重启</source>
        <translation>다시 시작</translation>
    </message>
    <message>
        <source>已连通 {duration}</source>
        <translation>{duration} 동안 연결됨</translation>
    </message>
    <message>
        <source>未连通 {duration}</source>
        <translation>{duration} 동안 연결 안 됨</translation>
    </message>
    <message>
        <source>加载失败：</source>
        <translation>불러오지 못했습니다: </translation>
    </message>
    <message>
        <source>重试</source>
        <translation>다시 시도</translation>
    </message>
    <message>
        <source>本企业暂无带串口(RS485)的设备。带 RS485 串口的沃岚通网关上线后会出现在这里</source>
        <translation>이 조직에는 아직 시리얼(RS485) 포트가 있는 기기가 없습니다. RS485 포트가 있는 벨모라 게이트웨이가 온라인이 되면 여기에 표시됩니다</translation>
    </message>
    <message>
        <source>串口服务</source>
        <translation>시리얼 서비스</translation>
    </message>
    <message>
        <source>未配置</source>
        <translation>구성되지 않음</translation>
    </message>
    <message>
        <source>未开启</source>
        <translation>사용 안 함</translation>
    </message>
    <message>
        <source>传输方式</source>
        <translation>전송 방식</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>복사</translation>
    </message>
    <message>
        <source>已复制连接地址</source>
        <translation>연결 주소가 복사되었습니다</translation>
    </message>
    <message>
        <source>连接地址</source>
        <translation>연결 주소</translation>
    </message>
    <message>
        <source>连接方向</source>
        <translation>연결 방향</translation>
    </message>
    <message>
        <source>由网关主动连接远端服务器</source>
        <translation>게이트웨이가 원격 서버에 직접 연결합니다</translation>
    </message>
    <message>
        <source>MQTT 上报，上位机不直连</source>
        <translation>MQTT로 보고되며 상위 소프트웨어는 직접 연결하지 않습니다</translation>
    </message>
    <message>
        <source>串口参数</source>
        <translation>시리얼 설정</translation>
    </message>
    <message>
        <source>说明</source>
        <translation>설명</translation>
    </message>
    <message>
        <source>已添加</source>
        <translation>추가됨</translation>
    </message>
    <message>
        <source>添加 COM 口</source>
        <translation>COM 포트 추가</translation>
    </message>
    <message>
        <source>添加失败：</source>
        <translation>추가 실패: </translation>
    </message>
    <message>
        <source>已创建 {com} ↔ {name}，上位机软件里选 {com} 即可</source>
        <translation>{com} ↔ {name}을(를) 만들었습니다. 상위 소프트웨어에서 {com}을(를) 선택하세요.</translation>
    </message>
    <message>
        <source>删除虚拟串口</source>
        <translation>가상 시리얼 포트 삭제</translation>
    </message>
    <message>
        <source>将删除本机的 {com} 并停止与 {name} 的转发。正在使用该串口的上位机软件会报错。</source>
        <translation>이 컴퓨터의 {com}을(를) 삭제하고 {name}과(와)의 전달을 중지합니다. 이 포트를 사용 중인 상위 소프트웨어에서 오류가 발생합니다.</translation>
    </message>
    <message>
        <source>端口对清理失败：{error}（映射已移除，请手动删除）</source>
        <translation>포트 쌍을 정리하지 못했습니다: {error} (매핑은 삭제됨, 수동으로 삭제하세요)</translation>
    </message>
    <message>
        <source>把现场 RS485 接到网络，上位机直接连</source>
        <translation>현장 RS485를 네트워크에 연결해 상위 소프트웨어가 직접 접속</translation>
    </message>
    <message>
        <source>个 COM 口在转发</source>
        <translation>개 COM 포트 전달 중</translation>
    </message>
    <message>
        <source>网线接在设备的 WAN 口, 并且这根网线本身能上网(或已插好 4G 卡);</source>
        <translation>네트워크 케이블이 기기의 WAN 포트에 연결되어 있고 그 케이블로 인터넷에 접속할 수 있는지(또는 4G 카드가 장착되어 있는지);</translation>
    </message>
    <message>
        <source>设备已通电, 等待约 3 分钟;</source>
        <translation>기기 전원이 켜져 있는지, 약 3분 기다렸는지;</translation>
    </message>
    <message>
        <source>公司防火墙允许设备访问外网(出站 8443 端口);</source>
        <translation>회사 방화벽이 기기의 외부 네트워크 접속(아웃바운드 8443 포트)을 허용하는지;</translation>
    </message>
    <message>
        <source>您的账号已被企业管理员停用，已失去访问企业网络资源的权限，连接已断开。如有疑问请联系企业管理员。</source>
        <translation>조직 관리자가 계정을 비활성화하여 기업 네트워크 리소스 접근 권한이 회수되고 연결이 종료되었습니다. 문의 사항은 조직 관리자에게 연락하세요.</translation>
    </message>
    <message>
        <source>您所属的企业已被停用，已失去访问企业网络资源的权限，连接已断开。请联系管理员。</source>
        <translation>소속 조직이 비활성화되어 기업 네트워크 리소스 접근 권한이 회수되고 연결이 종료되었습니다. 관리자에게 연락하세요.</translation>
    </message>
    <message>
        <source>当前终端已被管理员停用，已失去访问企业网络资源的权限，连接已断开。请联系企业管理员恢复。</source>
        <translation>관리자가 이 단말을 비활성화하여 기업 네트워크 리소스 접근 권한이 회수되고 연결이 종료되었습니다. 조직 관리자에게 복구를 요청하세요.</translation>
    </message>
    <message>
        <source>您在该企业的成员身份已被停用或移除，已失去访问该企业网络资源的权限，连接已断开。</source>
        <translation>이 조직의 멤버 자격이 비활성화되거나 제거되어 네트워크 리소스 접근 권한이 회수되고 연결이 종료되었습니다.</translation>
    </message>
    <message>
        <source>登录未完成：服务没有返回登录凭证，请重试</source>
        <translation>로그인이 완료되지 않았습니다: 서비스가 로그인 자격 증명을 반환하지 않았습니다. 다시 시도하세요.</translation>
    </message>
    <message>
        <source>隧道已中断：隧道的网卡已不在（被其他程序删除，或 wireguard-go 已退出）。请重新连接。</source>
        <translation>터널이 끊겼습니다. 터널의 네트워크 인터페이스가 없어졌습니다(다른 프로그램이 삭제했거나 wireguard-go가 종료됨). 다시 연결하세요.</translation>
    </message>
    <message>
        <source>VPN 权限未授予，请允许后重试</source>
        <translation>VPN 권한이 허용되지 않았습니다. 허용한 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>未收到网关响应，连接未建立。请检查网络，或查看安全软件、防火墙是否拦截了沃岚通。</source>
        <translation>게이트웨이 응답이 없어 연결되지 않았습니다. 네트워크를 확인하거나 보안 소프트웨어 또는 방화벽이 벨모라를 차단하고 있는지 확인하세요.</translation>
    </message>
    <message>
        <source>断开没有完成：隧道服务仍在运行，内网路由还在。请再点一次断开；仍不行请在右下角托盘图标上右键选「退出沃岚通」，会强制断开。</source>
        <translation>연결 해제가 완료되지 않았습니다. 터널 서비스가 아직 실행 중이며 내부망 라우팅이 남아 있습니다. 연결 해제를 다시 클릭하고, 그래도 안 되면 오른쪽 아래 트레이 아이콘을 마우스 오른쪽 버튼으로 클릭해 「Quit velmora」를 선택하세요. 연결이 강제로 해제됩니다.</translation>
    </message>
    <message>
        <source>无法确认 VPN 已断开，请重试</source>
        <translation>VPN 연결 해제를 확인할 수 없습니다. 다시 시도하세요.</translation>
    </message>
    <message>
        <source>隧道已意外断开，请重新连接。</source>
        <translation>터널이 예기치 않게 끊겼습니다. 다시 연결하세요.</translation>
    </message>
    <message>
        <source>隧道服务未运行，请用 sudo systemctl start velmora-tunneld 启动（没有 systemd 的系统上运行 sudo velmora-tunneld serve）。</source>
        <translation>터널 서비스가 실행 중이 아니니 sudo systemctl start velmora-tunneld 로 시작하세요(systemd가 없는 시스템에서는 sudo velmora-tunneld serve 실행).</translation>
    </message>
    <message>
        <source>演示的隧道服务没有运行：要真正连接，请结束本次演示，再用 sudo scripts/demo 运行演示，它会启动隧道服务。</source>
        <translation>데모의 터널 서비스가 실행 중이 아닙니다. 실제로 연결하려면 이 데모를 끝내고 sudo scripts/demo로 다시 실행하세요. 그러면 터널 서비스가 시작됩니다.</translation>
    </message>
    <message>
        <source>隧道服务正忙，请稍后重试。</source>
        <translation>터널 서비스가 사용 중입니다. 잠시 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>隧道正由本机的另一位用户使用，只有该用户或管理员可以断开或更换它。</source>
        <translation>이 컴퓨터의 다른 사용자가 터널을 사용 중이며, 그 사용자나 관리자만 끊거나 바꿀 수 있습니다.</translation>
    </message>
    <message>
        <source>端口已打开，连接设备…</source>
        <translation>포트 열림, 장치에 연결 중…</translation>
    </message>
    <message>
        <source>连接断开，重连中</source>
        <translation>연결이 끊겨 다시 연결 중</translation>
    </message>
    <message>
        <source>等待隧道连接</source>
        <translation>터널 연결 대기 중</translation>
    </message>
    <message>
        <source>另一个程序已在转发这个 COM 口</source>
        <translation>다른 프로그램이 이미 이 COM 포트를 전달하고 있습니다</translation>
    </message>
    <message>
        <source>网关不再接收数据，重连中</source>
        <translation>게이트웨이가 데이터를 받지 않아 다시 연결 중</translation>
    </message>
    <message>
        <source>虚拟串口对已用满（256 对），请先删除不用的</source>
        <translation>가상 포트 쌍 256개를 모두 사용 중입니다. 먼저 쓰지 않는 것을 삭제하세요.</translation>
    </message>
    <message>
        <source>COM3~COM99 都被占用，请先删除不用的虚拟串口</source>
        <translation>COM3~COM99가 모두 사용 중입니다. 먼저 쓰지 않는 가상 시리얼 포트를 삭제하세요.</translation>
    </message>
    <message>
        <source>未找到虚拟串口驱动工具。请重新安装客户端完整版</source>
        <translation>가상 시리얼 포트 도구를 찾을 수 없습니다. 전체 버전 클라이언트를 다시 설치하세요.</translation>
    </message>
    <message>
        <source>需要管理员权限：请在弹出的确认框里点「是」</source>
        <translation>관리자 권한이 필요합니다: 표시되는 확인 창에서 &quot;예&quot;를 누르세요</translation>
    </message>
    <message>
        <source>ModbusRTU 转 ModbusTCP</source>
        <translation>Modbus RTU → Modbus TCP 변환</translation>
    </message>
    <message>
        <source>MQTT</source>
        <translation>MQTT</translation>
    </message>
    <message>
        <source>数据透传 TCP Client</source>
        <translation>데이터 투명 전송 TCP Client</translation>
    </message>
    <message>
        <source>数据透传 TCP Server</source>
        <translation>데이터 투명 전송 TCP Server</translation>
    </message>
    <message>
        <source>未找到虚拟串口驱动工具，请安装客户端完整版</source>
        <translation>가상 시리얼 포트 도구를 찾을 수 없습니다. 전체 버전 클라이언트를 설치하세요.</translation>
    </message>
    <message>
        <source>该设备的串口服务未开启</source>
        <translation>이 장치의 시리얼 서비스가 켜져 있지 않습니다</translation>
    </message>
    <message>
        <source>该设备不支持虚拟串口</source>
        <translation>이 장치는 가상 시리얼 포트를 지원하지 않습니다</translation>
    </message>
    <message>
        <source>该设备已添加过虚拟串口</source>
        <translation>이 장치에는 이미 가상 시리얼 포트가 추가되어 있습니다</translation>
    </message>
    <message>
        <source>未连接</source>
        <translation>연결 안 됨</translation>
    </message>
    <message>
        <source>无法确定</source>
        <translation>알 수 없음</translation>
    </message>
    <message>
        <source>请输入账号和密码</source>
        <translation>계정과 비밀번호를 입력하세요</translation>
    </message>
    <message>
        <source>本账号和企业的 COM 口：状态、详情和字节数</source>
        <translation>이 계정과 조직의 COM 포트: 상태, 세부 정보, 바이트 수</translation>
    </message>
    <message>
        <source>把网关 DEVICE_ID（编号或序列号）的串口映射为一个新的本机 COM 口</source>
        <translation>게이트웨이 DEVICE_ID(ID 또는 일련번호)의 시리얼 포트를 새 로컬 COM 포트에 매핑</translation>
    </message>
    <message>
        <source>删除本机 COM 口及其端口对</source>
        <translation>로컬 포트 COM과 그 포트 쌍 삭제</translation>
    </message>
    <message>
        <source>重启 COM 的转发（在运行转发的程序里）</source>
        <translation>COM의 브리지 재시작 (브리지를 실행하는 프로그램에서)</translation>
    </message>
    <message>
        <source>在这里运行每个 COM 口的转发，直到被中断</source>
        <translation>중단될 때까지 여기서 모든 COM 포트의 브리지 실행</translation>
    </message>
    <message>
        <source>没有已添加的 COM 口</source>
        <translation>추가된 COM 포트가 없습니다</translation>
    </message>
    <message>
        <source>未运行</source>
        <translation>실행 중 아님</translation>
    </message>
    <message>
        <source>没有这台带串口的设备：</source>
        <translation>이 ID의 시리얼 포트 장치가 없습니다: </translation>
    </message>
    <message>
        <source>没有这个 COM 口：</source>
        <translation>해당 COM 포트가 없습니다: </translation>
    </message>
    <message>
        <source>已删除 {com}</source>
        <translation>{com}을(를) 삭제했습니다</translation>
    </message>
    <message>
        <source>没有正在运行的转发</source>
        <translation>지금 이 포트를 전달하는 프로그램이 없습니다</translation>
    </message>
    <message>
        <source>已请求重启 {com}</source>
        <translation>{com} 다시 시작을 요청했습니다</translation>
    </message>
    <message>
        <source>按客户端在语言 L（zh、en、ko）下的显示打印 TEXT</source>
        <translation>클라이언트가 언어 L(zh, en, ko)로 표시하는 대로 TEXT 출력</translation>
    </message>
    <message>
        <source>登录（密钥在终端询问或从标准输入读取）</source>
        <translation>로그인 (비밀 정보는 터미널에서 묻거나 표준 입력에서 읽음)</translation>
    </message>
    <message>
        <source>断开隧道并退出登录</source>
        <translation>터널 연결을 끊고 로그아웃</translation>
    </message>
    <message>
        <source>会话、套餐和隧道</source>
        <translation>세션, 요금제와 터널</translation>
    </message>
    <message>
        <source>账号的个人身份和企业成员身份</source>
        <translation>계정의 개인 신원과 조직 멤버십</translation>
    </message>
    <message>
        <source>把会话切换到某个企业成员身份或回到个人身份</source>
        <translation>세션을 조직 멤버십으로 옮기거나 개인 신원으로 되돌림</translation>
    </message>
    <message>
        <source>把本机接入企业的网络</source>
        <translation>이 컴퓨터를 조직 네트워크에 연결</translation>
    </message>
    <message>
        <source>断开隧道</source>
        <translation>터널 연결 해제</translation>
    </message>
    <message>
        <source>网关串口对应的本机 COM 口</source>
        <translation>게이트웨이 시리얼 포트용 로컬 COM 포트</translation>
    </message>
    <message>
        <source>检查主机、端口或网址是否有响应</source>
        <translation>호스트, 포트 또는 웹 주소가 응답하는지 확인</translation>
    </message>
    <message>
        <source>逐项检查业务为什么打不开：登录、隧道、网段、网关和端口</source>
        <translation>서비스가 열리지 않는 이유를 단계별로 확인: 로그인, 터널, 네트워크, 게이트웨이, 포트</translation>
    </message>
    <message>
        <source>本账号可用的业务、地址和最近一次检查</source>
        <translation>이 계정이 사용할 수 있는 서비스, 주소와 최근 점검</translation>
    </message>
    <message>
        <source>把诊断信息（不含令牌、密钥、配置、密码和手机号）写入 FILE</source>
        <translation>진단 정보(토큰, 키, 구성, 비밀번호, 전화번호 제외)를 FILE에 기록</translation>
    </message>
    <message>
        <source>用法：velmora [--verbose] [--quit]</source>
        <translation>사용법: velmora [--verbose] [--quit]</translation>
    </message>
    <message>
        <source>输出开发者日志</source>
        <translation>개발자 로그 출력</translation>
    </message>
    <message>
        <source>断开连接并退出正在运行的沃岚通</source>
        <translation>연결을 끊고 실행 중인 velmora 종료</translation>
    </message>
    <message>
        <source>无法创建窗口：没有可用的显示。</source>
        <translation>창을 만들 수 없습니다: 사용할 수 있는 디스플레이가 없습니다.</translation>
    </message>
    <message>
        <source>沃岚通已在运行，但没有响应。</source>
        <translation>velmora가 이미 실행 중이지만 응답하지 않습니다.</translation>
    </message>
    <message>
        <source>沃岚通没有在运行（已查找使用数据文件夹 %1 的沃岚通和本用户的其他沃岚通）。</source>
        <translation>velmora가 실행 중이 아닙니다(데이터 폴더 %1의 velmora와 이 사용자의 다른 velmora를 찾아보았습니다).</translation>
    </message>
    <message>
        <source>无法创建窗口：</source>
        <translation>창을 만들 수 없습니다: </translation>
    </message>
    <message>
        <source>漏掉 %1 段，共 %2 字节（跟不上或已被覆盖）</source>
        <translation>%1개 조각, %2바이트 누락 (따라가지 못했거나 덮어씀)</translation>
    </message>
    <message>
        <source>发往网关</source>
        <translation>게이트웨이로</translation>
    </message>
    <message>
        <source>来自网关</source>
        <translation>게이트웨이에서</translation>
    </message>
    <message>
        <source>还没有数据。上位机收发时，字节会显示在这里。</source>
        <translation>아직 데이터가 없습니다. 시리얼 소프트웨어가 주고받으면 여기에 바이트가 표시됩니다.</translation>
    </message>
    <message>
        <source>%1 数据跟踪</source>
        <translation>%1 데이터 추적</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>일시 정지</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>지우기</translation>
    </message>
    <message>
        <source>保存…</source>
        <translation>저장…</translation>
    </message>
    <message>
        <source>解析 Modbus RTU</source>
        <translation>Modbus RTU 해석</translation>
    </message>
    <message>
        <source>绝对时间</source>
        <translation>절대 시간</translation>
    </message>
    <message>
        <source>查找字节，如 01 03</source>
        <translation>바이트 찾기, 예: 01 03</translation>
    </message>
    <message>
        <source>查找</source>
        <translation>찾기</translation>
    </message>
    <message>
        <source>查找下一处</source>
        <translation>다음 찾기</translation>
    </message>
    <message>
        <source>跟踪记录</source>
        <translation>추적 기록</translation>
    </message>
    <message>
        <source>串口参数无法识别，不能按帧解析</source>
        <translation>시리얼 설정을 알 수 없어 프레임을 해석할 수 없습니다</translation>
    </message>
    <message>
        <source>这个 COM 口的转发不在本程序中运行，无法跟踪</source>
        <translation>이 COM 포트는 이 프로그램이 전달하고 있지 않아 추적할 수 없습니다</translation>
    </message>
    <message>
        <source>保存跟踪</source>
        <translation>추적 저장</translation>
    </message>
    <message>
        <source>跟踪文本 (*.txt)</source>
        <translation>추적 텍스트 (*.txt)</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>계속</translation>
    </message>
    <message>
        <source>发往网关 %1 · 来自网关 %2</source>
        <translation>게이트웨이로 %1 · 게이트웨이에서 %2</translation>
    </message>
    <message>
        <source>%1 帧</source>
        <translation>프레임 %1개</translation>
    </message>
    <message>
        <source>已暂停（新数据留在缓冲区）</source>
        <translation>일시 정지됨 (새 데이터는 버퍼에 남음)</translation>
    </message>
    <message>
        <source>请输入十六进制字节，如 01 03 00 0A</source>
        <translation>16진수 바이트를 입력하세요. 예: 01 03 00 0A</translation>
    </message>
    <message>
        <source>没有找到这些字节</source>
        <translation>이 바이트를 찾지 못했습니다</translation>
    </message>
    <message>
        <source>保存失败：%1（%2）</source>
        <translation>저장 실패: %1 (%2)</translation>
    </message>
    <message>
        <source>已保存到 %1；原始字节在 %2 和 %3</source>
        <translation>%1에 저장했습니다. 원본 바이트는 %2와 %3에 있습니다</translation>
    </message>
    <message>
        <source>跟踪</source>
        <translation>추적</translation>
    </message>
    <message>
        <source>您的账号已在另一台电脑上登录，接入已转移到那台电脑，本机的连接已断开。</source>
        <translation>계정이 다른 컴퓨터에서 로그인되어 접속이 그 컴퓨터로 옮겨졌습니다. 이 컴퓨터의 연결은 끊어졌습니다.</translation>
    </message>
    <message>
        <source>持续显示 COM 口收发的字节（--modbus：解析的 Modbus RTU 帧），直到被中断</source>
        <translation>COM이 주고받는 바이트를 중단될 때까지 표시 (--modbus: 해석한 Modbus RTU 프레임)</translation>
    </message>
    <message>
        <source>隧道未连接，未测量</source>
        <translation>터널이 연결되지 않아 측정하지 않음</translation>
    </message>
    <message>
        <source>网关地址不经过隧道，未测量</source>
        <translation>게이트웨이 주소가 터널을 거치지 않아 측정하지 않음</translation>
    </message>
    <message>
        <source>没有可测的网关（先添加 COM 口）</source>
        <translation>측정할 게이트웨이가 없습니다 (먼저 COM 포트를 추가하세요)</translation>
    </message>
    <message>
        <source>连接网关串口超时</source>
        <translation>게이트웨이 시리얼 포트 연결 시간 초과</translation>
    </message>
    <message>
        <source>网关串口拒绝连接</source>
        <translation>게이트웨이 시리얼 포트가 연결을 거부함</translation>
    </message>
    <message>
        <source>连接网关串口失败</source>
        <translation>게이트웨이 시리얼 포트에 연결하지 못함</translation>
    </message>
    <message>
        <source>还没有测量；程序运行时每分钟测三次</source>
        <translation>아직 측정하지 않았습니다. 프로그램이 실행되는 동안 1분에 세 번 측정합니다</translation>
    </message>
    <message>
        <source>往返 %1 ms</source>
        <translation>왕복 %1 ms</translation>
    </message>
    <message>
        <source>握手于 %1 秒前</source>
        <translation>핸드셰이크 %1초 전</translation>
    </message>
    <message>
        <source>往返时间 (ms)</source>
        <translation>왕복 시간 (ms)</translation>
    </message>
    <message>
        <source>握手距今 (s)</source>
        <translation>핸드셰이크 경과 (s)</translation>
    </message>
    <message>
        <source>现在</source>
        <translation>지금</translation>
    </message>
    <message>
        <source>分钟前</source>
        <translation>분 전</translation>
    </message>
    <message>
        <source>线路质量</source>
        <translation>회선 품질</translation>
    </message>
    <message>
        <source>线路质量图</source>
        <translation>회선 품질 차트</translation>
    </message>
    <message>
        <source>网关：%1，经隧道连接其串口端口</source>
        <translation>게이트웨이: %1, 터널을 통해 시리얼 포트에 연결</translation>
    </message>
    <message>
        <source>显示沃岚通-异地组网(&amp;S)</source>
        <translation>velmora 표시(&amp;S)</translation>
    </message>
    <message>
        <source>退出沃岚通-异地组网(&amp;Q)</source>
        <translation>velmora 종료(&amp;Q)</translation>
    </message>
    <message>
        <source>沃岚通-异地组网仍在后台运行</source>
        <translation>velmora가 백그라운드에서 계속 실행 중입니다</translation>
    </message>
    <message>
        <source>连接保持不变。要断开并退出，请右键托盘图标选择「退出沃岚通-异地组网」，或在窗口中按 Ctrl+Q。</source>
        <translation>연결은 유지됩니다. 연결을 끊고 종료하려면 트레이 아이콘을 마우스 오른쪽 버튼으로 클릭해 velmora 종료를 선택하거나 창에서 Ctrl+Q를 누르세요.</translation>
    </message>
    <message>
        <source>要退出，请右键托盘图标选择「退出沃岚通-异地组网」，或在窗口中按 Ctrl+Q。</source>
        <translation>종료하려면 트레이 아이콘을 마우스 오른쪽 버튼으로 클릭해 velmora 종료를 선택하거나 창에서 Ctrl+Q를 누르세요.</translation>
    </message>
    <message>
        <source>已连接企业网络</source>
        <translation>조직 네트워크에 연결되었습니다</translation>
    </message>
    <message>
        <source>与企业网络的连接已断开</source>
        <translation>조직 네트워크와의 연결이 끊어졌습니다</translation>
    </message>
    <message numerus="yes">
        <source>近一小时 %n 次测量，%1 次成功</source>
        <translation>
            <numerusform>최근 1시간 %n회 측정, %1회 성공</numerusform>
        </translation>
    </message>
    <message>
        <source>COM 口正在使用网关串口，未另行连接</source>
        <translation>COM 포트가 게이트웨이 시리얼 포트를 사용 중이라 따로 연결하지 않음</translation>
    </message>
</context>
<context>
    <name>modbus_text</name>
    <message>
        <source>读线圈</source>
        <translation>코일 읽기</translation>
    </message>
    <message>
        <source>读离散输入</source>
        <translation>이산 입력 읽기</translation>
    </message>
    <message>
        <source>读保持寄存器</source>
        <translation>홀딩 레지스터 읽기</translation>
    </message>
    <message>
        <source>读输入寄存器</source>
        <translation>입력 레지스터 읽기</translation>
    </message>
    <message>
        <source>写单个线圈</source>
        <translation>단일 코일 쓰기</translation>
    </message>
    <message>
        <source>写单个寄存器</source>
        <translation>단일 레지스터 쓰기</translation>
    </message>
    <message>
        <source>读异常状态</source>
        <translation>예외 상태 읽기</translation>
    </message>
    <message>
        <source>诊断</source>
        <translation>진단</translation>
    </message>
    <message>
        <source>读通信事件计数</source>
        <translation>통신 이벤트 카운터 읽기</translation>
    </message>
    <message>
        <source>读通信事件记录</source>
        <translation>통신 이벤트 로그 읽기</translation>
    </message>
    <message>
        <source>写多个线圈</source>
        <translation>다중 코일 쓰기</translation>
    </message>
    <message>
        <source>写多个寄存器</source>
        <translation>다중 레지스터 쓰기</translation>
    </message>
    <message>
        <source>报告从站标识</source>
        <translation>서버 ID 보고</translation>
    </message>
    <message>
        <source>屏蔽写寄存器</source>
        <translation>마스크 레지스터 쓰기</translation>
    </message>
    <message>
        <source>读写多个寄存器</source>
        <translation>다중 레지스터 읽기/쓰기</translation>
    </message>
    <message>
        <source>读 FIFO 队列</source>
        <translation>FIFO 큐 읽기</translation>
    </message>
    <message>
        <source>封装接口</source>
        <translation>캡슐화 인터페이스</translation>
    </message>
    <message>
        <source>功能码 %1</source>
        <translation>기능 코드 %1</translation>
    </message>
    <message>
        <source>非法功能</source>
        <translation>잘못된 기능</translation>
    </message>
    <message>
        <source>非法数据地址</source>
        <translation>잘못된 데이터 주소</translation>
    </message>
    <message>
        <source>非法数据值</source>
        <translation>잘못된 데이터 값</translation>
    </message>
    <message>
        <source>从站设备故障</source>
        <translation>서버 장치 고장</translation>
    </message>
    <message>
        <source>已确认，处理中</source>
        <translation>확인됨, 처리 중</translation>
    </message>
    <message>
        <source>从站设备忙</source>
        <translation>서버 장치 사용 중</translation>
    </message>
    <message>
        <source>否定确认</source>
        <translation>부정 확인</translation>
    </message>
    <message>
        <source>存储奇偶校验错误</source>
        <translation>메모리 패리티 오류</translation>
    </message>
    <message>
        <source>网关路径不可用</source>
        <translation>게이트웨이 경로 사용 불가</translation>
    </message>
    <message>
        <source>网关目标设备无响应</source>
        <translation>게이트웨이 대상 장치 응답 없음</translation>
    </message>
    <message>
        <source>异常码 %1</source>
        <translation>예외 코드 %1</translation>
    </message>
    <message>
        <source>太短，不是完整的帧</source>
        <translation>너무 짧아 완전한 프레임이 아님</translation>
    </message>
    <message>
        <source>CRC 错误</source>
        <translation>CRC 오류</translation>
    </message>
    <message>
        <source>长度与功能码不符</source>
        <translation>길이가 기능 코드와 맞지 않음</translation>
    </message>
    <message>
        <source>数量或字节数不合规</source>
        <translation>수량 또는 바이트 수가 규격에 맞지 않음</translation>
    </message>
    <message>
        <source>线圈值不是 FF00 或 0000</source>
        <translation>코일 값이 FF00 또는 0000이 아님</translation>
    </message>
    <message>
        <source>回复与请求的数量不符</source>
        <translation>응답이 요청의 수량과 맞지 않음</translation>
    </message>
    <message>
        <source>CRC 正确</source>
        <translation>CRC 정상</translation>
    </message>
    <message>
        <source>CRC 错误（应为 %1）</source>
        <translation>CRC 오류 (예상 %1)</translation>
    </message>
    <message>
        <source>请求</source>
        <translation>요청</translation>
    </message>
    <message>
        <source>回复</source>
        <translation>응답</translation>
    </message>
    <message>
        <source>地址 %1</source>
        <translation>주소 %1</translation>
    </message>
    <message>
        <source>异常：%1</source>
        <translation>예외: %1</translation>
    </message>
    <message>
        <source>无法解析：%1</source>
        <translation>해석 불가: %1</translation>
    </message>
    <message>
        <source>应答 #%1，用时 %2 ms</source>
        <translation>#%1에 대한 응답, %2 ms 후</translation>
    </message>
</context>
</TS>
