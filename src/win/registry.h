#pragma once
// Registry access by root key, key path and value name, or by one full path text
// ("HKLM\Software\...\Run\Name"). Every call opens its own key in the 64-bit view, does one
// thing, closes the key, and answers failures with the default it was given.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vornetta {

// A value as an enumeration of its key gives it: the name with its type and data.
struct TRegValue {
    std::wstring Name;
    DWORD Type = REG_NONE;
    std::vector<std::uint8_t> Data;
};

// ReadString's rule on a value already read: REG_SZ, or REG_EXPAND_SZ unexpanded, cut at the first
// NUL; fallback for any other type.
std::wstring RegValueText(const TRegValue& value, std::wstring_view fallback);

class TReg {
public:
    static bool IsKey(HKEY rootKey, std::wstring_view key);

    static std::vector<std::uint8_t> ReadBinary(HKEY rootKey, std::wstring_view key, std::wstring_view name);
    static bool ReadBool(HKEY rootKey, std::wstring_view key, std::wstring_view name, bool value);
    static std::int32_t ReadInteger(HKEY rootKey, std::wstring_view key, std::wstring_view name, std::int32_t value);
    // REG_QWORD; value for any other type.
    static std::uint64_t ReadQword(HKEY rootKey, std::wstring_view key, std::wstring_view name, std::uint64_t value);
    // REG_SZ, or REG_EXPAND_SZ unexpanded, cut at the first NUL; value when there is no such text.
    static std::wstring ReadString(HKEY rootKey, std::wstring_view key, std::wstring_view name,
                                   std::wstring_view value);
    // Clear the list, fill it in the registry's order and answer the count.
    static int ReadKeyNames(HKEY rootKey, std::wstring_view key, std::vector<std::wstring>& keyNames);
    static int ReadValueNames(HKEY rootKey, std::wstring_view key, std::vector<std::wstring>& valueNames);
    // Every value with its data in one pass over the key, where ReadValueNames and a read per name
    // cost two round trips to the registry for each value. Same contract as ReadValueNames.
    static int ReadValues(HKEY rootKey, std::wstring_view key, std::vector<TRegValue>& values);

    static bool Parse(std::wstring_view text, HKEY& rootKey, std::wstring& key, std::wstring& name);

    // Writing and deleting create the key, and every missing key above it, first. WriteBinary
    // answers ERROR_SUCCESS or the registry's refusal, for a caller that must know.
    static LSTATUS WriteBinary(HKEY rootKey, std::wstring_view key, std::wstring_view name,
                               std::span<const std::uint8_t> value);
    static void WriteInteger(HKEY rootKey, std::wstring_view key, std::wstring_view name, std::int32_t value);
    static void WriteString(HKEY rootKey, std::wstring_view key, std::wstring_view name, std::wstring_view value);
    static void DeleteKey(HKEY rootKey, std::wstring_view key, std::wstring_view name);
    static void DeleteValue(HKEY rootKey, std::wstring_view key, std::wstring_view name);
    // Deletes the subkey the text names, with everything below it, or else the value.
    static void Delete(std::wstring_view text);

    // The value's type and data byte for byte; ERROR_FILE_NOT_FOUND when the key or the value is
    // not there, else the registry's answer. value is set only on ERROR_SUCCESS.
    static LSTATUS ReadValue(HKEY rootKey, std::wstring_view key, std::wstring_view name, TRegValue& value);
    // Writes this type and data as they are, the key made first; the registry's answer.
    static LSTATUS WriteValue(HKEY rootKey, std::wstring_view key, std::wstring_view name, DWORD type,
                              std::span<const std::uint8_t> data);
    // Deletes the value alone, never a key; ERROR_SUCCESS also when it was not there.
    static LSTATUS RemoveValue(HKEY rootKey, std::wstring_view key, std::wstring_view name);
};

// Runs inside ReadValues, ReadValueNames and ReadKeyNames before each value or key is asked for
// by its index, where another program may change the key meanwhile. Tests only; an empty
// function removes it.
void SetEnumerationHook(std::function<void(DWORD index)> hook);

std::wstring RootKeyToStr(HKEY rootKey, bool shortName);
HKEY StrToRootKey(std::wstring_view text);

}  // namespace vornetta
