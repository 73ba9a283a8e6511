#pragma once
// Work that might never end, run so that a test fails instead of hanging: on a thread of its own,
// waited for a generous while. Work still running then is left to end with the test program.

#include <chrono>
#include <future>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace vornetta::test {

// Far longer than any of the reads guarded takes, even on a loaded machine; no measure of speed.
inline constexpr std::chrono::seconds kGenerousWait{60};

// What the work gave, or none when it had not ended after the wait.
template <class Work>
std::optional<std::invoke_result_t<Work>> EndedWithin(std::chrono::seconds wait, Work work)
{
    using Result = std::invoke_result_t<Work>;
    std::promise<Result> promise;
    std::future<Result> result = promise.get_future();
    std::thread([promise = std::move(promise), work = std::move(work)]() mutable { promise.set_value(work()); })
        .detach();
    if (result.wait_for(wait) != std::future_status::ready) return std::nullopt;
    return result.get();
}

}  // namespace vornetta::test
