#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// Writers for the session's JSON, shared by the Session sources (values are read with json_values.h).
namespace session_json {

// A JSON string literal escaped the way the session record and the context key have always been
// written: quotes, backslashes and control characters escaped, everything else as UTF-8.
QByteArray quote(const QString &text);

// The token a sign-in reply carries: "token", else "access_token", else "data"."token"; "" when none.
// Only strings count, as for the token the Api stores.
QString replyToken(const QJsonObject &reply);

} // namespace session_json
