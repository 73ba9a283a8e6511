#pragma once
// The service source: one entry per Win32 service, on when it starts automatically; and the
// switch of a service's start type.

#include <string_view>

#include "core/autorun_info.h"

namespace vornetta {

void ReadServices(TAutorunList& list);

// Sets the start type to automatic (on) or disabled (off); the service is neither started nor
// stopped.
void SetServiceEnabled(std::wstring_view serviceName, bool enabled);

}  // namespace vornetta
