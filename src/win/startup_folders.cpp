#include "win/startup_folders.h"

#include <windows.h>

#include <memory>
#include <string>

#include "core/startup_approved.h"
#include "core/startup_file.h"
#include "core/text.h"
#include "win/files.h"
#include "win/folders.h"
#include "win/registry.h"
#include "win/run_keys.h"
#include "win/unique_handle.h"
#include "win/windows_version.h"

namespace vornetta {
namespace {

// Approval values of the common folder's files live under the machine, all others under the user.
HKEY ApprovalRootForFolder(std::wstring_view folder, std::wstring_view commonFolder)
{
    return folder == commonFolder ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

HKEY ApprovalRootForFolder(std::wstring_view folder)
{
    return ApprovalRootForFolder(folder, GetKnownFolder(kCsidlCommonStartup));
}

}  // namespace

void ReadStartupFolders(TAutorunList& list)
{
    ReadStartupFolder(GetKnownFolder(kCsidlCommonStartup), list);
    ReadStartupFolder(GetKnownFolder(kCsidlStartup), list);
}

void ReadStartupFolder(std::wstring_view folder, TAutorunList& list)
{
    if (folder.empty()) return;
    std::wstring path(folder);
    path += L'\\';
    const std::size_t nameStart = path.size();
    WIN32_FIND_DATAW found{};
    const UniqueFindHandle find(FindFirstFileW((path + L'*').c_str(), &found));
    if (!find) return;
    const StartupApprovals approvals(ApprovalRootForFolder(folder), kApprovedStartupFolderKey);
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const std::wstring_view name(found.cFileName);
        if (!IsStartupFileName(name)) continue;
        path.resize(nameStart);
        path += name;
        auto entry = std::make_unique<TAutorunInfo>();
        entry->FileName = path;
        entry->Caption = FileNameWithoutExtension(name);
        entry->Target = path;
        entry->From = kFromFile;
        entry->Place = AutorunPlace::StartupFolder;
        entry->Enabled = approvals.IsApproved(name);
        entry->DisabledTime = approvals.SwitchedOffAt(name);
        list.push_back(std::move(entry));
    } while (FindNextFileW(find.get(), &found));
}

void SetStartupFileEnabled(std::wstring_view path, bool enabled)
{
    if (!IsWindows10OrLater()) {
        // Undoable: the file may be a program or script of its own, not only a shortcut.
        if (!enabled) RecycleFile(std::wstring(path));
        return;
    }
    const ApprovalPlace place = StartupFileApproval(path);
    TReg::WriteBinary(place.Root, place.Key, place.Name, MakeStartupApproved(enabled));
}

ApprovalPlace StartupFileApproval(std::wstring_view path)
{
    return StartupFileApproval(path, GetKnownFolder(kCsidlCommonStartup));
}

ApprovalPlace StartupFileApproval(std::wstring_view path, std::wstring_view commonFolder)
{
    return {ApprovalRootForFolder(FolderPart(path), commonFolder), kApprovedStartupFolderKey,
            std::wstring(FileNamePart(path))};
}

}  // namespace vornetta
