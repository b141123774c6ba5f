#include "app/core/app_services.h"
#include "app/core/velmora_localizations.h"
#include "app/core/velmora_translator.h"
#include "app/screens/root/velmora_app.h"

#include <QApplication>
#include <QIcon>

// The host program: starts Qt, installs the translation of the resolved locale and shows the
// module's root in the fixed 430-pixel-wide window. The tray and background mode attach to the
// same window and services.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmora"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QApplication::setOrganizationName(QStringLiteral("velmora"));

    AppServices services;
    VelmoraTranslator::install(app, services.settings());
    const bool chinese = VelmoraLocalizations::forSettings(services.settings()).isChinese();

    VelmoraApp window(services);
    window.setWindowTitle(VelmoraApp::windowCaption(chinese));
    window.setFixedWidth(VelmoraApp::kWindowWidth);
    window.resize(VelmoraApp::kWindowWidth, VelmoraApp::kWindowHeight);
    window.move(10, 10);
    window.show();

    const int rc = QApplication::exec();
    services.dispose();
    return rc;
}
