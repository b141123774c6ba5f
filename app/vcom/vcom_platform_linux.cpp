#include "app/vcom/com0com_linux.h"
#include "app/vcom/vcom_platform.h"

std::unique_ptr<Com0com> createPlatformPortPairs(Com0com::Environment environment)
{
    return std::make_unique<LinuxCom0com>(std::move(environment));
}
