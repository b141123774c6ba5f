#pragma once

#include "app/tunnel/tunnel_service.h"
#include "host/tray_texts.h"

#include <QObject>
#include <QPointer>

#include <functional>

class AppServices;
class HostTray;
class QWidget;

// The program's life around its window: the tray icon (its picture follows the tunnel), closing
// the window hides it (the balloon says so the first time in the process), Show and a click on the
// icon bring it back, and Quit (the tray's, or Ctrl+Q in the window) stops the tunnel's service
// before the program ends. Without a notification area, closing minimises the window instead, so
// it stays reachable from the task bar.
class HostShell : public QObject {
    Q_OBJECT
public:
    // exit ends the program with its code (QCoreApplication::exit in the program).
    HostShell(AppServices &services, QWidget &window, HostTray &tray, bool chinese, std::function<void(int)> exit,
              QObject *parent = nullptr);
    // With the tray's texts in a language of one's own (TrayTexts::of).
    HostShell(AppServices &services, QWidget &window, HostTray &tray, TrayTexts texts, std::function<void(int)> exit,
              QObject *parent = nullptr);
    ~HostShell() override;

    const TrayTexts &texts() const { return m_texts; }
    bool trayShown() const { return m_trayShown; }
    bool quitting() const { return m_quitting; }

    // Shows the window again, in front.
    void restore();
    // Stops the tunnel's service, then ends the program with code 0. Once.
    void quit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTunnelState();
    // While the window is hidden, a message for a tunnel that came up or went down; a revocation
    // that took it down is told in its own words.
    void tellTunnelChange();
    void tellRevocation();

    AppServices &m_services;
    QPointer<QWidget> m_window;
    HostTray &m_tray;
    TrayTexts m_texts;
    std::function<void(int)> m_exit;
    bool m_trayShown = false;
    // Once (the program has one shell), as the balloon itself says: the first close explains.
    bool m_balloonShown = false;
    std::optional<TunnelStatus> m_lastStatus;
    // The revocation notice last told (or already there when the shell began): told once.
    std::optional<QString> m_toldRevocation;
    bool m_quitting = false;
};
