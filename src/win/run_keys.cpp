#include "win/run_keys.h"

#include <memory>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "core/locale.h"
#include "core/switch_off_time.h"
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
    std::vector<TRegValue> values;
    if (TReg::ReadValues(rootKey, keyPath, values) == 0) return;
    const std::wstring rootName = RootKeyToStr(rootKey, true);
    const StartupApprovals approvals(rootKey, ApprovedKeyForRunKey(keyPath));
    for (auto& value : values) {
        auto entry = std::make_unique<TAutorunInfo>();
        entry->RawData = RegValueText(value, L"");
        entry->FileName = GetCommandTarget(entry->RawData);
        entry->Target = RunValueTarget(rootName, keyPath, value.Name);
        entry->From = rootName;
        entry->Enabled = approvals.IsApproved(value.Name);
        entry->DisabledTime = approvals.SwitchedOffAt(value.Name);
        entry->KeyPath = keyPath;
        entry->ValueName = value.Name;
        entry->Caption = std::move(value.Name);
        list.push_back(std::move(entry));
    }
}

StartupApprovals::StartupApprovals(HKEY rootKey, std::wstring_view keyPath)
{
    std::vector<TRegValue> records;
    TReg::ReadValues(rootKey, keyPath, records);
    for (const auto& record : records)
        if (!IsApprovedRecord(record.Data))
            off_.emplace(UpperCaseText(record.Name), SwitchOffTime(ApprovedRecordFileTime(record.Data)));
}

bool StartupApprovals::IsApproved(std::wstring_view name) const
{
    // With nothing switched off, the upper-casing is spared.
    return off_.empty() || !off_.contains(UpperCaseText(name));
}

std::optional<UtcTime> StartupApprovals::SwitchedOffAt(std::wstring_view name) const
{
    if (off_.empty()) return std::nullopt;
    const auto found = off_.find(UpperCaseText(name));
    return found == off_.end() ? std::nullopt : found->second;
}

StartupApprovedRecord MakeStartupApproved(bool enabled)
{
    SYSTEMTIME now{};
    GetSystemTime(&now);
    FILETIME time{};
    SystemTimeToFileTime(&now, &time);
    // Joins the two 32-bit halves: high 1 and low 5 give 4294967301. The high half is widened
    // before the shift, as shifting a 32-bit value by 32 is undefined.
    return MakeApprovedRecord(enabled, (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime);
}

ApprovalPlace RunValueApproval(HKEY rootKey, std::wstring_view keyPath, std::wstring_view name)
{
    return {rootKey, ApprovedKeyForRunKey(keyPath), std::wstring(name)};
}

void SetRunValueEnabled(HKEY rootKey, std::wstring_view keyPath, std::wstring_view name, bool enabled)
{
    if (!IsWindows10OrLater()) {
        // The value alone: a subkey that happens to share its name is none of this switch's business.
        if (!enabled) TReg::DeleteValue(rootKey, keyPath, name);
        return;
    }
    const ApprovalPlace place = RunValueApproval(rootKey, keyPath, name);
    TReg::WriteBinary(place.Root, place.Key, place.Name, MakeStartupApproved(enabled));
}

}  // namespace vornetta
