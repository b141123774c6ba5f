// pairctl.exe run under Wine beside a recording setup.dll: the command line MainA receives, the
// program path, and the exit code passed through.
#include "tests/win32/check.h"

#include "pairctl/command_line.h"
#include <cstdio>
#include <string>
#include <vector>
#include <windows.h>

namespace {

const std::wstring kDir = PAIRCTL_TEST_DIR;

// The defaults stand for a run that never reached MainA: empty texts and, if the process did not
// start, exit code 0xFFFFFFFF.
struct Run {
    DWORD exitCode = 0xFFFFFFFF;
    std::string program;
    std::string commandLine;
};

std::string readFile(const std::wstring &path)
{
    std::string text;
    if (FILE *f = _wfopen(path.c_str(), L"rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

// Starts pairctl with the given argument text (as the Windows command line after the program).
Run runPairctl(const std::string &arguments, int exitCode = 0)
{
    const std::wstring record = kDir + L"\\record.txt";
    // Removes the record of an earlier run; otherwise a pairctl that never calls MainA would seem
    // to have passed on the old arguments.
    DeleteFileW(record.c_str());
    // Set in this process because CreateProcessA gets no environment block of its own below, so
    // the child inherits these values.
    SetEnvironmentVariableW(L"PAIRCTL_TEST_RECORD", record.c_str());
    SetEnvironmentVariableW(L"PAIRCTL_TEST_EXIT", std::to_wstring(exitCode).c_str());

    const std::wstring exe = kDir + L"\\pairctl.exe";
    std::string narrowExe(exe.begin(), exe.end());
    std::string line = "\"" + narrowExe + "\"" + (arguments.empty() ? "" : " " + arguments);
    // CreateProcessA takes a non-const pointer, hence the writable copy with its own terminating
    // zero.
    std::vector<char> mutableLine(line.begin(), line.end());
    mutableLine.push_back('\0');
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    Run run;
    if (!CreateProcessA(nullptr, mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        std::printf("CreateProcess failed: %lu\n", GetLastError());
        return run;
    }
    // After 30 s the test goes on regardless; a process still running then reports STILL_ACTIVE
    // (259), which none of the expected codes equals.
    WaitForSingleObject(pi.hProcess, 30000);
    GetExitCodeProcess(pi.hProcess, &run.exitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    const std::string text = readFile(record);
    // The record is the program path, a newline, then the command line. Only the first newline
    // splits it, so later ones stay in the command line.
    const size_t newline = text.find('\n');
    if (newline != std::string::npos) {
        run.program = text.substr(0, newline);
        run.commandLine = text.substr(newline + 1);
    }
    DeleteFileW(record.c_str());
    return run;
}

// MainA is expected to get a space before each argument, the first included, and quotes around
// those holding a space or a tab. Without arguments the line is empty, but the program path still
// arrives.
void forwardsArguments()
{
    Run install = runPairctl("install 0 PortName=COM5 -");
    CHECK(install.commandLine == " install 0 PortName=COM5 -");
    CHECK(install.program.find("pairctl") != std::string::npos);
    CHECK_EQ(install.exitCode, 0UL);

    Run blank = runPairctl("--output \"C:\\Temp\\my out.txt\" remove 3");
    CHECK(blank.commandLine == " --output \"C:\\Temp\\my out.txt\" remove 3");

    Run tab = runPairctl("\"a\tb\"");
    CHECK(tab.commandLine == " \"a\tb\"");

    Run none = runPairctl("");
    CHECK(none.commandLine.empty());
    CHECK(!none.program.empty());
}

void passesExitCode()
{
    CHECK_EQ(runPairctl("remove 1", 7).exitCode, 7UL);
    // 1223 does not fit in one byte, so a code cut to eight bits would be noticed.
    CHECK_EQ(runPairctl("remove 1", 1223).exitCode, 1223UL);
}

void dropsWhatDoesNotFit()
{
    // 204 words of nine letters fill 2040 characters; the 205th would need 2051.
    std::string arguments, expected;
    // The words run from w1000abcd to w1209abcd; expected stops after w1203abcd, the 204th.
    for (int i = 0; i < 210; ++i) {
        std::string word = std::to_string(1000 + i);
        word.insert(word.begin(), 'w');
        word += "abcd";
        if (i)
            arguments += ' ';
        arguments += word;
        if (i < 204)
            expected += " " + word;
    }
    Run run = runPairctl(arguments);
    CHECK_EQ(run.commandLine.size(), size_t(2040));
    CHECK(run.commandLine == expected);

    // A quoted word is checked with 4 more characters: after 2040, "a bc" fits (2044) and "a bcd"
    // does not (2049); nothing after a dropped word is added, even a word that would fit.
    const std::string base = arguments.substr(0, 204 * 10 - 1);
    CHECK(runPairctl(base + " \"a bc\"").commandLine == expected + " \"a bc\"");
    CHECK(runPairctl(base + " \"a bcd\" x").commandLine == expected);
}

void buildsLineInProcess()
{
    // Called directly, so the arguments skip the parsing of a real command line. The first entry
    // is left out, and inner quotes are copied without escaping.
    const char *argv[] = {"pairctl", "--silent", "--wait", "30", "C:\\my dir\\out.txt", "say \"hi\""};
    CHECK(pairctl::commandLine(6, argv) == " --silent --wait 30 \"C:\\my dir\\out.txt\" \"say \"hi\"\"");
    // A word that does not fit is dropped whole, not shortened: 2047 letters give an empty line,
    // while 2046 letters and the leading space give 2047 characters.
    std::string huge(2047, 'x');
    const char *one[] = {"pairctl", huge.c_str()};
    CHECK(pairctl::commandLine(2, one).empty());
    huge.resize(2046);
    const char *fits[] = {"pairctl", huge.c_str()};
    CHECK_EQ(pairctl::commandLine(2, fits).size(), size_t(2047));
}

} // namespace

int main()
{
    forwardsArguments();
    passesExitCode();
    dropsWhatDoesNotFit();
    buildsLineInProcess();
    return check::finish();
}
