#pragma once
// A real service of the test's own, deleted again however the test ends: an automatic one would
// be started at every cold start of the Wine server.

#include <windows.h>

#include <string>
#include <utility>

namespace vornetta::test {

class ScopedService {
public:
    ScopedService(std::wstring name, DWORD start, const std::wstring& imagePath = L"C:\\Vornetta\\svc.exe")
        : name_(std::move(name))
    {
        const SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        if (!manager) return;
        // Left behind by a run that was killed, or whose clean-up met a lost service handle.
        Delete(manager);
        const SC_HANDLE service =
            CreateServiceW(manager, name_.c_str(), name_.c_str(), SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, start,
                           SERVICE_ERROR_IGNORE, imagePath.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
        created_ = service != nullptr;
        if (!service) error_ = GetLastError();
        if (service) CloseServiceHandle(service);
        CloseServiceHandle(manager);
    }
    ~ScopedService()
    {
        if (const SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS)) {
            Delete(manager);
            CloseServiceHandle(manager);
        }
    }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

    bool Created() const { return created_; }
    DWORD Error() const { return error_; }  // why it was not created
    const std::wstring& Name() const { return name_; }

private:
    void Delete(SC_HANDLE manager) const
    {
        if (const SC_HANDLE service = OpenServiceW(manager, name_.c_str(), DELETE)) {
            DeleteService(service);
            CloseServiceHandle(service);
        }
    }

    std::wstring name_;
    bool created_ = false;
    DWORD error_ = ERROR_SUCCESS;
};

}  // namespace vornetta::test
