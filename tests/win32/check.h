#pragma once

// A minimal assertion helper for the Win32 test programs run under Wine: each CHECK counts, a
// failure prints where it happened, and finish() prints "N passed, N failed" and gives the exit code.

#include <cstdio>
#include <string>

namespace check {

struct Tally {
    int passed = 0;
    int failed = 0;
};

inline Tally &tally()
{
    static Tally t;
    return t;
}

inline bool record(bool ok, const char *expr, const char *file, int line, const std::string &detail = {})
{
    if (ok) {
        ++tally().passed;
    } else {
        ++tally().failed;
        std::printf("FAIL %s:%d: %s%s%s\n", file, line, expr, detail.empty() ? "" : " -- ", detail.c_str());
    }
    return ok;
}

inline int finish()
{
    std::printf("%d passed, %d failed\n", tally().passed, tally().failed);
    std::fflush(stdout);
    return tally().failed == 0 ? 0 : 1;
}

} // namespace check

#define CHECK(cond) ::check::record(static_cast<bool>(cond), #cond, __FILE__, __LINE__)
#define CHECK_EQ(actual, expected)                                                                                     \
    ::check::record((actual) == (expected), #actual " == " #expected, __FILE__, __LINE__,                              \
                    "got " + std::to_string(actual) + ", expected " + std::to_string(expected))
