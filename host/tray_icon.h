#pragma once

#include "app/tunnel/tunnel_service.h"

#include <QColor>
#include <QIcon>

// The program's icon, and its tray picture for a state of the tunnel: the icon with a dot in the
// lower right corner, green when connected, amber while connecting or disconnecting, grey when
// disconnected and red after an error.
QIcon velmoraIcon();
QColor trayDotColor(TunnelStatus status);
QIcon trayIconFor(TunnelStatus status);
