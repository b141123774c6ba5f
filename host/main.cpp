#include "app/core/app_services.h"
#include "app/core/velmora_localizations.h"
#include "host/host_window.h"

#include <QApplication>
#include <QMessageBox>

// The GUI program: starts Qt, builds the module's services and shows their window until the
// application quits, then lets the services finish their work.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    HostWindow::describeApplication();

    AppServices services;
    // Passwords and tokens never go to an address that is not https: say why and stop.
    if (const auto problem = services.settings().addressProblem()) {
        const VelmoraLocalizations localizations = VelmoraLocalizations::forSettings(services.settings());
        const auto translate = [&](const QString &text) { return localizations.text(text); };
        const QString text = problem->shown(translate);
        qCritical("%s", qPrintable(text));
        QMessageBox::critical(nullptr, translate(QStringLiteral("沃岚通")), text);
        return 1;
    }
    HostWindow window(services);
    window.show();

    const int rc = QApplication::exec();
    services.dispose();
    return rc;
}
