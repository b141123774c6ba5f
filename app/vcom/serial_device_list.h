#pragma once

#include "app/base/outcome.h"
#include "app/vcom/serial_device.h"

#include <QCoro/QCoroTask>
#include <QList>

class Api;
class VcomService;

// What the serial devices screen lists: the driver state refreshed first, then the organization's
// gateways with a serial service, as an employee or an administrator sees them (through api, the
// screen's scoped copy). vcom must outlive the task.
QCoro::Task<Outcome<QList<SerialDevice>>> fetchSerialDevices(VcomService &vcom, Api api, bool employee);
