#include "win/services.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "win/unique_handle.h"
#include "win/win32_error.h"

namespace vornetta {
namespace {

// QueryServiceConfigW's buffer must be aligned for the structure it fills.
using ConfigBuffer = std::vector<QUERY_SERVICE_CONFIGW>;
// The most a configuration takes, as QueryServiceConfigW documents it.
constexpr DWORD kConfigRoom = 8192;

// One call a service while the buffer holds the configuration (it keeps the largest size asked
// for): each call is a round trip to the service manager, slow under Wine.
bool QueryConfig(SC_HANDLE service, ConfigBuffer& buffer)
{
    constexpr DWORD kRecord = sizeof(QUERY_SERVICE_CONFIGW);
    if (buffer.empty()) buffer.resize((kConfigRoom + kRecord - 1) / kRecord);
    DWORD needed = 0;
    if (QueryServiceConfigW(service, buffer.data(), static_cast<DWORD>(buffer.size() * kRecord), &needed)) return true;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) return false;
    buffer.resize((needed + kRecord - 1) / kRecord);
    return QueryServiceConfigW(service, buffer.data(), needed, &needed);
}

UniqueServiceHandle OpenManager()
{
    return UniqueServiceHandle(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT | SC_MANAGER_ENUMERATE_SERVICE));
}

constexpr int kListAttempts = 8;
constexpr DWORD kRoomPerAttempt = 8192;
std::function<void()> gListSizedHook;
std::function<bool(std::wstring_view)> gDelayedStartAnswer;
std::function<void(std::wstring_view, bool)> gDelayedStartWriter;

// False when Windows cannot say (Wine answers ERROR_INVALID_LEVEL).
bool IsDelayedStart(SC_HANDLE service, std::wstring_view name)
{
    if (gDelayedStartAnswer) return gDelayedStartAnswer(name);
    SERVICE_DELAYED_AUTO_START_INFO info{};
    DWORD needed = 0;
    return QueryServiceConfig2W(service, SERVICE_CONFIG_DELAYED_AUTO_START_INFO, reinterpret_cast<BYTE*>(&info),
                                sizeof info, &needed) &&
           info.fDelayedAutostart != FALSE;
}

constexpr int kReconnectsPerLoad = 4;

// The service opened and its configuration read. The connection, or the service's handle, can be
// lost the same way after the list was read, at its first call: then a new connection, and the
// service asked again on it, a few times a load at most.
UniqueServiceHandle OpenWithConfig(UniqueServiceHandle& manager, const wchar_t* name, ConfigBuffer& config,
                                   int& reconnects)
{
    for (;;) {
        UniqueServiceHandle service(OpenServiceW(manager.get(), name, SERVICE_QUERY_CONFIG));
        if (service && QueryConfig(service.get(), config)) return service;
        if (GetLastError() != ERROR_INVALID_HANDLE || reconnects == kReconnectsPerLoad) return {};
        ++reconnects;
        manager = OpenManager();
    }
}

std::wstring TextOrEmpty(const wchar_t* text)
{
    return text ? std::wstring(text) : std::wstring();
}

}  // namespace

void ReadServices(TAutorunList& list)
{
    // A service installed between asking the size and reading makes the read too small; the pair
    // is asked again, so a load always has the whole list as it was at one moment, never pieces.
    UniqueServiceHandle manager;
    std::vector<ENUM_SERVICE_STATUSW> records;
    DWORD count = 0;
    for (int attempt = 0;; ++attempt) {
        if (attempt == kListAttempts) return;
        // Each attempt asks on a connection of its own: a handle's first call can fail with
        // ERROR_INVALID_HANDLE while another thread of the process makes its first RPC call
        // (measured under Wine, about one process in twenty), and that handle may stay lost.
        manager = OpenManager();
        if (!manager) continue;
        DWORD needed = 0;
        DWORD resume = 0;
        if (EnumServicesStatusW(manager.get(), SERVICE_WIN32, SERVICE_STATE_ALL, nullptr, 0, &needed, &count, &resume))
            break;  // no services at all
        const DWORD error = GetLastError();
        if (error != ERROR_INSUFFICIENT_BUFFER && error != ERROR_MORE_DATA) continue;
        if (gListSizedHook) gListSizedHook();
        // Each attempt after the first leaves more room for services installed meanwhile.
        const DWORD room = needed + static_cast<DWORD>(attempt) * kRoomPerAttempt;
        records.resize((room + sizeof(ENUM_SERVICE_STATUSW) - 1) / sizeof(ENUM_SERVICE_STATUSW));
        resume = 0;
        if (EnumServicesStatusW(manager.get(), SERVICE_WIN32, SERVICE_STATE_ALL, records.data(), room, &needed, &count,
                                &resume))
            break;
    }
    ConfigBuffer config;
    int reconnects = 0;
    for (DWORD i = 0; i < count; ++i) {
        const auto& record = records[i];
        const UniqueServiceHandle service = OpenWithConfig(manager, record.lpServiceName, config, reconnects);
        if (!service) continue;
        auto entry = std::make_unique<TAutorunInfo>();
        entry->FileName = TextOrEmpty(config.front().lpBinaryPathName);
        entry->Caption = TextOrEmpty(record.lpDisplayName);
        entry->RawData = entry->FileName;
        entry->Target = TextOrEmpty(record.lpServiceName);
        entry->From = kFromService;
        entry->Place = AutorunPlace::Service;
        entry->Enabled = config.front().dwStartType == SERVICE_AUTO_START;
        // The flag means nothing for a service that does not start automatically.
        entry->DelayedStart = entry->Enabled && IsDelayedStart(service.get(), entry->Target);
        // Whatever its start type: the list was read with each service's state of the moment.
        entry->ServiceRunning = record.ServiceStatus.dwCurrentState != SERVICE_STOPPED;
        list.push_back(std::move(entry));
    }
}

void SetServiceListSizedHook(std::function<void()> hook)
{
    gListSizedHook = std::move(hook);
}

void SetDelayedStartAnswer(std::function<bool(std::wstring_view serviceName)> answer)
{
    gDelayedStartAnswer = std::move(answer);
}

void SetServiceEnabled(std::wstring_view serviceName, bool enabled)
{
    if (serviceName.find(L'\0') != std::wstring_view::npos) return;
    const UniqueServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) return;
    const UniqueServiceHandle service(
        OpenServiceW(manager.get(), std::wstring(serviceName).c_str(), SERVICE_CHANGE_CONFIG | SERVICE_STOP));
    if (!service) return;
    ChangeServiceConfigW(service.get(), SERVICE_NO_CHANGE, enabled ? SERVICE_AUTO_START : SERVICE_DISABLED,
                         SERVICE_NO_CHANGE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void SetServiceDelayedStart(std::wstring_view serviceName, bool delayed)
{
    if (serviceName.find(L'\0') != std::wstring_view::npos) throw Win32Error(ERROR_INVALID_NAME);
    const UniqueServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) throw Win32Error(GetLastError());
    const std::wstring name(serviceName);
    const UniqueServiceHandle service(OpenServiceW(manager.get(), name.c_str(), SERVICE_CHANGE_CONFIG));
    if (!service) throw Win32Error(GetLastError());
    if (gDelayedStartWriter) return gDelayedStartWriter(serviceName, delayed);
    SERVICE_DELAYED_AUTO_START_INFO info{delayed ? TRUE : FALSE};
    if (!ChangeServiceConfig2W(service.get(), SERVICE_CONFIG_DELAYED_AUTO_START_INFO, &info))
        throw Win32Error(GetLastError());
}

void SetDelayedStartWriter(std::function<void(std::wstring_view serviceName, bool delayed)> writer)
{
    gDelayedStartWriter = std::move(writer);
}

}  // namespace vornetta
