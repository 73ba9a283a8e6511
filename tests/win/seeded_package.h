#pragma once
// An installed package of the current user as Windows keeps it: its key in the package
// repository naming its folder, the folder with an AppxManifest.xml, and the states of its
// startup tasks. Removed again, key, states and folder, when the test lets go of it.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autorun_fixture.h"
#include "core/text_lines.h"
#include "win/files.h"
#include "win/packaged_apps.h"

namespace vornetta::test {

inline constexpr wchar_t kAppModelPath[] =
    L"Software\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\CurrentVersion\\AppModel";

// A manifest with one application whose extensions are given as XML.
inline std::string ManifestXml(const std::string& identityName, const std::string& extensions,
                               const std::string& displayName = "Seeded App")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
           "<Package xmlns=\"http://schemas.microsoft.com/appx/manifest/foundation/windows10\"\r\n"
           "  xmlns:uap5=\"http://schemas.microsoft.com/appx/manifest/uap/windows10/5\"\r\n"
           "  xmlns:desktop=\"http://schemas.microsoft.com/appx/manifest/desktop/windows10\">\r\n"
           "  <Identity Name=\"" + identityName + "\" Publisher=\"CN=Seeded\" Version=\"1.0.0.0\"/>\r\n"
           "  <Properties><DisplayName>" + displayName + "</DisplayName>"
           "<PublisherDisplayName>Seeded Publisher &amp; Sons</PublisherDisplayName></Properties>\r\n"
           "  <Applications><Application Id=\"App\" Executable=\"app\\main.exe\"><Extensions>\r\n" +
           extensions + "\r\n  </Extensions></Application></Applications>\r\n</Package>\r\n";
}

// One startup-task extension in uap5's form.
inline std::string StartupTaskXml(const std::string& taskId, bool enabled, const std::string& displayName,
                                  const std::string& executable = "")
{
    return "<uap5:Extension Category=\"windows.startupTask\"" +
           (executable.empty() ? std::string() : " Executable=\"" + executable + "\"") +
           "><uap5:StartupTask TaskId=\"" + taskId + "\" Enabled=\"" + (enabled ? "true" : "false") +
           "\" DisplayName=\"" + displayName + "\"/></uap5:Extension>";
}

class SeededPackage {
public:
    // name: the package name (no "_"); the full name is name_version_x64__publisherId.
    SeededPackage(std::wstring name, std::wstring version, const std::string& manifest, bool writeManifest = true)
        : name_(std::move(name)), fullName_(name_ + L"_" + version + L"_x64__8wekyb3d8bbwe")
    {
        wchar_t temp[MAX_PATH]{};
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + fullName_;
        CreateDirectoryW(folder_.c_str(), nullptr);
        if (writeManifest) WriteFileBytes(folder_ + L"\\AppxManifest.xml", manifest);
        SetString(HKEY_CURRENT_USER, PackageKey(), L"PackageRootFolder", folder_);
    }
    ~SeededPackage()
    {
        DeleteTree(HKEY_CURRENT_USER, PackageKey());
        DeleteTree(HKEY_CURRENT_USER, std::wstring(kAppModelPath) + L"\\SystemAppData\\" + Family());
        DeleteFileW((folder_ + L"\\AppxManifest.xml").c_str());
        RemoveDirectoryW(folder_.c_str());
    }
    SeededPackage(const SeededPackage&) = delete;
    SeededPackage& operator=(const SeededPackage&) = delete;

    std::wstring Family() const { return name_ + L"_8wekyb3d8bbwe"; }
    const std::wstring& FullName() const { return fullName_; }
    const std::wstring& Folder() const { return folder_; }
    std::wstring Target(const std::wstring& taskId) const { return Family() + L"\\" + taskId; }
    std::wstring StateKey(const std::wstring& taskId) const
    {
        return std::wstring(kAppModelPath) + L"\\SystemAppData\\" + Family() + L"\\" + taskId;
    }
    void SetState(const std::wstring& taskId, DWORD state) const
    {
        SetValue(HKEY_CURRENT_USER, StateKey(taskId), L"State", REG_DWORD, &state, sizeof state);
    }
    // The task's State and UserEnabledStartupOnce; -1 for a value that is missing or not a DWORD.
    long Dword(const std::wstring& taskId, const wchar_t* name) const
    {
        Bytes data;
        DWORD type = 0;
        if (!GetValue(HKEY_CURRENT_USER, StateKey(taskId), name, data, &type) || type != REG_DWORD || data.size() != 4)
            return -1;
        return static_cast<long>(data[0] | data[1] << 8 | data[2] << 16 | data[3] << 24);
    }

private:
    std::wstring PackageKey() const { return std::wstring(kAppModelPath) + L"\\Repository\\Packages\\" + fullName_; }

    std::wstring name_;
    std::wstring fullName_;
    std::wstring folder_;
};

}  // namespace vornetta::test
