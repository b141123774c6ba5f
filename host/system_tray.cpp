#include "host/system_tray.h"

#include <QAction>
#include <QFontMetrics>

SystemTray::SystemTray(QObject *parent) : HostTray(parent)
{
    m_show = m_menu.addAction(QString());
    m_menu.addSeparator();
    m_quit = m_menu.addAction(QString());
    m_menu.setObjectName(QStringLiteral("trayMenu"));
    // The program's light theme, not the platform's bare menu.
    m_menu.setStyleSheet(QStringLiteral(
        "QMenu#trayMenu { background: #FFFFFF; color: #0F172A; border: 1px solid #CBD5E1; border-radius: 6px;"
        " padding: 4px; }"
        "QMenu#trayMenu::item { padding: 7px 28px 7px 16px; border-radius: 4px; }"
        "QMenu#trayMenu::item:selected { background: #DBEAFE; color: #1D4ED8; }"
        "QMenu#trayMenu::separator { height: 1px; background: #E2E8F0; margin: 4px 8px; }"));
    connect(m_show, &QAction::triggered, this, &HostTray::restoreRequested);
    connect(m_quit, &QAction::triggered, this, &HostTray::quitRequested);
    m_icon.setContextMenu(&m_menu);
    connect(&m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            Q_EMIT restoreRequested();
    });
}

SystemTray::~SystemTray()
{
    m_icon.hide();
}

bool SystemTray::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void SystemTray::setIcon(const QIcon &icon)
{
    m_icon.setIcon(icon);
}

void SystemTray::setToolTip(const QString &tip)
{
    m_icon.setToolTip(tip);
}

void SystemTray::setMenuTexts(const QString &show, const QString &quit)
{
    m_show->setText(show);
    m_quit->setText(quit);
    // Wide enough for both texts whatever font the CJK characters fall back to.
    const QFontMetrics metrics(m_menu.font());
    m_menu.setMinimumWidth(qMax(metrics.horizontalAdvance(show), metrics.horizontalAdvance(quit)) + 72);
    m_menu.setAccessibleName(m_icon.toolTip());
}

void SystemTray::show()
{
    m_icon.show();
}

void SystemTray::showBalloon(const QString &title, const QString &text)
{
    m_icon.showMessage(title.left(64), text.left(256), QSystemTrayIcon::Information);
}
