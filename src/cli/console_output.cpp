/*
 * Settles once, at construction, whether the handle is a real console; Write then sends UTF-16
 * through the console API or UTF-8 bytes through WriteFile. Either call may take less than it is
 * offered, so both paths loop until nothing is left.
 */
#include "cli/console_output.h"

#include <algorithm>
#include <string>

#include "core/text_lines.h"

namespace vornetta::cli {

ConsoleStream::ConsoleStream(DWORD standardHandle) : handle_(GetStdHandle(standardHandle))
{
    DWORD mode = 0;
    // GetConsoleMode fails for a file or pipe, so its success, not the mode it reads, is the test.
    console_ = handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE && GetConsoleMode(handle_, &mode);
}

bool ConsoleStream::Write(std::wstring_view text)
{
    if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) return false;
    if (console_) {
        while (!text.empty()) {
            // Consoles take modest pieces; larger writes can fail outright.
            const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(text.size(), 8192));
            DWORD written = 0;
            // A call that succeeds but writes nothing also ends the loop, which could otherwise
            // spin forever on the same text.
            if (!WriteConsoleW(handle_, text.data(), piece, &written, nullptr) || written == 0) return false;
            text.remove_prefix(written);
        }
        return true;
    }
    const std::string bytes = EncodeUtf8(text);
    std::string_view rest = bytes;
    while (!rest.empty()) {
        DWORD written = 0;
        if (!WriteFile(handle_, rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr) || written == 0)
            return false;
        rest.remove_prefix(written);
    }
    return true;
}

}  // namespace vornetta::cli
