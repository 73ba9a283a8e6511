/*
 * Keeps one process-wide flag, false at first, atomic so that threads may read it while another
 * sets it.
 */
#include "core/termination.h"

#include <atomic>

namespace vornetta {
namespace {

std::atomic<bool> terminating{false};

}  // namespace

bool ApplicationTerminating() noexcept
{
    return terminating.load();
}

void SetApplicationTerminating(bool value) noexcept
{
    terminating.store(value);
}

}  // namespace vornetta
