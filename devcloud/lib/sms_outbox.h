#pragma once

#include "devcloud/lib/cloud_texts.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>

// Sends SMS codes. There is no SMS gateway here: the code goes to the service log (demo mode).
// Codes are 6 digits, valid 5 minutes, single use, kept only as hashes; a second code to the
// same phone within 60 seconds is refused with 429.
class SmsOutbox {
public:
    using Clock = std::function<QDateTime()>;
    explicit SmsOutbox(Clock clock, bool keepLastForDevControls);

    // Throws HttpError 429 when the phone got a code less than 60 s ago. The message is written
    // in language (the one its requester reads).
    void send(const QString &phone, const QString &purpose, CloudLanguage language = CloudLanguage::Chinese);
    // True once for the right code of that phone and purpose while it is valid. Five wrong tries
    // void the code.
    bool verify(const QString &phone, const QString &purpose, const QString &code);

    // Last code sent to a phone (only kept with dev controls), "" when none.
    QString lastCode(const QString &phone) const;
    // Phone and code of the last SMS of all (dev controls only).
    QPair<QString, QString> lastSent() const { return m_last; }

    // Lets a phone get a new code at once (dev controls: tests that send twice within 60 s).
    void clearResendWindow(const QString &phone) { m_lastSent.remove(phone); }

    static QString mask(const QString &phone);

private:
    struct Entry {
        QString hash;
        QDateTime expires;
        int failures = 0;
    };
    Clock m_clock;
    bool m_keepLast;
    QHash<QString, Entry> m_codes;        // phone + purpose
    QHash<QString, QDateTime> m_lastSent; // phone
    QHash<QString, QString> m_lastPlain;  // phone, dev controls only
    QPair<QString, QString> m_last;
};
