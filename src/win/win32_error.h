#pragma once
// A failed system call that leaves an operation: its error code and the system's own message.

#include <windows.h>

#include <stdexcept>
#include <string>

namespace vornetta {

class Win32Error : public std::runtime_error {
public:
    explicit Win32Error(DWORD code);
    // A code the system has no fitting message for, told in the program's own words.
    Win32Error(DWORD code, std::wstring message);

    [[nodiscard]] DWORD Code() const noexcept { return code_; }
    // The system's message for the code, in the user's language, without the trailing line break.
    [[nodiscard]] const std::wstring& Message() const noexcept { return message_; }

private:
    DWORD code_;
    std::wstring message_;
};

// The system's message for an error code; empty when it has none.
std::wstring SystemErrorMessage(DWORD code);

// A failed COM call's result: the Win32 code a result of that facility carries, any other result
// as it is with the system's message for it, or its number where the system has none.
[[nodiscard]] Win32Error ResultError(HRESULT result);

}  // namespace vornetta
