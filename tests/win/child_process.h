#pragma once
// A program of the build started by a test, ended by force if it still runs when the test lets
// go of it.

#include <windows.h>

#include <string>

namespace vornetta::test {

class ChildProcess {
public:
    // With an output or error handle, the child writes there instead of inheriting the test's.
    ChildProcess(const std::wstring& program, const std::wstring& arguments, DWORD flags = 0,
                 HANDLE output = nullptr, HANDLE error = nullptr)
    {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        const bool redirected = output || error;
        if (redirected) {
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdOutput = output;
            startup.hStdError = error;
        }
        // Under load a new Wine process now and then dies inside Wine's own start-up, before any
        // of its code runs; CreateProcessW then fails with ERROR_INTERNAL_ERROR and a second
        // attempt starts it normally.
        for (int attempt = 1;; ++attempt) {
            std::wstring commandLine = L"\"" + program + L"\" " + arguments;
            started_ = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, redirected, flags,
                                      nullptr, nullptr, &startup, &process_) != FALSE;
            startError_ = started_ ? ERROR_SUCCESS : GetLastError();
            if (started_ || startError_ != ERROR_INTERNAL_ERROR || attempt == 3) break;
            Sleep(100);
        }
    }
    ~ChildProcess()
    {
        if (!started_) return;
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_.hProcess, 1);
            WaitForSingleObject(process_.hProcess, 5000);
        }
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return started_; }
    DWORD StartError() const { return startError_; }
    DWORD Id() const { return process_.dwProcessId; }
    void Resume() const { ResumeThread(process_.hThread); }
    bool WaitForExit(DWORD milliseconds) const
    {
        return WaitForSingleObject(process_.hProcess, milliseconds) == WAIT_OBJECT_0;
    }
    // The exit code, or STILL_ACTIVE.
    DWORD ExitCode() const
    {
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

private:
    PROCESS_INFORMATION process_{};
    bool started_ = false;
    DWORD startError_ = ERROR_SUCCESS;
};

}  // namespace vornetta::test
