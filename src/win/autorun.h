#pragma once
// The autorun catalogue: every program that starts with Windows, from the startup folders, the
// Run keys, the root task folder and the services, and the switch that turns one on or off where
// Windows keeps its state. No window code: a console program can use it as well.

#include <future>

#include "core/autorun_info.h"

namespace vornetta {

// Empties the list, then appends the entries of the startup folders, the Run keys, the places that
// are shown only (RunOnce, policy Run keys, a changed sign-in shell), the scheduled tasks, the
// services and the packaged apps' startup tasks, in this order. A source that fails contributes
// what it could read.
void ReadAutorun(TAutorunList& list);

// The same read on a thread of its own, for a caller that has other work meanwhile.
std::future<TAutorunList> ReadAutorunAhead();

// Switches the entry where its source read it: a Run value by its key path and value name, every
// other kind by its Target. An entry of a place that keeps no off state is left alone. On Windows
// before 10, a startup file that cannot be moved to the Recycle Bin throws Win32Error; every other
// failure leaves the entry as it was, silently.
void SetAutorunEnabled(const TAutorunInfo& entry, bool enabled);

// Whether switching the entry off removes it: a Run value or a startup file before Windows 10,
// where Windows keeps no off state for them. What it held is then gone from the catalogue.
bool SwitchingOffRemoves(const TAutorunInfo& entry);

}  // namespace vornetta
