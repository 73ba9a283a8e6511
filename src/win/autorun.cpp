#include "win/autorun.h"

#include "win/run_keys.h"
#include "win/scheduled_tasks.h"
#include "win/services.h"
#include "win/startup_folders.h"

namespace vornetta {

void ReadAutorun(TAutorunList& list)
{
    list.clear();
    ReadStartupFolders(list);
    ReadRunKeys(list);
    ReadScheduledTasks(list);
    ReadServices(list);
}

void SetAutorunEnabled(std::wstring_view target, std::wstring_view from, bool enabled)
{
    switch (KindOf(from)) {
    case AutorunKind::File: return SetStartupFileEnabled(target, enabled);
    case AutorunKind::Task: return SetTaskEnabled(target, enabled);
    case AutorunKind::Service: return SetServiceEnabled(target, enabled);
    case AutorunKind::Registry: return SetRunValueEnabled(target, enabled);
    }
}

}  // namespace vornetta
