// pairctl: hands its command line to MainA of the port-pair setup library, which it imports by name
// (setup.dll of the null-modem driver package on Windows, our own libvelmora-setup.so on Linux).
// Its exit code is MainA's.
#include "pairctl/command_line.h"

#ifdef _WIN32
#define PAIRCTL_SETUP_CALL __stdcall
#define PAIRCTL_SETUP_IMPORT __declspec(dllimport)
#else
#define PAIRCTL_SETUP_CALL
#define PAIRCTL_SETUP_IMPORT
#endif

extern "C" PAIRCTL_SETUP_IMPORT int PAIRCTL_SETUP_CALL MainA(const char *program, const char *commandLine);

int main(int argc, char **argv)
{
    const std::string line = pairctl::commandLine(argc, argv);
    return MainA(argv[0], line.c_str());
}
