// Stand-in for the driver package's setup.dll: records the program path and command line that
// pairctl handed to MainA in the file named by PAIRCTL_TEST_RECORD and returns PAIRCTL_TEST_EXIT.
#include <cstdio>
#include <cstdlib>

extern "C" __declspec(dllexport) int __stdcall MainA(const char *program, const char *commandLine)
{
    if (const char *path = std::getenv("PAIRCTL_TEST_RECORD")) {
        if (FILE *f = std::fopen(path, "wb")) {
            std::fprintf(f, "%s\n%s", program, commandLine);
            std::fclose(f);
        }
    }
    const char *code = std::getenv("PAIRCTL_TEST_EXIT");
    return code ? std::atoi(code) : 0;
}
