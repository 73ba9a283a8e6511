#pragma once
// The packaged-app source (Windows 10 and later): one entry per startup task that an installed
// package of the current user declares in its manifest, with the state Windows keeps for it; and
// the switch of that state.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/autorun_info.h"

namespace vornetta {

// One "windows.startupTask" extension of a manifest.
struct ManifestStartupTask {
    std::wstring TaskId;
    std::wstring Executable;  // relative to the package folder
    std::wstring Parameters;
    std::wstring DisplayName;  // as written, perhaps an "ms-resource:" reference
    bool Enabled = false;
};

// What the source reads of an AppxManifest.xml; nothing when the file cannot be read or is not
// XML. A startup task without TaskId or Executable is left out.
struct PackageManifest {
    std::wstring Name;  // Identity Name
    std::wstring DisplayName;
    std::wstring PublisherDisplayName;
    std::vector<ManifestStartupTask> StartupTasks;
};
std::optional<PackageManifest> ReadPackageManifest(const std::wstring& path);

// The parts of a package full name "Name_Version_Architecture_ResourceId_PublisherId"; nothing
// when the text is not one.
struct PackageFullName {
    std::wstring Name;
    std::wstring Version;
    std::wstring Family;  // "Name_PublisherId"
};
std::optional<PackageFullName> ParsePackageFullName(std::wstring_view fullName);

// Whether one dotted version ("10.2.0.5") is higher than another, part by part as numbers.
bool IsHigherVersion(std::wstring_view version, std::wstring_view than);

// The registry key (under HKEY_CURRENT_USER) of a startup task's state, value "State":
// "...\AppModel\SystemAppData\<Family>\<TaskId>".
std::wstring StartupTaskStateKey(std::wstring_view family, std::wstring_view taskId);

// Appends the startup tasks of the current user's packages: per family the highest version whose
// manifest declares each task. Before Windows 10 nothing is read.
void ReadPackagedApps(TAutorunList& list);

// Sets a startup task, "Family\TaskId", on or off as Settings does. A state an administrator's
// policy set is left as it is; so is everything before Windows 10.
void SetPackagedAppEnabled(std::wstring_view target, bool enabled);

}  // namespace vornetta
