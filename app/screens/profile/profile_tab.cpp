/*
 * The profile page: cards for update, account and plan, a list of setting rows, and the sign-out
 * button. The constructor builds and connects everything; after that Session::changed drives
 * refresh(), which rewrites the shown values from the session. The click handlers hand their work
 * to dialogs, pushed screens, the URL opener or session coroutines, and do not wait for it.
 * Asynchronous results come back with the tab as context, so they are dropped once it is gone.
 */
#include "app/screens/profile/profile_tab.h"

#include "app/api/api_outcome.h"
#include "app/base/login_start.h"
#include "app/base/url_opener.h"
#include "app/base/velmora_localizations.h"
#include "app/base/velmora_translator.h"
#include "app/screens/login/change_phone_screen.h"
#include "app/screens/orgs/orgs_screen.h"
#include "app/screens/profile/account_deletion_dialog.h"
#include "app/screens/profile/change_password_dialog.h"
#include "app/screens/profile/profile_cards.h"
#include "app/screens/profile/sign_out_flow.h"
#include "app/screens/widgets/async.h"
#include "app/screens/widgets/elided_label.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/page_stack.h"
#include "app/screens/widgets/scroll_body.h"
#include "app/screens/widgets/theme_picker.h"
#include "app/services/app_services.h"
#include "app/session/privacy_consent.h"
#include "app/session/session.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

ProfileTab::ProfileTab(AppServices &services, QWidget *parent) : QWidget(parent), m_services(services)
{
    setObjectName(QStringLiteral("profileTab"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *layout = addScrollBody(outer);
    // Widgets for the scrolled area are parented to this inner widget and not to the tab, so that
    // they scroll with it.
    QWidget *content = layout->parentWidget();
    layout->setContentsMargins(14, 16, 14, 16);
    layout->setSpacing(12);

    auto *head = new QHBoxLayout;
    head->addWidget(makeLabel(tr("我的"), QStringLiteral("title"), content), 1);
    auto *reload = makeButton(tr("刷新"), QStringLiteral("link"), QStringLiteral("profileRefresh"), content);
    head->addWidget(reload);
    layout->addLayout(head);

    m_update = new UpdateCard(content);
    layout->addWidget(m_update);
    m_account = new AccountCard(content);
    layout->addWidget(m_account);
    m_plan = new PlanCard(content);
    layout->addWidget(m_plan);

    auto *listCard = new Card(content);
    listCard->body()->setContentsMargins(0, 4, 0, 4);
    listCard->body()->setSpacing(0);
    auto *list = listCard->body();
    m_orgRow = addRow(list, QStringLiteral("rowOrganizations"), tr("企业与邀请"), &m_orgValue);
    auto *themeRow = addRow(list, QStringLiteral("rowTheme"), tr("界面主题"), &m_themeValue);
    // Off until turned on here; the window program then starts at login, hidden in the tray.
    m_loginStart = new QCheckBox(tr("登录时启动"), content);
    m_loginStart->setObjectName(QStringLiteral("rowLoginStart"));
    m_loginStart->setAccessibleName(tr("登录时启动"));
    m_loginStart->setMinimumHeight(46);
    // Mirrored so that the box sits at the right edge, where the other rows show their value.
    m_loginStart->setLayoutDirection(Qt::RightToLeft);
    m_loginStart->setContentsMargins(16, 0, 14, 0);
    // Set before toggled is connected below; otherwise showing the stored state would already call
    // setLoginStart().
    m_loginStart->setChecked(services.loginStart().isEnabled());
    list->addWidget(m_loginStart);
    auto *phoneRow = addRow(list, QStringLiteral("rowPhone"), tr("绑定手机"), &m_phoneValue);
    auto *passwordRow = addRow(list, QStringLiteral("rowPassword"), tr("修改密码"), nullptr);
    // The version is only read: a row of text, not a button.
    addRow(list, QStringLiteral("rowVersion"), tr("版本"), &m_versionValue, false);
    auto *termsRow = addRow(list, QStringLiteral("rowTerms"), tr("用户许可协议"), nullptr);
    auto *policyRow = addRow(list, QStringLiteral("rowPolicy"), tr("隐私政策"), nullptr);
    auto *deleteRow = addRow(list, QStringLiteral("rowDeleteAccount"), tr("注销账号"), nullptr);
    layout->addWidget(listCard);

    auto *signOutButton =
        makeButton(tr("退出登录"), QStringLiteral("danger"), QStringLiteral("signOutButton"), content);
    m_signOutButton = signOutButton;
    signOutButton->setMinimumHeight(42);
    layout->addWidget(signOutButton);
    m_footer = makeLabel(QString(), QStringLiteral("small"), content);
    m_footer->setObjectName(QStringLiteral("profileFooter"));
    m_footer->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_footer);
    layout->addStretch();

    Session &state = services.session();
    connect(&state, &Session::changed, this, &ProfileTab::refresh);
    connect(reload, &QPushButton::clicked, this,
            [this] { detach(m_services.session().refreshAccount(), "account refresh"); });
    connect(m_update, &UpdateCard::downloadRequested, this, [this](const QString &url) {
        if (!m_services.urlOpener().open(QUrl(url)))
            showNotice(this, tr("无法打开下载链接，请到官网下载页获取"));
    });
    connect(m_plan, &PlanCard::upgradeRequested, this, &ProfileTab::openUpgrade);
    connect(m_orgRow, &QPushButton::clicked, this, &ProfileTab::openOrganizations);
    connect(themeRow, &QPushButton::clicked, this,
            [this] { detach(ThemePicker::pick(this, m_services.session()), "theme choice"); });
    connect(m_loginStart, &QCheckBox::toggled, this, &ProfileTab::setLoginStart);
    connect(phoneRow, &QPushButton::clicked, this, &ProfileTab::openChangePhone);
    connect(passwordRow, &QPushButton::clicked, this, &ProfileTab::changePassword);
    connect(termsRow, &QPushButton::clicked, this, [this] { m_services.privacyConsent().openTerms(); });
    connect(policyRow, &QPushButton::clicked, this, [this] { m_services.privacyConsent().openPolicy(); });
    connect(deleteRow, &QPushButton::clicked, this,
            [this] { detach(AccountDeletionDialog::present(this, m_services), "account deletion"); });
    connect(signOutButton, &QPushButton::clicked, this, &ProfileTab::signOut);
    // Has to come after all rows and cards exist, since refresh() writes to them without null
    // checks. It also fills the page without waiting for the first change signal.
    refresh();
}

// Builds one list row. A pressable row is a button and is returned for connecting; otherwise a
// plain widget is made and the result is null. With value given, the row also gets a label on the
// right and stores it there, named after the row: rowPhone gives rowPhoneValue.
QPushButton *ProfileTab::addRow(QVBoxLayout *list, const QString &name, const QString &title, ElidedLabel **value,
                                bool pressable)
{
    QPushButton *button = pressable ? new QPushButton(list->parentWidget()) : nullptr;
    QWidget *row = button ? button : new QWidget(list->parentWidget());
    row->setObjectName(name);
    row->setMinimumHeight(46);
    // The title is a child label and the button has no text of its own, so assistive tools need
    // the name set here.
    row->setAccessibleName(title);
    if (button) {
        button->setProperty("variant", QStringLiteral("row"));
        button->setCursor(Qt::PointingHandCursor);
        // Lets Enter press the focused row, as Space does.
        button->setAutoDefault(true);
    }
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(16, 0, 14, 0);
    auto *titleLabel = new QLabel(title, row);
    titleLabel->setTextFormat(Qt::PlainText);
    // Minimum keeps the title from shrinking below its full text, so a narrow row takes the width
    // from the value.
    titleLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    h->addWidget(titleLabel);
    h->addStretch(1);
    if (value) {
        // A long value (an organization's name) gives way to the title and elides.
        *value = new ElidedLabel(QStringLiteral("muted"), row);
        (*value)->setObjectName(name + QStringLiteral("Value"));
        (*value)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Against the spring's stretch of 1, the value gets about 100 of 101 shares of the spare
        // width. Without a value the spring takes it all and pushes the arrow to the right edge.
        h->addWidget(*value, 100);
    }
    if (button)
        h->addWidget(makeLabel(QStringLiteral("›"), QStringLiteral("muted"), row));
    list->addWidget(row);
    return button;
}

void ProfileTab::refresh()
{
    const Session &state = m_services.session();
    m_update->refresh(state);
    m_account->refresh(state);
    m_plan->setVisible(PlanCard::shownFor(state));
    m_plan->refresh(state);
    const auto org = state.orgName();
    // Without an organization name the row is hidden, and with it this way to the organizations
    // screen.
    m_orgRow->setVisible(org.has_value() && !org->isEmpty());
    m_orgValue->setFullText(org.value_or(QString()));
    m_themeValue->setFullText(velmoraTr(visualThemeName(state.theme().current())));
    m_phoneValue->setFullText(state.phoneMasked().isEmpty() ? tr("未绑定") : state.phoneMasked());
    const QString version = state.appVersion();
    m_versionValue->setFullText(version.isEmpty() ? QString() : QStringLiteral("v") + version);
    QString label;
    if (!version.isEmpty()) {
        label = tr("沃岚通") + QStringLiteral(" v") + version;
        if (!state.buildNumber().isEmpty())
            label += QStringLiteral(" (") + state.buildNumber() + QStringLiteral(")");
    }
    m_footer->setText(label + (label.isEmpty() ? QString() : QStringLiteral("\n")) + tr(VelmoraTexts::kCopyright));
}

// Each time the tab is shown, the account is fetched again in the background; the page keeps its
// current values meanwhile.
void ProfileTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Stands in for the pull-down refresh of touch screens.
    detach(m_services.session().refreshAccount(), "account refresh");
}

void ProfileTab::signOut()
{
    // Keeps a second sign-out flow from starting while one is still running.
    if (m_signingOut)
        return;
    m_signingOut = true;
    m_signOutButton->setEnabled(false);
    // The outcome is not looked at: whether the flow finished, was declined or failed, the button
    // becomes usable again. attempt() delivers failures as an Outcome, so they take this path as
    // well.
    QCoro::connect(attempt(signOutFlow(this, m_services)), this, [this](const Outcome<bool> &) {
        m_signingOut = false;
        m_signOutButton->setEnabled(true);
    });
}

// Runs on each toggle of the box. When the setting cannot be written, the box is set back to the
// state read from LoginStart: ticking it and failing leaves it unticked if the start is still off.
void ProfileTab::setLoginStart(bool enabled)
{
    LoginStart &start = m_services.loginStart();
    if (start.setEnabled(enabled))
        return;
    // The box shows what stands.
    const QSignalBlocker blocker(m_loginStart);
    m_loginStart->setChecked(start.isEnabled());
    showNotice(this, tr("无法更改登录时启动的设置"));
}

void ProfileTab::changePassword()
{
    detach(ChangePasswordDialog::run(this, m_services.session()), "password change");
}

void ProfileTab::openUpgrade()
{
    auto linking = attempt(m_services.session().consoleLink(QStringLiteral("?view=subs")));
    QCoro::connect(std::move(linking), this, [this](const Outcome<QUrl> &link) {
        // A failed link request and a browser that does not open end in the same notice. The order
        // of the test matters: value() is read after the outcome is known to hold a link.
        if (!link || !m_services.urlOpener().open(link.value()))
            showNotice(this, tr("无法打开管理后台，请使用浏览器访问"));
    });
}

void ProfileTab::openOrganizations()
{
    // The screen is created after the stack is found, so a tab outside a PageStack does nothing
    // and leaves no parentless widget behind.
    if (PageStack *stack = PageStack::of(this))
        stack->push(new OrgsScreen(m_services, OrgsScreen::Mode::organizations));
}

void ProfileTab::openChangePhone()
{
    PageStack *stack = PageStack::of(this);
    if (!stack)
        return;
    auto *screen = new ChangePhoneScreen(m_services.session(), m_services.session().phoneMasked());
    // Connected before the screen is pushed, so its result cannot be missed. The phone number is
    // fetched again only after a real change; leaving the screen without one costs no request.
    connect(screen, &ChangePhoneScreen::finished, this, [this](bool changed) {
        if (changed)
            detach(m_services.session().refreshPhone(), "phone refresh");
    });
    stack->push(screen);
}
