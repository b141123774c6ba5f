// The yardsticks of the start-up benchmark, built with the same Qt as velmora from this one file,
// each reporting its first frame the way velmora does and then idling until it is ended:
//
//   velmora-bare-window   a bare Qt Widgets window of velmora's size (Qt Widgets only)
//   velmora-fair-window   the fair floor (VELMORA_FAIR_FLOOR): the same window showing the texts of
//                         the signed-in employee's first screen (Chinese, so in the CJK font velmora
//                         draws them in) and making one HTTPS call to the cloud of VELMORA_CLOUD_URL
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
#include <QPushButton>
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
// The texts of the employee's first screen: the organization, the tunnel card, the progress steps,
// the resources and the bottom bar; headings in bold and larger, as velmora draws them.
void addFirstScreenTexts(QVBoxLayout *layout, QWidget *parent)
{
    struct Text {
        const char *text;
        bool heading;
    };
    const Text texts[] = {{"沃岚演示科技 · 演示员工", true},
                          {"未连接", true},
                          {"接入进度", true},
                          {"已登录", false},
                          {"已获取接入配置", false},
                          {"VPN 连接成功后，请实际打开获授权的业务资源确认可达。", false},
                          {"业务资源", true},
                          {"接入", false},
                          {"我的", false}};
    for (const Text &t : texts) {
        auto *label = new QLabel(QString::fromUtf8(t.text), parent);
        if (t.heading) {
            QFont font = label->font();
            font.setBold(true);
            font.setPointSizeF(font.pointSizeF() * 1.3);
            label->setFont(font);
        }
        layout->addWidget(label);
    }
    layout->addWidget(new QPushButton(QString::fromUtf8("连接"), parent));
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
