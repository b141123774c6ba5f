/*
 * Supplies the Windows implementation of the port-pair factory, handing the environment on.
 */
#include "app/vcom/com0com_registry.h"
#include "app/vcom/vcom_platform.h"

std::unique_ptr<Com0com> createPlatformPortPairs(Com0com::Environment environment)
{
    return std::make_unique<RegistryCom0com>(std::move(environment));
}
