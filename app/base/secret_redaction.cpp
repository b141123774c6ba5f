#include "app/base/secret_redaction.h"

#include <QRegularExpression>

namespace {

struct Rule {
    QRegularExpression pattern;
    QString replacement;
};

// Never destroyed: the client log's handler redacts every message, and a message can come while
// the process is exiting.
const QList<Rule> &rules()
{
    static const QList<Rule> *const list = [] {
        const auto rule = [](const char *pattern, const char *replacement) {
            return Rule{
                QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::CaseInsensitiveOption |
                                                                     QRegularExpression::UseUnicodePropertiesOption),
                QString::fromLatin1(replacement)};
        };
        return new QList<Rule>{
            // A configuration text from its first section header to the end of the text: every
            // key, address and endpoint of it goes.
            rule(R"(\[(Interface|Peer)\][\s\S]*)", "[configuration removed]"),
            rule(R"(\b(PrivateKey|PresharedKey|private_key)\b\s*[=:]\s*"?[^\s",}]+"?)", "\\1 = [removed]"),
            rule(R"(\bBearer\s+\S+)", "Bearer [removed]"),
            // Fields of JSON bodies and query strings whose values are secrets. The name's opening
            // quote may be missing: in a broken body ("password":""password":"…") the closing quote of
            // an empty value is also the next name's opening one, and the match before took it. A missing
            // quote stays missing, so that the note put in never opens a field to its left.
            rule(R"#(("?)([a-z_]*(token|password|secret|totp|code)[a-z_]*)"\s*:\s*"[^"]*")#", "\\1\\2\":\"[removed]\""),
            rule(R"#(\b([a-z_]*(token|password|secret|totp)[a-z_]*)=[^\s&"]+)#", "\\1=[removed]"),
            // Keys (Base64 of 32 bytes, or any Base64 run that long), then tokens: long unbroken runs
            // of Base64url or hex letters ("/" left out there, so that paths stay readable).
            rule(R"((?<![A-Za-z0-9+/])[A-Za-z0-9+/]{40,}={0,2})", "[key removed]"),
            rule(R"((?<![A-Za-z0-9+_-])[A-Za-z0-9+_-]{32,}={0,2})", "[token removed]"),
            // Mainland mobile numbers, with or without the country code, and their masked forms.
            // The digits are ASCII ones: a digit of another script next to a number does not make
            // it part of a longer one.
            rule(R"((?<![0-9])(\+?86[ -]?)?1[3-9][0-9]{9}(?![0-9]))", "[phone removed]"),
            rule(R"((?<![0-9])1[3-9][0-9][*xX]{4}[0-9]{4}(?![0-9]))", "[phone removed]"),
        };
    }();
    return *list;
}

} // namespace

QString redactSecrets(QString text)
{
    // A note put in can border on what an earlier rule or match left, and form a secret's shape
    // again (a JSON field's closing quote opening the next field): the rules run again until they
    // change nothing, so that what comes out needs no further redaction.
    constexpr int kMostPasses = 8;
    for (int pass = 0; pass < kMostPasses; ++pass) {
        const QString before = text;
        for (const Rule &r : rules())
            text.replace(r.pattern, r.replacement);
        if (text == before)
            break;
    }
    return text;
}
