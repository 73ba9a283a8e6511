#pragma once
// The Windows major version as Windows reports it to the program (Windows 11 reports 10), read
// once; tests set it to run both sides of version-dependent code.

namespace vornetta {

unsigned WindowsMajorVersion();
void SetWindowsMajorVersion(unsigned major);
// The build (19045 for Windows 10 22H2), as GetVersionExW gives it to the program.
unsigned WindowsBuildNumber();

inline bool IsWindows10OrLater()
{
    return WindowsMajorVersion() >= 10;
}

}  // namespace vornetta
