/*
 * Gathers the programs that registry values start at logon and adds them to the end of the
 * caller's list: RunOnce keys first, then the policy Run keys, then Winlogon values. Plain keys
 * give an entry for each value with a command, while Winlogon is searched for given names only,
 * and what Windows itself keeps there is passed over. Both paths work out the program file from
 * the command and end in the same helper, which builds the entry.
 */
#include "win/logon_values.h"

#include <windows.h>
#include <shlobj.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/command_line.h"
#include "core/locale.h"
#include "core/logon_value.h"
#include "core/text.h"
#include "win/folders.h"
#include "win/registry.h"

namespace vornetta {
namespace {

constexpr std::wstring_view kWinlogonKey = L"\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";

WindowsFolders OwnFolders()
{
    return {GetKnownFolder(CSIDL_WINDOWS), GetKnownFolder(CSIDL_SYSTEM)};
}

// `file` stands for the entry: its name, picture, facts and impact.
void Append(HKEY rootKey, std::wstring_view keyPath, const std::wstring& name, std::wstring command, std::wstring file,
            AutorunPlace place, TAutorunList& list)
{
    // Tested before anything is built or moved, so a value with blank text leaves the list
    // untouched.
    if (Trim(command).empty()) return;  // no program to start
    auto entry = std::make_unique<TAutorunInfo>();
    const std::wstring rootName = RootKeyToStr(rootKey, true);
    entry->FileName = std::move(file);
    entry->RawData = std::move(command);
    entry->Target = RunValueTarget(rootName, keyPath, name);
    entry->From = rootName;
    entry->KeyPath = keyPath;
    entry->ValueName = name;
    entry->Caption = name;
    entry->Place = place;
    list.push_back(std::move(entry));
}

void ReadKey(HKEY rootKey, std::wstring_view keyPath, AutorunPlace place, TAutorunList& list)
{
    std::vector<TRegValue> values;
    TReg::ReadValues(rootKey, keyPath, values);
    for (const auto& value : values) {
        std::wstring command = RegValueText(value, L"");
        // Worked out while the command is still whole: the call below moves it away.
        std::wstring file = GetCommandTarget(command);
        Append(rootKey, keyPath, value.Name, std::move(command), std::move(file), place, list);
    }
}

void ReadWinlogon(HKEY rootKey, std::initializer_list<std::wstring_view> names, const WindowsFolders& folders,
                  TAutorunList& list)
{
    std::vector<TRegValue> values;
    TReg::ReadValues(rootKey, kWinlogonKey, values);
    // Names lead the search, so Shell comes before Userinit whatever order the registry gives the
    // values in.
    for (const auto name : names) {
        for (const auto& value : values) {
            if (!EqualsOrdinalIgnoringCase(value.Name, name)) continue;
            std::wstring command = RegValueText(value, L"");
            if (IsWindowsOwnLogonValue(name, command, folders)) continue;
            std::wstring file = AddedLogonProgram(name, command, folders);
            // The entry keeps the name as stored: a value "shell" matches L"Shell" and is listed
            // as "shell".
            Append(rootKey, kWinlogonKey, value.Name, std::move(command), std::move(file), AutorunPlace::Winlogon,
                   list);
        }
    }
}

}  // namespace

void ReadLogonValues(TAutorunList& list)
{
    for (const auto& [root, key] : {std::pair{HKEY_LOCAL_MACHINE, kRunOnceKey}, std::pair{HKEY_LOCAL_MACHINE, kRunOnce32Key},
                                    std::pair{HKEY_CURRENT_USER, kRunOnceKey}})
        ReadKey(root, key, AutorunPlace::RunOnce, list);
    for (const HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) ReadKey(root, kPolicyRunKey, AutorunPlace::PolicyRun, list);
    // Looked up once and shared by both Winlogon readings.
    const WindowsFolders folders = OwnFolders();
    ReadWinlogon(HKEY_LOCAL_MACHINE, {L"Shell", L"Userinit"}, folders, list);
    ReadWinlogon(HKEY_CURRENT_USER, {L"Shell"}, folders, list);
}

}  // namespace vornetta
