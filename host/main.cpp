#include "app/core/app_services.h"
#include "host/host_window.h"

#include <QApplication>

// The GUI program: starts Qt, builds the module's services and shows their window until the
// application quits, then lets the services finish their work.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    HostWindow::describeApplication();

    AppServices services;
    HostWindow window(services);
    window.show();

    const int rc = QApplication::exec();
    services.dispose();
    return rc;
}
