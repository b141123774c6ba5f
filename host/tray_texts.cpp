#include "host/tray_texts.h"

#include "app/base/velmora_localizations.h"
#include "app/screens/root/velmora_app.h"

TrayTexts TrayTexts::of(const VelmoraLocalizations &localizations)
{
    const auto t = [&](const char *source) { return localizations.text(QString::fromUtf8(source)); };
    TrayTexts texts;
    texts.tip = VelmoraApp::shownTitle(localizations.isChinese());
    texts.show = t(QT_TRANSLATE_NOOP("Velmora", "显示沃岚通-异地组网(&S)"));
    texts.quit = t(QT_TRANSLATE_NOOP("Velmora", "退出沃岚通-异地组网(&Q)"));
    texts.balloonTitle = t(QT_TRANSLATE_NOOP("Velmora", "沃岚通-异地组网仍在后台运行"));
    texts.balloonText = t(QT_TRANSLATE_NOOP(
        "Velmora", "连接保持不变。要断开并退出，请右键托盘图标选择「退出沃岚通-异地组网」，或在窗口中按 Ctrl+Q。"));
    texts.balloonTextIdle =
        t(QT_TRANSLATE_NOOP("Velmora", "要退出，请右键托盘图标选择「退出沃岚通-异地组网」，或在窗口中按 Ctrl+Q。"));
    texts.tunnelConnected = t(QT_TRANSLATE_NOOP("Velmora", "已连接企业网络"));
    texts.tunnelLost = t(QT_TRANSLATE_NOOP("Velmora", "与企业网络的连接已断开"));
    return texts;
}

TrayTexts TrayTexts::forLanguage(bool chinese)
{
    return of(VelmoraLocalizations(QLocale(chinese ? QLocale::Chinese : QLocale::English)));
}
