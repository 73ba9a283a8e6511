#include "win/run_keys.h"

#include <memory>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "win/registry.h"
#include "win/windows_version.h"

namespace vornetta {

void ReadRunKeys(TAutorunList& list)
{
    ReadRunKey(HKEY_LOCAL_MACHINE, kRunKey, list);
    ReadRunKey(HKEY_LOCAL_MACHINE, kRun32Key, list);
    ReadRunKey(HKEY_CURRENT_USER, kRunKey, list);
}

void ReadRunKey(HKEY rootKey, std::wstring_view keyPath, TAutorunList& list)
{
    std::vector<std::wstring> names;
    if (TReg::ReadValueNames(rootKey, keyPath, names) == 0) return;
    const std::wstring rootName = RootKeyToStr(rootKey, true);
    const std::wstring_view approvedKey = ApprovedKeyForRunKey(keyPath);
    for (auto& name : names) {
        auto entry = std::make_unique<TAutorunInfo>();
        entry->RawData = TReg::ReadString(rootKey, keyPath, name, L"");
        entry->FileName = GetCommandTarget(entry->RawData);
        entry->Target = RunValueTarget(rootName, keyPath, name);
        entry->From = rootName;
        entry->Enabled = IsStartupApproved(rootKey, approvedKey, name);
        entry->Caption = std::move(name);
        list.push_back(std::move(entry));
    }
}

bool IsStartupApproved(HKEY rootKey, std::wstring_view keyPath, std::wstring_view name)
{
    return IsApprovedRecord(TReg::ReadBinary(rootKey, keyPath, name));
}

StartupApprovedRecord MakeStartupApproved(bool enabled)
{
    SYSTEMTIME now{};
    GetSystemTime(&now);
    FILETIME time{};
    SystemTimeToFileTime(&now, &time);
    return MakeApprovedRecord(enabled, (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime);
}

void SetRunValueEnabled(std::wstring_view target, bool enabled)
{
    HKEY rootKey = nullptr;
    std::wstring key;
    std::wstring name;
    if (!TReg::Parse(target, rootKey, key, name)) return;
    if (!IsWindows10OrLater()) {
        // The value alone: a subkey that happens to share its name is none of this switch's business.
        if (!enabled) TReg::DeleteValue(rootKey, key, name);
        return;
    }
    TReg::WriteBinary(rootKey, ApprovedKeyForRunKey(key), name, MakeStartupApproved(enabled));
}

}  // namespace vornetta
