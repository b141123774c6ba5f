#pragma once

#include <QString>

// Removes what must never leave this computer from a free text (a log line, an error message):
// configuration texts, key values, bearer tokens and token-like runs of 32 or more letters and
// digits, password, code and token fields, and phone numbers (also masked ones). Each is replaced
// by a bracketed note saying what was there. Over-removal is preferred to a leak.
QString redactSecrets(QString text);
