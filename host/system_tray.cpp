#include "host/system_tray.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>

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
    qApp->installEventFilter(this);
}

namespace {

// The window of Qt's own tray icon widget (QSystemTrayIconSys, X11 without a StatusNotifier host).
bool isTrayIconWindow(QObject *object)
{
    if (!object->isWindowType())
        return false;
    const auto widgets = QApplication::topLevelWidgets();
    return std::any_of(widgets.begin(), widgets.end(), [object](QWidget *w) {
        return w->windowHandle() == object && qstrcmp(w->metaObject()->className(), "QSystemTrayIconSys") == 0;
    });
}

} // namespace

// Qt's icon widget opens the menu from its own press handler; under an XEmbed tray host (trayer
// with openbox), once the menu had been open and closed and the window was hidden, the icon's
// window still got the next right press but Qt no longer handed it to the widget, so the menu
// stayed shut. The press is taken at the icon's window instead.
bool SystemTray::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton &&
        isTrayIconWindow(watched)) {
        const QPoint at = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        if (m_icon.geometry().contains(at)) {
            m_menu.popup(at);
            return true;
        }
    }
    return HostTray::eventFilter(watched, event);
}

SystemTray::~SystemTray()
{
    qApp->removeEventFilter(this);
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
