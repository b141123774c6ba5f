#pragma once

#include <QString>

class AppServices;
class QAbstractButton;
class QWidget;

// Opens the web console at query ("?view=devices", "?view=staff&invite=1") in the external
// browser, signed in through the session's bridge when there is one. When it cannot be opened,
// screen (while it still exists) shows "无法打开管理后台，请使用浏览器访问": give the window the
// person is on (a sheet, not the tab beneath it). button, when given, is disabled while the link
// (a single-use bridge token) is fetched, so a second click spends no second token.
void openCloudConsole(QWidget *screen, AppServices &services, const QString &query, QAbstractButton *button = nullptr);
