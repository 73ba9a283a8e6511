#include "core/error_report.h"

#include <utility>

namespace vornetta {
namespace {

ErrorReporter& Reporter()
{
    static ErrorReporter reporter;
    return reporter;
}

}  // namespace

void SetErrorReporter(ErrorReporter reporter)
{
    Reporter() = std::move(reporter);
}

void ReportError(const std::exception& error) noexcept
{
    try {
        if (Reporter()) Reporter()(error);
    } catch (...) {
        // The reporter is the last stop: an error while reporting has nowhere left to go.
    }
}

}  // namespace vornetta
