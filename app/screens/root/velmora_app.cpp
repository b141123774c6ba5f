/*
 * Chooses the page that fills the main window from the session's state: waiting, consent, login or
 * home. Each session change runs rebuild(), which swaps the page only when its key changes and
 * then brings the serial mappings, the status board and the line sampling into step with it, and
 * after that applyTheme(). The window paints its own background, a gradient faded between two
 * theme styles by an animation. Reaching or staying on login also queues the tunnel stop and the
 * notice of why the session ended.
 */
#include "app/screens/root/velmora_app.h"

#include "app/base/detach.h"
#include "app/base/velmora_localizations.h"
#include "app/base/velmora_translator.h"
#include "app/diagnostics/line_quality.h"
#include "app/screens/consent/consent_screen.h"
#include "app/screens/home/home_factory.h"
#include "app/screens/login/login_screen.h"
#include "app/screens/root/account_watch_view.h"
#include "app/screens/widgets/async.h"
#include "app/screens/widgets/double_click_guard.h"
#include "app/screens/widgets/keyboard_focus.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/page_stack.h"
#include "app/screens/widgets/spinner.h"
#include "app/services/app_services.h"
#include "app/session/privacy_consent.h"
#include "app/session/session.h"
#include "app/tunnel/tunnel_service.h"
#include "app/vcom/vcom_service.h"
#include "app/vcom/vcom_status_board.h"

#include <QApplication>
#include <QPainter>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The full-window waiting indicator shown while the session boots.
class WaitingScreen : public QWidget {
public:
    explicit WaitingScreen(QWidget *parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("waitingScreen"));
        auto *layout = new QVBoxLayout(this);
        layout->addStretch();
        layout->addWidget(new Spinner(36, this), 0, Qt::AlignCenter);
        layout->addStretch();
    }
};

} // namespace

VelmoraApp::VelmoraApp(AppServices &services, QWidget *parent)
    : QWidget(parent), m_services(services), m_stack(new QStackedLayout)
{
    setObjectName(QStringLiteral("velmoraApp"));
    installDoubleClickGuard();
    setAttribute(Qt::WA_StyledBackground, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_stack);
    const bool chinese = VelmoraLocalizations::forSettings(services.settings()).isChinese();
    setWindowTitle(windowCaption(chinese));

    // Runs the blend from 0 to 1; each step only repaints, so it is the background that fades,
    // while palette and style sheet change in one go.
    m_themeAnimation.setDuration(kThemeAnimationMs);
    m_themeAnimation.setStartValue(0.0);
    m_themeAnimation.setEndValue(1.0);
    connect(&m_themeAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_blend = v.toReal();
        update();
    });

    Session &state = services.session();
    m_to = ThemeStyle::forCode(visualThemeCode(state.theme().current()));
    // With both ends equal, the first frames show the current theme whatever the blend factor is.
    m_from = m_to;
    applyThemeStyle(m_to);
    connect(&state, &Session::changed, this, &VelmoraApp::rebuild);
    connect(&state, &Session::changed, this, [this] { applyTheme(true); });
    rebuild();
}

VelmoraApp::~VelmoraApp() = default;

QString VelmoraApp::shownTitle(bool chinese)
{
    return chinese ? QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "沃岚通-异地组网")) : QStringLiteral("velmora");
}

QString VelmoraApp::windowCaption(bool chinese)
{
    return shownTitle(chinese) + QStringLiteral(" v") + QStringLiteral(VELMORA_VERSION);
}

void VelmoraApp::applyThemeStyle(const ThemeStyle &style)
{
    // Set on the application, so dialogs and other windows take the style as well.
    QApplication::setPalette(style.palette());
    qApp->setStyleSheet(style.styleSheet());
}

void VelmoraApp::applyTheme(bool animate)
{
    const ThemeStyle next = ThemeStyle::forCode(visualThemeCode(m_services.session().theme().current()));
    // The session's signal also comes for changes unrelated to the theme; without this test they
    // would restart the fade.
    if (next.code == m_to.code)
        return;
    // Must come before m_to is replaced: it freezes the mix now on screen as the new start. A
    // switch made at 0.4 of a fade starts from that 40 percent mix, without a jump.
    m_from = ThemeStyle::blend(m_from, m_to, m_blend);
    m_to = next;
    applyThemeStyle(m_to);
    if (animate) {
        m_blend = 0;
        m_themeAnimation.stop();
        m_themeAnimation.start();
    } else {
        m_blend = 1;
    }
    update();
}

void VelmoraApp::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const ThemeStyle s = ThemeStyle::blend(m_from, m_to, m_blend);
    // Slanted slightly: in a window of 1000 by 600 the colours run from (0, 0) to (300, 600).
    QLinearGradient g(0, 0, width() * 0.3, height());
    g.setColorAt(0, s.background);
    g.setColorAt(1, s.backgroundEnd);
    p.fillRect(rect(), g);
}

void VelmoraApp::rebuild()
{
    Session &state = m_services.session();
    QString rootState;
    QString key;
    // The first unmet condition decides, so a signed-in session without consent gets the consent
    // page, not the home.
    if (!state.ready()) {
        rootState = key = QStringLiteral("waiting");
    } else if (!state.privacyAgreed()) {
        rootState = key = QStringLiteral("consent");
    } else if (!state.isLoggedIn()) {
        rootState = key = QStringLiteral("login");
    } else {
        rootState = QStringLiteral("home");
        // A new context (sign-in, switch) builds a fresh home.
        key = QStringLiteral("w") + state.contextKey();
    }
    // An unchanged key keeps the page and what was typed in it. On login the follow-up is queued
    // again even so, to catch a reason or a tunnel that appeared since.
    if (key == m_contentKey && m_content) {
        if (rootState == u"login")
            afterLoginFrame();
        return;
    }
    m_rootState = rootState;
    m_contentKey = key;

    QWidget *next = nullptr;
    if (rootState == u"waiting") {
        next = new WaitingScreen(this);
    } else if (rootState == u"consent") {
        next = new ConsentScreen(state, m_services.privacyConsent(), this);
    } else if (rootState == u"login") {
        next = new PageStack(new LoginScreen(m_services), this);
    } else {
        next = buildHome();
    }
    // The new page is made current before the old one leaves the layout. The old one is deleted
    // later because the session change may have come from its own code, still on the call stack.
    QPointer<QWidget> old = m_content;
    m_content = next;
    m_stack->addWidget(next);
    m_stack->setCurrentWidget(next);
    focusFirstField(next);
    if (old) {
        m_stack->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    if (rootState == u"login")
        afterLoginFrame();
    // The serial mappings follow the shown context: those of the signed-in home, none otherwise
    // (their bridges stop when the session ends).
    detach(m_services.vcomService().load(rootState == u"home" ? state.contextKey() : QString()),
           "serial mappings load");
    // The bridges this window hosts are seen and steered by the user's other processes
    // (velmora-cli vcom list, restart, add; vcom run refuses to host them twice) as those of
    // vcom run are.
    if (rootState == u"home" && !m_vcomBoard)
        m_vcomBoard = std::make_unique<VcomStatusBoard>(m_services.vcomService(), m_services.settings().dataDir);
    else if (rootState != u"home")
        m_vcomBoard.reset();
    // The line to the serving gateway is sampled while a signed-in home is shown.
    if (rootState == u"home")
        m_services.lineQuality().start();
    else
        m_services.lineQuality().stop();
}

QWidget *VelmoraApp::buildHome()
{
    Session &state = m_services.session();
    // Any type other than employee gets the administrators' home.
    QWidget *home =
        state.userType() == UserType::employee ? createEmployeeHome(m_services) : createAdminHome(m_services);
    return new AccountWatchView(m_services, new PageStack(home), this);
}

void VelmoraApp::afterLoginFrame()
{
    // Runs after the login screen's first frame: a signed-out computer keeps no tunnel, and the
    // reason a session ended is told once.
    // The timer's context skips the call once this window is gone.
    QTimer::singleShot(0, this, [this] {
        // The session may have moved on between queuing and running; a tunnel must not be stopped
        // under a home just shown.
        if (m_rootState != u"login")
            return;
        Session &state = m_services.session();
        if (const auto reason = state.notices().takeSignedOutReason())
            showNotice(this, velmoraTr(*reason));
        TunnelService &tunnel = m_services.tunnelService();
        // An unknown status counts as possibly connected, so it gets a disconnect too.
        if (tunnel.status() == TunnelStatus::connected || tunnel.status() == TunnelStatus::unknown)
            detach(tunnel.disconnect(), "tunnel disconnect after sign-out");
    });
}
