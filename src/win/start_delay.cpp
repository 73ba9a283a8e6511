#include "win/start_delay.h"

#include "core/start_delay.h"
#include "win/scheduled_tasks.h"
#include "win/services.h"
#include "win/win32_error.h"
#include "win/windows_version.h"

namespace vornetta {

void SetAutorunDelay(const TAutorunInfo& entry, std::uint32_t seconds)
{
    switch (DelayWayOf(entry, IsWindows10OrLater()).Place) {
    case DelayPlace::None: return;
    // Windows keeps no number for a delayed service: any delay is its delayed automatic start.
    case DelayPlace::ServiceFlag: return SetServiceDelayedStart(entry.Target, seconds != 0);
    case DelayPlace::TaskTrigger: return SetTaskDelay(entry.Target, seconds);
    case DelayPlace::OwnTask: throw Win32Error(ERROR_NOT_SUPPORTED);
    }
}

}  // namespace vornetta
