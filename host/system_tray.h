#pragma once

#include "host/host_tray.h"

#include <QMenu>
#include <QSystemTrayIcon>

class QAction;

// The tray icon through QSystemTrayIcon, with a menu of Show, a separator and Quit. Where Qt draws
// the icon itself (X11, XEmbed tray), a right press on the icon's window opens the menu here.
class SystemTray final : public HostTray {
    Q_OBJECT
public:
    explicit SystemTray(QObject *parent = nullptr);
    ~SystemTray() override;

    bool isAvailable() const override;
    void setIcon(const QIcon &icon) override;
    void setToolTip(const QString &tip) override;
    void setMenuTexts(const QString &show, const QString &quit) override;
    void show() override;
    void showBalloon(const QString &title, const QString &text) override;

    QMenu &menu() { return m_menu; }
    QAction *showAction() const { return m_show; }
    QAction *quitAction() const { return m_quit; }
    QSystemTrayIcon &icon() { return m_icon; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMenu m_menu;
    QAction *m_show;
    QAction *m_quit;
    QSystemTrayIcon m_icon;
};
