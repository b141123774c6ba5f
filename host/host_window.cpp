#include "host/host_window.h"

#include "app/base/velmora_localizations.h"
#include "app/base/velmora_translator.h"
#include "app/services/app_services.h"

#include <QApplication>

HostWindow::HostWindow(AppServices &services)
    : m_translator(std::make_unique<VelmoraTranslator>(VelmoraLocalizations::forSettings(services.settings())))
{
    QCoreApplication::installTranslator(m_translator.get());
    m_root = std::make_unique<VelmoraApp>(services);
    // Caption, system menu, sizing frame, minimise and close; no maximise box.
    m_root->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    m_root->setFixedWidth(VelmoraApp::kWindowWidth);
    m_root->resize(VelmoraApp::kWindowWidth, VelmoraApp::kWindowHeight);
}

HostWindow::~HostWindow()
{
    // The root goes first: its widgets may still translate while they are torn down.
    m_root.reset();
    QCoreApplication::removeTranslator(m_translator.get());
}

void HostWindow::describeApplication()
{
    QApplication::setApplicationName(QStringLiteral("velmora"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QApplication::setOrganizationName(QStringLiteral("velmora"));
}

void HostWindow::show()
{
    m_root->move(10, 10);
    m_root->show();
}
