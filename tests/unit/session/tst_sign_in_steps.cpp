// The sign-in steps of several calls each end as one Outcome: the accounts to choose from, the
// finished sign-in, or the failure with its kind (a session that cannot be stored included).

#include "app/session/sign_in_steps.h"
#include "tests/support/task_capture.h"
#include "tests/unit/session/session_fixture.h"

#include <QJsonArray>
#include <QTest>

namespace {

// The four paths are written out here instead of taken from cloud::path, so a changed path in the
// application makes these tests fail.
const QString kPhoneVerify = QStringLiteral("/api/v1/auth/phone-login/verify");
const QString kSignup = QStringLiteral("/api/v1/public/signup");
const QString kSmsVerify = QStringLiteral("/api/v1/auth/sms/verify");
const QString kPhoneBind = QStringLiteral("/api/v1/auth/phone/verify");

// Builds the state a sign-in is in when it still wants a second step. The step text decides which
// call finishSecondStep makes: "sms" verifies the code, "phone" binds the number.
LoginPending employeeStep(const QString &step)
{
    LoginPending pending;
    pending.kind = QStringLiteral("employee");
    pending.step = step;
    pending.preToken = QStringLiteral("pre-1");
    return pending;
}

// Names the flow a failure row runs, so that one test body can cover all four.
enum class Step { password, phoneCode, signup, smsStep };

} // namespace

class SignInStepsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void phoneCodeOfSeveralAccountsGivesTheChoice();
    void secondStepVerifiesThenSignsIn_data();
    void secondStepVerifiesThenSignsIn();
    void failuresArriveAsOutcomes_data();
    void failuresArriveAsOutcomes();
};

// A phone number that belongs to several accounts is a success whose value is the list to choose
// from. It must not sign anybody in or store anything.
void SignInStepsTest::phoneCodeOfSeveralAccountsGivesTheChoice()
{
    SessionFixture f;
    QVERIFY(f.start());
    // The second account has no org_name, so the list must also be built when that field is
    // absent.
    const QJsonArray choose{QJsonObject{{QStringLiteral("account"), QStringLiteral("boss@x")},
                                        {QStringLiteral("kind"), QStringLiteral("admin")},
                                        {QStringLiteral("org_name"), QStringLiteral("演示企业")}},
                            QJsonObject{{QStringLiteral("account"), QStringLiteral("li.lei")},
                                        {QStringLiteral("kind"), QStringLiteral("employee")}}};
    f.cloud.reply(kPhoneVerify, QJsonObject{{QStringLiteral("choose"), choose}});
    Session &s = f.make();
    const auto out = runTask(signInWithPhoneCode(s, QStringLiteral("ch-1"), QStringLiteral("123456"), QString()));
    QVERIFY(out.value && out.value->ok());
    // Refers into out, which therefore has to stay alive as long as choices is used.
    const QList<AccountChoice> &choices = out.value->value();
    QCOMPARE(choices.size(), 2);
    QCOMPARE(choices[0].account, QStringLiteral("boss@x"));
    QCOMPARE(choices[0].orgName, QStringLiteral("演示企业"));
    QCOMPARE(choices[1].kind, QStringLiteral("employee"));
    // Nothing is signed in until one is picked.
    QVERIFY(!s.isLoggedIn());
    QVERIFY(!f.storedRecord());
}

// The rows mirror each other: the path one step must call is the path the other must leave alone.
void SignInStepsTest::secondStepVerifiesThenSignsIn_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("called");
    QTest::addColumn<QString>("notCalled");
    QTest::newRow("sms code") << "sms" << kSmsVerify << kPhoneBind;
    QTest::newRow("phone to bind") << "phone" << kPhoneBind << kSmsVerify;
}

void SignInStepsTest::secondStepVerifiesThenSignsIn()
{
    QFETCH(QString, step);
    QFETCH(QString, called);
    QFETCH(QString, notCalled);
    SessionFixture f;
    QVERIFY(f.start());
    const QJsonObject signedIn{{QStringLiteral("token"), QStringLiteral("tok-step")},
                               {QStringLiteral("kind"), QStringLiteral("employee")},
                               {QStringLiteral("username"), QStringLiteral("li.lei")}};
    // Both paths answer with a full sign-in. Calling the wrong one would therefore still succeed,
    // and the request counts below are what tells them apart.
    f.cloud.reply(kSmsVerify, signedIn);
    f.cloud.reply(kPhoneBind, signedIn);
    f.cloud.reply(cloud::path::me, QJsonObject{});
    f.cloud.reply(cloud::path::check, QJsonObject{});
    Session &s = f.make();
    const auto out =
        runTask(finishSecondStep(s, employeeStep(step), QStringLiteral("13800000000"), QStringLiteral("123456")));
    QVERIFY(out.value);
    QVERIFY2(out.value->ok(), qPrintable(out.value->errorText()));
    QCOMPARE(int(f.cloud.requestsTo(called).size()), 1);
    QCOMPARE(int(f.cloud.requestsTo(notCalled).size()), 0);
    QVERIFY(s.isLoggedIn());
    QCOMPARE(s.account(), QStringLiteral("li.lei"));
}

// The row with a failing store has no text, which makes the test skip the comparison of the
// message and check the kind alone.
void SignInStepsTest::failuresArriveAsOutcomes_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<bool>("storeFails");
    QTest::addColumn<FailureKind>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("wrong password") << Step::password << false << FailureKind::service << "用户名或密码错误";
    QTest::newRow("session not stored") << Step::password << true << FailureKind::store << QString();
    QTest::newRow("wrong phone code") << Step::phoneCode << false << FailureKind::service << "验证码错误";
    QTest::newRow("sign-up refused") << Step::signup << false << FailureKind::service << "手机号已注册";
    QTest::newRow("sms step refused") << Step::smsStep << false << FailureKind::service << "验证码已过期";
}

// Runs one flow per row and brings its failure into one variable, so that the checks at the end
// are shared. A refusal has to come back as an outcome, not as an exception.
void SignInStepsTest::failuresArriveAsOutcomes()
{
    QFETCH(Step, step);
    QFETCH(bool, storeFails);
    QFETCH(FailureKind, kind);
    QFETCH(QString, text);
    SessionFixture f;
    QVERIFY(f.start());
    f.cloud.reply(cloud::path::check, QJsonObject{});
    if (storeFails) {
        // The server accepts the login here, which leaves the store as the thing that fails.
        f.cloud.reply(cloud::path::clientLogin, QJsonObject{{QStringLiteral("token"), QStringLiteral("tok-emp")}});
        // The account's key is created while writes still work. Otherwise the first write to fail
        // could be the one for the key and not the one for the session.
        QVERIFY(!runTask(f.keys.forAccount(QStringLiteral("demo-employee"))).error);
        f.secure.failWrites = true;
    } else {
        // The handlers refer to text, which is declared before the fixture and so outlives it.
        f.cloud.on(cloud::path::clientLogin,
                   [&text](const FakeApiServer::Request &) { return FakeApiServer::error(401, text); });
        f.cloud.on(cloud::path::consoleLogin,
                   [&text](const FakeApiServer::Request &) { return FakeApiServer::error(401, text); });
    }
    for (const QString &path : {kPhoneVerify, kSignup, kSmsVerify})
        f.cloud.on(path, [&text](const FakeApiServer::Request &) { return FakeApiServer::error(400, text); });
    Session &s = f.make();
    // Stays empty unless a case fills it, and this is verified after the switch, so a flow added
    // without its own case cannot pass unnoticed.
    std::optional<Failure> failure;
    switch (step) {
    case Step::password: {
        const auto out = runTask(signInWithPassword(s, QStringLiteral("demo-employee"), QStringLiteral("pw"), {}));
        // On a miss QVERIFY leaves the test function, so failure() below is reached just for an
        // outcome that has one.
        QVERIFY(out.value && !out.value->ok());
        failure = out.value->failure();
        break;
    }
    case Step::phoneCode: {
        const auto out = runTask(signInWithPhoneCode(s, QStringLiteral("ch-1"), QStringLiteral("123456"), {}));
        QVERIFY(out.value && !out.value->ok());
        failure = out.value->failure();
        break;
    }
    case Step::signup: {
        SignupForm form{QStringLiteral("13800000000"), QStringLiteral("123456"), QStringLiteral("passw0rd!"), {}};
        const auto out = runTask(signUpAndSignIn(s, form));
        QVERIFY(out.value && !out.value->ok());
        failure = out.value->failure();
        // A refused sign-up signs nobody in.
        QCOMPARE(int(f.cloud.requestsTo(cloud::path::clientLogin).size()), 0);
        break;
    }
    case Step::smsStep: {
        const auto out = runTask(finishSecondStep(s, employeeStep(QStringLiteral("sms")), {}, QStringLiteral("1")));
        QVERIFY(out.value && !out.value->ok());
        failure = out.value->failure();
        break;
    }
    }
    QVERIFY(failure);
    QCOMPARE(failure->kind, kind);
    if (!text.isEmpty())
        QCOMPARE(failure->text, text);
    // Holds for the store row too: there the server had issued a token, but a session that cannot
    // be stored does not count as signed in.
    QVERIFY(!s.isLoggedIn());
}

QTEST_GUILESS_MAIN(SignInStepsTest)
#include "tst_sign_in_steps.moc"
