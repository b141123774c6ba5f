#include "app/base/login_start.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcLoginStart, "velmora.core.loginstart")

namespace {

// $XDG_CONFIG_HOME/autostart/velmora.desktop, read by every desktop that follows the XDG
// autostart convention (GNOME, KDE, Xfce, …).
class XdgLoginStart final : public LoginStart {
public:
    explicit XdgLoginStart(QString program) : m_program(std::move(program)) {}

    bool isEnabled() const override
    {
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // An entry the desktop's own settings turned off stays off.
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QByteArray l = line.trimmed();
            if (l == "Hidden=true" || l == "X-GNOME-Autostart-enabled=false")
                return false;
        }
        return true;
    }

    bool setEnabled(bool enabled) override
    {
        const QString file = path();
        if (!enabled) {
            if (QFileInfo(file).isSymLink() || QFileInfo::exists(file)) {
                if (!QFile::remove(file)) {
                    qCWarning(lcLoginStart) << "could not remove" << file;
                    return false;
                }
            }
            qCInfo(lcLoginStart) << "start at login off";
            return true;
        }
        if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
            qCWarning(lcLoginStart) << "could not make" << QFileInfo(file).absolutePath();
            return false;
        }
        // Written whole and renamed into place. QSaveFile writes through a link, so a link at the
        // name is removed first (the link itself): its target is never written.
        if (QFileInfo(file).isSymLink() && !QFile::remove(file)) {
            qCWarning(lcLoginStart) << "could not remove the link" << file;
            return false;
        }
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly)) {
            qCWarning(lcLoginStart) << "could not write" << file << out.errorString();
            return false;
        }
        const QString exec = desktopEntryExec(m_program, {QString::fromLatin1(kArgument)});
        const QString text = QStringLiteral("[Desktop Entry]\n"
                                            "Type=Application\n"
                                            "Name=velmora\n"
                                            "Name[zh_CN]=沃岚通\n"
                                            "Comment=Start velmora in the tray at login\n"
                                            "Comment[zh_CN]=登录时在托盘中启动沃岚通\n"
                                            "Exec=%1\n"
                                            "Icon=velmora\n"
                                            "Terminal=false\n"
                                            "NoDisplay=true\n"
                                            "X-GNOME-Autostart-enabled=true\n")
                                 .arg(exec);
        out.write(text.toUtf8());
        if (!out.commit()) {
            qCWarning(lcLoginStart) << "could not write" << file << out.errorString();
            return false;
        }
        qCInfo(lcLoginStart) << "start at login on:" << exec;
        return true;
    }

private:
    static QString path()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/autostart/velmora.desktop");
    }

    QString m_program;
};

} // namespace

std::unique_ptr<LoginStart> createPlatformLoginStart(const QString &program)
{
    return std::make_unique<XdgLoginStart>(program);
}
