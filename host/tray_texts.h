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

    static TrayTexts forLanguage(bool chinese);
};
