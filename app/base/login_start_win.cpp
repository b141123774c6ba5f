#include "app/base/login_start.h"

#include <QDir>
#include <QLoggingCategory>
#include <QSettings>

#include <memory>

Q_LOGGING_CATEGORY(lcLoginStart, "velmora.core.loginstart")

namespace {

// The value "Velmora" of HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run: the
// quoted program and the argument, as Explorer runs it at login.
class RunKeyLoginStart final : public LoginStart {
public:
    explicit RunKeyLoginStart(QString program) : m_program(QDir::toNativeSeparators(program)) {}

    bool isEnabled() const override { return runKey()->contains(QStringLiteral("Velmora")); }

    bool setEnabled(bool enabled) override
    {
        const auto key = runKey();
        if (enabled)
            key->setValue(QStringLiteral("Velmora"),
                          QLatin1Char('"') + m_program + QStringLiteral("\" ") + QString::fromLatin1(kArgument));
        else
            key->remove(QStringLiteral("Velmora"));
        key->sync();
        if (key->status() != QSettings::NoError) {
            qCWarning(lcLoginStart) << "could not change the Run key";
            return false;
        }
        return isEnabled() == enabled;
    }

private:
    static std::unique_ptr<QSettings> runKey()
    {
        return std::make_unique<QSettings>(
            QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"),
            QSettings::NativeFormat);
    }

    QString m_program;
};

} // namespace

std::unique_ptr<LoginStart> createPlatformLoginStart(const QString &program)
{
    return std::make_unique<RunKeyLoginStart>(program);
}
