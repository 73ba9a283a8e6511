#pragma once
// The processes running now, by the full paths of their image files: one Toolhelp snapshot of the
// process list, each process then asked for its image with the least right that answers it.

#include "core/running_processes.h"

namespace vornetta {

// A process this program may not ask (another user's, without elevation), and one that ends
// while it is read, is left out; so is everything when no snapshot can be taken.
RunningProcesses TakeProcessSnapshot();

}  // namespace vornetta
