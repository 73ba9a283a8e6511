#pragma once
// Whether the application is terminating: set when the main window closes, read by workers that
// must not call back into a closing program.

namespace vornetta {

bool ApplicationTerminating() noexcept;
void SetApplicationTerminating(bool terminating) noexcept;

}  // namespace vornetta
