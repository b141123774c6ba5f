/*
 * Supplies the Linux implementation of the port-pair factory, handing the environment on.
 */
#include "app/vcom/port_pair_linux.h"
#include "app/vcom/vcom_platform.h"

std::unique_ptr<Com0com> createPlatformPortPairs(Com0com::Environment environment)
{
    return std::make_unique<LinuxCom0com>(std::move(environment));
}
