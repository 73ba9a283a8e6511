#pragma once
// Starting an entry some time after sign-in: Windows' own delay where it keeps one (a service's
// delayed automatic start, a task's logon or boot trigger), else a task of ours that starts the
// entry later while the entry itself is switched off.

#include <cstdint>

#include "core/autorun_info.h"

namespace vornetta {

// Sets how long after sign-in the entry starts; 0 starts it at sign-in again. Only where
// DelayWayOf(entry, IsWindows10OrLater()) names a place; elsewhere nothing changes. Throws
// Win32Error when Windows refuses a write, so callers can say why; the caller reads the catalogue
// back (ReadAutorun) to see what Windows kept.
void SetAutorunDelay(const TAutorunInfo& entry, std::uint32_t seconds);

}  // namespace vornetta
