/*
 * Puts the disclosure between the wish to connect and the connection itself. requireAcceptance is
 * the way in: it reads the stored mark, and only when that is unset builds the dialog and waits
 * for its answer. The constructor lays out a heading, a scrolling text from bodyText and two
 * buttons, which end the dialog through QDialog's own reject and accept. The mark is written after
 * an acceptance alone, so a refusal leaves it unset and the next call asks again.
 */
#include "app/screens/widgets/tunnel_privacy_dialog.h"

#include "app/base/secure_store.h"
#include "app/screens/widgets/async.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/scroll_body.h"
#include "app/session/privacy_consent.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcDisclosure, "velmora.screens.disclosure")

TunnelPrivacyDialog::TunnelPrivacyDialog(Language language, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("tunnelPrivacyDialog"));
    setWindowTitle(tr("安全接入与数据使用说明"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    auto *title = new QLabel(tr("安全接入与数据使用说明"), this);
    title->setTextFormat(Qt::PlainText);
    title->setProperty("role", QStringLiteral("heading"));
    layout->addWidget(title);
    auto *body = new QLabel(bodyText(language), this);
    // Plain text keeps the newline before each numbered point as a line break; read as rich text,
    // the points would run together.
    body->setTextFormat(Qt::PlainText);
    body->setObjectName(QStringLiteral("tunnelPrivacyText"));
    body->setWordWrap(true);
    makeSelectableByMouse(body);
    auto *scroll = new QScrollArea(this);
    followFocus(scroll);
    // Lets the label follow the viewport's width, which the word wrap needs; otherwise it would
    // keep its own size and the text would not reflow with the dialog.
    scroll->setWidgetResizable(true);
    // The scroll area takes the label over as its child here, in place of the dialog it was
    // created under.
    scroll->setWidget(body);
    scroll->setMinimumHeight(260);
    // A Tab stop for reading: the arrow keys scroll the text.
    scroll->setAccessibleName(title->text());
    // Stretch 1 hands spare height to the text, while the heading and the buttons stay at their
    // own height.
    layout->addWidget(scroll, 1);
    auto *buttons = new QHBoxLayout;
    auto *later = new QPushButton(tr("暂不连接"), this);
    later->setObjectName(QStringLiteral("tunnelPrivacyLater"));
    auto *accept = new QPushButton(tr("我已阅读，继续"), this);
    accept->setObjectName(QStringLiteral("tunnelPrivacyAccept"));
    accept->setProperty("variant", QStringLiteral("primary"));
    buttons->addWidget(later, 1);
    buttons->addWidget(accept, 1);
    layout->addLayout(buttons);
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    connect(accept, &QPushButton::clicked, this, &QDialog::accept);
    setMinimumWidth(360);
}

QString TunnelPrivacyDialog::bodyText(Language language)
{
    switch (language) {
    case Language::English:
        return QStringLiteral(
            "To connect to your organization's network, Velmora sets up an encrypted WireGuard tunnel on this "
            "computer; traffic to the organization's networks travels encrypted through it to the organization's "
            "access node.\n"
            "1. To set up and keep the connection, the client sends the cloud this computer's device ID, device "
            "name, tunnel public key, connection state and traffic statistics. We never collect, view or keep "
            "anything carried through the tunnel.\n"
            "2. The tunnel runs as a system service and stays connected after the window is closed, until you "
            "disconnect, sign out or quit Velmora from the tray.\n"
            "3. Your organization's administrators can see whether this computer is online, its virtual IP and "
            "when it last connected, and can disable its access.\n"
            "4. What you can reach is decided by your administrators' access policies; this computer's other "
            "network traffic does not go through the tunnel.");
    case Language::Korean:
        return QStringLiteral(
            "조직 네트워크에 연결할 때 벨모라는 이 컴퓨터에 암호화된 WireGuard 보안 터널을 만들며, 조직 네트워크로 "
            "가는 "
            "트래픽은 터널을 통해 암호화되어 조직의 접속 노드로 전송됩니다.\n"
            "1. 연결을 만들고 유지하기 위해 클라이언트는 이 컴퓨터의 기기 식별자, 기기 이름, 터널 공개 키, 연결 상태와 "
            "트래픽 통계를 클라우드로 보냅니다. 터널로 전송되는 내용은 수집하거나 보거나 저장하지 않습니다.\n"
            "2. 터널은 시스템 서비스로 실행되며, 창을 닫아도 연결을 끊거나 로그아웃하거나 트레이에서 벨모라를 종료할 "
            "때까지 연결이 유지됩니다.\n"
            "3. 조직 관리자는 이 컴퓨터의 온라인 여부, 가상 IP와 최근 연결 시간을 볼 수 있으며 이 컴퓨터의 접속 권한을 "
            "중지할 수 있습니다.\n"
            "4. 접근 범위는 조직 관리자의 접근 정책으로 정해지며, 이 컴퓨터의 다른 네트워크 트래픽은 터널을 거치지 "
            "않습니다.");
    case Language::Chinese:
        // Leaves the switch for the text below it, which thereby also answers a value that matches
        // no case, so a string is returned on every path.
        break;
    }
    return QStringLiteral(
        "连接企业内网时，沃岚通会在本机建立一条加密的 WireGuard "
        "安全隧道，访问企业网段的流量经隧道加密传输到企业的接入节点。\n"
        "1. 为建立和维持连接，客户端会向云端发送本机的设备标识、设备名称、隧道公钥、连接状态和流量统计；"
        "我们不会收集、查看或保存经隧道传输的任何内容。\n"
        "2. 隧道以系统服务方式运行，关闭窗口后仍保持连接，直到您断开、退出登录或从托盘退出沃岚通。\n"
        "3. 企业管理员可以看到本机是否在线、虚拟 IP 和最近连接时间，并可停用本机的接入权限。\n"
        "4. 访问范围由企业管理员的访问策略决定，本机其他网络流量不经过隧道。");
}

// mark is held by reference across the wait for the dialog, so it must outlive the returned task,
// not just the call.
QCoro::Task<bool> TunnelPrivacyDialog::requireAcceptance(QWidget *parent, TunnelPrivacyDisclosure &mark,
                                                         Language language)
{
    if (mark.isAccepted())
        co_return true;
    if (!co_await runDialog(new TunnelPrivacyDialog(language, parent)))
        co_return false;
    // Only a StoreError is absorbed here; another exception from setAccepted would pass through
    // the task to its awaiter, and true would not be returned.
    try {
        mark.setAccepted();
    } catch (const StoreError &e) {
        // The person did accept; connecting goes on and the dialog comes back next time.
        qCWarning(lcDisclosure) << "tunnel disclosure mark not saved:" << e.what();
    }
    co_return true;
}
