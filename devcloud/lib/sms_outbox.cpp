/*
 * Creates SMS codes, writes them to stderr and checks them, with all state held in memory. Codes
 * are stored per phone and purpose, while the resend window is per phone, so a code for one
 * purpose delays the next for any other. send must precede verify, which removes an entry on
 * success, on expiry or after too many failures.
 */
#include "devcloud/lib/sms_outbox.h"

#include "devcloud/lib/cloud_crypto.h"
#include "devcloud/lib/cloud_http.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSms, "velmora.devcloud.sms")

SmsOutbox::SmsOutbox(Clock clock, bool keepLastForDevControls)
    : m_clock(std::move(clock)), m_keepLast(keepLastForDevControls)
{
}

void SmsOutbox::send(const QString &phone, const QString &purpose, CloudLanguage language)
{
    const QDateTime now = m_clock();
    const auto last = m_lastSent.constFind(phone);
    // A refused call leaves the earlier code usable. 20 seconds after the last code, retry_after_s
    // is 40.
    if (last != m_lastSent.cend() && last->secsTo(now) < 60)
        throw HttpError(429, QStringLiteral("请求过于频繁，请稍后再试"), QStringLiteral("rate_limited"),
                        {{QStringLiteral("retry_after_s"), int(60 - last->secsTo(now))}});
    const QString code = CloudCrypto::randomDigits(6);
    // A new code replaces the previous one for the same phone and purpose and starts again with 0
    // failures.
    m_codes.insert(phone + QLatin1Char('|') + purpose,
                   Entry{CloudCrypto::tokenHash(phone + QLatin1Char('|') + code), now.addSecs(300), 0});
    m_lastSent.insert(phone, now);
    if (m_keepLast) {
        m_lastPlain.insert(phone, code);
        m_last = {phone, code};
    }
    // Demo mode: the log stands in for the SMS gateway, so the code is the message itself.
    const QString message = CloudTexts::translate(QStringLiteral("验证码 %1，5 分钟内有效"), language).arg(code);
    fprintf(stderr, "[sms] to %s (%s): %s\n", qPrintable(mask(phone)), qPrintable(purpose), qPrintable(message));
    fflush(stderr);
}

bool SmsOutbox::verify(const QString &phone, const QString &purpose, const QString &code)
{
    const QString key = phone + QLatin1Char('|') + purpose;
    auto it = m_codes.find(key);
    if (it == m_codes.end())
        return false;
    if (it->expires < m_clock()) {
        m_codes.erase(it);
        return false;
    }
    if (!CloudCrypto::constantTimeEquals(
            it->hash.toLatin1(), CloudCrypto::tokenHash(phone + QLatin1Char('|') + code.trimmed()).toLatin1())) {
        // The fifth wrong try removes the entry, so even the right code fails afterwards until
        // send is called again.
        if (++it->failures >= 5)
            m_codes.erase(it);
        return false;
    }
    m_codes.erase(it);
    return true;
}

QString SmsOutbox::lastCode(const QString &phone) const
{
    return m_lastPlain.value(phone);
}

QString SmsOutbox::mask(const QString &phone)
{
    // Below 7 characters the first 3 and last 4 would overlap, so nothing is shown. 12345678901
    // becomes 123****8901.
    if (phone.size() < 7)
        return phone.isEmpty() ? QString() : QStringLiteral("****");
    return phone.left(3) + QStringLiteral("****") + phone.right(4);
}
