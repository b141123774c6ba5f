#pragma once

#include <QString>

#include <memory>

// Whether the window program starts when the user logs in to the desktop, with kArgument so that
// it comes up hidden in the tray when a session is stored. Off until the person turns it on (the
// profile's switch). Linux: the XDG autostart entry velmora.desktop in $XDG_CONFIG_HOME/autostart
// (~/.config/autostart); Windows: the value "Velmora" of the user's Run key.
class LoginStart {
public:
    static constexpr const char *kArgument = "--autostart";

    virtual ~LoginStart() = default;

    virtual bool isEnabled() const = 0;
    // False when the entry could not be written or removed; isEnabled() then tells what stands.
    virtual bool setEnabled(bool enabled) = 0;
};

// The platform's login start for program (the window program's absolute path).
std::unique_ptr<LoginStart> createPlatformLoginStart(const QString &program);

// An Exec value of a desktop entry that runs program with arguments: each quoted when it needs it,
// with the characters desktop entries reserve escaped ("%" as "%%").
QString desktopEntryExec(const QString &program, const QStringList &arguments);
