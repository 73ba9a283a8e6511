#include "win/windows_version.h"

#include <windows.h>

#include <optional>

namespace vornetta {
namespace {

std::optional<unsigned>& MajorVersion()
{
    static std::optional<unsigned> major;
    return major;
}

}  // namespace

unsigned WindowsMajorVersion()
{
    auto& major = MajorVersion();
    if (!major) {
        // GetVersionExW answers what the manifest lets the program see, as Windows means it to.
        OSVERSIONINFOW info{};
        info.dwOSVersionInfoSize = sizeof info;
        major = GetVersionExW(&info) ? info.dwMajorVersion : 0u;
    }
    return *major;
}

unsigned WindowsBuildNumber()
{
    static const unsigned build = [] {
        OSVERSIONINFOW info{};
        info.dwOSVersionInfoSize = sizeof info;
        return GetVersionExW(&info) ? info.dwBuildNumber : 0u;
    }();
    return build;
}

void SetWindowsMajorVersion(unsigned major)
{
    MajorVersion() = major;
}

}  // namespace vornetta
