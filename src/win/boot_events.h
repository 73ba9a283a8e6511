#pragma once
// How long Windows took to start, as it logs each start in
// Microsoft-Windows-Diagnostics-Performance/Operational (event 100). Reading the log needs the
// rights of the Event Log Readers group or an administrator's; Wine keeps no such log.

#include <windows.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/sign_in_history.h"

namespace vornetta {

// The newest events 100, newest first, as XML the event log renders; the reader stops at count.
// Returns 0, or the error that stopped the read (15007 ERROR_EVT_CHANNEL_NOT_FOUND: no such log;
// ERROR_ACCESS_DENIED: no right to read it; ERROR_NOT_SUPPORTED: no event log, as under Wine).
using BootEventSource = std::function<DWORD(std::size_t count, std::vector<std::wstring>& events)>;

// The event log itself (EvtQuery in reverse, EvtRender).
DWORD QueryBootEvents(std::size_t count, std::vector<std::wstring>& events);

// The start one rendered event tells of; none for another event, or one without its start time
// and duration.
std::optional<SignInDuration> ReadBootEvent(const std::wstring& xml);

struct BootDurations {
    std::vector<SignInDuration> Durations;  // newest first
    DWORD Error = 0;  // why the log could not be read; the events read before it stay
};

// The newest ten starts the log holds.
BootDurations ReadBootDurations(const BootEventSource& source = QueryBootEvents);

}  // namespace vornetta
