#pragma once
// The service source: one entry per Win32 service, on when it starts automatically, with
// whether it waits for the other automatic ones; and the switch of a service's start type.

#include <functional>
#include <string_view>

#include "core/autorun_info.h"

namespace vornetta {

void ReadServices(TAutorunList& list);

// Runs inside ReadServices between asking the list's size and reading it, where a service may be
// installed meanwhile. Tests only; an empty function removes it.
void SetServiceListSizedHook(std::function<void()> hook);

// Answers in Windows' place, for each automatic service ReadServices lists, whether it is in
// delayed automatic start: Wine's service manager keeps no such flag. Tests only; an empty
// function removes it.
void SetDelayedStartAnswer(std::function<bool(std::wstring_view serviceName)> answer);

// Sets the start type to automatic (on) or disabled (off); the service is neither started nor
// stopped.
void SetServiceEnabled(std::wstring_view serviceName, bool enabled);

// Puts the service into Windows' "Automatic (Delayed Start)" or takes it out; its start type stays.
// Throws Win32Error when the service cannot be opened or Windows refuses the flag.
void SetServiceDelayedStart(std::wstring_view serviceName, bool delayed);

// Writes the flag in Windows' place once the service is open, where Wine's service manager refuses
// it. Tests only; an empty function removes it.
void SetDelayedStartWriter(std::function<void(std::wstring_view serviceName, bool delayed)> writer);

}  // namespace vornetta
