#include "app/screens/widgets/tunnel_privacy_dialog.h"

#include "app/core/privacy_consent.h"
#include "app/core/secure_store.h"
#include "app/screens/widgets/async.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcDisclosure, "velmora.screens.disclosure")

TunnelPrivacyDialog::TunnelPrivacyDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("tunnelPrivacyDialog"));
    setWindowTitle(tr("安全接入与数据使用说明"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    auto *title = new QLabel(tr("安全接入与数据使用说明"), this);
    title->setProperty("role", QStringLiteral("heading"));
    layout->addWidget(title);
    auto *body = new QLabel(tr(bodyText()), this);
    body->setObjectName(QStringLiteral("tunnelPrivacyText"));
    body->setWordWrap(true);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);
    scroll->setMinimumHeight(260);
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

const char *TunnelPrivacyDialog::bodyText()
{
    return "连接企业内网时，沃岚通会在本机建立一条加密的 WireGuard "
           "安全隧道，访问企业网段的流量经隧道加密传输到企业的接入节点。\n"
           "1. 为建立和维持连接，客户端会向云端发送本机的设备标识、设备名称、隧道公钥、连接状态和流量统计；"
           "我们不会收集、查看或保存经隧道传输的任何内容。\n"
           "2. 隧道以系统服务方式运行，关闭窗口后仍保持连接，直到您断开、退出登录或从托盘退出沃岚通。\n"
           "3. 企业管理员可以看到本机是否在线、虚拟 IP 和最近连接时间，并可停用本机的接入权限。\n"
           "4. 访问范围由企业管理员的访问策略决定，本机其他网络流量不经过隧道。";
}

QCoro::Task<bool> TunnelPrivacyDialog::requireAcceptance(QWidget *parent, TunnelPrivacyDisclosure &mark)
{
    if (mark.isAccepted())
        co_return true;
    auto *dialog = new TunnelPrivacyDialog(parent);
    QPointer<TunnelPrivacyDialog> guard(dialog);
    const int result = co_await openDialog(dialog);
    if (guard)
        guard->deleteLater();
    if (result != QDialog::Accepted)
        co_return false;
    try {
        mark.setAccepted();
    } catch (const StoreError &e) {
        // The person did accept; connecting goes on and the dialog comes back next time.
        qCWarning(lcDisclosure) << "tunnel disclosure mark not saved:" << e.what();
    }
    co_return true;
}
