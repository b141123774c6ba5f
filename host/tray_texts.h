#pragma once

#include <QString>

// What the tray shows, in the Chinese form for a Chinese UI and the other form for every other UI.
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

    static TrayTexts forLanguage(bool chinese);
};
