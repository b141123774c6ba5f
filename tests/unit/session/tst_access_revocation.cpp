// Which server refusals mean that access was revoked, and of which kind.
#include "app/api/api_exception.h"
#include "app/session/session.h"

#include <QTest>

// Runs classifyRevocation over a table of server refusals and checks the kind it returns and the
// text it would show. Each row gives the HTTP status, an optional JSON body, the server's message,
// whether the person has a membership, and the expected kind and text; classify() turns one row
// into an ApiException and compares. The rows go from a code in the body, through the status gate,
// to the wording of the message, and end with cases where several rules match. The metatype
// declaration lets the optional body serve as a column type.
Q_DECLARE_METATYPE(std::optional<QJsonObject>)

namespace {

// These four texts are compared in full with the returned message, so a change of wording or
// punctuation in the classifier fails the rows that use them.
const QString kAccount =
    QStringLiteral("您的账号已被企业管理员停用，已失去访问企业网络资源的权限，连接已断开。如有疑问请联系企业管理员。");
const QString kOrganization =
    QStringLiteral("您所属的企业已被停用，已失去访问企业网络资源的权限，连接已断开。请联系管理员。");
const QString kDevice =
    QStringLiteral("当前终端已被管理员停用，已失去访问企业网络资源的权限，连接已断开。请联系企业管理员恢复。");
const QString kMembership =
    QStringLiteral("您在该企业的成员身份已被停用或移除，已失去访问该企业网络资源的权限，连接已断开。");

QJsonObject code(const QString &c)
{
    return QJsonObject{{QStringLiteral("error_code"), c}};
}

} // namespace

class AccessRevocationTest : public QObject {
    Q_OBJECT
private slots:
    void classify_data();
    void classify();
};

void AccessRevocationTest::classify_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<std::optional<QJsonObject>>("data");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("hasMembership");
    // The literals streamed into this column and the next become QString through QTest's overload
    // for const char *. When kind is empty, shown is not compared.
    QTest::addColumn<QString>("kind"); // "" none, "account", "device", "membership"
    QTest::addColumn<QString>("shown");

    // Named so that the stream gets the exact column type; a bare std::nullopt has a type of its
    // own and would not match.
    const auto none = std::optional<QJsonObject>();
    // Holds none of the words that the rows by message rely on, so a row using it can be
    // classified only by its code.
    const QString m = QStringLiteral("服务器说明");

    // By code.
    QTest::newRow("account_suspended") << 401 << std::optional(code("account_suspended")) << m << false << "account"
                                       << kAccount;
    QTest::newRow("user_suspended") << 403 << std::optional(code("user_suspended")) << m << true << "account"
                                    << kAccount;
    // A suspended organization has no kind of its own: it is reported as account, and only the
    // text tells the two apart.
    QTest::newRow("org_suspended") << 403 << std::optional(code("org_suspended")) << m << false << "account"
                                   << kOrganization;
    QTest::newRow("enterprise_suspended")
        << 401 << std::optional(code("enterprise_suspended")) << m << true << "account" << kOrganization;
    // Quota codes keep the server's message instead of a fixed text; the kind follows from account
    // or device in the code, whichever end it stands at.
    QTest::newRow("account quota keeps the server's text")
        << 403 << std::optional(code("account_quota_exceeded")) << QStringLiteral("名额已满A") << false << "account"
        << QStringLiteral("名额已满A");
    QTest::newRow("quota_exceeded_account")
        << 403 << std::optional(code("quota_exceeded_account")) << m << false << "account" << m;
    QTest::newRow("device_suspended") << 403 << std::optional(code("device_suspended")) << m << false << "device"
                                      << kDevice;
    // Codes match after trimming and without regard to case, so "Device_Suspended " counts as
    // device_suspended.
    QTest::newRow("code with spaces and capitals")
        << 403 << std::optional(code("Device_Suspended ")) << m << false << "device" << kDevice;
    QTest::newRow("client_suspended") << 401 << std::optional(code("client_suspended")) << m << false << "device"
                                      << kDevice;
    QTest::newRow("terminal_suspended") << 403 << std::optional(code("terminal_suspended")) << m << true << "device"
                                        << kDevice;
    QTest::newRow("device quota keeps the server's text")
        << 403 << std::optional(code("device_quota_exceeded")) << m << false << "device" << m;
    QTest::newRow("quota_exceeded_device")
        << 403 << std::optional(code("quota_exceeded_device")) << m << false << "device" << m;
    for (const char *c : {"membership_revoked", "membership_suspended", "membership_inactive", "delegation_revoked"})
        QTest::newRow(c) << 403 << std::optional(code(QString::fromLatin1(c))) << m << true << "membership"
                         << kMembership;
    QTest::newRow("\"code\" when there is no error_code")
        << 401 << std::optional(QJsonObject{{QStringLiteral("code"), QStringLiteral("org_suspended")}}) << m << false
        << "account" << kOrganization;
    // The keys name different kinds, so the result tells which was read: device means error_code,
    // account would mean code.
    QTest::newRow("error_code wins over code")
        << 401
        << std::optional(QJsonObject{{QStringLiteral("error_code"), QStringLiteral("device_suspended")},
                                     {QStringLiteral("code"), QStringLiteral("org_suspended")}})
        << m << false << "device" << kDevice;

    // Only 401 and 403 classify.
    QTest::newRow("500 never classifies")
        << 500 << std::optional(code("account_suspended")) << QStringLiteral("账号已停用") << false << ""
        << "";
    QTest::newRow("404 never classifies") << 404 << std::optional(code("device_suspended")) << m << false << ""
                                          << "";
    // The same words give account under 401 in a later row; without a 401 or 403 they give
    // nothing.
    QTest::newRow("200 envelope never classifies") << 200 << none << QStringLiteral("账号已停用") << false << ""
                                                   << "";

    // By the message.
    const QString quotaAccount = QStringLiteral("企业套餐名额已满，你的账号已暂停使用，请联系企业管理员续费或调整名额");
    // Names the terminal where the text above names 账号. Both hold 名额, so both are shown as sent
    // and only the kind differs.
    const QString quotaDevice = QStringLiteral("企业套餐名额已满，该终端已暂停使用，请联系企业管理员续费或调整名额");
    QTest::newRow("quota text naming the account") << 403 << none << quotaAccount << false << "account" << quotaAccount;
    QTest::newRow("quota text without the account") << 403 << none << quotaDevice << false << "device" << quotaDevice;
    // Names neither account nor terminal, so device is the default for a quota text; 账号 in the
    // text turns it into account, as in the next row.
    QTest::newRow("额度") << 403 << none << QStringLiteral("额度不足") << false << "device"
                          << QStringLiteral("额度不足");
    QTest::newRow("超额") << 401 << none << QStringLiteral("账号超额") << false << "account"
                          << QStringLiteral("账号超额");
    QTest::newRow("当前终端") << 403 << none << QStringLiteral("当前终端不可用") << false << "device" << kDevice;
    // 已满 alone is not a quota word: this text is replaced by kDevice, where a quota match would
    // have kept it. Having a membership does not change the kind either.
    QTest::newRow("这个平台的终端") << 403 << none << QStringLiteral("这个平台的终端数已满") << true << "device"
                                    << kDevice;
    QTest::newRow("终端已被") << 403 << none << QStringLiteral("终端已被吊销") << false << "device" << kDevice;
    QTest::newRow("企业已停用") << 403 << none << QStringLiteral("所属企业已停用，请联系企业管理员") << true
                                << "account" << kOrganization;
    QTest::newRow("账号已停用") << 401 << none << QStringLiteral("账号已停用，请联系企业管理员") << true << "account"
                                << kAccount;
    // 已被停用 does not say what was suspended, so the membership flag decides: false gives account
    // here, true gives membership in the next row.
    QTest::newRow("停用 without membership")
        << 403 << none << QStringLiteral("已被停用") << false << "account" << kAccount;
    QTest::newRow("停用 with membership")
        << 403 << none << QStringLiteral("已被停用") << true << "membership" << kMembership;
    QTest::newRow("失效 with membership")
        << 401 << none << QStringLiteral("授权已失效") << true << "membership" << kMembership;
    // 失效 counts only for someone with a membership; without one the same text is no revocation.
    QTest::newRow("失效 without membership") << 401 << none << QStringLiteral("授权已失效") << false << ""
                                             << "";
    QTest::newRow("unknown code falls back to the text")
        << 403 << std::optional(code("something_else")) << QStringLiteral("账号已停用") << false << "account"
        << kAccount;
    QTest::newRow("plain 401") << 401 << none << QStringLiteral("登录已过期") << true << ""
                               << "";

    // Where several rules match, the earlier one decides.
    QTest::newRow("a known code beats the text") << 403 << std::optional(code("device_suspended"))
                                                 << QStringLiteral("账号已停用") << false << "device" << kDevice;
    // A JSON null counts as an absent key. The row also shows that a membership code needs no
    // membership flag.
    QTest::newRow("error_code null falls back to code")
        << 401
        << std::optional(QJsonObject{{QStringLiteral("error_code"), QJsonValue::Null},
                                     {QStringLiteral("code"), QStringLiteral("membership_revoked")}})
        << m << false << "membership" << kMembership;
    // Matches both the quota and the terminal rule, which agree on device; only the kept text,
    // instead of kDevice, shows that quota came first.
    QTest::newRow("quota before the terminal text")
        << 403 << none << QStringLiteral("当前终端名额已满") << false << "device" << QStringLiteral("当前终端名额已满");
    QTest::newRow("quota naming the account before 账号已停用")
        << 403 << none << QStringLiteral("账号已停用：额度已满") << true << "account"
        << QStringLiteral("账号已停用：额度已满");
    QTest::newRow("terminal text before 企业已停用")
        << 403 << none << QStringLiteral("终端已被停用，企业已停用") << false << "device" << kDevice;
    // Both phrases give account, so the order shows only in the text: kOrganization, not kAccount.
    QTest::newRow("企业已停用 before 账号已停用")
        << 401 << none << QStringLiteral("企业已停用，账号已停用") << false << "account" << kOrganization;
}

void AccessRevocationTest::classify()
{
    QFETCH(int, status);
    QFETCH(std::optional<QJsonObject>, data);
    QFETCH(QString, message);
    QFETCH(bool, hasMembership);
    QFETCH(QString, kind);
    QFETCH(QString, shown);

    const ApiException e(status, message, false, data);
    const auto r = classifyRevocation(e, hasMembership);
    if (kind.isEmpty()) {
        // The conditional keeps an empty result from being dereferenced when the check passes; on
        // failure it prints the text that was wrongly classified.
        QVERIFY2(!r, r ? qPrintable(r->message) : "");
        return;
    }
    // QVERIFY returns from the test on failure, so the dereferences below never meet an empty
    // result.
    QVERIFY(r);
    // Whatever is neither "account" nor "device" maps to membership, so a new kind in the table
    // needs a branch of its own here.
    const AccessRevocationKind expected = kind == QLatin1String("account")  ? AccessRevocationKind::accountSuspended
                                          : kind == QLatin1String("device") ? AccessRevocationKind::deviceSuspended
                                                                            : AccessRevocationKind::membershipRevoked;
    QCOMPARE(int(r->kind), int(expected));
    QCOMPARE(r->message, shown);
}

QTEST_GUILESS_MAIN(AccessRevocationTest)
#include "tst_access_revocation.moc"
