/*
 * Drives one local cloud process, started once and shared by the tests of the class, through Api
 * objects that play separate clients with their own device id and token. A sign-in either leaves a
 * token in the Api or returns a reply from which Api::pendingOf reads the step still open, and the
 * SMS or phone calls then finish that step. What a person would supply, such as texted codes, a
 * solved captcha or the passing of days, comes from helper methods of the process and its /_dev
 * calls. Accounts, phones and device ids carry their state from one test to the next, so a new
 * test needs a device id that has not been verified before.
 */
#include "tests/integration/devcloud/devcloud_sign_in.h"

#include <QJsonArray>
#include <QTest>

// Sign-in against the real local cloud through the client's Api: console and employee accounts,
// authenticator, SMS and phone steps, phone sign-in with the account choice, captcha, sign-up.
class DevcloudSigninTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test function and skips the whole class when it
    // fails, so a cloud that does not start is reported once, with its own error text.
    void initTestCase() { QVERIFY2(m_cloud.start(), qPrintable(m_cloud.errorText())); }

    // The plan's name is the service's text: it follows the language the client asks in, while the
    // organization's own name stays as it was given.
    void planNameInTheUiLanguage_data()
    {
        // The organization's name is no column because the test expects the same one in all three
        // languages.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("plan");
        QTest::newRow("zh") << "zh_CN" << QStringLiteral("标准版");
        QTest::newRow("en") << "en_US" << QStringLiteral("Standard");
        QTest::newRow("ko") << "ko_KR" << QStringLiteral("스탠다드");
    }
    void planNameInTheUiLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, plan);
        // Signs in through the helper, then hands device id and token to a second Api that differs
        // in its locale. The session is the same, so the language has to come from the request and
        // not from the sign-in.
        const Api signedIn = signedInAdmin(m_cloud, QStringLiteral("admin@velmora.demo"));
        Settings settings = m_cloud.clientSettings(QString());
        settings.locale = locale;
        Api api(settings);
        api.setDeviceId(signedIn.deviceId());
        api.setToken(signedIn.token());
        const QJsonObject me = sync(api.me());
        QCOMPARE(me.value(QStringLiteral("plan_name")).toString(), plan);
        QCOMPARE(me.value(QStringLiteral("org_name")).toString(), QStringLiteral("沃岚演示科技"));
    }

    // Follows one device from unknown to verified: the password alone leaves an SMS step open, the
    // texted code closes it and yields the token, and a second client with the same device id then
    // gets in at once. The account must not have verified this device earlier in the run, or the
    // first reply would hold no step.
    void adminNeedsSmsOnNewDeviceOnly()
    {
        Api api(m_cloud.clientSettings({}));
        api.setDeviceId(QStringLiteral("device-first"));
        const QJsonObject first = sync(api.login(QStringLiteral("partner@velmora.demo"), m_cloud.password()));
        const auto pending = Api::pendingOf(first, QStringLiteral("admin"));
        QVERIFY(pending);
        QCOMPARE(pending->step, QStringLiteral("sms"));
        // The mask keeps the first three and last four of the eleven digits, so a number starting
        // 138 and ending 0005 reads 138****0005.
        QCOMPARE(pending->phoneMasked, QStringLiteral("138****0005"));
        // A right password is not a session yet: no token may be held until the step is done.
        QVERIFY(!api.token());

        // A wrong code does not finish the step.
        sync(api.smsSend(*pending));
        // Seven characters with a letter can never equal the real code, which is six long, so this
        // try cannot succeed by chance.
        const auto wrong = apiErrorOf([&] { sync(api.smsVerify(*pending, QStringLiteral("000000x"))); });
        QVERIFY(wrong);
        QCOMPARE(wrong->code, 400);

        // The code is looked up by the full number, since the pending step holds just the masked
        // one. The failed try above has not used it up: the same code passes below.
        const QString code = m_cloud.lastSmsCode(QStringLiteral("13800000005"));
        QCOMPARE(code.size(), 6);
        const QJsonObject done = sync(api.smsVerify(*pending, code));
        // Checks presence before reading the value, because token() holds nothing while the client
        // is signed out.
        QVERIFY(api.token() && !api.token()->isEmpty());
        QCOMPARE(done.value(QStringLiteral("kind")).toString(), QStringLiteral("admin"));
        QCOMPARE(done.value(QStringLiteral("email")).toString(), QStringLiteral("partner@velmora.demo"));
        QCOMPARE(done.value(QStringLiteral("role")).toString(), QStringLiteral("admin"));

        const QJsonObject me = sync(api.me());
        QCOMPARE(me.value(QStringLiteral("org_name")).toString(), QStringLiteral("星河制造"));
        QCOMPARE(me.value(QStringLiteral("phone_masked")).toString(), QStringLiteral("138****0005"));
        QCOMPARE(me.value(QStringLiteral("plan_status")).toString(), QStringLiteral("grace"));
        QCOMPARE(me.value(QStringLiteral("licensed_devices")).toInt(), 50);
        // The key itself has to be missing; a null or zero under that name would fail here.
        QVERIFY(!me.contains(QStringLiteral("licensed_hw")));

        // The same device signs in directly next time; a code is single use.
        Api again(m_cloud.clientSettings({}));
        again.setDeviceId(QStringLiteral("device-first"));
        // The account is spelled with capitals on purpose: both the account and the device's
        // earlier verification must be found regardless of case.
        const QJsonObject second = sync(again.login(QStringLiteral("Partner@Velmora.demo"), m_cloud.password()));
        QVERIFY(!Api::pendingOf(second, QStringLiteral("admin")));
        QVERIFY(again.token());
        // Replays the finished step with the code that worked before. Which error comes back is
        // left open; that there is one is what counts.
        QVERIFY(apiErrorOf([&] { sync(api.smsVerify(*pending, code)); }));
    }

    // A device's SMS verification lasts 30 days; after that the next sign-in asks again, and
    // passing the step starts a new 30 days.
    void smsAgainAfterThirtyDays_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("employee");
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<bool>("smsRequired");
        // 29 and 31 days lie a full day to either side of the limit, so the time the test itself
        // takes cannot push a row across it.
        QTest::newRow("admin, verified 29 days ago") << "fleet@velmora.demo" << false << 29 << false;
        QTest::newRow("admin, verified 31 days ago") << "fleet@velmora.demo" << false << 31 << true;
        QTest::newRow("employee, verified 29 days ago") << "xinghe-ops" << true << 29 << false;
        QTest::newRow("employee, verified 31 days ago") << "xinghe-ops" << true << 31 << true;
    }
    void smsAgainAfterThirtyDays()
    {
        QFETCH(QString, account);
        QFETCH(bool, employee);
        QFETCH(int, daysAgo);
        QFETCH(bool, smsRequired);
        // Gives each row its own device, so a verification made in one row cannot help another.
        // The row's name holds spaces and a comma, so it is written in hex: "admin" becomes
        // 61646d696e.
        const QString device =
            QStringLiteral("device-aged-%1").arg(QString::fromLatin1(QTest::currentDataTag()).toUtf8().toHex());
        // Records the device as verified for this account the given number of days ago, in place
        // of waiting. This has to come before the sign-in that reads the record.
        m_cloud.dev(QStringLiteral("POST"), QStringLiteral("/_dev/trust-device"),
                    {{QStringLiteral("account"), account},
                     {QStringLiteral("device_id"), device},
                     {QStringLiteral("days_ago"), daysAgo}});
        const QString kind = employee ? QStringLiteral("employee") : QStringLiteral("admin");
        // Signs in by the path that fits the account's kind and sets the shared device id first,
        // since the cloud looks up the verification by it. The reply goes to pendingOf with the
        // same kind.
        auto signIn = [&](Api &api) {
            api.setDeviceId(device);
            return employee ? sync(api.clientLogin(account, m_cloud.password()))
                            : sync(api.login(account, m_cloud.password()));
        };
        Api api(m_cloud.clientSettings({}));
        const QJsonObject reply = signIn(api);
        const auto pending = Api::pendingOf(reply, kind);
        // The explicit bool is needed because QCOMPARE wants the same type on both sides.
        QCOMPARE(bool(pending), smsRequired);
        // The 29-day rows end here, signed in without a code. The 31-day rows go on to pass the
        // step.
        if (!pending) {
            QVERIFY(api.token());
            return;
        }
        QCOMPARE(pending->step, QStringLiteral("sms"));
        QVERIFY(!api.token());
        finishSteps(m_cloud, api, reply, kind);
        QVERIFY(api.token());
        // A new Api starts without a token, so getting in without a step shows that the cloud
        // renewed the verification, not that the client remembered something.
        Api again(m_cloud.clientSettings({}));
        QVERIFY(!Api::pendingOf(signIn(again), kind));
        QVERIFY(again.token());
    }

    void wrongCredentials_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("employee");
        QTest::newRow("unknown admin") << "nobody@velmora.demo"
                                       << "whatever-pw" << false;
        QTest::newRow("wrong admin password") << "admin@velmora.demo"
                                              << "wrong-password" << false;
        // The empty password stands for the right one, filled in by the test. The row thus shows
        // that a console account is refused on the employee path even with valid credentials.
        QTest::newRow("admin on the employee path") << "admin@velmora.demo"
                                                    << "" << true;
        QTest::newRow("wrong employee password") << "demo-employee"
                                                 << "wrong-password" << true;
    }
    void wrongCredentials()
    {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(bool, employee);
        // The password is asked of the running cloud, so the row can't hold it. As a result no row
        // here sends an empty password.
        if (password.isEmpty())
            password = m_cloud.password();
        Api api(m_cloud.clientSettings({}));
        const auto e = apiErrorOf([&] {
            if (employee)
                sync(api.clientLogin(account, password));
            else
                sync(api.login(account, password));
        });
        QVERIFY(e);
        // 401 is what makes the client fall back from the employee to the console sign-in.
        QCOMPARE(e->code, 401);
        QVERIFY(!e->message.isEmpty());
        QVERIFY(!api.token());
    }

    // The password is right in all three logins; just the authenticator code differs. A missing
    // and a wrong code both come back with mfaRequired set, so a client can ask for the code in
    // either case.
    void authenticatorIsRequired()
    {
        Api api(m_cloud.clientSettings({}));
        api.setDeviceId(QStringLiteral("device-mfa"));
        const auto missing =
            apiErrorOf([&] { sync(api.login(QStringLiteral("mfa@velmora.demo"), m_cloud.password())); });
        QVERIFY(missing);
        QVERIFY(missing->mfaRequired);
        const auto wrong = apiErrorOf(
            [&] { sync(api.login(QStringLiteral("mfa@velmora.demo"), m_cloud.password(), QStringLiteral("000000"))); });
        QVERIFY(wrong);
        QVERIFY(wrong->mfaRequired);
        // The code depends on the current time, so it is fetched right at the call and not kept
        // from earlier.
        const QJsonObject reply = sync(api.login(QStringLiteral("mfa@velmora.demo"), m_cloud.password(),
                                                 m_cloud.totp(QStringLiteral("mfa@velmora.demo"))));
        // The authenticator does not stand in for the device check: on this new device the reply
        // may still hold a step, and finishSteps works from that reply.
        finishSteps(m_cloud, api, reply, QStringLiteral("admin"));
        QVERIFY(api.token());
        QCOMPARE(sync(api.me()).value(QStringLiteral("email")).toString(), QStringLiteral("mfa@velmora.demo"));
    }

    // An account with no number on file cannot be texted, so its open step is "phone": the user
    // names a number, receives a code there and confirms it. That both signs in and stores the
    // number.
    void accountWithoutPhoneBindsOne()
    {
        Api api(m_cloud.clientSettings({}));
        api.setDeviceId(QStringLiteral("device-viewer"));
        const QJsonObject reply = sync(api.login(QStringLiteral("viewer@velmora.demo"), m_cloud.password()));
        const auto pending = Api::pendingOf(reply, QStringLiteral("admin"));
        QVERIFY(pending);
        QCOMPARE(pending->step, QStringLiteral("phone"));
        // Eleven digits like a real number, but with a prefix that is refused, so length alone is
        // not enough. The pending step survives the refusal and is used again below.
        const auto badPhone = apiErrorOf([&] { sync(api.phoneSend(*pending, QStringLiteral("12345678901"))); });
        QVERIFY(badPhone);
        QCOMPARE(badPhone->code, 400);
        sync(api.phoneSend(*pending, QStringLiteral("13600000042")));
        sync(api.phoneVerify(*pending, QStringLiteral("13600000042"),
                             m_cloud.lastSmsCode(QStringLiteral("13600000042"))));
        QVERIFY(api.token());
        // The mask of the number just confirmed, 136 in front and 0042 at the end, shows that it
        // was saved to the account.
        QCOMPARE(sync(api.me()).value(QStringLiteral("phone_masked")).toString(), QStringLiteral("136****0042"));
    }

    // Two sends in a row for one pending step: the first goes out, the second meets the limit with
    // 429. The refusal does not end the step, which the last send uses again.
    void smsResendIsThrottled()
    {
        Api api(m_cloud.clientSettings({}));
        api.setDeviceId(QStringLiteral("device-throttle"));
        const auto pending = Api::pendingOf(sync(api.login(QStringLiteral("super@velmora.demo"), m_cloud.password())),
                                            QStringLiteral("admin"));
        QVERIFY(pending);
        sync(api.smsSend(*pending));
        const auto again = apiErrorOf([&] { sync(api.smsSend(*pending)); });
        QVERIFY(again);
        QCOMPARE(again->code, 429);
        QCOMPARE(again->message, QStringLiteral("请求过于频繁，请稍后再试"));
        // Lifts the limit for this one number, so the test need not wait for it to pass. The
        // number has to be the account's own, or the last send would be refused again.
        m_cloud.dev(QStringLiteral("POST"), QStringLiteral("/_dev/sms/reset"),
                    {{QStringLiteral("phone"), QStringLiteral("13800000003")}});
        sync(api.smsSend(*pending));
    }

    void employeeSignsInAndChecks()
    {
        Api api = signedInEmployee(m_cloud, QStringLiteral("demo-employee"));
        QVERIFY(api.token());
        const QJsonObject check = sync(api.clientCheck(QStringLiteral("windows")));
        QCOMPARE(check.value(QStringLiteral("org_name")).toString(), QStringLiteral("沃岚演示科技"));
        QCOMPARE(check.value(QStringLiteral("display_name")).toString(), QStringLiteral("演示员工"));
        QCOMPARE(check.value(QStringLiteral("phone_masked")).toString(), QStringLiteral("139****0001"));
        // Just the key is required here; which plan the organization has is left open.
        QVERIFY(check.contains(QStringLiteral("plan_code")));
    }

    // The two families of calls refuse a token differently: console calls by the HTTP status,
    // employee calls by a 401 in the body of a 200 reply. Api has to turn both into the same error
    // code.
    void unknownTokenIs401_data()
    {
        QTest::addColumn<bool>("employeeCall");
        QTest::newRow("console call, HTTP 401") << false;
        QTest::newRow("employee call, envelope 401 in a 200") << true;
    }
    void unknownTokenIs401()
    {
        QFETCH(bool, employeeCall);
        Api api(m_cloud.clientSettings({}));
        api.setToken(QStringLiteral("not-a-token"));
        const auto e = apiErrorOf([&] {
            if (employeeCall)
                sync(api.clientCheck());
            else
                sync(api.me());
        });
        QVERIFY(e);
        QCOMPARE(e->code, 401);
        // Asks again without Api, because its error code is 401 in both rows and hides which form
        // the service used. The helper puts the HTTP status into _status: 200 for the employee
        // call, 401 for the console call.
        const QJsonObject raw =
            m_cloud.request(QStringLiteral("GET"),
                            employeeCall ? QStringLiteral("/api/v1/auth/check") : QStringLiteral("/api/v1/console/me"),
                            {}, QStringLiteral("not-a-token"));
        QCOMPARE(raw.value(QStringLiteral("_status")).toInt(), employeeCall ? 200 : 401);
    }

    void expiredTokensAre401()
    {
        Api admin = signedInAdmin(m_cloud, QStringLiteral("super@velmora.demo"), QStringLiteral("dev-expiry"));
        // Proves that the token works before it is expired; otherwise the 401 below could come
        // from a sign-in that never held.
        sync(admin.me());
        const QJsonObject expired = m_cloud.dev(QStringLiteral("POST"), QStringLiteral("/_dev/expire-tokens"),
                                                {{QStringLiteral("account"), QStringLiteral("super@velmora.demo")}});
        // At least one, not exactly one: the call expires the tokens of the account, which may
        // hold others besides this client's.
        QVERIFY(expired.value(QStringLiteral("expired")).toInt() >= 1);
        const auto e = apiErrorOf([&] { sync(admin.me()); });
        QVERIFY(e);
        QCOMPARE(e->code, 401);
        // An expired token carries the error code token_invalid, so it is reported as an invalid
        // one.
        QCOMPARE(e->data->value(QStringLiteral("error_code")).toString(), QStringLiteral("token_invalid"));
    }

    // Walks the order the service asks for: solved captcha, code sent, code verified, account
    // picked. The challenge from the send ties the later calls together, and a token appears only
    // after the pick because this number belongs to two accounts.
    void phoneSignInOffersTheChoice()
    {
        Api api(m_cloud.clientSettings({}));
        api.setDeviceId(QStringLiteral("device-phone"));
        // Without a solved captcha no code is sent.
        QVERIFY(apiErrorOf([&] { sync(api.phoneLoginSend(QStringLiteral("13800000001"), QStringLiteral("forged"))); }));

        const QString captcha = m_cloud.solveCaptcha();
        // This one call spends the captcha and texts the code, so the challenge has to be kept
        // from its reply.
        const QJsonObject sent = sync(api.phoneLoginSend(QStringLiteral("13800000001"), captcha));
        const QString challenge = sent.value(QStringLiteral("challenge")).toString();
        QVERIFY(!challenge.isEmpty());
        // The captcha token was used up by that call.
        QVERIFY(apiErrorOf([&] { sync(api.phoneLoginSend(QStringLiteral("13900000001"), captcha)); }));

        const QJsonObject verified =
            sync(api.phoneLoginVerify(challenge, m_cloud.lastSmsCode(QStringLiteral("13800000001"))));
        // The number is shared by a console account and an employee, so the right code yields a
        // list of two instead of a session.
        const QJsonArray choose = verified.value(QStringLiteral("choose")).toArray();
        QCOMPARE(choose.size(), 2);
        QStringList accounts;
        for (const auto &c : choose)
            accounts << c.toObject().value(QStringLiteral("account")).toString();
        // Looks for the names without regard to order, since the test fixes just which accounts
        // are offered.
        QVERIFY(accounts.contains(QStringLiteral("admin@velmora.demo")));
        QVERIFY(accounts.contains(QStringLiteral("zhang.wei")));
        QVERIFY(!api.token());

        // This employee exists but was not offered for the number, so picking it is refused. The
        // challenge is still good afterwards, as the next pick shows.
        QVERIFY(apiErrorOf([&] { sync(api.phoneLoginPick(challenge, QStringLiteral("demo-employee"))); }));
        const QJsonObject picked = sync(api.phoneLoginPick(challenge, QStringLiteral("zhang.wei")));
        QCOMPARE(picked.value(QStringLiteral("kind")).toString(), QStringLiteral("employee"));
        QCOMPARE(picked.value(QStringLiteral("username")).toString(), QStringLiteral("zhang.wei"));
        QVERIFY(api.token());
        QCOMPARE(sync(api.clientCheck()).value(QStringLiteral("display_name")).toString(), QStringLiteral("张伟"));
    }

    // The captcha is solved properly here, so the refusal can only be about the number. The test
    // reads error_code rather than the message, which is wording.
    void unregisteredPhoneIsNamed()
    {
        Api api(m_cloud.clientSettings({}));
        const auto e =
            apiErrorOf([&] { sync(api.phoneLoginSend(QStringLiteral("13511112222"), m_cloud.solveCaptcha())); });
        QVERIFY(e);
        QVERIFY(e->data);
        QCOMPARE(e->data->value(QStringLiteral("error_code")).toString(), QStringLiteral("phone_not_registered"));
    }

    // Takes three puzzles because a failed try spends one: the first is missed by distance, the
    // second by speed, and the third is solved and its token used.
    void sliderCaptcha()
    {
        Api api(m_cloud.clientSettings({}));
        const QJsonObject puzzle = sync(api.captcha());
        const QString id = puzzle.value(QStringLiteral("id")).toString();
        QVERIFY(!id.isEmpty());
        QImage background;
        // Both pictures travel as base64 text inside the JSON, so they are decoded to bytes before
        // being read as PNG.
        QVERIFY(background.loadFromData(
            QByteArray::fromBase64(puzzle.value(QStringLiteral("background")).toString().toLatin1()), "PNG"));
        QCOMPARE(background.width(), puzzle.value(QStringLiteral("width")).toInt());
        QImage piece;
        QVERIFY(piece.loadFromData(QByteArray::fromBase64(puzzle.value(QStringLiteral("piece")).toString().toLatin1()),
                                   "PNG"));
        const int y = puzzle.value(QStringLiteral("piece_y")).toInt();
        // The piece moves sideways only, so its given height must already place it fully inside
        // the background: from y down to y plus its own height.
        QVERIFY(y >= 0 && y + piece.height() <= background.height());

        // Learns the answer from the dev call, as the test does not look for the gap in the
        // picture.
        const int gap = m_cloud.dev(QStringLiteral("GET"), QStringLiteral("/_dev/captcha?id=") + id)
                            .value(QStringLiteral("x"))
                            .toInt();
        // Far off the gap: refused, and the puzzle is used up.
        QVERIFY(apiErrorOf([&] { sync(api.captchaVerify(id, gap + 40, 1500)); }));
        // Even the exact position fails now, which shows that the miss before it spent the puzzle.
        QVERIFY(apiErrorOf([&] { sync(api.captchaVerify(id, gap, 1500)); }));

        // A new puzzle is needed, or the refusal of the quick drag could be blamed on the spent
        // one.
        const QJsonObject second = sync(api.captcha());
        const QString id2 = second.value(QStringLiteral("id")).toString();
        const int gap2 = m_cloud.dev(QStringLiteral("GET"), QStringLiteral("/_dev/captcha?id=") + id2)
                             .value(QStringLiteral("x"))
                             .toInt();
        // An instant drag is not a person.
        QVERIFY(apiErrorOf([&] { sync(api.captchaVerify(id2, gap2, 20)); }));
        const QJsonObject third = sync(api.captcha());
        const QString id3 = third.value(QStringLiteral("id")).toString();
        const int gap3 = m_cloud.dev(QStringLiteral("GET"), QStringLiteral("/_dev/captcha?id=") + id3)
                             .value(QStringLiteral("x"))
                             .toInt();
        // A drag need not be exact: for a gap at 120, 123 passes while 160, the 40 off tried
        // above, does not. 1500 ms passes where 20 ms was refused.
        const QString token = sync(api.captchaVerify(id3, gap3 + 3, 1500));
        QVERIFY(!token.isEmpty());
        // Uses the token for a real call, as a string that is merely not empty would prove little.
        sync(api.signupCode(QStringLiteral("13512340000"), token));
    }

    void signUpThenSignIn()
    {
        Api api(m_cloud.clientSettings({}));
        api.setDeviceId(QStringLiteral("device-signup"));
        const QString phone = QStringLiteral("13587654321");
        sync(api.signupCode(phone, m_cloud.solveCaptcha()));
        const QString code = m_cloud.lastSmsCode(phone);
        // "short" has five characters, under the minimum of eight. The refusal must leave the
        // texted code unspent, because the next call signs up with it.
        const auto weak =
            apiErrorOf([&] { sync(api.signup(code, QStringLiteral("新公司"), QStringLiteral("short"), phone)); });
        QVERIFY(weak);
        QCOMPARE(weak->message, QStringLiteral("密码至少 8 位"));
        sync(api.signup(code, QStringLiteral("新公司"), QStringLiteral("a-good-password"), phone));
        // The number now has an account, so another sign-up code is refused although this captcha
        // is freshly solved.
        QVERIFY(apiErrorOf([&] { sync(api.signupCode(phone, m_cloud.solveCaptcha())); }));

        // The phone number serves as the login name. No step is open because the sign-up has just
        // confirmed this number from the same device id.
        const QJsonObject reply = sync(api.login(phone, QStringLiteral("a-good-password")));
        QVERIFY(!Api::pendingOf(reply, QStringLiteral("admin")));
        const QJsonObject me = sync(api.me());
        QCOMPARE(me.value(QStringLiteral("org_name")).toString(), QStringLiteral("新公司"));
        QCOMPARE(me.value(QStringLiteral("plan_code")).toString(), QStringLiteral("free"));
        QCOMPARE(sync(api.dashboard()).value(QStringLiteral("devices")).toInt(), 0);
    }

    void signUpWithoutOrganizationName()
    {
        Api api(m_cloud.clientSettings({}));
        api.setDeviceId(QStringLiteral("device-signup-2"));
        const QString phone = QStringLiteral("13587650000");
        sync(api.signupCode(phone, m_cloud.solveCaptcha()));
        const QJsonObject reply =
            sync(api.signup(m_cloud.lastSmsCode(phone), QString(), QStringLiteral("a-good-password"), phone));
        // With no name given, the organization is called after the phone number plus a fixed
        // ending. The sign-up reply and the later me() must agree on it.
        QCOMPARE(reply.value(QStringLiteral("org_name")).toString(), phone + QStringLiteral("的企业"));
        sync(api.login(phone, QStringLiteral("a-good-password")));
        QCOMPARE(sync(api.me()).value(QStringLiteral("org_name")).toString(), phone + QStringLiteral("的企业"));
    }

    // The account keeps its new password and number for the rest of the run, so other tests in
    // this class must not sign in with it.
    void changePasswordAndPhone()
    {
        Api api = signedInEmployee(m_cloud, QStringLiteral("wang.fang"), {}, QStringLiteral("device-wang"));
        QVERIFY(apiErrorOf(
            [&] { sync(api.employeeChangePassword(QStringLiteral("not-it"), QStringLiteral("new-password-1"))); }));
        sync(api.employeeChangePassword(m_cloud.password(), QStringLiteral("new-password-1")));
        // The device id of the first sign-in is reused, so the new password leads straight to a
        // token with no SMS step in between.
        Api again(m_cloud.clientSettings({}));
        again.setDeviceId(QStringLiteral("device-wang"));
        sync(again.clientLogin(QStringLiteral("wang.fang"), QStringLiteral("new-password-1")));
        QVERIFY(again.token());

        sync(again.mePhoneSend(true, QStringLiteral("13711110000")));
        sync(again.mePhoneVerify(true, QStringLiteral("13711110000"),
                                 m_cloud.lastSmsCode(QStringLiteral("13711110000"))));
        // The masked number has changed to the one just confirmed, so the new phone has replaced
        // the old one on the account.
        QCOMPARE(sync(again.clientCheck()).value(QStringLiteral("phone_masked")).toString(),
                 QStringLiteral("137****0000"));
    }

    void badBodiesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("path");
        QTest::newRow("not json") << QByteArray("email=admin") << "/api/v1/console/login";
        QTest::newRow("array") << QByteArray("[1,2]") << "/api/v1/console/login";
        QTest::newRow("number for text") << QByteArray(R"({"email": 5, "password": "x"})") << "/api/v1/console/login";
        QTest::newRow("object for text") << QByteArray(R"({"username": {"a": 1}, "password": "x"})")
                                         << "/api/v1/auth/login";
        // Well-formed JSON whose text is 5000 letters long, so it is the length of the field that
        // is refused and not the syntax.
        QTest::newRow("overlong text") << (QByteArray(R"({"email": ")") + QByteArray(5000, 'a') + "\"}")
                                       << "/api/v1/console/login";
        QTest::newRow("text for number") << QByteArray(R"({"id": "x", "x": "far", "duration_ms": 100})")
                                         << "/api/v1/public/captcha/verify";
        // 1,100,000 letters lie above 1 MiB, which is 1,048,576 bytes. The refusal is expected as
        // a 400 like the others.
        QTest::newRow("over 1 MiB") << (QByteArray(R"({"pad": ")") + QByteArray(1100000, 'a') + "\"}")
                                    << "/api/v1/console/login";
    }
    void badBodiesAreRefused()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, path);
        // Sends the bytes as they are, since a body built from a JSON object could not be
        // malformed in these ways.
        const QJsonObject reply = m_cloud.rawRequest(QStringLiteral("POST"), path, body);
        QCOMPARE(reply.value(QStringLiteral("_status")).toInt(), 400);
        QVERIFY(!reply.value(QStringLiteral("error")).toString().isEmpty());
        // Still serving.
        QCOMPARE(m_cloud.request(QStringLiteral("GET"), QStringLiteral("/downloads/version.json"))
                     .value(QStringLiteral("_status"))
                     .toInt(),
                 200);
    }

private:
    // One process for the whole class: what a test changes in it is still there for the next.
    DevcloudProcess m_cloud;
};

// Needs no display: the test decodes pictures with QImage, which works under a plain
// QCoreApplication.
QTEST_GUILESS_MAIN(DevcloudSigninTest)
#include "tst_devcloud_signin.moc"
