#pragma once
// The program's general error reporting: where an error that leaves an event handler, the update
// completion or a worker ends up. The application installs the reporter at start-up.

#include <exception>
#include <functional>

namespace vornetta {

using ErrorReporter = std::function<void(const std::exception& error)>;

// Set once at start-up, before any thread or window exists.
void SetErrorReporter(ErrorReporter reporter);

// Hands error to the reporter; never throws.
void ReportError(const std::exception& error) noexcept;

}  // namespace vornetta
