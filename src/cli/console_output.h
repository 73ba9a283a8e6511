#pragma once
// Text to standard output or standard error: real Unicode in a console window, UTF-8 bytes when
// redirected to a file or a pipe.

#include <windows.h>

#include <string_view>

namespace vornetta::cli {

class ConsoleStream {
public:
    explicit ConsoleStream(DWORD standardHandle);

    // False when the text could not be written whole (a closed pipe, a full disk).
    bool Write(std::wstring_view text);

private:
    HANDLE handle_;
    bool console_;
};

}  // namespace vornetta::cli
