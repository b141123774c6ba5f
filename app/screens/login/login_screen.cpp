/*
 * Signs a person in by password or by phone code on one card, and leads on to the SMS step or to
 * registration. Both modes share the error line, the busy state, the agreement and the
 * authenticator field; the first two belong to m_form, the phone page's form, even in password
 * mode. An attempt checks its input, passes startSignIn, runs its request and clears the busy
 * state in the callback. The phone path needs a challenge from sendCode first, and may end in a
 * list of accounts that pick finishes.
 */
#include "app/screens/login/login_screen.h"

#include "app/api/api.h"
#include "app/api/api_outcome.h"
#include "app/base/velmora_localizations.h"
#include "app/base/velmora_translator.h"
#include "app/screens/login/account_choice_list.h"
#include "app/screens/login/brand_panel.h"
#include "app/screens/login/phone_code_send.h"
#include "app/screens/login/phone_not_registered_dialog.h"
#include "app/screens/login/sign_in_errors.h"
#include "app/screens/login/signup_screen.h"
#include "app/screens/login/slider_captcha_dialog.h"
#include "app/screens/login/sms_step_screen.h"
#include "app/screens/widgets/accessible_role.h"
#include "app/screens/widgets/agreement_line.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/keyboard_focus.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/page_stack.h"
#include "app/screens/widgets/scroll_body.h"
#include "app/screens/widgets/spinner.h"
#include "app/services/app_services.h"
#include "app/session/privacy_consent.h"
#include "app/session/session.h"
#include "app/session/sign_in_steps.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// The order of construction matters: buildPhonePage creates m_form, which the error line and the
// busy controls need, and the closing setMode uses the pages, the mode buttons, the choices and
// the form together.
LoginScreen::LoginScreen(AppServices &services, QWidget *parent)
    : QWidget(parent), m_services(services), m_state(services.session())
{
    setObjectName(QStringLiteral("loginScreen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *layout = addScrollBody(outer);
    QWidget *content = layout->parentWidget();
    layout->setContentsMargins(0, 4, 0, 12);
    layout->setSpacing(10);
    layout->addWidget(new BrandPanel(content));

    auto *card = new Card(content);
    auto *form = card->body();
    form->setSpacing(10);
    auto *title = makeLabel(tr("登录沃岚通"), QStringLiteral("title"), card);
    title->setObjectName(QStringLiteral("loginTitle"));
    form->addWidget(title);
    form->addWidget(makeLabel(tr("异地组网 · 零信任 · 云管理"), QStringLiteral("muted"), card));

    // The two modes are the tabs of a tab list: Tab reaches them in the order shown, the arrow
    // keys switch between them.
    auto *modeBar = new QWidget(card);
    modeBar->setObjectName(QStringLiteral("signInModes"));
    setAccessibleRole(modeBar, QAccessible::PageTabList);
    auto *modes = new QHBoxLayout(modeBar);
    modes->setContentsMargins(0, 0, 0, 0);
    m_modePassword = makeButton(tr("密码登录"), QStringLiteral("link"), QStringLiteral("modePassword"), modeBar);
    m_modePhone = makeButton(tr("验证码登录"), QStringLiteral("link"), QStringLiteral("modePhone"), modeBar);
    // A button group is exclusive by default, so checking one mode unchecks the other and a click
    // on the current mode can't leave both unchecked.
    auto *modeGroup = new QButtonGroup(modeBar);
    for (QPushButton *b : {m_modePassword, m_modePhone}) {
        b->setCheckable(true);
        setAccessibleRole(b, QAccessible::PageTab);
        modeGroup->addButton(b);
    }
    modes->addWidget(m_modePassword);
    modes->addWidget(m_modePhone);
    modes->addStretch();
    form->addWidget(modeBar);

    m_pages = new QStackedWidget(card);
    // The phone page has to be index 0 and the password page index 1, as setMode selects them by
    // number. This is the reverse of the order in which the buttons are shown.
    m_pages->addWidget(buildPhonePage());
    m_pages->addWidget(buildPasswordPage());
    form->addWidget(m_pages);

    // The field sits below the pages and not inside one, so either mode can use it. It stays
    // hidden until askAuthenticator shows it.
    m_mfa = makeInput(tr("动态码（6 位）"), QStringLiteral("mfaInput"), card);
    m_mfa->setMaxLength(6);
    m_mfa->setInputMethodHints(Qt::ImhDigitsOnly);
    m_mfa->hide();
    form->addWidget(m_mfa);
    connect(m_mfa, &QLineEdit::returnPressed, this, &LoginScreen::submit);

    m_agreement = new AgreementLine(card);
    form->addWidget(m_agreement);
    m_agreement->openDocumentsWith(m_services.privacyConsent());

    m_form->addErrorLine(form, card, QStringLiteral("loginError"));

    m_login = makeButton(tr("登录"), QStringLiteral("primary"), QStringLiteral("loginButton"), card);
    m_login->setMinimumHeight(42);
    // The layout is placed inside the button itself: the spinner takes the left end and the
    // stretch fills the rest.
    auto *buttonRow = new QHBoxLayout(m_login);
    buttonRow->setContentsMargins(12, 0, 12, 0);
    m_spinner = new Spinner(18, m_login);
    m_spinner->setColor(Qt::white);
    m_spinner->hide();
    buttonRow->addWidget(m_spinner);
    buttonRow->addStretch();
    form->addWidget(m_login);
    handFocusWhileDisabled(m_login);

    m_choices = new AccountChoiceList(card);
    m_choices->hide();
    form->addWidget(m_choices);
    connect(m_choices, &AccountChoiceList::picked, this, [this](const AccountChoice &choice) { pick(choice); });
    // While busy the sign-in button waits with its spinner, and so do the account choices; the send
    // button stays as it is (a send asked for meanwhile is not started).
    m_form->setBusyControls({m_login}, true, [this](bool busy) {
        m_spinner->setVisible(busy);
        m_choices->setBusy(busy);
    });

    auto *signupRow = new QHBoxLayout;
    signupRow->addStretch();
    signupRow->addWidget(makeLabel(tr("还没有账号？"), QStringLiteral("muted"), card));
    auto *signup = makeButton(tr("立即注册"), QStringLiteral("link"), QStringLiteral("signupLink"), card);
    signupRow->addWidget(signup);
    signupRow->addStretch();
    form->addLayout(signupRow);
    auto *hint = makeLabel(tr("管理员与员工使用同一入口，系统自动识别身份"), QStringLiteral("small"), card);
    hint->setAlignment(Qt::AlignCenter);
    form->addWidget(hint);

    auto *cardRow = new QHBoxLayout;
    cardRow->setContentsMargins(12, 0, 12, 0);
    cardRow->addWidget(card);
    layout->addLayout(cardRow);
    layout->addStretch();
    auto *footer = makeLabel(tr(VelmoraTexts::kCopyright), QStringLiteral("small"), content);
    footer->setAlignment(Qt::AlignCenter);
    layout->addWidget(footer);

    connect(m_modePhone, &QPushButton::clicked, this, [this] { setMode(Mode::phone); });
    connect(m_modePassword, &QPushButton::clicked, this, [this] { setMode(Mode::password); });
    connect(m_login, &QPushButton::clicked, this, &LoginScreen::submit);
    connect(signup, &QPushButton::clicked, this, [this] { openSignup(QString()); });
    // Comes last because it touches most of the widgets built above. It also sets the checked
    // button, its style and the visible page for the first time.
    setMode(Mode::password);
}

// Builds the account and password fields. The caller adds the page to the stack, which then owns
// it.
QWidget *LoginScreen::buildPasswordPage()
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    m_account = makeInput(tr("账号或邮箱"), QStringLiteral("accountInput"), page);
    m_password = makeInput(tr("密码"), QStringLiteral("passwordInput"), page);
    m_password->setEchoMode(QLineEdit::Password);
    v->addWidget(m_account);
    v->addWidget(m_password);
    connect(m_password, &QLineEdit::returnPressed, this, &LoginScreen::submit);
    // Enter in the account field goes on to the password, or signs in once both are filled.
    connect(m_account, &QLineEdit::returnPressed, this, [this] {
        if (m_password->text().isEmpty())
            m_password->setFocus(Qt::TabFocusReason);
        else
            submit();
    });
    return page;
}

// Builds the phone and code fields and creates m_form, so it has to run before anything that
// reports an error or asks whether the screen is busy.
QWidget *LoginScreen::buildPhonePage()
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    m_form = new PhoneCodeForm(this, v, page,
                               {QStringLiteral("phoneInput"), tr("手机号"), QStringLiteral("smsCodeInput"),
                                tr("短信验证码"), QStringLiteral("sendCodeButton"), tr("获取验证码"),
                                [](int s) { return QString::number(s) + QStringLiteral("s"); }, 110});
    m_form->phone()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // Enter in the phone field asks for the code; once one was sent it goes on to the code. While
    // sending, the typing goes on in the code field.
    m_form->wire([this] { sendCode(); }, PhoneCodeForm::PhoneEnter::sendOrCode);
    connect(m_form->code(), &QLineEdit::returnPressed, this, &LoginScreen::submit);
    return page;
}

// Switches the page, the checked button and its bold style together. Typed text is kept, and so is
// the authenticator field if it was asked for.
void LoginScreen::setMode(Mode mode)
{
    m_mode = mode;
    m_pages->setCurrentIndex(mode == Mode::phone ? 0 : 1);
    m_modePhone->setChecked(mode == Mode::phone);
    m_modePassword->setChecked(mode == Mode::password);
    for (QPushButton *b : {m_modePhone, m_modePassword})
        b->setStyleSheet(b->isChecked() ? QStringLiteral("font-weight: 700; font-size: 15px;") : QString());
    // The account choices come from a phone sign-in, so they and the last error don't carry over
    // to the newly selected mode.
    m_choices->hide();
    setError(QString());
}

QString LoginScreen::errorText() const
{
    return m_form->errorText();
}

// One flag serves both modes, so a running password sign-in also holds back a phone sign-in and
// the other way round.
bool LoginScreen::busy() const
{
    return m_form->busy();
}

void LoginScreen::setBusy(bool busy)
{
    m_form->setBusy(busy);
}

void LoginScreen::setError(const QString &text)
{
    m_form->setError(text);
}

// Once the flag is set, startSignIn refuses an attempt without six digits, in either mode and also
// when an account is picked.
void LoginScreen::askAuthenticator()
{
    m_mfaAsked = true;
    m_mfa->show();
    m_mfa->setFocus();
    setError(tr("请输入验证器上的 6 位动态码"));
}

// Turns a failed sign-in into what the person sees. The first refusal that needs an authenticator
// code only reveals the field and prompts for it. If the next attempt sent 123456 and is refused
// the same way, the service's own text replaces the prompt. Other failures go through
// signInErrorText.
void LoginScreen::showFailure(const Failure &failure)
{
    if (failure.kind == FailureKind::service && failure.mfaRequired) {
        askAuthenticator();
        // A code was sent and refused: say so instead of asking for it as if it had not been given.
        if (m_sentAuthenticator)
            setError(velmoraTr(failure.text));
        return;
    }
    setError(signInErrorText(failure));
}

// Returns false with the reason already shown, so callers only have to stop.
bool LoginScreen::checkAgreement()
{
    if (m_agreement->isChecked())
        return true;
    setError(tr("请先阅读并同意用户许可协议和隐私政策"));
    return false;
}

// The common gate before each sign-in request. nullopt means that the attempt must stop and the
// error is shown; an empty string means go on without an authenticator code. On success the screen
// is already busy, so the caller has to start its request and clear the busy state when the reply
// comes.
std::optional<QString> LoginScreen::startSignIn()
{
    const QString totp = m_mfaAsked ? m_mfa->text().trimmed() : QString();
    if (m_mfaAsked && !isSixDigitCode(totp)) {
        setError(tr("请输入验证器上的 6 位动态码"));
        return std::nullopt;
    }
    // Recorded before the request, because showFailure needs to know later whether the refused
    // attempt had carried a code.
    m_sentAuthenticator = !totp.isEmpty();
    setBusy(true);
    setError(QString());
    return totp;
}

void LoginScreen::submit()
{
    if (m_mode == Mode::password)
        passwordSignIn();
    else
        phoneSignIn();
}

// The checks run from cheap to binding: busy, agreement, empty fields, then startSignIn, which
// marks the screen busy. A return before that point therefore has nothing to undo.
void LoginScreen::passwordSignIn()
{
    if (busy())
        return;
    if (!checkAgreement())
        return;
    // Spaces around the account are dropped, but the password is passed on exactly as typed, since
    // spaces can be part of it.
    const QString account = m_account->text().trimmed();
    const QString password = m_password->text();
    if (account.isEmpty()) {
        setError(tr("请输入账号"));
        return;
    }
    if (password.isEmpty()) {
        setError(tr("请输入密码"));
        return;
    }
    const std::optional<QString> totp = startSignIn();
    if (!totp)
        return;
    // No authenticator code at all until one was asked for.
    const std::optional<QString> code = m_mfaAsked ? totp : std::nullopt;
    // A finished sign-in replaces this screen: then the callback is skipped.
    auto signingIn = signInWithPassword(m_state, account, password, code);
    QCoro::connect(std::move(signingIn), this, [this](const Outcome<std::optional<LoginPending>> &outcome) {
        // Cleared first, so the form works again whichever branch follows. A value in the outcome
        // is a pending step and opens the SMS screen; a success without one needs nothing more
        // here.
        setBusy(false);
        if (!outcome)
            return showFailure(outcome.failure());
        if (outcome.value())
            openStep(*outcome.value());
    });
}

// Requests a code for the typed phone through the sender shared with the change phone screen.
// Unlike there, an Api is passed along as its second argument, and the captcha token handed back
// goes into the request.
void LoginScreen::sendCode()
{
    Api api = m_state.api().scopedTo(this);
    sendPhoneCode(
        m_form, &m_state.api(),
        [api](const QString &phone, const QString &captchaToken) {
            return attemptCall(api, &Api::phoneLoginSend, phone, captchaToken);
        },
        [this](const QString &phone, const Outcome<QJsonObject> &outcome) {
            if (!outcome) {
                // An unknown number is answered with the offer to register it instead of an error
                // line.
                if (serviceErrorCode(outcome.failure()) == u"phone_not_registered")
                    askToRegister(phone);
                else
                    setError(signInErrorText(outcome.failure()));
                return;
            }
            // A reply can succeed and still hold no challenge. Without one phoneSignIn could not
            // go on, so this is shown as an error and the form is not switched to its sent state.
            const QString challenge = PhoneLoginReply::fromJson(outcome.value()).challenge;
            if (challenge.isEmpty()) {
                setError(tr("短信登录服务需要更新，请联系管理员"));
                return;
            }
            // Stored only after the checks above, so a failed resend leaves the earlier challenge
            // in place. phoneSignIn and pick both read it.
            m_challenge = challenge;
            m_form->showSent(QString(), true, tr("验证码已发送，请查收短信"));
        });
}

// The phone is captured, so the signup screen opens with the number that was refused, even if the
// field has been edited by then. Declining the dialog changes nothing.
void LoginScreen::askToRegister(const QString &phone)
{
    auto asking = PhoneNotRegisteredDialog::ask(phone, this);
    QCoro::connect(std::move(asking), this, [this, phone](bool wantsSignup) {
        if (wantsSignup)
            openSignup(phone);
    });
}

// Signs in with the SMS code and the stored challenge. The code's format is checked before the
// challenge, so with both missing the person is asked for the code first.
void LoginScreen::phoneSignIn()
{
    if (busy())
        return;
    if (!checkAgreement())
        return;
    const QString code = m_form->code()->text().trimmed();
    if (!isSixDigitCode(code)) {
        setError(tr("请输入验证码"));
        return;
    }
    if (m_challenge.isEmpty()) {
        setError(tr("请先获取验证码"));
        return;
    }
    const std::optional<QString> totp = startSignIn();
    if (!totp)
        return;
    auto signingIn = signInWithPhoneCode(m_state, m_challenge, code, *totp);
    QCoro::connect(std::move(signingIn), this, [this](const Outcome<QList<AccountChoice>> &outcome) {
        setBusy(false);
        if (!outcome)
            return showFailure(outcome.failure());
        // A list with entries means the person still has to choose an account, and the sign-in
        // goes on in pick. With an empty list there is nothing to choose and nothing more to do
        // here.
        if (!outcome.value().isEmpty()) {
            m_choices->setChoices(outcome.value());
            m_choices->show();
        }
    });
}

// Finishes a phone sign-in for one account, using the stored challenge instead of the SMS code.
// The agreement is not checked again, because the choices appear only after phoneSignIn has passed
// that check. startSignIn does run again, so a requested authenticator code has to be filled in
// here too.
void LoginScreen::pick(const AccountChoice &choice)
{
    if (busy())
        return;
    const std::optional<QString> totp = startSignIn();
    if (!totp)
        return;
    auto signingIn = signInAsChoice(m_state, m_challenge, choice, *totp);
    QCoro::connect(std::move(signingIn), this, [this](const Outcome<void> &outcome) {
        setBusy(false);
        // A failure leaves the choices visible, so another account or a corrected authenticator
        // code can be tried at once.
        if (!outcome)
            showFailure(outcome.failure());
    });
}

// The step is pushed on top of this screen. Outside a page stack the call does nothing.
void LoginScreen::openStep(const LoginPending &pending)
{
    if (PageStack *stack = PageStack::of(this))
        stack->push(new SmsStepScreen(m_services, pending));
}

// phone fills in the number known from a refused code request; the signup link passes an empty
// one.
void LoginScreen::openSignup(const QString &phone)
{
    if (PageStack *stack = PageStack::of(this))
        stack->push(new SignupScreen(m_services, phone));
}
