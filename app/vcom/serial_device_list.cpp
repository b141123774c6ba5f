/*
 * Loads the serial devices in two awaited steps, driver state and then the list, and hands the
 * result back as an Outcome.
 */
#include "app/vcom/serial_device_list.h"

#include "app/api/api.h"
#include "app/api/api_outcome.h"
#include "app/vcom/vcom_service.h"

namespace {

// api is taken by value so that it lives in the coroutine across its suspensions; vcom is just a
// reference, so its owner must keep it alive.
QCoro::Task<QList<SerialDevice>> listSteps(VcomService &vcom, Api api, bool employee)
{
    auto refreshing = vcom.refreshDriverState();
    co_await std::move(refreshing);
    auto fetching = api.serialDevices(employee);
    const QList<QJsonObject> list = co_await std::move(fetching);
    QList<SerialDevice> devices;
    for (const QJsonObject &json : list)
        devices.append(SerialDevice::fromJson(json));
    co_return devices;
}

} // namespace

QCoro::Task<Outcome<QList<SerialDevice>>> fetchSerialDevices(VcomService &vcom, Api api, bool employee)
{
    auto steps = attempt(listSteps(vcom, std::move(api), employee));
    Outcome<QList<SerialDevice>> outcome = co_await std::move(steps);
    co_return outcome;
}
