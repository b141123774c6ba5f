/*
 * Drives the sign-in screens, in all but one test inside a whole VelmoraApp, against one cloud
 * process that the tests share. A test makes a session, fills the form by object name and then
 * polls, because the answer arrives through the event loop. The outcome is read in three places:
 * the screen's error text, the app's root state ("login" or "home") and the session state. The
 * root state is the same for administrators and employees, so the user type or the home widget
 * tells them apart. Accounts differ in what stands between a right password and the home: nothing,
 * an SMS step, a phone to bind or an authenticator code.
 */
#include "app/screens/home/home_screen.h"
#include "app/screens/login/account_choice_list.h"
#include "app/screens/login/login_screen.h"
#include "app/screens/login/signup_screen.h"
#include "app/screens/login/sms_step_screen.h"
#include "app/screens/root/velmora_app.h"
#include "tests/support/a11y_check.h"
#include "tests/support/fake_api_server.h"
#include "tests/support/gui_session.h"
#include "tests/support/memory_stores.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// Sign-in through the real screens against the local cloud: password (administrator, employee,
// authenticator code, SMS step), phone with the slider captcha and the account choice.
class LoginScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before the other slots and skips them when it fails, so a cloud that
    // did not start gives one clear error instead of a timeout in each test.
    void initTestCase() { QVERIFY2(m_cloud.start(), qPrintable(m_cloud.errorText())); }

    void translatedScreen_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("tagline");
        QTest::newRow("zh") << "zh_CN" << QStringLiteral("登录沃岚通") << QStringLiteral("登录")
                            << QStringLiteral("CLOUD CONSOLE");
        // An empty button text means the label is not fixed for this locale: the test then checks
        // only that the Chinese 登录 is not left in it.
        QTest::newRow("en") << "en_US" << QStringLiteral("Sign in to Velmora") << QString()
                            << QStringLiteral("CLOUD CONSOLE");
        QTest::newRow("ko") << "ko_KR" << QStringLiteral("벨모라 로그인") << QString()
                            << QStringLiteral("클라우드 콘솔");
    }

    void translatedScreen()
    {
        QFETCH(QString, locale);
        QFETCH(QString, title);
        QFETCH(QString, button);
        QFETCH(QString, tagline);
        gui::Session session(m_cloud, locale, {}, true);
        VelmoraApp app(*session.services);
        app.resize(VelmoraApp::kWindowWidth, VelmoraApp::kWindowHeight);
        app.show();
        QVERIFY(session.waitReady());
        auto *titleLabel = gui::waitFor<QLabel>(&app, QStringLiteral("loginTitle"));
        QVERIFY(titleLabel);
        QCOMPARE(titleLabel->text(), title);
        auto *brandTagline = gui::waitFor<QLabel>(&app, QStringLiteral("brandTagline"));
        QVERIFY(brandTagline);
        QCOMPARE(brandTagline->text(), tagline);
        auto *login = gui::waitFor<QPushButton>(&app, QStringLiteral("loginButton"));
        if (!button.isEmpty())
            QCOMPARE(login->text(), button);
        else
            QVERIFY(!login->text().contains(QStringLiteral("登录")));
        // Both sides are booleans, so this checks two directions at once: the title starts with
        // the Chinese name for zh_CN (true and true) and must not for en_US and ko_KR (false and
        // false).
        QCOMPARE(app.windowTitle().startsWith(QStringLiteral("沃岚通-异地组网")), locale.startsWith(u"zh"));
        VELMORA_VERIFY_A11Y(&app);
        // The row's tag goes into the file name, so the rows save login-zh, login-en and login-ko
        // instead of overwriting one picture.
        gui::savePng(&app, QStringLiteral("login-") + QTest::currentDataTag());
    }

    void passwordFormRejects_data()
    {
        // Qt Test stores a plain string literal in a row as a QString read from UTF-8, so the
        // literals below fit the QString columns.
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");
        // Account and password are both filled in here, and the password is wrong. The expected
        // text shows that the missing agreement is reported ahead of the wrong password.
        QTest::newRow("agreement not ticked") << false << "admin@velmora.demo"
                                              << "x"
                                              << "请先阅读并同意用户许可协议和隐私政策";
        // Three spaces, not an empty string: an account made only of blanks has to count as
        // missing.
        QTest::newRow("blank account") << true << "   "
                                       << "secret"
                                       << "请输入账号";
        QTest::newRow("no password") << true << "admin@velmora.demo"
                                     << ""
                                     << "请输入密码";
        QTest::newRow("wrong password") << true << "admin@velmora.demo"
                                        << "not-the-password"
                                        << "账号或密码错误";
        // "*" is replaced by the cloud's real password when the test runs. The password has to be
        // right here, so that the suspension is the reason for the refusal.
        QTest::newRow("suspended employee") << true << "li.na"
                                            << "*"
                                            << "账号已停用，请联系企业管理员";
    }

    void passwordFormRejects()
    {
        QFETCH(bool, ticked);
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QString, error);
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        VelmoraApp app(*session.services);
        app.show();
        QVERIFY(session.waitReady());
        auto *screen = gui::waitFor<LoginScreen>(&app, QStringLiteral("loginScreen"));
        QVERIFY(screen);
        if (ticked)
            gui::click(screen, QStringLiteral("agreementCheck"));
        gui::type(screen, QStringLiteral("accountInput"), account);
        gui::type(screen, QStringLiteral("passwordInput"), password == u"*" ? m_cloud.password() : password);
        gui::click(screen, QStringLiteral("loginButton"));
        QTRY_COMPARE_WITH_TIMEOUT(screen->errorText(), error, gui::kWaitMs);
        // A refusal must also release the form: a screen that stayed busy would show the error but
        // leave the user without a second try.
        QVERIFY(!screen->busy());
        QCOMPARE(app.rootState(), QStringLiteral("login"));
        QVERIFY(!session.state().isLoggedIn());
    }

    // The cloud answers in the language the client asks for; the screen shows its text.
    void cloudMessageInUiLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("error");
        QTest::newRow("en") << "en_US"
                            << "Incorrect account or password";
        QTest::newRow("ko") << "ko_KR"
                            << "계정 또는 비밀번호가 올바르지 않습니다";
        QTest::newRow("zh") << "zh_CN"
                            << "账号或密码错误";
    }

    void cloudMessageInUiLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, error);
        gui::Session session(m_cloud, locale, {}, true);
        VelmoraApp app(*session.services);
        app.show();
        QVERIFY(session.waitReady());
        // A known account with a wrong password gets past the form's own checks, so the text that
        // appears is the cloud's answer.
        auto *screen =
            signInWithPassword(&app, QStringLiteral("admin@velmora.demo"), QStringLiteral("not-the-password"));
        QVERIFY(screen);
        QTRY_COMPARE_WITH_TIMEOUT(screen->errorText(), error, gui::kWaitMs);
        gui::savePng(&app, QStringLiteral("login-wrong-password-") + QTest::currentDataTag());
    }

    // A cloud that ignores the language asked for still reads in the UI's language: the client
    // passes the Chinese text it sends through its own tables.
    void chineseMessageOfAnotherCloudIsTranslated()
    {
        // Declared before the session and the app, so it is destroyed after them and can still
        // answer while they shut down.
        FakeApiServer other;
        QVERIFY(other.start());
        other.reply(QStringLiteral("/api/v1/console/login"),
                    {{QStringLiteral("error"), QStringLiteral("请求过于频繁，请稍后再试")},
                     {QStringLiteral("error_code"), QStringLiteral("rate_limited")}},
                    429);
        gui::Session session(m_cloud, QStringLiteral("en_US"), {}, true, other.settings());
        VelmoraApp app(*session.services);
        app.show();
        QVERIFY(session.waitReady());
        auto *screen = signInWithPassword(&app, QStringLiteral("admin@velmora.demo"), QStringLiteral("whatever-it-is"));
        QVERIFY(screen);
        QTRY_COMPARE_WITH_TIMEOUT(screen->errorText(), QStringLiteral("Too many requests. Please try again later."),
                                  gui::kWaitMs);
        // Exactly one request means that the client does not repeat a sign-in refused with 429.
        // The header proves that English was asked for, so the Chinese reply really is a server
        // ignoring the language.
        const auto asked = other.requestsTo(QStringLiteral("/api/v1/console/login"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.at(0).header("Accept-Language"), QByteArray("en"));
    }

    // The only test that sends a code to 13800000001: the cloud limits how often one phone gets one.
    void phoneSignInWithCaptchaAndAccountChoice()
    {
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        VelmoraApp app(*session.services);
        app.resize(VelmoraApp::kWindowWidth, VelmoraApp::kWindowHeight);
        app.show();
        QVERIFY(session.waitReady());
        auto *screen = gui::waitFor<LoginScreen>(&app, QStringLiteral("loginScreen"));
        QVERIFY(screen);
        gui::click(screen, QStringLiteral("modePhone"));
        QCOMPARE(screen->mode(), LoginScreen::Mode::phone);
        // Ten digits, one short of the 11 needed. The form refuses it by itself, so the error can
        // be compared without waiting and no captcha may open.
        gui::type(screen, QStringLiteral("phoneInput"), QStringLiteral("2380000000"));
        gui::click(screen, QStringLiteral("sendCodeButton"));
        QCOMPARE(screen->errorText(), QStringLiteral("请输入 11 位大陆手机号"));
        QVERIFY(!app.findChild<SliderCaptchaDialog *>());

        gui::type(screen, QStringLiteral("phoneInput"), QStringLiteral("13800000001"));
        gui::click(screen, QStringLiteral("sendCodeButton"));
        auto *captcha = gui::waitFor<SliderCaptchaDialog>(&app, QStringLiteral("sliderCaptchaDialog"));
        QVERIFY(captcha);
        // The dialog is there before its puzzle has arrived. Without this wait firstPuzzle could
        // be empty, and the later check for a different id would pass with the first puzzle still
        // showing.
        QVERIFY(QTest::qWaitFor([captcha] { return !captcha->puzzleId().isEmpty(); }, gui::kWaitMs));
        gui::savePng(captcha, QStringLiteral("captcha"));
        // A drag that misses the gap is refused and a new puzzle comes.
        const QString firstPuzzle = captcha->puzzleId();
        QVERIFY(gui::solveCaptcha(m_cloud, captcha, 60));
        auto *status = gui::waitFor<QLabel>(captcha, QStringLiteral("captchaStatus"));
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("验证未通过，请重试"), gui::kWaitMs);
        QVERIFY(captcha->puzzleId() != firstPuzzle);
        // challenge() stays empty after the missed drag and is filled after the solved one. The
        // test waits for that before it reads the SMS code from the cloud.
        QVERIFY(screen->challenge().isEmpty());
        QVERIFY(gui::solveCaptcha(m_cloud, captcha));
        QTRY_VERIFY2_WITH_TIMEOUT(!screen->challenge().isEmpty(), qPrintable(screen->errorText()), gui::kWaitMs);
        auto *send = gui::waitFor<QPushButton>(screen, QStringLiteral("sendCodeButton"));
        QVERIFY(send->text().endsWith(u's'));

        gui::click(screen, QStringLiteral("agreementCheck"));
        gui::type(screen, QStringLiteral("smsCodeInput"), m_cloud.lastSmsCode(QStringLiteral("13800000001")));
        gui::click(screen, QStringLiteral("loginButton"));
        auto *choices = gui::waitFor<AccountChoiceList>(screen, QStringLiteral("accountChoice"));
        QVERIFY(choices);
        // Two accounts share this phone, so a right code leads to the list and not yet to the
        // home. The click on choice_1 picks the employee zhang.wei, and only then does the root
        // state change.
        QCOMPARE(choices->choices().size(), 2);
        auto *employeeChoice = gui::waitFor<QPushButton>(choices, QStringLiteral("choice_1"));
        QVERIFY(employeeChoice->text().contains(QStringLiteral("（zhang.wei）")));
        QVERIFY(employeeChoice->text().contains(QStringLiteral(" · 员工")));
        gui::savePng(&app, QStringLiteral("login-account-choice"));
        QTest::mouseClick(employeeChoice, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(app.rootState(), QStringLiteral("home"), gui::kWaitMs);
        QCOMPARE(session.state().account(), QStringLiteral("zhang.wei"));
        QCOMPARE(session.state().userType(), UserType::employee);
    }

    // The password is right, but trustDevice() is not called for this account, so the root stays
    // short of the home until the SMS code is verified. The intro label is checked on both sides
    // of the send, since its wording has to change with it.
    void administratorWithSmsStep()
    {
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        VelmoraApp app(*session.services);
        app.resize(VelmoraApp::kWindowWidth, VelmoraApp::kWindowHeight);
        app.show();
        QVERIFY(session.waitReady());
        signInWithPassword(&app, QStringLiteral("partner@velmora.demo"));
        // A device the account never verified gets the SMS step.
        auto *step = gui::waitFor<SmsStepScreen>(&app, QStringLiteral("smsStepScreen"));
        QVERIFY(step);
        // This account already has a phone, so the step only verifies it. employeeBindsPhoneFirst
        // covers the other case, where a number has to be entered first.
        QVERIFY(!step->bindsPhone());
        auto *intro = gui::waitFor<QLabel>(step, QStringLiteral("stepIntro"));
        // A string contains the empty string, so this check has a meaning only together with the
        // next one, which makes sure the masked phone is not empty.
        QVERIFY(intro->text().contains(step->pending().phoneMasked));
        QVERIFY(!step->pending().phoneMasked.isEmpty());
        // Before a code was sent the step says how to get one, not to enter one.
        QVERIFY2(!intro->text().contains(QStringLiteral("请输入发送到")), qPrintable(intro->text()));
        QVERIFY2(intro->text().contains(QStringLiteral("发送验证码")), qPrintable(intro->text()));
        // No code has been typed yet, so the step refuses by itself and the text can be compared
        // at once.
        gui::click(step, QStringLiteral("stepVerifyButton"));
        QCOMPARE(step->errorText(), QStringLiteral("请输入 6 位短信验证码"));
        gui::click(step, QStringLiteral("stepSendButton"));
        QString code;
        // The lambda stores the code as it polls, so the value that ends the wait is the one typed
        // below. This phone must not be used by another test in the class: an earlier code would
        // end the wait at once and be typed instead of the new one.
        QVERIFY(QTest::qWaitFor([&] { return !(code = m_cloud.lastSmsCode(QStringLiteral("13800000005"))).isEmpty(); },
                                gui::kWaitMs));
        VELMORA_VERIFY_A11Y(&app);
        gui::savePng(&app, QStringLiteral("step"));
        auto *send = gui::waitFor<QPushButton>(step, QStringLiteral("stepSendButton"));
        // Polled, because the cloud can have the code before the client has received its answer
        // and started the countdown. The intro is compared after this, when the step knows that a
        // code was sent.
        QTRY_VERIFY(send->text().contains(QStringLiteral("秒后可重新发送")));
        QVERIFY2(intro->text().contains(QStringLiteral("请输入发送到")), qPrintable(intro->text()));
        gui::type(step, QStringLiteral("stepCodeInput"), code);
        gui::click(step, QStringLiteral("stepVerifyButton"));
        QTRY_COMPARE_WITH_TIMEOUT(app.rootState(), QStringLiteral("home"), gui::kWaitMs);
        QCOMPARE(session.state().userType(), UserType::admin);
        QCOMPARE(session.state().account(), QStringLiteral("partner@velmora.demo"));
        auto *home = gui::waitFor<HomeScreen>(&app, QStringLiteral("homeScreen"));
        QVERIFY(home);
        QCOMPARE(home->selectedIndex(), 0);
    }

    void employeeBindsPhoneFirst()
    {
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        VelmoraApp app(*session.services);
        app.show();
        QVERIFY(session.waitReady());
        signInWithPassword(&app, QStringLiteral("wang.fang"));
        auto *step = gui::waitFor<SmsStepScreen>(&app, QStringLiteral("smsStepScreen"));
        QVERIFY(step);
        QVERIFY(step->bindsPhone());
        // Seven digits of the 11 needed: the step refuses the number by itself, so no wait is
        // needed before the text is compared.
        gui::type(step, QStringLiteral("stepPhoneInput"), QStringLiteral("1360000"));
        gui::click(step, QStringLiteral("stepSendButton"));
        QCOMPARE(step->errorText(), QStringLiteral("请输入 11 位大陆手机号"));
        const QString phone = QStringLiteral("13600001111");
        gui::type(step, QStringLiteral("stepPhoneInput"), phone);
        gui::click(step, QStringLiteral("stepSendButton"));
        QString code;
        QVERIFY(QTest::qWaitFor([&] { return !(code = m_cloud.lastSmsCode(phone)).isEmpty(); }, gui::kWaitMs));
        // A wrong code is refused and the step stays.
        gui::type(step, QStringLiteral("stepCodeInput"),
                  code == u"000000" ? QStringLiteral("111111") : QStringLiteral("000000"));
        // The code typed is 000000, or 111111 when the real one happens to be 000000, so this
        // attempt is wrong whatever code the cloud made.
        gui::click(step, QStringLiteral("stepVerifyButton"));
        QTRY_VERIFY_WITH_TIMEOUT(!step->errorText().isEmpty(), gui::kWaitMs);
        QCOMPARE(app.rootState(), QStringLiteral("login"));
        // The right code must still work after one refusal, on the same step and without a new
        // send.
        gui::type(step, QStringLiteral("stepCodeInput"), code);
        gui::click(step, QStringLiteral("stepVerifyButton"));
        QTRY_COMPARE_WITH_TIMEOUT(app.rootState(), QStringLiteral("home"), gui::kWaitMs);
        QCOMPARE(session.state().account(), QStringLiteral("wang.fang"));
        QCOMPARE(session.state().userType(), UserType::employee);
    }

    void sessionThatCannotBeStored()
    {
        auto store = std::make_unique<MemorySecureStore>();
        // Taken before the store is moved into the session, which owns it from then on. The
        // pointer lets the test change the store later and may be used only while the session
        // keeps it.
        MemorySecureStore *secure = store.get();
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true, std::nullopt, std::move(store));
        QVERIFY(session.waitReady());
        session.trustDevice(m_cloud, QStringLiteral("demo-employee"));
        // Set after the session is ready and the device trusted, so the preparation runs with a
        // working store and the sign-in meets the failure.
        secure->failWrites = true;
        VelmoraApp app(*session.services);
        app.show();
        auto *screen = signInWithPassword(&app, QStringLiteral("demo-employee"));
        QTRY_COMPARE_WITH_TIMEOUT(screen->errorText(), QStringLiteral("无法保存安全登录信息，请重新打开客户端后重试"),
                                  gui::kWaitMs);
        QVERIFY(!screen->busy());
        // Account, password and device are all good here, so the failed write alone keeps the app
        // on the login screen: a session that cannot be saved is not opened.
        QCOMPARE(app.rootState(), QStringLiteral("login"));
    }

    // A sign-in screen closed while its sign-in is on its way: the sign-in still finishes (the
    // session outlives every screen) and nothing is done on the screen that is gone (under ASan a
    // callback that reached it would be reported).
    void screenClosedWhileSigningIn()
    {
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        QVERIFY(session.waitReady());
        session.trustDevice(m_cloud, QStringLiteral("demo-employee"));
        // Made without a VelmoraApp, so the test owns the screen and can delete it in the middle
        // of a sign-in.
        auto *screen = new LoginScreen(*session.services);
        screen->show();
        gui::click(screen, QStringLiteral("agreementCheck"));
        gui::type(screen, QStringLiteral("accountInput"), QStringLiteral("demo-employee"));
        gui::type(screen, QStringLiteral("passwordInput"), m_cloud.password());
        gui::click(screen, QStringLiteral("loginButton"));
        // Makes sure that the sign-in has started and not yet ended; otherwise the delete below
        // would test nothing.
        QVERIFY(screen->busy());
        // The session says it changed once, when the sign-in has ended.
        QSignalSpy changed(&session.state(), &Session::changed);
        // The spy watches the session state and not the screen, so it still works after this. The
        // screen must not be touched from here on; the result is read from the session.
        delete screen;
        QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), gui::kWaitMs);
        QVERIFY(session.state().isLoggedIn());
        QCOMPARE(session.state().userType(), UserType::employee);
    }

    void unreachableCloud()
    {
        // Declared before the session, so the folder is removed only after the session that works
        // in it is gone.
        QTemporaryDir dir;
        Settings settings = m_cloud.clientSettings(dir.path());
        // The rest of the settings stays as for the working cloud, so the failed connection is the
        // one difference. Nothing is expected to listen on this loopback port.
        settings.cloudBaseUrl = QStringLiteral("https://127.0.0.1:9");
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), dir.path(), true, settings);
        VelmoraApp app(*session.services);
        app.show();
        QVERIFY(session.waitReady());
        auto *screen = signInWithPassword(&app, QStringLiteral("admin@velmora.demo"));
        QVERIFY(screen);
        QTRY_COMPARE_WITH_TIMEOUT(screen->errorText(), QStringLiteral("网络错误，请稍后重试"), gui::kWaitMs);
        QVERIFY(!screen->busy());
        QCOMPARE(app.rootState(), QStringLiteral("login"));
    }

    void employeeOnTrustedDevice()
    {
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        QVERIFY(session.waitReady());
        session.trustDevice(m_cloud, QStringLiteral("demo-employee"));
        VelmoraApp app(*session.services);
        app.show();
        signInWithPassword(&app, QStringLiteral("demo-employee"));
        QTRY_COMPARE_WITH_TIMEOUT(app.rootState(), QStringLiteral("home"), gui::kWaitMs);
        QCOMPARE(session.state().userType(), UserType::employee);
        QCOMPARE(session.state().role(), QStringLiteral("employee"));
        // The root state is "home" for both kinds of user. These two checks show which home was
        // built: the employee's, with no HomeScreen anywhere in the app.
        QVERIFY(gui::waitFor<QWidget>(&app, QStringLiteral("employeeHome")));
        QVERIFY(!app.findChild<HomeScreen *>());
    }

    void administratorWithAuthenticatorCode()
    {
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        QVERIFY(session.waitReady());
        // With the device trusted there is no SMS step, which leaves the authenticator code as the
        // only thing between the password and the home.
        session.trustDevice(m_cloud, QStringLiteral("mfa@velmora.demo"));
        VelmoraApp app(*session.services);
        app.show();
        auto *screen = signInWithPassword(&app, QStringLiteral("mfa@velmora.demo"));
        // The first attempt sends no code. The refusal shows up as a prompt in the error text, and
        // the screen then has the field for the code.
        QTRY_COMPARE_WITH_TIMEOUT(screen->errorText(), QStringLiteral("请输入验证器上的 6 位动态码"), gui::kWaitMs);
        QVERIFY(screen->authenticatorAsked());
        gui::type(screen, QStringLiteral("mfaInput"), QStringLiteral("000000"));
        gui::click(screen, QStringLiteral("loginButton"));
        // A refused code shows the service's reason, not the same prompt again.
        QTRY_COMPARE_WITH_TIMEOUT(screen->errorText(), QStringLiteral("动态码错误或已过期"), gui::kWaitMs);
        QCOMPARE(app.rootState(), QStringLiteral("login"));
        // Computed just before it is typed, because a time-based code is valid only for a short
        // time. Account, password and agreement are still filled in from the first attempt.
        gui::type(screen, QStringLiteral("mfaInput"), m_cloud.totp(QStringLiteral("mfa@velmora.demo")));
        gui::click(screen, QStringLiteral("loginButton"));
        QTRY_COMPARE_WITH_TIMEOUT(app.rootState(), QStringLiteral("home"), gui::kWaitMs);
        QCOMPARE(session.state().account(), QStringLiteral("mfa@velmora.demo"));
    }

    void unregisteredPhoneOffersSignup()
    {
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        VelmoraApp app(*session.services);
        app.show();
        QVERIFY(session.waitReady());
        auto *screen = gui::waitFor<LoginScreen>(&app, QStringLiteral("loginScreen"));
        gui::click(screen, QStringLiteral("modePhone"));
        // No account has this number, so a solved captcha leads to the offer to sign up instead of
        // the account choice.
        gui::type(screen, QStringLiteral("phoneInput"), QStringLiteral("13712345678"));
        gui::click(screen, QStringLiteral("sendCodeButton"));
        QVERIFY(
            gui::solveCaptcha(m_cloud, gui::waitFor<SliderCaptchaDialog>(&app, QStringLiteral("sliderCaptchaDialog"))));
        auto *text = gui::waitFor<QLabel>(&app, QStringLiteral("phoneNotRegisteredText"));
        QVERIFY(text);
        QVERIFY(text->text().contains(QStringLiteral("13712345678")));
        gui::click(&app, QStringLiteral("notRegisteredSignup"));
        auto *signup = gui::waitFor<SignupScreen>(&app, QStringLiteral("signupScreen"));
        QVERIFY(signup);
        // The number typed on the login screen has to be carried over to the sign-up form, so that
        // the user does not enter it twice.
        QCOMPARE(gui::waitFor<QLineEdit>(signup, QStringLiteral("signupPhone"))->text(), QStringLiteral("13712345678"));
    }

private:
    // Signs in on the login screen with the agreement ticked; the demo password unless one is given.
    LoginScreen *signInWithPassword(VelmoraApp *app, const QString &account, const QString &password = {})
    {
        // Null when the screen does not appear in time; nothing has been clicked or typed then.
        auto *screen = gui::waitFor<LoginScreen>(app, QStringLiteral("loginScreen"));
        if (!screen)
            return nullptr;
        // A click toggles the box, so this helper fits a fresh screen only: a second call on the
        // same one would take the tick away again.
        gui::click(screen, QStringLiteral("agreementCheck"));
        gui::type(screen, QStringLiteral("accountInput"), account);
        // An empty password selects the demo one, so this helper cannot submit an empty password.
        // The "no password" row fills in the form itself for that reason.
        gui::type(screen, QStringLiteral("passwordInput"), password.isEmpty() ? m_cloud.password() : password);
        gui::click(screen, QStringLiteral("loginButton"));
        // Returned right after the click, while the sign-in may still be running, so callers have
        // to wait for the error text or the root state.
        return screen;
    }

    // No access-node preparation delay: the access pages of the homes connect at once.
    DevcloudProcess m_cloud{QStringList{QStringLiteral("--prep-seconds"), QStringLiteral("0")}};
};

QTEST_MAIN(LoginScreenTest)
#include "tst_login_screen.moc"
