#include "win/services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "autorun_fixture.h"
#include "core/command_line.h"
#include "core/text_lines.h"
#include "win/autorun.h"
#include "win/entry_facts.h"
#include "win/process_snapshot.h"
#include "win/start_delay.h"
#include "win/win32_error.h"

namespace vornetta {
namespace {

using namespace test;

struct TestService {
    const wchar_t* name;  // after the test's own prefix
    const wchar_t* displayName;
    DWORD serviceType;
    DWORD startType;
    const wchar_t* imagePath;
};

const std::vector<TestService> kServices{
    {L"Auto", L" automatic", SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START,
     L"\"C:\\Program Files\\Vornetta\\auto.exe\" --service"},
    {L"Demand", L" on demand", SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START,
     L"C:\\Vornetta\\demand.exe"},
    {L"Disabled", L" disabled", SERVICE_WIN32_OWN_PROCESS, SERVICE_DISABLED,
     L"%SystemRoot%\\vornetta\\off.exe /x"},
    {L"Shared", L" shared host", SERVICE_WIN32_SHARE_PROCESS, SERVICE_AUTO_START,
     L"%SystemRoot%\\system32\\svchost.exe -k VornettaGroup -p"},
    // Never listed: one click must not be able to change when a driver loads.
    {L"Driver", L" kernel driver", SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START,
     L"\\SystemRoot\\system32\\drivers\\vornetta.sys"},
};

// Real services, created for each test and always deleted again: an automatic service would be
// launched at every cold start of the Wine server.
class ServiceTest : public testing::Test {
protected:
    void SetUp() override
    {
        manager_ = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        ASSERT_NE(manager_, nullptr);
        RemoveAll();
        for (const auto& s : kServices) {
            const SC_HANDLE service = CreateServiceW(manager_, Name(s.name).c_str(), Name(s.displayName).c_str(),
                                                     SERVICE_ALL_ACCESS, s.serviceType, s.startType,
                                                     SERVICE_ERROR_IGNORE, s.imagePath, nullptr, nullptr, nullptr,
                                                     nullptr, nullptr);
            ASSERT_NE(service, nullptr) << GetLastError();
            CloseServiceHandle(service);
        }
    }

    void TearDown() override
    {
        if (!manager_) return;
        RemoveAll();
        CloseServiceHandle(manager_);
    }

    void RemoveAll() const
    {
        for (const auto& s : kServices) Remove(s.name);
        for (const auto* late : kLate) Remove(late);
    }

    void Remove(const wchar_t* suffix) const
    {
        if (const SC_HANDLE service = OpenServiceW(manager_, Name(suffix).c_str(), DELETE)) {
            DeleteService(service);
            CloseServiceHandle(service);
        }
    }

    // Installed while a read is under way, by the hook between its size query and its read.
    static constexpr const wchar_t* kLate[] = {L"Late1", L"Late2"};

    // Services are machine-wide: each test names its own.
    static std::wstring Name(const wchar_t* suffix) { return TestTag() + suffix; }

    DWORD StartType(const wchar_t* suffix) const
    {
        const SC_HANDLE service = OpenServiceW(manager_, Name(suffix).c_str(), SERVICE_QUERY_CONFIG);
        if (!service) return 0;
        std::vector<std::uint8_t> buffer(8192);
        DWORD needed = 0;
        DWORD type = 0;
        if (QueryServiceConfigW(service, reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data()),
                                static_cast<DWORD>(buffer.size()), &needed))
            type = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data())->dwStartType;
        CloseServiceHandle(service);
        return type;
    }

    SC_HANDLE manager_ = nullptr;
};

TEST_F(ServiceTest, ListsEveryServiceWithItsImagePathUnchanged)
{
    TAutorunList list;
    ReadServices(list);
    for (const auto& s : kServices) {
        const auto* entry = Find(list, L"SERV", Name(s.name));
        if (s.serviceType == SERVICE_KERNEL_DRIVER) {
            EXPECT_EQ(entry, nullptr) << s.displayName;
            continue;
        }
        ASSERT_NE(entry, nullptr) << s.displayName;
        EXPECT_EQ(entry->Caption, Name(s.displayName));
        EXPECT_EQ(entry->FileName, s.imagePath);
        EXPECT_EQ(entry->RawData, s.imagePath);
        // Automatic means on, stopped or not; demand start and disabled mean off.
        EXPECT_EQ(entry->Enabled, s.startType == SERVICE_AUTO_START) << s.displayName;
    }
    // The prefix's own services are listed as well: nothing filters here.
    EXPECT_GT(list.size(), kServices.size());
}

// Services installed between the size query and the read, on two attempts running: the read
// starts over until it has the whole list, not the part that fitted.
TEST_F(ServiceTest, AServiceInstalledDuringTheReadLeavesTheListWhole)
{
    std::size_t installed = 0;
    SetServiceListSizedHook([&] {
        if (installed == std::size(kLate)) return;
        const SC_HANDLE service = CreateServiceW(manager_, Name(kLate[installed]).c_str(), Name(kLate[installed]).c_str(),
                                                 SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START,
                                                 SERVICE_ERROR_IGNORE, L"C:\\Vornetta\\late.exe", nullptr, nullptr,
                                                 nullptr, nullptr, nullptr);
        if (service) CloseServiceHandle(service);
        ++installed;
    });
    TAutorunList list;
    ReadServices(list);
    SetServiceListSizedHook({});
    EXPECT_EQ(installed, std::size(kLate));
    for (const auto* late : kLate) EXPECT_NE(Find(list, L"SERV", Name(late)), nullptr);
    for (const auto& s : kServices) {
        if (s.serviceType == SERVICE_KERNEL_DRIVER) continue;
        EXPECT_NE(Find(list, L"SERV", Name(s.name)), nullptr) << s.displayName;
    }
}

// Wine's service manager refuses SERVICE_CONFIG_DELAYED_AUTO_START_INFO (ERROR_INVALID_LEVEL), so
// the answer is stood in for; what is checked is which services carry it.
TEST_F(ServiceTest, OnlyAnAutomaticServiceIsInDelayedStart)
{
    std::vector<std::wstring> asked;
    SetDelayedStartAnswer([&](std::wstring_view name) {
        asked.emplace_back(name);
        return name == Name(L"Auto") || name == Name(L"Demand") || name == Name(L"Disabled");
    });
    TAutorunList list;
    ReadServices(list);
    SetDelayedStartAnswer({});
    for (const auto* name : {L"Auto", L"Shared", L"Demand", L"Disabled"}) {
        const auto* entry = Find(list, L"SERV", Name(name));
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->DelayedStart, std::wstring_view(name) == L"Auto") << name;
        EXPECT_EQ(entry->DelaySeconds, 0u) << name;
        const bool automatic = std::wstring_view(name) == L"Auto" || std::wstring_view(name) == L"Shared";
        EXPECT_EQ(std::count(asked.begin(), asked.end(), Name(name)), automatic ? 1 : 0) << name;
    }

    // Without a stand-in Wine says nothing, and no service is shown delayed.
    list.clear();
    ReadServices(list);
    for (const auto& entry : list) EXPECT_FALSE(entry->DelayedStart) << entry->Target;
}

// Wine's service manager refuses the delayed automatic start, so the flag is written to and read
// from a map in its place; the service itself is opened for real.
TEST_F(ServiceTest, ADelaySetsAndZeroClearsTheDelayedStartOfAnAutomaticServiceOnly)
{
    std::map<std::wstring, bool, std::less<>> flags;
    std::vector<std::wstring> written;
    SetDelayedStartAnswer([&](std::wstring_view name) {
        const auto found = flags.find(name);
        return found != flags.end() && found->second;
    });
    SetDelayedStartWriter([&](std::wstring_view name, bool delayed) {
        written.emplace_back(name);
        flags[std::wstring(name)] = delayed;
    });
    const struct Restore {
        ~Restore()
        {
            SetDelayedStartAnswer({});
            SetDelayedStartWriter({});
        }
    } restore;
    const auto delayed = [&](const wchar_t* name) {
        TAutorunList list;
        ReadServices(list);
        const auto* entry = Find(list, L"SERV", Name(name));
        return entry && entry->DelayedStart;
    };

    TAutorunList list;
    ReadServices(list);
    const auto* automatic = Find(list, L"SERV", Name(L"Auto"));
    ASSERT_NE(automatic, nullptr);
    SetAutorunDelay(*automatic, 120);
    EXPECT_TRUE(delayed(L"Auto"));
    SetAutorunDelay(*automatic, 30);  // Windows keeps no number: any delay is the flag
    EXPECT_TRUE(delayed(L"Auto"));
    SetAutorunDelay(*automatic, 0);
    EXPECT_FALSE(delayed(L"Auto"));
    EXPECT_EQ(written, (std::vector<std::wstring>{Name(L"Auto"), Name(L"Auto"), Name(L"Auto")}));
    EXPECT_EQ(StartType(L"Auto"), static_cast<DWORD>(SERVICE_AUTO_START));

    // A service that does not start automatically is not asked.
    for (const auto* name : {L"Demand", L"Disabled"}) {
        const auto* entry = Find(list, L"SERV", Name(name));
        ASSERT_NE(entry, nullptr);
        SetAutorunDelay(*entry, 120);
    }
    EXPECT_EQ(written.size(), 3u);
    EXPECT_FALSE(flags.contains(Name(L"Demand")));
    EXPECT_FALSE(flags.contains(Name(L"Disabled")));
}

// Measured: Wine's service manager answers ERROR_INVALID_LEVEL to the delayed automatic start. The
// refusal reaches the caller, as does a service that is gone.
TEST_F(ServiceTest, WindowsRefusingTheDelayedStartIsAnError)
{
    TAutorunList list;
    ReadServices(list);
    const auto* automatic = Find(list, L"SERV", Name(L"Auto"));
    ASSERT_NE(automatic, nullptr);
    const auto codeOf = [](const TAutorunInfo& entry, std::uint32_t seconds) -> DWORD {
        try {
            SetAutorunDelay(entry, seconds);
        } catch (const Win32Error& error) {
            EXPECT_FALSE(error.Message().empty());
            return error.Code();
        }
        return ERROR_SUCCESS;
    };
    EXPECT_EQ(codeOf(*automatic, 120), static_cast<DWORD>(ERROR_INVALID_LEVEL));
    EXPECT_EQ(codeOf(*automatic, 0), static_cast<DWORD>(ERROR_INVALID_LEVEL));
    TAutorunInfo gone = *automatic;
    gone.Target = Name(L"NoSuchService");
    EXPECT_EQ(codeOf(gone, 120), static_cast<DWORD>(ERROR_SERVICE_DOES_NOT_EXIST));
}

// A service runs when the service manager says so: many services share one host program, so its
// process running says nothing of a service that is stopped.
TEST_F(ServiceTest, AServiceRunsWhenTheServiceManagerSaysSoNotWhenItsProgramRuns)
{
    TAutorunList list;
    ReadServices(list);
    const auto running = std::find_if(list.begin(), list.end(), [](const auto& entry) { return entry->ServiceRunning; });
    ASSERT_NE(running, list.end()) << "Wine runs services of its own";
    const std::wstring host = (*running)->FileName;
    const std::wstring runningName = (*running)->Target;
    {
        const SC_HANDLE service = OpenServiceW(manager_, runningName.c_str(), SERVICE_QUERY_STATUS);
        ASSERT_NE(service, nullptr);
        SERVICE_STATUS status{};
        EXPECT_TRUE(QueryServiceStatus(service, &status));
        EXPECT_NE(status.dwCurrentState, static_cast<DWORD>(SERVICE_STOPPED));
        CloseServiceHandle(service);
    }
    // A second service of the same program, never started.
    const SC_HANDLE twin = CreateServiceW(manager_, Name(L"Twin").c_str(), Name(L"Twin").c_str(), SERVICE_ALL_ACCESS,
                                          SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE,
                                          host.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(twin, nullptr) << GetLastError();
    CloseServiceHandle(twin);
    struct Delete {
        std::function<void()> remove;
        ~Delete() { remove(); }
    } deleteTwin{[this] { Remove(L"Twin"); }};

    ReadServices(list);
    const auto* original = Find(list, L"SERV", runningName);
    const auto* stopped = Find(list, L"SERV", Name(L"Twin"));
    ASSERT_NE(original, nullptr);
    ASSERT_NE(stopped, nullptr);
    EXPECT_TRUE(original->ServiceRunning);
    EXPECT_FALSE(stopped->ServiceRunning);
    for (const auto& s : kServices) {
        if (const auto* entry = Find(list, L"SERV", Name(s.name))) {
            EXPECT_FALSE(entry->ServiceRunning) << s.displayName;
        }
    }
    // The host program does run, and counts for an entry of any other kind that starts it.
    const std::wstring file = LocateProgramFile(GetServiceImageTarget(host));
    const RunningProcesses processes = TakeProcessSnapshot();
    EXPECT_GE(processes.Count(file), 1u) << EncodeUtf8(file);
    EXPECT_EQ(RunningCount(*stopped, file, processes), 0u);
    EXPECT_EQ(RunningCount(*original, file, processes), 1u);
}

TEST_F(ServiceTest, SwitchingSetsTheStartTypeOnly)
{
    SetAutorunEnabled(Entry(L"serv", Name(L"Demand")), true);
    EXPECT_EQ(StartType(L"Demand"), static_cast<DWORD>(SERVICE_AUTO_START));
    SetAutorunEnabled(Entry(L"SERV", Name(L"Auto")), false);
    EXPECT_EQ(StartType(L"Auto"), static_cast<DWORD>(SERVICE_DISABLED));
    SetAutorunEnabled(Entry(L"Serv", Name(L"Disabled")), true);
    EXPECT_EQ(StartType(L"Disabled"), static_cast<DWORD>(SERVICE_AUTO_START));

    TAutorunList list;
    ReadServices(list);
    const auto* demand = Find(list, L"SERV", Name(L"Demand"));
    ASSERT_NE(demand, nullptr);
    EXPECT_TRUE(demand->Enabled);
    EXPECT_EQ(demand->FileName, L"C:\\Vornetta\\demand.exe");
}

TEST_F(ServiceTest, SwitchingAServiceThatIsNotThereDoesNothing)
{
    for (const auto& name : {Name(L"NoSuchService"), std::wstring(), Name(L"\\Bad")}) {
        SetAutorunEnabled(Entry(L"SERV", name), false);
        SetAutorunEnabled(Entry(L"SERV", name), true);
    }
    // A NUL inside must not shorten the name to that of an existing service.
    SetAutorunEnabled(Entry(L"SERV", Name(L"Auto") + std::wstring(1, L'\0') + L"x"), false);
    EXPECT_EQ(StartType(L"Auto"), static_cast<DWORD>(SERVICE_AUTO_START));
    EXPECT_EQ(StartType(L"Demand"), static_cast<DWORD>(SERVICE_DEMAND_START));
}

}  // namespace
}  // namespace vornetta
