#include "host/tray_texts.h"

#include "app/screens/root/velmora_app.h"

TrayTexts TrayTexts::forLanguage(bool chinese)
{
    TrayTexts texts;
    texts.tip = VelmoraApp::shownTitle(chinese);
    if (chinese) {
        texts.show = QStringLiteral("显示沃岚通-异地组网(&S)");
        texts.quit = QStringLiteral("退出沃岚通-异地组网(&Q)");
        texts.balloonTitle = QStringLiteral("沃岚通-异地组网仍在后台运行");
        texts.balloonText = QStringLiteral(
            "连接保持不变。要断开并退出，请右键托盘图标选择「退出沃岚通-异地组网」，或在窗口中按 Ctrl+Q。");
        texts.balloonTextIdle =
            QStringLiteral("要退出，请右键托盘图标选择「退出沃岚通-异地组网」，或在窗口中按 Ctrl+Q。");
        texts.tunnelConnected = QStringLiteral("已连接企业网络");
        texts.tunnelLost = QStringLiteral("与企业网络的连接已断开");
    } else {
        texts.show = QStringLiteral("&Show velmora");
        texts.quit = QStringLiteral("&Quit velmora");
        texts.balloonTitle = QStringLiteral("velmora is still running in the background");
        texts.balloonText = QStringLiteral("The connection stays up. To disconnect and quit, right-click the tray icon "
                                           "and choose Quit velmora, or press Ctrl+Q in the window.");
        texts.balloonTextIdle = QStringLiteral(
            "To quit, right-click the tray icon and choose Quit velmora, or press Ctrl+Q in the window.");
        texts.tunnelConnected = QStringLiteral("Connected to your organization's network");
        texts.tunnelLost = QStringLiteral("The connection to your organization's network was lost");
    }
    return texts;
}
