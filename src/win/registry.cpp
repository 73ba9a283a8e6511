#include "win/registry.h"

#include <array>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "core/registry_path.h"
#include "win/unique_handle.h"

namespace vornetta {
namespace {

// Tried from the widest to the narrowest, so the order matters.
constexpr std::array<REGSAM, 3> kReadRights{
    KEY_READ | KEY_WOW64_64KEY,
    // Where a key's security refuses KEY_READ, these narrower rights may still be granted.
    STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_WOW64_64KEY,
    KEY_QUERY_VALUE | KEY_WOW64_64KEY,
};
// KEY_READ without the right to be notified of changes; IsKey tries it once, with no narrower
// step.
constexpr REGSAM kTestRights = STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_WOW64_64KEY;
constexpr REGSAM kWriteRights = KEY_READ | KEY_WRITE | KEY_WOW64_64KEY;

// Win32 takes NUL-terminated names: a text with a NUL inside would address a different,
// shorter name, so such a text addresses nothing.
bool Addressable(std::wstring_view text)
{
    return text.find(L'\0') == std::wstring_view::npos;
}

// The key is always taken from the root key; one leading backslash says nothing more.
std::wstring KeyPath(std::wstring_view key)
{
    // "\Software" and "Software" open the same key. The copy below also supplies the terminating
    // NUL that a string view may lack.
    if (key.starts_with(L'\\')) key.remove_prefix(1);
    return std::wstring(key);
}

// The status is handed out beside the handle so that OpenForReading can tell a refusal from a
// missing key.
UniqueRegKey Open(HKEY rootKey, std::wstring_view key, REGSAM rights, LSTATUS& status)
{
    HKEY handle = nullptr;
    status = RegOpenKeyExW(rootKey, KeyPath(key).c_str(), 0, rights, &handle);
    return UniqueRegKey(status == ERROR_SUCCESS ? handle : nullptr);
}

UniqueRegKey OpenForReading(HKEY rootKey, std::wstring_view key, std::wstring_view name, LSTATUS& status)
{
    status = ERROR_INVALID_NAME;
    if (!Addressable(key) || !Addressable(name)) return {};
    for (const REGSAM rights : kReadRights) {
        if (auto opened = Open(rootKey, key, rights, status)) return opened;
        if (status != ERROR_ACCESS_DENIED) break;
    }
    return {};
}

UniqueRegKey OpenForReading(HKEY rootKey, std::wstring_view key, std::wstring_view name = {})
{
    LSTATUS status = ERROR_SUCCESS;
    return OpenForReading(rootKey, key, name, status);
}

UniqueRegKey OpenForWriting(HKEY rootKey, std::wstring_view key, std::wstring_view name, LSTATUS& status)
{
    status = ERROR_INVALID_NAME;
    if (!Addressable(key) || !Addressable(name)) return {};
    HKEY handle = nullptr;
    status = RegCreateKeyExW(rootKey, KeyPath(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, kWriteRights,
                             nullptr, &handle, nullptr);
    return UniqueRegKey(status == ERROR_SUCCESS ? handle : nullptr);
}

UniqueRegKey OpenForWriting(HKEY rootKey, std::wstring_view key, std::wstring_view name)
{
    LSTATUS status = ERROR_SUCCESS;
    return OpenForWriting(rootKey, key, name, status);
}

std::function<void(DWORD)> gEnumerationHook;

// The key's last write time; zero when it cannot be asked.
std::uint64_t LastWritten(HKEY key)
{
    FILETIME written{};
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, &written) != ERROR_SUCCESS)
        return 0;
    return (std::uint64_t{written.dwHighDateTime} << 32) | written.dwLowDateTime;
}

// Enumeration goes by index: a value or key another program deletes meanwhile moves those after
// it one place down, and one of them would be missed (one added, read twice). A reading the
// key's last write spans is made again; a key changed without pause keeps the last reading.
template <typename Read>
void ReadSteadily(HKEY key, Read read)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::uint64_t before = LastWritten(key);
        read();
        if (before == 0 || LastWritten(key) == before) return;
    }
}

// A call given no buffer, or one smaller than the data, may still answer ERROR_SUCCESS with the
// size it needs when the value grew after its size was asked: that is more data too.
LSTATUS Fitted(LSTATUS status, DWORD size, std::size_t buffer)
{
    // A size of 12 against a buffer of 8 becomes ERROR_MORE_DATA, although the call itself
    // answered success.
    return status == ERROR_SUCCESS && size > buffer ? ERROR_MORE_DATA : status;
}

struct RegValue {
    DWORD type = REG_NONE;
    std::vector<std::uint8_t> data;
};

// The registry's answer: ERROR_FILE_NOT_FOUND for a key or value that is not there.
LSTATUS QueryValue(HKEY rootKey, std::wstring_view key, std::wstring_view name, RegValue& value)
{
    LSTATUS status = ERROR_SUCCESS;
    const auto opened = OpenForReading(rootKey, key, name, status);
    if (!opened) return status;
    const std::wstring valueName(name);
    // The value may grow between asking its size and reading it; ask again then.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = 0;
        status = RegQueryValueExW(opened.get(), valueName.c_str(), nullptr, &value.type, nullptr, &size);
        if (status != ERROR_SUCCESS) return status;
        value.data.resize(size);
        const LSTATUS answer =
            RegQueryValueExW(opened.get(), valueName.c_str(), nullptr, &value.type, value.data.data(), &size);
        status = Fitted(answer, size, value.data.size());
        if (status == ERROR_SUCCESS) {
            value.data.resize(size);
            return status;
        }
        if (status != ERROR_MORE_DATA) return status;
    }
    return ERROR_MORE_DATA;
}

std::optional<RegValue> QueryValue(HKEY rootKey, std::wstring_view key, std::wstring_view name)
{
    RegValue value;
    if (QueryValue(rootKey, key, name, value) != ERROR_SUCCESS) return std::nullopt;
    return value;
}

std::optional<std::int32_t> QueryNumber(HKEY rootKey, std::wstring_view key, std::wstring_view name)
{
    const auto value = QueryValue(rootKey, key, name);
    // Both type and size must fit. A number stored as text or as REG_QWORD counts as absent, so
    // the caller's default applies.
    if (!value || value->type != REG_DWORD || value->data.size() != sizeof(std::int32_t)) return std::nullopt;
    std::int32_t number = 0;
    std::memcpy(&number, value->data.data(), sizeof number);
    return number;
}

enum class NameKind { Keys, Values };

int ReadNames(HKEY rootKey, std::wstring_view key, std::vector<std::wstring>& names, NameKind kind)
{
    names.clear();
    const auto opened = OpenForReading(rootKey, key);
    if (!opened) return 0;
    // Room for the longest name the registry allows (16383 for values, 255 for keys).
    std::wstring buffer(32768, L'\0');
    ReadSteadily(opened.get(), [&] {
        names.clear();
        for (DWORD index = 0;; ++index) {
            if (gEnumerationHook) gEnumerationHook(index);
            DWORD length = static_cast<DWORD>(buffer.size());
            const LSTATUS status =
                kind == NameKind::Keys
                    ? RegEnumKeyExW(opened.get(), index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr)
                    : RegEnumValueW(opened.get(), index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
            if (status != ERROR_SUCCESS) break;
            names.emplace_back(buffer.data(), length);
        }
    });
    return static_cast<int>(names.size());
}

HKEY ToHandle(RootKeyId id)
{
    // Predefined handles are 32-bit numbers sign-extended to the pointer's width.
    return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG_PTR>(static_cast<LONG>(id))));
}

RootKeyId ToId(HKEY rootKey)
{
    const auto id = static_cast<RootKeyId>(reinterpret_cast<ULONG_PTR>(rootKey));
    // Narrowing to an id may cut bits off. A handle that does not survive the way back gives 0, so
    // its remaining bits cannot pass for a root key.
    return ToHandle(id) == rootKey ? id : 0;
}

}  // namespace

bool TReg::IsKey(HKEY rootKey, std::wstring_view key)
{
    if (!Addressable(key)) return false;
    LSTATUS status = ERROR_SUCCESS;
    // A key that exists but refuses these rights also counts as no key.
    return static_cast<bool>(Open(rootKey, key, kTestRights, status));
}

std::vector<std::uint8_t> TReg::ReadBinary(HKEY rootKey, std::wstring_view key, std::wstring_view name)
{
    auto value = QueryValue(rootKey, key, name);
    return value ? std::move(value->data) : std::vector<std::uint8_t>{};
}

bool TReg::ReadBool(HKEY rootKey, std::wstring_view key, std::wstring_view name, bool value)
{
    const auto number = QueryNumber(rootKey, key, name);
    return number ? *number != 0 : value;
}

std::int32_t TReg::ReadInteger(HKEY rootKey, std::wstring_view key, std::wstring_view name, std::int32_t value)
{
    return QueryNumber(rootKey, key, name).value_or(value);
}

std::uint64_t TReg::ReadQword(HKEY rootKey, std::wstring_view key, std::wstring_view name, std::uint64_t value)
{
    const auto stored = QueryValue(rootKey, key, name);
    if (!stored || stored->type != REG_QWORD || stored->data.size() != sizeof(std::uint64_t)) return value;
    std::uint64_t number = 0;
    std::memcpy(&number, stored->data.data(), sizeof number);
    return number;
}

std::wstring RegValueText(const TRegValue& value, std::wstring_view fallback)
{
    // REG_EXPAND_SZ is read like REG_SZ; variables such as %windir% stay unexpanded.
    if (value.Type != REG_SZ && value.Type != REG_EXPAND_SZ) return std::wstring(fallback);
    // Stored strings need not be well formed. The division drops an odd last byte, so 7 bytes give
    // 3 characters, and the text then ends at its first NUL or, without one, at the end of the
    // data.
    std::wstring text(value.Data.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), value.Data.data(), text.size() * sizeof(wchar_t));
    if (const auto nul = text.find(L'\0'); nul != std::wstring::npos) text.resize(nul);
    return text;
}

std::wstring TReg::ReadString(HKEY rootKey, std::wstring_view key, std::wstring_view name, std::wstring_view value)
{
    auto stored = QueryValue(rootKey, key, name);
    if (!stored) return std::wstring(value);
    return RegValueText({std::wstring(name), stored->type, std::move(stored->data)}, value);
}

int TReg::ReadKeyNames(HKEY rootKey, std::wstring_view key, std::vector<std::wstring>& keyNames)
{
    return ReadNames(rootKey, key, keyNames, NameKind::Keys);
}

int TReg::ReadValueNames(HKEY rootKey, std::wstring_view key, std::vector<std::wstring>& valueNames)
{
    return ReadNames(rootKey, key, valueNames, NameKind::Values);
}

int TReg::ReadValues(HKEY rootKey, std::wstring_view key, std::vector<TRegValue>& values)
{
    values.clear();
    const auto opened = OpenForReading(rootKey, key);
    if (!opened) return 0;
    std::wstring name;
    std::vector<std::uint8_t> data;
    ReadSteadily(opened.get(), [&] {
        values.clear();
        name.clear();
        int resizes = 0;
        for (DWORD index = 0;;) {
            // Buffers as large as the key's longest name and data; a value that grows meanwhile
            // makes the enumeration answer ERROR_MORE_DATA, and the sizes are asked again.
            if (name.empty()) {
                DWORD longestName = 0;
                DWORD longestData = 0;
                if (RegQueryInfoKeyW(opened.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     &longestName, &longestData, nullptr, nullptr) != ERROR_SUCCESS)
                    break;
                name.resize(longestName + 1);
                data.resize(longestData);
            }
            if (gEnumerationHook) gEnumerationHook(index);
            DWORD nameLength = static_cast<DWORD>(name.size());
            DWORD dataSize = static_cast<DWORD>(data.size());
            DWORD type = REG_NONE;
            const LSTATUS answer =
                RegEnumValueW(opened.get(), index, name.data(), &nameLength, nullptr, &type, data.data(), &dataSize);
            const LSTATUS status = Fitted(answer, dataSize, data.size());
            if (status == ERROR_MORE_DATA && ++resizes <= 4) {
                name.clear();
                continue;
            }
            if (status != ERROR_SUCCESS) break;
            values.push_back({std::wstring(name.data(), nameLength), type, {data.begin(), data.begin() + dataSize}});
            resizes = 0;
            ++index;
        }
    });
    return static_cast<int>(values.size());
}

void SetEnumerationHook(std::function<void(DWORD index)> hook)
{
    gEnumerationHook = std::move(hook);
}

bool TReg::Parse(std::wstring_view text, HKEY& rootKey, std::wstring& key, std::wstring& name)
{
    RootKeyId id = 0;
    if (!ParseFullPath(text, id, key, name)) return false;
    // Set only after the text has parsed; on failure the caller's root key is unchanged.
    rootKey = ToHandle(id);
    return true;
}

LSTATUS TReg::WriteBinary(HKEY rootKey, std::wstring_view key, std::wstring_view name,
                          std::span<const std::uint8_t> value)
{
    if (value.size() > MAXDWORD) return ERROR_INVALID_PARAMETER;
    LSTATUS status = ERROR_SUCCESS;
    const auto opened = OpenForWriting(rootKey, key, name, status);
    if (!opened) return status;
    return RegSetValueExW(opened.get(), std::wstring(name).c_str(), 0, REG_BINARY, value.data(),
                          static_cast<DWORD>(value.size()));
}

void TReg::WriteInteger(HKEY rootKey, std::wstring_view key, std::wstring_view name, std::int32_t value)
{
    if (const auto opened = OpenForWriting(rootKey, key, name))
        RegSetValueExW(opened.get(), std::wstring(name).c_str(), 0, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&value), sizeof value);
}

void TReg::WriteString(HKEY rootKey, std::wstring_view key, std::wstring_view name, std::wstring_view value)
{
    const std::wstring data(value);  // c_str() supplies the terminating NUL the stored data includes
    // Counted in bytes with the NUL: "abc" takes (3 + 1) * 2 = 8, and the empty text still takes
    // 2.
    const auto bytes = (data.size() + 1) * sizeof(wchar_t);
    if (bytes > MAXDWORD) return;
    if (const auto opened = OpenForWriting(rootKey, key, name))
        RegSetValueExW(opened.get(), std::wstring(name).c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(data.c_str()), static_cast<DWORD>(bytes));
}

// `key` is the parent and `name` the subkey, which is removed with everything below it.
void TReg::DeleteKey(HKEY rootKey, std::wstring_view key, std::wstring_view name)
{
    // An empty name would make RegDeleteTreeW empty the key itself; no subkey has that name.
    if (name.empty()) return;
    if (const auto opened = OpenForWriting(rootKey, key, name))
        RegDeleteTreeW(opened.get(), std::wstring(name).c_str());
}

// An empty name is allowed here, unlike in DeleteKey: it stands for the key's default value.
void TReg::DeleteValue(HKEY rootKey, std::wstring_view key, std::wstring_view name)
{
    if (const auto opened = OpenForWriting(rootKey, key, name))
        RegDeleteValueW(opened.get(), std::wstring(name).c_str());
}

LSTATUS TReg::ReadValue(HKEY rootKey, std::wstring_view key, std::wstring_view name, TRegValue& value)
{
    RegValue read;
    const LSTATUS status = QueryValue(rootKey, key, name, read);
    if (status == ERROR_SUCCESS) value = {std::wstring(name), read.type, std::move(read.data)};
    return status;
}

LSTATUS TReg::WriteValue(HKEY rootKey, std::wstring_view key, std::wstring_view name, DWORD type,
                         std::span<const std::uint8_t> data)
{
    if (data.size() > MAXDWORD) return ERROR_INVALID_PARAMETER;
    LSTATUS status = ERROR_SUCCESS;
    const auto opened = OpenForWriting(rootKey, key, name, status);
    if (!opened) return status;
    if (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ)
        return RegSetValueExW(opened.get(), std::wstring(name).c_str(), 0, type, data.data(),
                              static_cast<DWORD>(data.size()));
    // Given a string without its terminating NUL, the registry counts one in when the character
    // after the data is NUL, reading past what it was given; a guard there keeps the bytes exact.
    std::vector<std::uint8_t> guarded(data.begin(), data.end());
    guarded.insert(guarded.end(), sizeof(wchar_t) + 1, 0xFF);
    return RegSetValueExW(opened.get(), std::wstring(name).c_str(), 0, type, guarded.data(),
                          static_cast<DWORD>(data.size()));
}

LSTATUS TReg::RemoveValue(HKEY rootKey, std::wstring_view key, std::wstring_view name)
{
    if (!Addressable(key) || !Addressable(name)) return ERROR_INVALID_NAME;
    LSTATUS status = ERROR_SUCCESS;
    const auto opened = Open(rootKey, key, KEY_SET_VALUE | KEY_WOW64_64KEY, status);
    if (opened) status = RegDeleteValueW(opened.get(), std::wstring(name).c_str());
    return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

void TReg::Delete(std::wstring_view text)
{
    HKEY rootKey = nullptr;
    std::wstring key;
    std::wstring name;
    if (!Parse(text, rootKey, key, name)) return;
    // The text does not say whether its last part is a subkey or a value, so the registry is
    // asked; where both exist the subkey is deleted and the value stays. With an empty `key` the
    // path starts with a backslash, which KeyPath removes.
    if (!name.empty() && IsKey(rootKey, key + L'\\' + name))
        DeleteKey(rootKey, key, name);
    else
        DeleteValue(rootKey, key, name);
}

std::wstring RootKeyToStr(HKEY rootKey, bool shortName)
{
    return RootKeyName(ToId(rootKey), shortName);
}

HKEY StrToRootKey(std::wstring_view text)
{
    return ToHandle(RootKeyFromName(text));
}

}  // namespace vornetta
