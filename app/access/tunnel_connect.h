#pragma once

#include "app/base/outcome.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class TunnelService;

// Gives the configuration text to connect with, or none (having said why) to connect nothing.
using PrepareConnect = std::function<QCoro::Task<std::optional<QString>>()>;

// The steps of a connect after the privacy disclosure was accepted: prepare, then the tunnel
// brought up under name with the text it gave. Ok when connected, and when prepare gave no text (or
// an empty one); a failure whose text is the tunnel's last error (a source text, empty when it gave
// none) when the connect failed. prepare is called at once; tunnel must outlive the task.
QCoro::Task<Outcome<void>> prepareAndConnect(TunnelService &tunnel, PrepareConnect prepare, QString name);
