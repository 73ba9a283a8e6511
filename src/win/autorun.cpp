#include "win/autorun.h"

#include <future>
#include <iterator>

#include "win/logon_values.h"
#include "win/packaged_apps.h"
#include "win/registry.h"
#include "win/run_keys.h"
#include "win/own_tasks.h"
#include "win/scheduled_tasks.h"
#include "win/services.h"
#include "win/start_delay.h"
#include "win/start_marks.h"
#include "win/startup_folders.h"
#include "win/win32_error.h"
#include "win/windows_version.h"

namespace vornetta {

namespace {

// Reads one source on a thread of its own.
std::future<TAutorunList> ReadAside(void (*source)(TAutorunList&), const wchar_t* name)
{
    return std::async(std::launch::async, [source, name] {
        TAutorunList entries;
        source(entries);
        MarkStart({L"read: ", name});
        return entries;
    });
}

}  // namespace

void ReadAutorun(TAutorunList& list)
{
    list.clear();
    // The task scheduler and the service manager answer from processes of their own: they are
    // asked while this thread reads the folders and the Run keys, and their entries join the list
    // in the fixed order, as the packaged apps' do.
    auto tasks = ReadAside(ReadScheduledTasks, L"tasks");
    auto services = ReadAside(ReadServices, L"services");
    // Every package's manifest is opened and parsed: read beside the registry too.
    auto packaged = ReadAside(ReadPackagedApps, L"packaged apps");
    // Our own folder's tasks, which start Run values and startup files later.
    auto own = std::async(std::launch::async, [] {
        auto tasks = ReadOwnTasks();
        MarkStart(L"read: own tasks");
        return tasks;
    });
    ReadStartupFolders(list);
    MarkStart(L"read: startup folders");
    ReadRunKeys(list);
    MarkStart(L"read: Run keys");
    ReadLogonValues(list);
    MarkStart(L"read: logon values");
    KeepOwnTasksTrue(list, own.get());
    for (auto* source : {&tasks, &services, &packaged}) {
        auto entries = source->get();
        list.insert(list.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
    }
}

std::future<TAutorunList> ReadAutorunAhead()
{
    return std::async(std::launch::async, [] {
        TAutorunList catalogue;
        ReadAutorun(catalogue);
        MarkStart(L"read-ahead done");
        return catalogue;
    });
}

void SetAutorunEnabled(const TAutorunInfo& entry, bool enabled)
{
    // Windows keeps no off state there: what another program wrote is left as it is.
    if (!IsSwitchable(entry.Place)) return;
    switch (KindOf(entry.From)) {
    case AutorunKind::File:
        SetStartupFileEnabled(entry.Target, enabled);
        break;
    case AutorunKind::Task: return SetTaskEnabled(entry.Target, enabled);
    case AutorunKind::Service: return SetServiceEnabled(entry.Target, enabled);
    case AutorunKind::PackagedApp: return SetPackagedAppEnabled(entry.Target, enabled);
    case AutorunKind::Registry:
        // An entry that no Run key gave has nothing to switch.
        if (entry.KeyPath.empty()) return;
        SetRunValueEnabled(StrToRootKey(entry.From), entry.KeyPath, entry.ValueName, enabled);
        break;
    }
    // Off means off: a task of ours would still start it later. On leaves the task, for the user
    // to choose between the start at sign-in and the delay.
    if (!enabled) {
        try {
            DeleteDelayTask(entry);
        } catch (const Win32Error&) {
            // As every failure of a switch: the next load shows the entry still starting later.
        }
    }
}

bool SwitchingOffRemoves(const TAutorunInfo& entry)
{
    if (IsWindows10OrLater()) return false;
    return entry.Place == AutorunPlace::StartupFolder || (entry.Place == AutorunPlace::Run && !entry.KeyPath.empty());
}

}  // namespace vornetta
