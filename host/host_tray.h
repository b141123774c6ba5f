#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

// The program's icon in the desktop's notification area: its picture, tip, the Show and Quit menu
// and the balloon. SystemTray is the real one; tests record what the shell asks of it.
class HostTray : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~HostTray() override = default;

    // Whether the desktop has a notification area to put the icon in.
    virtual bool isAvailable() const = 0;
    virtual void setIcon(const QIcon &icon) = 0;
    virtual void setToolTip(const QString &tip) = 0;
    virtual void setMenuTexts(const QString &show, const QString &quit) = 0;
    virtual void show() = 0;
    // An information balloon (title up to 64, text up to 256 characters).
    virtual void showBalloon(const QString &title, const QString &text) = 0;

Q_SIGNALS:
    // Left click, double click, or Show in the menu.
    void restoreRequested();
    // Quit in the menu.
    void quitRequested();
};
