#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class Api;
class ApiException;

// The same employee signed in on another computer: the cloud keeps one client per employee and
// platform, so that computer's key replaced this one's and the access node no longer lets this
// computer's tunnel through. The employee's account check, given the tunnel's public key, fails
// with error_code "key_replaced" then; so does an administrator's configuration check when a
// configuration generated on another computer for the same owner replaced the access client's key.
namespace access_moved {

// "您的账号已在另一台电脑上登录，接入已转移到那台电脑，本机的连接已断开。" (source text).
QString notice();

// True when e is the cloud's answer that the key asked about is no longer the current one.
bool isKeyReplaced(const ApiException &e);

// What one question to the cloud tells of a key: still current, moved to another computer, or
// not known (the cloud could not be asked or answered something else; reason says what).
struct KeyCheck {
    enum class State { current, moved, unknown };
    State state = State::unknown;
    QString reason; // Chinese source text or the cloud's own message, for unknown only
};

// Asks the employee's account check about publicKey for this platform's client.
QCoro::Task<KeyCheck> checkKey(Api &api, QString publicKey);
// Asks the administrator's configuration check (check only) about the access client's key.
QCoro::Task<KeyCheck> checkClientKey(Api &api, QString clientId, QString publicKey);

} // namespace access_moved
