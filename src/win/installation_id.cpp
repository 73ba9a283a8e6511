#include "win/installation_id.h"

#include <windows.h>

#include "core/installation_id.h"
#include "win/registry.h"
#include "win/unique_handle.h"

namespace vornetta {
namespace {

constexpr wchar_t kKey[] = L"Software\\Tessarin";
constexpr wchar_t kValue[] = L"TUID";

}  // namespace

std::wstring CreateTUID()
{
    const auto first = RandomBelow(2147483647);
    SYSTEMTIME date{};
    GetLocalTime(&date);
    const auto second = static_cast<std::uint16_t>(RandomBelow(65535));
    SYSTEMTIME time{};
    GetLocalTime(&time);
    const auto third = RandomBelow(2147483647);
    return FormatInstallationId(first, {date.wYear, date.wMonth, date.wDay}, second,
                                {time.wHour, time.wMinute, time.wSecond}, third);
}

std::wstring GetTUID()
{
    // The key must be usable for writing, even when the value is already there.
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_WRITE | KEY_WOW64_64KEY, nullptr, &handle, nullptr) != ERROR_SUCCESS)
        return {};
    const UniqueRegKey key(handle);
    const LSTATUS found = RegQueryValueExW(key.get(), kValue, nullptr, nullptr, nullptr, nullptr);
    if (found == ERROR_FILE_NOT_FOUND) {
        TReg::WriteString(HKEY_CURRENT_USER, kKey, kValue, CreateTUID());
    } else if (found != ERROR_SUCCESS) {
        return {};
    }
    // A value that is not a string reads as the empty default.
    return TReg::ReadString(HKEY_CURRENT_USER, kKey, kValue, L"");
}

}  // namespace vornetta
