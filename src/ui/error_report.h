#pragma once
// Where an error that leaves an event handler ends up: window procedures and worker threads
// catch everything at their edge and hand it here.

#include <exception>
#include <functional>

namespace vornetta {

using UiErrorHandler = std::function<void(const std::exception_ptr&)>;

// Replaces the handler; the default shows the error's message in a message box.
void SetUiErrorHandler(UiErrorHandler handler);
void ReportUiError(const std::exception_ptr& error) noexcept;

}  // namespace vornetta
