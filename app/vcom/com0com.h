#pragma once

#include "app/base/process_runner.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

class Clock;

// A null-modem port pair: sides CNCA{n} (visible, named com) and CNCB{n} (opened by the bridge).
struct Com0comPair {
    int n = -1;
    QString com;
    bool operator==(const Com0comPair &) const = default;
};

// A failed driver operation; its text is the message to show.
class Com0comException : public std::runtime_error {
public:
    explicit Com0comException(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Control of the port-pair driver: find the setup tool, tell whether the driver is there, list the
// COM names in use and the pairs, and make or remove a pair through the setup tool. The shared
// steps live here; a backend answers the questions for its platform (RegistryCom0com: reg query
// and an elevated run through PowerShell; LinuxCom0com: the vcom directory and pairctl run
// directly).
class Com0com {
public:
    struct Environment {
        ProcessRunner *runner = nullptr;
        Clock *clock = nullptr;
        QString exeDir;                                  // directory of the running program
        QString tempDir;                                 // where the tool's output file goes
        std::function<bool(const QString &)> fileExists; // unset: QFileInfo::exists
    };

    explicit Com0com(Environment environment);
    virtual ~Com0com();

    // Path of the setup tool, or none.
    virtual std::optional<QString> locatePairctl() = 0;
    virtual QCoro::Task<bool> driverInstalled() = 0;
    // Upper-case COM names in use on this machine.
    virtual QCoro::Task<QSet<QString>> busyComNames() = 0;
    virtual QCoro::Task<QList<Com0comPair>> listPairs() = 0;

    // What the bridge opens for pair n (\\.\CNCB{n} on Windows).
    virtual QString bridgePortPath(int n) const;
    // What serial software opens for the visible side named com (the name itself on Windows).
    virtual QString comPortPath(const QString &com) const;

    // The lowest pair number 0-255 that no pair uses.
    QCoro::Task<int> pickFreePair();
    // The first of COM3 ... COM99 not in use.
    QCoro::Task<QString> pickFreeCom();
    // Makes pair n (the lowest free one) whose visible side is named com, and waits (20 checks,
    // 500 ms apart) until the name is in use.
    QCoro::Task<Com0comPair> installPair(QString com);
    QCoro::Task<> removePair(int n);
    // Makes pair n with the visible side com again when no such pair exists (its keeper ended, the
    // machine restarted, someone removed it), and waits for it as installPair does; true when it
    // had to be made. Throws when pair n exists with another name, or the tool fails.
    QCoro::Task<bool> restorePair(int n, QString com);

    // Runs the tool with "--silent --wait 30 --output FILE" before arguments; the tool's output.
    QCoro::Task<QString> _runElevated(QString toolPath, QStringList arguments);

    // ---- Text helpers (pure) ----
    // Pairs from the output of `reg query ...\Enum\com0com\port /s`.
    static QList<Com0comPair> parseEnumPortReg(const QString &text);
    // Upper-case names from the output of `reg query HKLM\HARDWARE\DEVICEMAP\SERIALCOMM`.
    static QSet<QString> parseSerialComm(const QString &text);
    static QString buildElevatedPsCommand(const QString &toolPath, const QStringList &arguments);
    static QString _psSingleQuote(const QString &text);
    // The message with the driver's and tool's own names replaced by neutral words.
    static QString _neutral(const QString &text);

    static constexpr int kInstallChecks = 20;
    static constexpr std::chrono::milliseconds kInstallCheckInterval{500};

protected:
    // Starts the tool with the full argument list and waits; its exit code (1223 when the user
    // refused to run it).
    virtual QCoro::Task<int> _launchTool(QString toolPath, QStringList fullArguments) = 0;
    bool _exists(const QString &path) const;
    // The exit code of a tool run; throws when the tool did not run to its end.
    static int exitCodeOf(const ProcessResult &result);

    Environment _env;
};
