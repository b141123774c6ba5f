/*
 * Decides what closing, restoring and quitting do to the window, and which tunnel events deserve a
 * balloon. Close events are caught by an event filter until m_quitting is set. Tunnel and session
 * changes arrive as separate signals in no fixed order, so tellTunnelChange and tellRevocation
 * share m_toldRevocation to announce one revocation once between them. m_lastStatus supplies the
 * previous state that tells a lost connection from a requested stop.
 */
#include "host/host_shell.h"

#include "app/base/velmora_localizations.h"
#include "app/services/app_services.h"
#include "app/session/session.h"
#include "app/tunnel/tunnel_service.h"
#include "host/host_tray.h"
#include "host/tray_icon.h"
#include "host/tunnel_quit.h"

#include <QCloseEvent>
#include <QKeySequence>
#include <QLoggingCategory>
#include <QShortcut>
#include <QWidget>

Q_LOGGING_CATEGORY(lcHost, "velmora.host")

HostShell::HostShell(AppServices &services, QWidget &window, HostTray &tray, bool chinese,
                     std::function<void(int)> exit, QObject *parent)
    : HostShell(services, window, tray, TrayTexts::forLanguage(chinese), std::move(exit), parent)
{
}

HostShell::HostShell(AppServices &services, QWidget &window, HostTray &tray, TrayTexts texts,
                     std::function<void(int)> exit, QObject *parent)
    : QObject(parent), m_services(services), m_window(&window), m_tray(tray), m_texts(std::move(texts)),
      m_exit(std::move(exit))
{
    window.installEventFilter(this);
    // The window's own way to quit, with or without a tray (the balloon names it).
    auto *quitKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), &window);
    quitKey->setContext(Qt::WindowShortcut);
    quitKey->setObjectName(QStringLiteral("quitShortcut"));
    connect(quitKey, &QShortcut::activated, this, &HostShell::quit);
    // The icon and texts are set before show(), so the icon does not appear blank. m_trayShown is
    // decided here once; an area that turns up later does not change what closing does.
    if (m_tray.isAvailable()) {
        m_tray.setToolTip(m_texts.tip);
        m_tray.setMenuTexts(m_texts.show, m_texts.quit);
        showTunnelState();
        m_tray.show();
        m_trayShown = true;
    } else {
        qCDebug(lcHost, "no notification area: closing the window minimises it");
    }
    connect(&m_tray, &HostTray::restoreRequested, this, &HostShell::restore);
    connect(&m_tray, &HostTray::quitRequested, this, &HostShell::quit);
    connect(&m_services.tunnelService(), &TunnelService::changed, this, &HostShell::showTunnelState);
    connect(&m_services.tunnelService(), &TunnelService::changed, this, &HostShell::tellTunnelChange);
    // Records a notice that is already present, so the next session change does not announce it as
    // new.
    m_toldRevocation = m_services.session().notices().accessRevoked();
    connect(&m_services.session(), &Session::changed, this, &HostShell::tellRevocation);
    // Gives the first change a real previous status to compare with.
    m_lastStatus = m_services.tunnelService().status();
}

HostShell::~HostShell() = default;

void HostShell::restore()
{
    if (!m_window)
        return;
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
}

void HostShell::quit()
{
    if (m_quitting)
        return;
    // Never reset: repeated requests return early, and close events now pass through the filter.
    m_quitting = true;
    qCDebug(lcHost, "quit: stopping the tunnel service first");
    // The stop may finish after this object is gone; the guarded pointer then skips the exit call
    // instead of using a dead object.
    QPointer<HostShell> self(this);
    stopTunnelForQuit(m_services, [self] {
        if (self)
            self->m_exit(0);
    });
}

bool HostShell::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::Close || m_quitting)
        return QObject::eventFilter(watched, event);
    // ignore() keeps the window from closing, and returning true below keeps the event from the
    // window's own handler.
    event->ignore();
    if (!m_trayShown) {
        m_window->showMinimized();
        return true;
    }
    m_window->hide();
    if (!m_balloonShown) {
        m_balloonShown = true;
        // "The connection stays up" only when there is one.
        const bool connected = m_services.tunnelService().status() == TunnelStatus::connected;
        m_tray.showBalloon(m_texts.balloonTitle, connected ? m_texts.balloonText : m_texts.balloonTextIdle);
    }
    return true;
}

void HostShell::tellTunnelChange()
{
    const TunnelStatus status = m_services.tunnelService().status();
    // The status is stored before the checks below, so changes made while the window is visible
    // are followed too. Otherwise a later balloon would compare with an outdated state.
    const std::optional<TunnelStatus> before = std::exchange(m_lastStatus, status);
    if (!m_trayShown || m_quitting || !m_window || m_window->isVisible() || before == status)
        return;
    // Connected to error gives the tunnelLost balloon. Connected, disconnecting, disconnected
    // gives none at either step, as for a stop the user chose, unless a revoked or moved notice
    // explains it.
    if (status == TunnelStatus::connected) {
        m_tray.showBalloon(m_texts.tip, m_texts.tunnelConnected);
    } else if (status == TunnelStatus::disconnected || status == TunnelStatus::error) {
        const VelmoraLocalizations localizations = VelmoraLocalizations::forSettings(m_services.settings());
        const std::optional<QString> revoked = m_services.session().notices().accessRevoked();
        // The account watch ends a tunnel whose access was revoked or moved to another computer:
        // a stop nobody in front of the hidden window asked for (it goes through disconnecting),
        // told with its reason.
        const std::optional<QString> moved = m_services.session().notices().accessMoved();
        // Marking the notice as told here makes tellRevocation skip it when the session signal
        // follows.
        if (revoked && revoked != m_toldRevocation &&
            (before == TunnelStatus::connected || before == TunnelStatus::disconnecting)) {
            m_toldRevocation = revoked;
            m_tray.showBalloon(m_texts.tip, localizations.text(*revoked));
        } else if (before == TunnelStatus::connected)
            m_tray.showBalloon(m_texts.tip, m_texts.tunnelLost);
        else if (before == TunnelStatus::disconnecting && moved)
            m_tray.showBalloon(m_texts.tip, localizations.text(*moved));
    }
}

void HostShell::tellRevocation()
{
    // The session notes the computer's revocation once it has ended the tunnel: the stop itself
    // went through disconnecting and told nothing.
    const std::optional<QString> revoked = m_services.session().notices().accessRevoked();
    // Once the notice is cleared, the same text may be announced again if access is revoked
    // another time.
    if (!revoked) {
        m_toldRevocation.reset();
        return;
    }
    // When the window is visible the notice is not marked as told, so a later session change with
    // the window hidden can still announce it.
    if (revoked == m_toldRevocation || !m_trayShown || m_quitting || !m_window || m_window->isVisible())
        return;
    m_toldRevocation = revoked;
    m_tray.showBalloon(m_texts.tip, VelmoraLocalizations::forSettings(m_services.settings()).text(*revoked));
}

void HostShell::showTunnelState()
{
    // Asks the tray itself rather than m_trayShown, because the constructor calls this before that
    // flag is set.
    if (m_tray.isAvailable())
        m_tray.setIcon(trayIconFor(m_services.tunnelService().status()));
}
