#pragma once

#include <QByteArray>
#include <QString>

// The languages the service writes its messages in. Chinese is the source: every message is
// written in Chinese where it arises and looked up, keyed by that text, when the caller asked
// for English or Korean. Names people gave (organizations, sites, devices) are never translated.
enum class CloudLanguage { Chinese, English, Korean };

namespace CloudTexts {

// The language an Accept-Language header asks for: the supported language of the highest
// weight ("zh*", "en*", "ko*"; the earlier one on a tie), Chinese when none is named (the
// production service's default, so a client that sends nothing reads what it always read).
CloudLanguage languageOf(const QByteArray &acceptLanguage);

// text in language: a message of the table, or one of its patterns with "%1".."%3" standing for
// the values the message was made with ("缺少字段 %1"); any other text comes back as it is.
QString translate(const QString &text, CloudLanguage language);

// A name or message of the service kept as data (a plan's name, an alert, a serial reason): its
// row of the table, else the text as it is (no patterns: stored texts are compared whole).
QString translateName(const QString &text, CloudLanguage language);

} // namespace CloudTexts
