#pragma once

#include <QCoro/QCoroTask>

class AppServices;
class QWidget;

// Sign-out: bring the tunnel down first; when that cannot be confirmed ask "无法确认 VPN 已断开"
// whether to sign out anyway. True when the session was ended.
QCoro::Task<bool> signOutFlow(QWidget *parent, AppServices &services);
