/*
 * Builds the console's start page from the session and the last answer of the server. The first
 * show event starts load(), whose coroutine reads the dashboard and then the alerts; _loaded()
 * stores the outcome and emits loaded(). Loads, session changes and the screen setters all go
 * through render(), which compares a key of the shown state with the previous one and, when they
 * differ, tears the page down and rebuilds it section by section. The sections keep no state
 * themselves: they read the fields and the session while being built. Navigation leaves through
 * m_go by number or through the enclosing PageStack.
 */
#include "app/screens/console/overview_tab.h"

#include "app/api/api.h"
#include "app/api/api_outcome.h"
#include "app/base/clock.h"
#include "app/base/detach.h"
#include "app/base/preferences_store.h"
#include "app/console/console_list_models.h"
#include "app/screens/console/add_device_dialog.h"
#include "app/screens/console/cloud_console.h"
#include "app/screens/console/overview_plan_card.h"
#include "app/screens/login/sign_in_errors.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/elided_label.h"
#include "app/screens/widgets/hero_card.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/page_stack.h"
#include "app/screens/widgets/scroll_body.h"
#include "app/screens/widgets/spinner.h"
#include "app/screens/widgets/theme_picker.h"
#include "app/services/app_services.h"
#include "app/session/session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Upper limit of alert rows. The rows are the first ones of the list in the order received;
// nothing here sorts them.
constexpr int kRecentAlerts = 5;
const QString kInviteQuery = QStringLiteral("?view=staff&invite=1");

// The dashboard, then the alerts; a failed alert list is reported beside the dashboard.
QCoro::Task<OverviewPage> fetchOverview(Api api)
{
    OverviewPage page;
    auto readingDashboard = api.dashboard();
    // A failure here leaves the coroutine as an exception, so the alerts are not requested and the
    // whole load counts as failed.
    const QJsonObject dashboard = co_await std::move(readingDashboard);
    page.dashboard = Dashboard::fromJson(dashboard);
    // Stays null when the alerts arrive. It lives outside the try block so that the failure can be
    // turned into text after the handler has ended.
    std::exception_ptr alertsFailure;
    try {
        auto readingAlerts = api.alerts();
        const QList<QJsonObject> alerts = co_await std::move(readingAlerts);
        page.alerts = recordsFrom<Alert>(alerts);
    } catch (...) {
        alertsFailure = std::current_exception();
    }
    if (alertsFailure)
        page.alertsError = failureOf(alertsFailure).text;
    co_return page;
}

// The error icon (critical) in red, the warning icon in amber (warning) or grey (other).
QPixmap alertIcon(const QString &severity, qreal ratio)
{
    const int size = 22;
    // The pixmap has size times ratio device pixels, 44 by 44 at a ratio of 2, while the painter
    // goes on using coordinates from 0 to 22 because the ratio is set on the pixmap before
    // painting begins.
    QPixmap pm(QSize(size, size) * ratio);
    pm.setDevicePixelRatio(ratio);
    // A new pixmap has undefined contents, so it must be cleared before the shape is drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const bool critical = severity == u"critical";
    const QColor color = critical                 ? QColor(229, 72, 77)
                         : severity == u"warning" ? QColor(245, 166, 35)
                                                  : QColor(140, 148, 160);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The shape differs as well as the colour: a disc for critical, a triangle for everything
    // else.
    if (critical) {
        p.drawEllipse(QRectF(2, 2, 18, 18));
    } else {
        QPainterPath tri;
        tri.moveTo(11, 2);
        tri.lineTo(21, 19.5);
        tri.lineTo(1, 19.5);
        tri.closeSubpath();
        p.drawPath(tri);
    }
    // The exclamation mark: a bar and a dot, both from one pen whose round cap makes drawPoint() a
    // round dot. In the triangle it sits lower, from 8 to 13.5 instead of 6.5 to 12.5, because the
    // tip is too narrow for it.
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11, critical ? 6.5 : 8), QPointF(11, critical ? 12.5 : 13.5));
    p.drawPoint(QPointF(11, critical ? 16 : 16.8));
    return pm;
}

QLabel *makeHeroLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(QStringLiteral("heroBadge"));
    l->setStyleSheet(QStringLiteral("color: white; background: rgba(255,255,255,0.22); border-radius: 9px;"
                                    " padding: 2px 10px; font-size: 12px;"));
    return l;
}

// The button is created without a parent; addHero() passes it on to the HeroCard. The object name
// matters beyond styling, since render() uses it to find the control that had the keyboard focus.
QPushButton *makeHeroButton(const QString &text, const QString &name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    b->setAccessibleName(text);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; border: none;"
                                    " font-weight: 600; padding: 8px 6px; }"
                                    "QPushButton:hover, QPushButton:focus { background: rgba(255,255,255,0.18);"
                                    " border-radius: 8px; }"));
    return b;
}

} // namespace

// The page is rendered before anything is fetched: m_loading starts as true, so the loading state
// shows until the first load ends. m_body has to exist before the session is connected, because
// render() works on it.
OverviewTab::OverviewTab(AppServices &services, std::function<void(int)> go, QWidget *parent)
    : QWidget(parent), m_services(services), m_go(std::move(go))
{
    setObjectName(QStringLiteral("overviewTab"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_body = addScrollBody(outer, 1);
    m_body->setContentsMargins(14, 16, 14, 16);
    m_body->setSpacing(12);
    connect(&services.session(), &Session::changed, this, &OverviewTab::render);
    render();
}

// Whether a factory is set is part of the render key, so the alerts shortcut appears or goes at
// once. Replacing one factory by another leaves the key unchanged and builds nothing, yet still
// takes effect, because openAlerts() reads the member when it is called.
void OverviewTab::setAlertsScreen(ScreenFactory factory)
{
    m_alertsScreen = std::move(factory);
    render();
}

void OverviewTab::setAccessRulesScreen(ScreenFactory factory)
{
    m_accessRulesScreen = std::move(factory);
    render();
}

void OverviewTab::setDiagnosticsScreen(ScreenFactory factory)
{
    m_diagnosticsScreen = std::move(factory);
    render();
}

void OverviewTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first showing loads. load() sets the flag itself, so a load started by other code
    // before the tab is shown counts too, and returning to the tab keeps the data it has.
    if (m_started)
        return;
    load();
}

// Decides on the add-device button, the quick-start card and the invite shortcut, and addDevice()
// asks it once more.
bool OverviewTab::mayManage() const
{
    const QString role = m_services.session().role();
    return role != u"superadmin" && role != u"org_viewer";
}

// A session with a membership id gets no plan card, even for an administrator.
bool OverviewTab::showsPlan() const
{
    const Session &state = m_services.session();
    return state.userType() == UserType::admin && state.role() != u"superadmin" && !state.membershipId();
}

int OverviewTab::unread() const
{
    if (!m_alertsSeen)
        return int(m_alerts.size());
    int n = 0;
    for (const Alert &a : m_alerts) {
        // Both sides are compared as points in time, whatever offset the text carries. The
        // comparison is strict: with the mark at 10:00, alerts of 09:59, 10:00 and 10:01 give 1.
        // An alert whose time can't be parsed is not counted once a mark exists.
        const QDateTime opened = QDateTime::fromString(a.openedAt, Qt::ISODateWithMs);
        if (opened.isValid() && opened > *m_alertsSeen)
            ++n;
    }
    return n;
}

void OverviewTab::readSeenMark()
{
    try {
        const QVariant value = m_services.preferences().value(QString::fromLatin1(kAlertsSeenKey));
        const QDateTime seen = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
        // A missing or malformed value parses to an invalid time and leaves m_alertsSeen as it
        // was, so with no earlier mark every alert stays unread.
        if (seen.isValid())
            m_alertsSeen = seen;
    } catch (...) {
        // An unreadable mark counts as none.
    }
}

void OverviewTab::writeSeenMark()
{
    // The text of a local time carries no offset, and readSeenMark() reads such a text as local
    // time again, so the two formats have to stay matched.
    const QDateTime now = m_services.clock().now().toLocalTime();
    m_alertsSeen = now;
    try {
        m_services.preferences().setValue(QString::fromLatin1(kAlertsSeenKey), now.toString(Qt::ISODateWithMs));
    } catch (...) {
        // The mark is kept for this run; the store may work next time.
    }
}

// Can be called at any time, but a call made during a running fetch is dropped, not queued.
void OverviewTab::load()
{
    m_started = true;
    if (m_fetching)
        return;
    // m_fetching is the guard and m_loading is what the page shows. They can't be merged:
    // m_loading is true from construction, so using it as the guard would keep the first load from
    // ever starting.
    m_fetching = true;
    m_loading = true;
    m_loadError.clear();
    Session &state = m_services.session();
    // Runs beside the fetch and is not waited for. Account data that arrives later reaches the
    // page through Session::changed.
    detach(state.refreshAccount(), "account refresh");
    // Read before render(), so that the badge is already counted against the stored mark while the
    // fetch runs.
    readSeenMark();
    render();
    // The failure of fetchOverview() comes back as an Outcome instead of an exception. With this
    // tab as the context of the connection, the callback is not run once the tab has been
    // destroyed.
    auto loading = attempt(fetchOverview(state.api().scopedTo(this)));
    QCoro::connect(std::move(loading), this, [this](const Outcome<OverviewPage> &outcome) { _loaded(outcome); });
}

void OverviewTab::_loaded(const Outcome<OverviewPage> &outcome)
{
    // Both flags fall before render(), which enables the refresh button from m_loading, and before
    // loaded(), so that a listener may start the next load directly.
    m_fetching = false;
    m_loading = false;
    if (!outcome) {
        // The dashboard and alerts of an earlier load stay in place, so the page shows the error
        // card together with the last known figures.
        m_loadError = prefixedErrorText("加载失败：", outcome.failure());
    } else {
        m_dashboard = outcome.value().dashboard;
        m_alerts = outcome.value().alerts;
        m_alertsError = outcome.value().alertsError;
        // No alerts are kept next to an alert error: unread() then gives 0 and the shortcut loses
        // its badge.
        if (!m_alertsError.isEmpty())
            m_alerts.clear();
    }
    render();
    Q_EMIT loaded();
}

void OverviewTab::clearBody()
{
    // takeAt() hands over the layout item but not the widget it manages, so the two are deleted
    // separately. The closing stretch is neither widget nor layout and needs only the delete at
    // the end of the loop.
    while (QLayoutItem *item = m_body->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Out of the tree at once; deleted later because one of its buttons may be the caller.
            w->hide();
            // Without this, findChild() in render() could return the old control instead of the
            // new one of the same name, as the old one lives on until the event loop deletes it.
            w->setParent(nullptr);
            w->deleteLater();
        } else if (QLayout *l = item->layout()) {
            while (QLayoutItem *inner = l->takeAt(0)) {
                if (QWidget *w = inner->widget()) {
                    w->hide();
                    w->setParent(nullptr);
                    w->deleteLater();
                }
                delete inner;
            }
        }
        delete item;
    }
}

// Anything the sections show must also go into this key; a value left out would stay stale on
// screen until some other part changes. Five devices with three online and two open alerts give
// "5/3/2", while a dashboard not yet loaded gives an empty part, which keeps it apart from
// "0/0/0".
QString OverviewTab::renderKey() const
{
    const Session &state = m_services.session();
    const OverviewPlan plan = OverviewPlan::fromState(state);
    QStringList key{QString::number(m_loading),
                    m_loadError,
                    m_alertsError,
                    m_dashboard ? QStringLiteral("%1/%2/%3")
                                      .arg(m_dashboard->devices)
                                      .arg(m_dashboard->devicesOnline)
                                      .arg(m_dashboard->openAlerts)
                                : QString(),
                    m_alertsSeen ? m_alertsSeen->toString(Qt::ISODateWithMs) : QString(),
                    state.role(),
                    state.orgName().value_or(QString()),
                    QString::number(int(state.userType())),
                    state.membershipId().value_or(QString()),
                    plan.title() + plan.tag() + plan.detail() + plan.action(),
                    QStringLiteral("%1%2%3")
                        .arg(bool(m_alertsScreen))
                        .arg(bool(m_accessRulesScreen))
                        .arg(bool(m_diagnosticsScreen))};
    // The whole list goes in, not just the rows displayed, because the badge counts alerts beyond
    // the first five.
    for (const Alert &a : m_alerts)
        key << a.severity + a.message + a.kind + a.deviceSn + a.orgName + a.openedAt;
    // A control character separates the parts, so that "1" followed by "23" does not produce the
    // same key as "12" followed by "3".
    return key.join(QChar(0x1f));
}

void OverviewTab::render()
{
    // Rebuilt only when something shown changes, so a session notice that changes nothing here
    // does not replace the controls under the pointer or the keyboard focus.
    const QString key = renderKey();
    // m_renderedKey starts empty and a key always contains separators, so the first call always
    // builds the page.
    if (key == m_renderedKey)
        return;
    m_renderedKey = key;
    // Keep the focused control's name so that keyboard focus survives the rebuild. Only the focus
    // the window has now counts: focusWidget() remembers the last one here even after the focus left
    // this tab, and giving it back would pull the focus into a tab that may not even be shown.
    QWidget *focused = QApplication::focusWidget();
    // The name is empty when the focus is outside this tab or on a control without an object name;
    // no focus is moved then.
    const QString focusName = focused && isAncestorOf(focused) ? focused->objectName() : QString();
    // Painting is held back until the new sections are in place, so the emptied page does not
    // flash up in between.
    setUpdatesEnabled(false);
    clearBody();
    addHeader();
    if (!m_loadError.isEmpty())
        addErrorCard();
    addHero();
    addQuickStart();
    if (showsPlan())
        addPlan();
    addShortcuts();
    addRecentAlerts();
    // Takes the spare height, so that the sections stay together at the top of a tall window.
    m_body->addStretch(1);
    setUpdatesEnabled(true);
    if (!focusName.isEmpty()) {
        // isVisibleTo() asks whether the control would be visible with the tab shown. isVisible()
        // could still be false here for a control that has just been created.
        if (auto *again = findChild<QWidget *>(focusName); again && again->isVisibleTo(this))
            again->setFocus();
    }
}

void OverviewTab::addHeader()
{
    // The content widget of the scroll area, which the layout belongs to. The sections use it as
    // the parent of what they add to m_body.
    QWidget *content = m_body->parentWidget();
    auto *head = new QWidget(content);
    auto *row = new QHBoxLayout(head);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(makeLabel(tr("概览"), QStringLiteral("title"), head), 1);
    auto *theme = makeButton(tr("切换主题"), QStringLiteral("link"), QStringLiteral("overviewTheme"), head);
    theme->setAccessibleName(tr("切换主题"));
    auto *refresh = makeButton(tr("刷新"), QStringLiteral("link"), QStringLiteral("overviewRefresh"), head);
    refresh->setAccessibleName(tr("刷新"));
    // Also disabled before the first load, as m_loading starts as true. Both changes of m_loading
    // are followed by render(), which builds the button anew with the right state.
    refresh->setEnabled(!m_loading);
    row->addWidget(theme, 0, Qt::AlignVCenter);
    row->addWidget(refresh, 0, Qt::AlignVCenter);
    connect(theme, &QPushButton::clicked, this,
            [this] { detach(ThemePicker::pick(this, m_services.session()), "theme picker"); });
    connect(refresh, &QPushButton::clicked, this, &OverviewTab::load);
    m_body->addWidget(head);
}

// Present only while m_loadError holds text. Retrying clears that text, so the card disappears as
// soon as the new load starts and returns only if that load fails too.
void OverviewTab::addErrorCard()
{
    auto *card = new Card(m_body->parentWidget());
    card->setObjectName(QStringLiteral("overviewError"));
    auto *row = new QHBoxLayout;
    auto *text = makeLabel(m_loadError, QStringLiteral("error"), card);
    text->setObjectName(QStringLiteral("overviewErrorText"));
    row->addWidget(text, 1);
    auto *retry = makeButton(tr("重试"), QString(), QStringLiteral("overviewRetry"), card);
    retry->setAccessibleName(tr("重试"));
    retry->setEnabled(!m_loading);
    connect(retry, &QPushButton::clicked, this, &OverviewTab::load);
    row->addWidget(retry, 0, Qt::AlignVCenter);
    card->body()->addLayout(row);
    m_body->addWidget(card);
}

void OverviewTab::addHero()
{
    const Session &state = m_services.session();
    const QString org = state.orgName().value_or(QString());
    QString subtitle;
    // Only the first load shows the loading text; a refresh keeps the previous figures until the
    // new ones arrive.
    if (m_loading && !m_dashboard) {
        subtitle = tr("加载中…");
    } else {
        const Dashboard d = m_dashboard.value_or(Dashboard{});
        // Named placeholders let a translation put the figures in another order. With 5 devices, 3
        // online and 2 open alerts the text reads "设备在线 3 / 5 台 · 未处理告警 2 条". The closing brace
        // keeps "{devices}" from matching inside "{devices_online}".
        subtitle = tr("设备在线 {devices_online} / {devices} 台 · 未处理告警 {open_alerts} 条")
                       .replace(QStringLiteral("{devices_online}"), QString::number(d.devicesOnline))
                       .replace(QStringLiteral("{devices}"), QString::number(d.devices))
                       .replace(QStringLiteral("{open_alerts}"), QString::number(d.openAlerts));
    }
    QList<QWidget *> actions;
    if (mayManage()) {
        auto *add = makeHeroButton(tr("添加设备"), QStringLiteral("heroAddDevice"));
        connect(add, &QPushButton::clicked, this, &OverviewTab::addDevice);
        actions << add;
    }
    auto *connectHere = makeHeroButton(tr("连接本机"), QStringLiteral("heroConnect"));
    // The same page number as the second quick-start step and the "本机接入" shortcut, so the three
    // must change together.
    connect(connectHere, &QPushButton::clicked, this, [this] { m_go(3); });
    actions << connectHere;
    auto *badge = makeHeroLabel(state.role() == u"superadmin" ? tr("超管") : tr("管理员"), nullptr);
    auto *hero = new HeroCard(org.isEmpty() ? tr("沃岚通") : org, subtitle, badge, actions, m_body->parentWidget());
    hero->setObjectName(QStringLiteral("overviewHero"));
    m_body->addWidget(hero);
}

void OverviewTab::addQuickStart()
{
    // An unset dashboard says nothing about the number of devices, and after a failed load the old
    // number may be out of date. The card therefore needs a loaded dashboard with exactly 0
    // devices and no load error.
    if (!mayManage() || !m_dashboard || !m_loadError.isEmpty() || m_dashboard->devices != 0)
        return;
    auto *card = new Card(m_body->parentWidget());
    card->setObjectName(QStringLiteral("overviewQuickStart"));
    card->body()->addWidget(makeLabel(tr("3 步快速开始"), QStringLiteral("heading"), card));
    card->body()->addWidget(
        makeLabel(tr("按顺序完成即可远程访问公司内网，老企业有设备后自动隐藏。"), QStringLiteral("muted"), card));
    // The texts are literals that are only marked for translation here and looked up by tr() when
    // the row is built. Number and name are plain ASCII, which is why fromLatin1() is enough for
    // them.
    struct Step {
        const char *number, *text, *button, *name;
        std::function<void()> run;
    };
    const QList<Step> steps{
        {"1", QT_TRANSLATE_NOOP("Velmora", "扫码或输入序列号绑定硬件网关"), QT_TRANSLATE_NOOP("Velmora", "去绑定"),
         "quickBind", [this] { addDevice(); }},
        {"2", QT_TRANSLATE_NOOP("Velmora", "管理员本机一键连入企业内网"), QT_TRANSLATE_NOOP("Velmora", "去连接"),
         "quickConnect", [this] { m_go(3); }},
        {"3", QT_TRANSLATE_NOOP("Velmora", "需要员工使用时再邀请同事"), QT_TRANSLATE_NOOP("Velmora", "去邀请"),
         "quickInvite", [this] { openInvite(); }},
    };
    for (const Step &s : steps) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        auto *number = makeLabel(QString::fromLatin1(s.number), QStringLiteral("tag"), card);
        row->addWidget(number, 0, Qt::AlignVCenter);
        row->addWidget(makeLabel(tr(s.text), QString(), card), 1);
        auto *button = makeButton(tr(s.button), QString(), QString::fromLatin1(s.name), card);
        button->setAccessibleName(tr(s.button));
        // The connection keeps its own copy of the handler, so the button goes on working after
        // the local list of steps is gone.
        connect(button, &QPushButton::clicked, this, s.run);
        row->addWidget(button, 0, Qt::AlignVCenter);
        card->body()->addLayout(row);
    }
    m_body->addWidget(card);
}

// The card receives the plan figures as they are now. Its texts are part of the render key, so a
// change of plan in the session replaces the card. The button leads to page 4, the one the "我的"
// shortcut opens.
void OverviewTab::addPlan()
{
    auto *card = new OverviewPlanCard(OverviewPlan::fromState(m_services.session()), m_body->parentWidget());
    connect(card, &OverviewPlanCard::actionRequested, this, [this] { m_go(4); });
    m_body->addWidget(card);
}

void OverviewTab::addShortcuts()
{
    QWidget *content = m_body->parentWidget();
    m_body->addWidget(makeLabel(tr("常用功能"), QStringLiteral("heading"), content));
    auto *grid = new QWidget(content);
    grid->setObjectName(QStringLiteral("overviewShortcuts"));
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Each entry carries its own condition: the invite shortcut depends on the role, and three
    // others on whether their screen factory has been set.
    struct Shortcut {
        const char *label, *name;
        bool shown;
        std::function<void()> run;
    };
    const QList<Shortcut> shortcuts{
        {QT_TRANSLATE_NOOP("Velmora", "设备管理"), "shortcutDevices", true, [this] { m_go(1); }},
        {QT_TRANSLATE_NOOP("Velmora", "成员管理"), "shortcutMembers", true, [this] { m_go(2); }},
        {QT_TRANSLATE_NOOP("Velmora", "邀请成员"), "shortcutInvite", mayManage(), [this] { openInvite(); }},
        {QT_TRANSLATE_NOOP("Velmora", "业务测试"), "shortcutDiagnostics", bool(m_diagnosticsScreen),
         [this] {
             // Tested again at the time of the click, because calling an empty std::function
             // throws.
             if (m_diagnosticsScreen)
                 push(m_diagnosticsScreen());
         }},
        {"告警", "shortcutAlerts", bool(m_alertsScreen), [this] { openAlerts(); }},
        {QT_TRANSLATE_NOOP("Velmora", "本机接入"), "shortcutAccess", true, [this] { m_go(3); }},
        {QT_TRANSLATE_NOOP("Velmora", "访问策略"), "shortcutAccessRules", bool(m_accessRulesScreen),
         [this] {
             if (m_accessRulesScreen)
                 push(m_accessRulesScreen());
         }},
        {"我的", "shortcutProfile", true, [this] { m_go(4); }},
    };
    // Counts only the shortcuts shown, so a hidden one leaves no gap. The fifth one shown has i =
    // 4 and lands in row 1, column 1.
    int i = 0;
    const int unreadCount = unread();
    for (const Shortcut &s : shortcuts) {
        if (!s.shown)
            continue;
        // The label wraps inside the button: a third of the width holds two short lines.
        auto *button = makeButton(QString(), QStringLiteral("shortcut"), QString::fromLatin1(s.name), grid);
        button->setMinimumHeight(58);
        // The width hint is ignored, so a long label can't widen its column; the equal stretch
        // factors set after the loop then give each column a third of the width.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The button itself has no text, as the caption is a separate label, so a screen reader
        // would otherwise have nothing to announce.
        button->setAccessibleName(tr(s.label));
        auto *inside = new QGridLayout(button);
        inside->setContentsMargins(6, 4, 6, 4);
        auto *caption = new QLabel(tr(s.label), button);
        caption->setTextFormat(Qt::PlainText);
        caption->setObjectName(QStringLiteral("shortcutLabel"));
        caption->setWordWrap(true);
        caption->setAlignment(Qt::AlignCenter);
        // Lets clicks on the label through to the button beneath it. The badge needs the same.
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        caption->setStyleSheet(QStringLiteral("font-size: 13px; background: transparent;"));
        inside->addWidget(caption, 0, 0);
        if (QLatin1String(s.name) == QLatin1String("shortcutAlerts") && unreadCount >= 1) {
            auto *corner = new QHBoxLayout;
            corner->setContentsMargins(0, 0, 0, 0);
            // The badge goes into the same grid cell as the caption and lies over its top right
            // corner, so it takes no room from the text.
            inside->addLayout(corner, 0, 0, Qt::AlignTop | Qt::AlignRight);
            corner->addStretch(1);
            auto *badge = new QLabel(QString::number(unreadCount), button);
            badge->setTextFormat(Qt::PlainText);
            badge->setObjectName(QStringLiteral("alertsBadge"));
            badge->setAlignment(Qt::AlignCenter);
            badge->setMinimumWidth(18);
            badge->setAttribute(Qt::WA_TransparentForMouseEvents);
            badge->setStyleSheet(QStringLiteral("color: white; background: #e5484d; border-radius: 9px;"
                                                " padding: 0 5px; font-size: 11px; font-weight: 600;"));
            corner->addWidget(badge, 0, Qt::AlignTop);
            // Adds the count to the spoken name, for example "告警 3", since the badge is a separate
            // label.
            button->setAccessibleName(tr(s.label) + QLatin1Char(' ') + QString::number(unreadCount));
        }
        connect(button, &QPushButton::clicked, this, s.run);
        layout->addWidget(button, i / 3, i % 3);
        ++i;
    }
    for (int c = 0; c < 3; ++c)
        layout->setColumnStretch(c, 1);
    m_body->addWidget(grid);
}

void OverviewTab::addRecentAlerts()
{
    QWidget *content = m_body->parentWidget();
    auto *head = new QWidget(content);
    auto *headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->addWidget(makeLabel(tr("最近告警"), QStringLiteral("heading"), head), 1);
    // The link needs both something to list and a screen to open.
    if (!m_alerts.isEmpty() && m_alertsScreen) {
        auto *all = makeButton(tr("全部 ›"), QStringLiteral("link"), QStringLiteral("alertsAll"), head);
        all->setAccessibleName(tr("全部 ›"));
        connect(all, &QPushButton::clicked, this, &OverviewTab::openAlerts);
        headRow->addWidget(all, 0, Qt::AlignVCenter);
    }
    m_body->addWidget(head);

    auto *card = new Card(content);
    card->setObjectName(QStringLiteral("overviewAlerts"));
    card->body()->setSpacing(0);
    // The order of the branches matters. The spinner is for the first load only, so a refresh
    // leaves the old rows standing. A failed alert call leaves the list empty, so it must be
    // tested before the empty case, whose text says that all is well.
    if (m_loading && !m_dashboard) {
        auto *spinner = new Spinner(20, card);
        spinner->setObjectName(QStringLiteral("alertsLoading"));
        card->body()->addWidget(spinner, 0, Qt::AlignHCenter);
    } else if (!m_alertsError.isEmpty()) {
        auto *l = makeLabel(tr("告警加载失败，请下拉刷新重试"), QStringLiteral("muted"), card);
        l->setObjectName(QStringLiteral("alertsMessage"));
        card->body()->addWidget(l);
    } else if (m_alerts.isEmpty()) {
        auto *l = makeLabel(tr("一切正常，暂无告警"), QStringLiteral("muted"), card);
        l->setObjectName(QStringLiteral("alertsMessage"));
        card->body()->addWidget(l);
    } else {
        // Eight alerts give five rows with four dividers, and two alerts give two rows with one
        // divider.
        const qsizetype n = qMin<qsizetype>(kRecentAlerts, m_alerts.size());
        for (qsizetype i = 0; i < n; ++i) {
            if (i > 0) {
                auto *divider = new QFrame(card);
                divider->setObjectName(QStringLiteral("alertDivider"));
                divider->setFrameShape(QFrame::HLine);
                divider->setFixedHeight(1);
                divider->setStyleSheet(QStringLiteral("background: rgba(128,128,128,0.25); border: none;"));
                card->body()->addWidget(divider);
            }
            const Alert &a = m_alerts[i];
            const QString title = alertTitle(a);
            // The device's serial number comes first and the organization's name stands in for it.
            // If both are empty, the second line is left out.
            const QString subtitle = !a.deviceSn.isEmpty() ? a.deviceSn : a.orgName;
            QWidget *row;
            // A row is a button only when there is an alerts screen to open; otherwise it is a
            // plain widget that takes neither clicks nor focus. Both kinds have the same object
            // name and minimum height.
            if (m_alertsScreen) {
                auto *button = makeButton(QString(), QStringLiteral("row"), QStringLiteral("alertRow"), card);
                // The severity is a colour and an icon on screen: the name says it first.
                QString heard = alertSeverityText(a.severity) + QStringLiteral(", ") + title;
                if (!subtitle.isEmpty())
                    heard += QStringLiteral(", ") + subtitle;
                button->setAccessibleName(heard);
                button->setMinimumHeight(52);
                connect(button, &QPushButton::clicked, this, &OverviewTab::openAlerts);
                row = button;
            } else {
                row = new QWidget(card);
                row->setObjectName(QStringLiteral("alertRow"));
                row->setMinimumHeight(52);
            }
            auto *rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(4, 6, 4, 6);
            rowLayout->setSpacing(10);
            auto *icon = new QLabel(row);
            icon->setTextFormat(Qt::PlainText);
            icon->setObjectName(QStringLiteral("alertIcon"));
            icon->setProperty("severity", a.severity);
            icon->setPixmap(alertIcon(a.severity, devicePixelRatioF()));
            icon->setAttribute(Qt::WA_TransparentForMouseEvents);
            rowLayout->addWidget(icon, 0, Qt::AlignVCenter);
            auto *texts = new QVBoxLayout;
            texts->setSpacing(2);
            // Elided to the width the row has in the themed font, the whole text in the tooltip.
            auto *titleLabel = new ElidedLabel(QString(), row);
            titleLabel->setObjectName(QStringLiteral("alertTitle"));
            titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
            titleLabel->setFullText(title);
            texts->addWidget(titleLabel);
            if (!subtitle.isEmpty()) {
                auto *sub = new ElidedLabel(QStringLiteral("small"), row);
                sub->setFullText(subtitle);
                sub->setAttribute(Qt::WA_TransparentForMouseEvents);
                texts->addWidget(sub);
            }
            rowLayout->addLayout(texts, 1);
            card->body()->addWidget(row);
        }
    }
    m_body->addWidget(card);
}

// Takes over the screen: it goes to the page stack, or is deleted if the tab is not inside one,
// since nothing else would own it.
void OverviewTab::push(QWidget *screen)
{
    if (!screen)
        return;
    if (PageStack *stack = PageStack::of(this)) {
        stack->push(screen);
        return;
    }
    delete screen;
}

// Does nothing while an alerts screen is already open, so a quick second click can't stack
// another. The page stack is looked up before the factory runs, so no screen is created that has
// nowhere to go.
void OverviewTab::openAlerts()
{
    if (!m_alertsScreen || m_alertsOpen)
        return;
    PageStack *stack = PageStack::of(this);
    if (!stack)
        return;
    QWidget *screen = m_alertsScreen();
    if (!screen)
        return;
    // Set only once a screen exists. The flag is cleared by that screen's destruction, so setting
    // it earlier would block the alerts for good if the factory returned null.
    m_alertsOpen = true;
    QPointer<OverviewTab> self(this);
    connect(screen, &QObject::destroyed, this, [self] {
        if (!self)
            return;
        self->m_alertsOpen = false;
        // The mark moves before load(), whose render() then counts the unread alerts against it.
        // If a fetch is already running, load() returns early and the badge follows when that
        // fetch ends.
        self->writeSeenMark();
        self->load();
    });
    stack->push(screen);
}

// Works only as a reaction to a click: sender() is the pressed button because the handlers are
// connected with this tab as the receiver. Called directly, there would be no button to pass on.
void OverviewTab::openInvite()
{
    // The button pressed waits while the single-use link is fetched.
    openCloudConsole(this, m_services, kInviteQuery, qobject_cast<QAbstractButton *>(sender()));
}

// Public, so it checks the role itself and does not rely on its buttons being hidden. The callback
// loads again, which brings the device count up to date and removes the quick-start card once
// there is a device.
void OverviewTab::addDevice()
{
    if (!mayManage())
        return;
    AddDeviceDialog::offer(this, m_services.session().api(), [this] { load(); });
}
