/*
 * Asks the cloud about a tunnel key and sorts the outcome into current, moved or unknown. Both
 * checks only differ in the request they start; classified awaits it and turns its exceptions into
 * a KeyCheck, using isKeyReplaced to pick out the moved case.
 */
#include "app/session/access_moved.h"

#include "app/api/api.h"
#include "app/api/api_exception.h"

namespace access_moved {

QString notice()
{
    return QStringLiteral(
        QT_TRANSLATE_NOOP("Velmora", "您的账号已在另一台电脑上登录，接入已转移到那台电脑，本机的连接已断开。"));
}

bool isKeyReplaced(const ApiException &e)
{
    if (!e.data)
        return false;
    QString code = e.data->value(QLatin1String("error_code")).toString();
    // Going through QVariant turns a numeric code into text too, where toString() on the JSON
    // value would give an empty string.
    if (code.isEmpty())
        code = e.data->value(QLatin1String("code")).toVariant().toString();
    return code.trimmed().toLower() == QLatin1String("key_replaced");
}

namespace {

QCoro::Task<KeyCheck> classified(QCoro::Task<QJsonObject> asking)
{
    KeyCheck result;
    try {
        co_await std::move(asking);
        // The reply's content is not looked at: finishing without an exception is the proof.
        result.state = KeyCheck::State::current;
    } catch (const ApiException &e) {
        if (isKeyReplaced(e))
            result.state = KeyCheck::State::moved;
        else
            result.reason = e.message;
    } catch (const std::exception &e) {
        result.reason = Api::userFacingError(e);
    }
    co_return result;
}

} // namespace

QCoro::Task<KeyCheck> checkKey(Api &api, QString publicKey)
{
    co_return co_await classified(api.clientCheck(QStringLiteral("windows"), publicKey));
}

QCoro::Task<KeyCheck> checkClientKey(Api &api, QString clientId, QString publicKey)
{
    co_return co_await classified(api.clientConfRefresh(clientId, publicKey, true));
}

} // namespace access_moved
