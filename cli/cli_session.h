#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <stdexcept>

class AppServices;
class Session;
struct Settings;

// A command line that turns out wrong only while the command runs (an answer not given, standard
// input that is no terminal): exit code 2, like a wrong argument.
class CliUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs one command against the real services (no update check: the process is short-lived) and
// disposes them when it ends. A failure that escapes the command is printed as
// "velmora-cli: TEXT" in the user's language and gives exit code 1 (2 for CliUsageError).
int runWithServices(const std::function<QCoro::Task<int>(AppServices &)> &body);

// The app state once the stored session is read; fails with "未登录…" when nobody is signed in.
QCoro::Task<Session *> signedInState(AppServices &services);

// A Chinese source text from the client's libraries in the language the settings choose.
QString shownText(const Settings &settings, const QString &source);
