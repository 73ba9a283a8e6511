#include "win/logon_values.h"

#include <windows.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/command_line.h"
#include "core/locale.h"
#include "core/text.h"
#include "win/registry.h"

namespace vornetta {
namespace {

constexpr std::wstring_view kRunOnceKey = L"\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr std::wstring_view kRunOnce32Key = L"\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr std::wstring_view kPolicyRunKey = L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\Run";
constexpr std::wstring_view kWinlogonKey = L"\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";

std::wstring_view WithoutTrailingComma(std::wstring_view text)
{
    text = Trim(text);
    if (text.ends_with(L',')) text.remove_suffix(1);
    return Trim(text);
}

std::wstring SystemFolder()
{
    wchar_t folder[MAX_PATH]{};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(folder, length) : std::wstring();
}

void Append(HKEY rootKey, std::wstring_view keyPath, const TRegValue& value, AutorunPlace place, TAutorunList& list)
{
    std::wstring command = RegValueText(value, L"");
    if (Trim(command).empty()) return;  // no program to start
    auto entry = std::make_unique<TAutorunInfo>();
    const std::wstring rootName = RootKeyToStr(rootKey, true);
    entry->FileName = GetCommandTarget(command);
    entry->RawData = std::move(command);
    entry->Target = RunValueTarget(rootName, keyPath, value.Name);
    entry->From = rootName;
    entry->KeyPath = keyPath;
    entry->ValueName = value.Name;
    entry->Caption = value.Name;
    entry->Place = place;
    list.push_back(std::move(entry));
}

void ReadKey(HKEY rootKey, std::wstring_view keyPath, AutorunPlace place, TAutorunList& list)
{
    std::vector<TRegValue> values;
    TReg::ReadValues(rootKey, keyPath, values);
    for (const auto& value : values) Append(rootKey, keyPath, value, place, list);
}

void ReadWinlogon(HKEY rootKey, std::initializer_list<std::wstring_view> names, const std::wstring& systemFolder,
                  TAutorunList& list)
{
    std::vector<TRegValue> values;
    TReg::ReadValues(rootKey, kWinlogonKey, values);
    for (const auto name : names) {
        for (const auto& value : values) {
            if (CompareTextIgnoringCase(value.Name, name) != 0) continue;
            if (!IsWindowsOwnLogonValue(name, RegValueText(value, L""), systemFolder))
                Append(rootKey, kWinlogonKey, value, AutorunPlace::Winlogon, list);
        }
    }
}

}  // namespace

bool IsWindowsOwnLogonValue(std::wstring_view name, std::wstring_view value, std::wstring_view systemFolder)
{
    const std::wstring own = CompareTextIgnoringCase(name, L"Shell") == 0 ? std::wstring(L"explorer.exe")
                                                                          : std::wstring(systemFolder) + L"\\userinit.exe";
    return CompareTextIgnoringCase(WithoutTrailingComma(value), own) == 0;
}

void ReadLogonValues(TAutorunList& list)
{
    for (const auto& [root, key] : {std::pair{HKEY_LOCAL_MACHINE, kRunOnceKey}, std::pair{HKEY_LOCAL_MACHINE, kRunOnce32Key},
                                    std::pair{HKEY_CURRENT_USER, kRunOnceKey}})
        ReadKey(root, key, AutorunPlace::RunOnce, list);
    for (const HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) ReadKey(root, kPolicyRunKey, AutorunPlace::PolicyRun, list);
    const std::wstring systemFolder = SystemFolder();
    ReadWinlogon(HKEY_LOCAL_MACHINE, {L"Shell", L"Userinit"}, systemFolder, list);
    ReadWinlogon(HKEY_CURRENT_USER, {L"Shell"}, systemFolder, list);
}

}  // namespace vornetta
