#include "win/win32_error.h"

#include <climits>
#include <cwchar>
#include <iterator>
#include <utility>

#include "core/text.h"

namespace vornetta {
namespace {

std::string ToUtf8(std::wstring_view text)
{
    // WideCharToMultiByte fails on a zero length and takes the length as an int.
    if (text.empty() || text.size() > INT_MAX) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr,
                            nullptr);
    return result;
}

}  // namespace

std::wstring SystemErrorMessage(DWORD code)
{
    wchar_t* buffer = nullptr;
    // No arguments are passed, so IGNORE_INSERTS keeps a message with a placeholder such as %1
    // from failing the call.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring message;
    if (buffer) {
        message = Trim(std::wstring_view(buffer, length));
        LocalFree(buffer);
    }
    return message;
}

Win32Error ResultError(HRESULT result)
{
    if (HRESULT_FACILITY(result) == FACILITY_WIN32) return Win32Error(HRESULT_CODE(result));
    const auto code = static_cast<DWORD>(result);
    std::wstring message = SystemErrorMessage(code);
    if (message.empty()) {
        wchar_t number[16]{};
        std::swprintf(number, std::size(number), L"0x%08lX", static_cast<unsigned long>(code));
        message = number;
    }
    return Win32Error(code, std::move(message));
}

Win32Error::Win32Error(DWORD code) : Win32Error(code, SystemErrorMessage(code)) {}

// The base is initialised before the members, so the text is converted before it is moved from.
Win32Error::Win32Error(DWORD code, std::wstring message)
    : std::runtime_error(ToUtf8(message)), code_(code), message_(std::move(message))
{
}

}  // namespace vornetta
