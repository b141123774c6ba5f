/*
 * Fills one of two fixed layouts with the account and password exactly as given, each ending its
 * own line, so no punctuation gets copied with them.
 */
#include "app/console/member_credentials.h"

using namespace Qt::Literals::StringLiterals;

QString credentialsClipboardText(const QString &account, const QString &password, bool chinese)
{
    if (chinese)
        return u"沃岚通接入账号\n账号："_s + account + u"\n密码："_s + password +
               u"\n\n请在沃岚通 App 用此账号登录，即可接入企业内网"_s;
    return u"Velmora access account\nAccount: "_s + account + u"\nPassword: "_s + password +
           u"\n\nSign in to Velmora with this account to access your enterprise network."_s;
}
