// The yardsticks of the start-up benchmark, built with the same Qt as velmora from this one file,
// each reporting its first frame the way velmora does and then idling until it is ended:
//
//   velmora-bare-window   a bare Qt Widgets window of velmora's size (Qt Widgets only)
//   velmora-fair-window   the fair floor (VELMORA_FAIR_FLOOR): the same window showing the texts of
//                         the signed-in employee's first screen (Chinese, so in the CJK font velmora
//                         draws them in, at the sizes and weights velmora draws them in) and making
//                         one HTTPS call to the cloud of VELMORA_CLOUD_URL
//                         (trusting VELMORA_CA_FILE) after its first frame, as a client of that
//                         screen and that service cannot avoid
#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#ifdef VELMORA_FAIR_FLOOR
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QVBoxLayout>
#endif

#include <cstdio>
#include <functional>

namespace {

class FirstFrame final : public QObject {
public:
    explicit FirstFrame(std::function<void()> then) : m_then(std::move(then)) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                std::fprintf(stderr, "first frame shown at %lld ms since the epoch\n",
                             static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
                if (m_then)
                    m_then();
            });
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

#ifdef VELMORA_FAIR_FLOOR
// The texts of the signed-in employee's first screen as velmora shows them (its visible part: the
// page's title, the progress card, the tunnel card, the reachable ranges, the first resource and
// the bottom bar), each in the pixel size and weight velmora's style gives its role.
void addFirstScreenTexts(QVBoxLayout *layout, QWidget *parent)
{
    struct Text {
        const char *text;
        int pixels;
        bool bold;
    };
    const Text texts[] = {{"接入", 22, true},
                          {"刷新", 14, false},
                          {"沃岚演示科技 · 演示员工", 13, false},
                          {"接入进度", 17, true},
                          {"1. 账号已登录", 14, false},
                          {"2. 接入配置已就绪", 14, false},
                          {"3. 连接企业内网", 14, false},
                          {"VPN 连接成功后，请实际打开获授权的业务资源确认可达。", 12, false},
                          {"连接断开", 17, true},
                          {"演示员工", 12, false},
                          {"点左侧按钮连接企业内网", 13, false},
                          {"接入后可访问的网段", 17, true},
                          {"10.77.0.0/16   192.168.10.0/24   192.168.20.0/24", 12, false},
                          {"其中以下地址禁止访问：10.77.0.11:502（TCP）", 13, false},
                          {"我的业务", 17, true},
                          {"刷新业务目录", 14, false},
                          {"先连接公司网络，再打开业务。", 13, false},
                          {"网关 Web 管理页", 17, true},
                          {"10.77.0.20:80 · 上海总部", 13, false},
                          {"接入", 12, true},
                          {"我的", 12, false}};
    for (const Text &t : texts) {
        auto *label = new QLabel(QString::fromUtf8(t.text), parent);
        QFont font = label->font();
        font.setPixelSize(t.pixels);
        font.setWeight(t.bold ? QFont::DemiBold : QFont::Normal);
        label->setFont(font);
        layout->addWidget(label);
    }
    layout->addStretch();
}

// One HTTPS call to the cloud, as velmora makes after its first frame.
void callTheCloud(QNetworkAccessManager &network)
{
    const QString base = qEnvironmentVariable("VELMORA_CLOUD_URL");
    if (base.isEmpty())
        return;
    QNetworkRequest request(QUrl(base + QStringLiteral("/api/v1/users/me")));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    const QString ca = qEnvironmentVariable("VELMORA_CA_FILE");
    if (!ca.isEmpty())
        tls.addCaCertificates(QSslCertificate::fromPath(ca, QSsl::Pem));
    request.setSslConfiguration(tls);
    QNetworkReply *reply = network.get(request);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply] {
        std::fprintf(stderr, "cloud answered %d\n", reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
        reply->deleteLater();
    });
}
#endif

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.setFixedWidth(430);
    window.resize(430, 720);
    window.move(10, 10);
#ifdef VELMORA_FAIR_FLOOR
    QNetworkAccessManager network;
    addFirstScreenTexts(new QVBoxLayout(&window), &window);
    FirstFrame first([&network] { callTheCloud(network); });
#else
    FirstFrame first({});
#endif
    window.installEventFilter(&first);
    window.show();
    return QApplication::exec();
}
