#pragma once

#include <QString>

class VelmoraLocalizations;

// What the tray shows, in the language of the UI: Chinese source texts shown through the
// translation tables.
struct TrayTexts {
    QString tip; // the shown title alone, without the version
    QString show;
    QString quit;
    QString balloonTitle;
    QString balloonText;     // while connected: the connection stays up
    QString balloonTextIdle; // without a connection
    // Told while the window is hidden: the tunnel came up, or went down without being asked to.
    QString tunnelConnected;
    QString tunnelLost;

    static TrayTexts of(const VelmoraLocalizations &localizations);
    // Chinese, or English.
    static TrayTexts forLanguage(bool chinese);
};
