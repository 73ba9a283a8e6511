#include "win/packaged_apps.h"

#include <windows.h>
#include <shlwapi.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <unordered_set>
#include <utility>

#include "core/locale.h"
#include "core/switch_off_time.h"
#include "core/text.h"
#include "win/registry.h"
#include "win/unique_handle.h"
#include "win/windows_version.h"
#include "win/xml_reader.h"

namespace vornetta {
namespace {

// Relative to HKEY_CURRENT_USER; both the package list and the task states lie below it.
constexpr std::wstring_view kAppModelKey =
    L"\\Software\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\CurrentVersion\\AppModel";
constexpr std::wstring_view kStartupTaskCategory = L"windows.startupTask";
constexpr std::wstring_view kResourceScheme = L"ms-resource:";

// States Windows keeps for a startup task: 2 and 4 are on; 3 and 4 an administrator's policy set.
constexpr std::int32_t kStateOffByUser = 1;
constexpr std::int32_t kStateOn = 2;
constexpr std::int32_t kStateOffByPolicy = 3;
constexpr std::int32_t kStateOnByPolicy = 4;

std::wstring PackagesKey()
{
    return std::wstring(kAppModelKey) + L"\\Repository\\Packages";
}

// Whether the open elements are exactly these local names, outermost first.
bool Within(const std::vector<std::wstring>& open, std::initializer_list<std::wstring_view> names)
{
    // With both ends given, std::equal also compares the lengths, so a path that is merely a
    // prefix of the other does not match.
    return std::equal(open.begin(), open.end(), names.begin(), names.end());
}

// The text a DisplayName stands for: itself, or the package resource an "ms-resource:" reference
// names ("Name", "Resources/Name", "/Resources/Name" or "//Package/Resources/Name" after the
// scheme); empty when the resource cannot be loaded.
std::wstring ResolvedText(const std::wstring& fullName, const std::wstring& packageName, const std::wstring& text)
{
    // Plain text, the empty one included, goes back unchanged.
    if (!StartsWithIgnoringAsciiCase(text, kResourceScheme)) return text;
    const std::wstring_view reference = std::wstring_view(text).substr(kResourceScheme.size());
    std::wstring uri;
    if (reference.starts_with(L"//")) {
        uri = text;
    } else if (reference.starts_with(L'/')) {
        uri = L"ms-resource://" + packageName + std::wstring(reference);
    } else if (reference.find(L'/') != std::wstring_view::npos) {
        uri = L"ms-resource://" + packageName + L"/" + std::wstring(reference);
    } else {
        uri = L"ms-resource://" + packageName + L"/resources/" + std::wstring(reference);
    }
    // SHLoadIndirectString takes "@{full name?resource}"; the full name selects the installed
    // package whose resources are searched.
    const std::wstring source = L"@{" + fullName + L"?" + uri + L"}";
    wchar_t resolved[1024]{};
    if (FAILED(SHLoadIndirectString(source.c_str(), resolved, ARRAYSIZE(resolved), nullptr))) return {};
    return resolved;
}

// The unsplit name is kept because it is the package's registry subkey and is needed to load its
// resources; Parts serves grouping and sorting.
struct Package {
    std::wstring FullName;
    PackageFullName Parts;
};

}  // namespace

// Walks the document node by node and keeps the path of open elements, so an element counts only
// in its exact place: a DisplayName outside Package/Properties is ignored. Names are compared
// without their namespace prefix, which lets differently prefixed extensions match alike.
std::optional<PackageManifest> ReadPackageManifest(const std::wstring& path)
{
    XmlReader reader = OpenXmlFile(path);
    if (!reader) return std::nullopt;

    PackageManifest manifest;
    std::vector<std::wstring> open;    // local names of the elements around the reader
    // Points into `manifest`, which stays in place during the loop. It is cleared at the start and
    // end of each element, so text between elements is not collected.
    std::wstring* text = nullptr;      // where the current element's text goes
    std::wstring applicationExecutable;
    // It need not be cleared when its element ends: a StartupTask is accepted only inside an
    // Extension, and each Extension start in that place resets it.
    std::optional<ManifestStartupTask> extension;  // inside a startup-task extension
    XmlNodeType type{};
    HRESULT result = S_OK;
    // Read answers S_OK for a node and S_FALSE at the end of the document; a failure code ends the
    // loop too.
    while ((result = reader.Read(type)) == S_OK) {
        if (type == XmlNodeType_EndElement) {
            if (!open.empty()) open.pop_back();
            text = nullptr;
            continue;
        }
        if (type == XmlNodeType_Text || type == XmlNodeType_CDATA) {
            const wchar_t* value = nullptr;
            UINT length = 0;
            // Appended, because one element's text can arrive as several nodes, for instance text
            // followed by a CDATA section.
            if (text && SUCCEEDED(reader->GetValue(&value, &length))) text->append(value, length);
            continue;
        }
        if (type != XmlNodeType_Element) continue;
        const wchar_t* rawName = nullptr;
        UINT nameLength = 0;
        if (FAILED(reader->GetLocalName(&rawName, &nameLength))) return std::nullopt;
        // Copied at once, since the reader's pointer holds only until the reader moves on.
        const std::wstring name(rawName, nameLength);
        text = nullptr;
        if (Within(open, {L"Package"}) && name == L"Identity") {
            manifest.Name = XmlAttribute(*reader, L"Name");
        } else if (Within(open, {L"Package", L"Properties"}) && name == L"DisplayName") {
            text = &manifest.DisplayName;
        } else if (Within(open, {L"Package", L"Properties"}) && name == L"PublisherDisplayName") {
            text = &manifest.PublisherDisplayName;
        } else if (Within(open, {L"Package", L"Applications"}) && name == L"Application") {
            applicationExecutable = XmlAttribute(*reader, L"Executable");
        } else if (Within(open, {L"Package", L"Applications", L"Application", L"Extensions"}) && name == L"Extension") {
            extension.reset();
            if (XmlAttribute(*reader, L"Category") == kStartupTaskCategory) {
                extension.emplace();
                extension->Executable = XmlAttribute(*reader, L"Executable");
                // An extension that names no program starts that of the application around it.
                if (extension->Executable.empty()) extension->Executable = applicationExecutable;
                extension->Parameters = XmlAttribute(*reader, L"Parameters");
            }
        } else if (extension &&
                   Within(open, {L"Package", L"Applications", L"Application", L"Extensions", L"Extension"}) &&
                   name == L"StartupTask") {
            // A copy, so that several StartupTask elements in one extension each begin with the
            // extension's own values.
            ManifestStartupTask task = *extension;
            task.TaskId = XmlAttribute(*reader, L"TaskId");
            const std::wstring enabled = XmlAttribute(*reader, L"Enabled");
            // XML Schema writes a true boolean as "true" or "1"; other text leaves the task off.
            task.Enabled = enabled == L"true" || enabled == L"1";
            task.DisplayName = XmlAttribute(*reader, L"DisplayName");
            // The task's own parameters replace the extension's, but empty ones do not wipe them
            // out.
            if (std::wstring parameters = XmlAttribute(*reader, L"Parameters"); !parameters.empty())
                task.Parameters = std::move(parameters);
            if (!task.TaskId.empty() && !task.Executable.empty()) manifest.StartupTasks.push_back(std::move(task));
        }
        // An empty element such as <Identity/> brings no end node. Pushing it would leave the path
        // one level too deep, and the elements after it would no longer match.
        if (!reader->IsEmptyElement()) open.push_back(name);
    }
    // Anything but the end of the document is a file that is not whole XML.
    if (result != S_FALSE) return std::nullopt;
    return manifest;
}

std::optional<PackageFullName> ParsePackageFullName(std::wstring_view fullName)
{
    std::vector<std::wstring_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = fullName.find(L'_', start);
        parts.push_back(fullName.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start));
        if (end == std::wstring_view::npos) break;
        start = end + 1;
    }
    // The resource id may be empty ("__"); the others may not.
    if (parts.size() != 5 || parts[0].empty() || parts[1].empty() || parts[2].empty() || parts[4].empty())
        return std::nullopt;
    return PackageFullName{std::wstring(parts[0]), std::wstring(parts[1]),
                           std::wstring(parts[0]) + L"_" + std::wstring(parts[4])};
}

bool IsHigherVersion(std::wstring_view version, std::wstring_view than)
{
    // Part by part; a missing part counts as 0.
    auto next = [](std::wstring_view& text) {
        // Takes the number before the next dot and cuts it and the dot off the text. Characters
        // that are not digits are skipped, and exhausted text gives 0.
        unsigned long long number = 0;
        std::size_t i = 0;
        for (; i < text.size() && text[i] != L'.'; ++i)
            if (text[i] >= L'0' && text[i] <= L'9') number = number * 10 + static_cast<unsigned>(text[i] - L'0');
        text.remove_prefix(i < text.size() ? i + 1 : i);
        return number;
    };
    // "1.10" is higher than "1.9", as 10 > 9. "1.0" and "1" come out equal, so neither is higher;
    // std::stable_sort needs that strictness from its comparison.
    while (!version.empty() || !than.empty()) {
        const auto a = next(version);
        const auto b = next(than);
        if (a != b) return a > b;
    }
    return false;
}

std::wstring StartupTaskStateKey(std::wstring_view family, std::wstring_view taskId)
{
    return std::wstring(kAppModelKey) + L"\\SystemAppData\\" + std::wstring(family) + L"\\" + std::wstring(taskId);
}

void ReadPackagedApps(TAutorunList& list)
{
    if (!IsWindows10OrLater()) return;
    const std::wstring packagesKey = PackagesKey();
    std::vector<std::wstring> fullNames;
    TReg::ReadKeyNames(HKEY_CURRENT_USER, packagesKey, fullNames);

    // Families in the order their first package is listed, each with its versions newest first.
    std::vector<std::vector<Package>> families;
    for (auto& fullName : fullNames) {
        auto parts = ParsePackageFullName(fullName);
        if (!parts) continue;
        auto family = std::find_if(families.begin(), families.end(), [&](const std::vector<Package>& packages) {
            return EqualsIgnoringAsciiCase(packages.front().Parts.Family, parts->Family);
        });
        if (family == families.end()) family = families.emplace(families.end());
        family->push_back({std::move(fullName), std::move(*parts)});
    }
    for (auto& packages : families) {
        std::stable_sort(packages.begin(), packages.end(), [](const Package& a, const Package& b) {
            return IsHigherVersion(a.Parts.Version, b.Parts.Version);
        });
        std::unordered_set<std::wstring> taken;  // task ids, upper-cased, of a newer version
        for (const auto& package : packages) {
            const std::wstring folder =
                TReg::ReadString(HKEY_CURRENT_USER, packagesKey + L"\\" + package.FullName, L"PackageRootFolder", L"");
            if (folder.empty()) continue;
            const auto manifest = ReadPackageManifest(folder + L"\\AppxManifest.xml");
            if (!manifest) continue;
            const std::wstring packageName = manifest->Name.empty() ? package.Parts.Name : manifest->Name;
            for (const auto& task : manifest->StartupTasks) {
                if (!taken.insert(UpperCaseText(task.TaskId)).second) continue;
                auto entry = std::make_unique<TAutorunInfo>();
                entry->From = kFromPackagedApp;
                entry->Target = package.Parts.Family + L"\\" + task.TaskId;
                entry->Caption = ResolvedText(package.FullName, packageName, task.DisplayName);
                if (entry->Caption.empty())
                    entry->Caption = ResolvedText(package.FullName, packageName, manifest->DisplayName);
                if (entry->Caption.empty()) entry->Caption = task.TaskId;
                entry->FileName = folder + L"\\" + task.Executable;
                entry->RawData = task.Parameters.empty() ? entry->FileName : entry->FileName + L" " + task.Parameters;
                entry->Publisher = ResolvedText(package.FullName, packageName, manifest->PublisherDisplayName);
                // No state yet: Windows has not taken the task in, and the manifest decides.
                const std::wstring stateKey = StartupTaskStateKey(package.Parts.Family, task.TaskId);
                const std::int32_t state = TReg::ReadInteger(HKEY_CURRENT_USER, stateKey, L"State", -1);
                entry->Enabled = state < 0 ? task.Enabled : state == kStateOn || state == kStateOnByPolicy;
                entry->Place = state == kStateOffByPolicy || state == kStateOnByPolicy ? AutorunPlace::PackagedAppPolicy
                                                                                        : AutorunPlace::PackagedApp;
                // Written beside the state where Windows switched the task off.
                if (!entry->Enabled && state >= 0)
                    entry->DisabledTime =
                        SwitchOffTime(TReg::ReadQword(HKEY_CURRENT_USER, stateKey, L"LastDisabledTime", 0));
                list.push_back(std::move(entry));
            }
        }
    }
}

void SetPackagedAppEnabled(std::wstring_view target, bool enabled)
{
    if (!IsWindows10OrLater()) return;
    // Exactly one backslash with text on both sides is accepted: "Family\Task" passes, while
    // "\Task", "Family\" and "A\B\C" do nothing. A second backslash would address a key further
    // down.
    const std::size_t slash = target.find(L'\\');
    if (slash == 0 || slash == std::wstring_view::npos || slash + 1 == target.size() ||
        target.find(L'\\', slash + 1) != std::wstring_view::npos)
        return;
    const std::wstring key = StartupTaskStateKey(target.substr(0, slash), target.substr(slash + 1));
    // Read afresh, because a policy may have set the state since the list was made. A missing
    // state reads as -1 and is no obstacle: the write creates the key.
    const std::int32_t state = TReg::ReadInteger(HKEY_CURRENT_USER, key, L"State", -1);
    if (state == kStateOffByPolicy || state == kStateOnByPolicy) return;
    if (!enabled) {
        TReg::WriteInteger(HKEY_CURRENT_USER, key, L"State", kStateOffByUser);
        return;
    }
    // Switching on writes two values, switching off only State; UserEnabledStartupOnce then stays
    // as it was.
    TReg::WriteInteger(HKEY_CURRENT_USER, key, L"State", kStateOn);
    TReg::WriteInteger(HKEY_CURRENT_USER, key, L"UserEnabledStartupOnce", 1);
}

}  // namespace vornetta
