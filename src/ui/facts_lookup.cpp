#include "ui/facts_lookup.h"

#include <objbase.h>

#include <utility>

namespace vornetta {

FactsLookup::FactsLookup(std::function<void()> arrived)
    : arrived_(std::move(arrived)), worker_([this](std::stop_token stop) { Work(stop); })
{
}

FactsLookup::~FactsLookup() = default;

void FactsLookup::Look(std::vector<TAutorunInfo> entries)
{
    // Each look follows a fresh catalogue; tasks are read anew once for it.
    files_.ForgetTasks();
    {
        const std::lock_guard guard(lock_);
        waiting_.assign(std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
    }
    wake_.notify_one();
}

std::vector<FactsLookup::Found> FactsLookup::Take()
{
    const std::lock_guard guard(lock_);
    return std::exchange(ready_, {});
}

EntryFacts FactsLookup::Now(const TAutorunInfo& entry)
{
    return ReadEntryFacts(entry, false, files_);
}

void FactsLookup::Work(std::stop_token stop)
{
    // Behind whatever the user is doing, the disk included: a signature check reads the whole file.
    SetThreadPriority(GetCurrentThread(), THREAD_MODE_BACKGROUND_BEGIN);
    // Shortcuts and tasks are read through COM.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    for (;;) {
        TAutorunInfo entry;
        {
            std::unique_lock guard(lock_);
            // A stop leaves what still waits: closing must not wait for a whole list.
            if (!wake_.wait(guard, stop, [this] { return !waiting_.empty(); }) || stop.stop_requested()) break;
            entry = std::move(waiting_.front());
            waiting_.pop_front();
        }
        EntryFacts facts = ReadEntryFacts(entry, true, files_);
        Found found{AutorunIdentity(entry.From, entry.Target), std::move(entry.RawData), std::move(facts)};
        bool first = false;
        {
            const std::lock_guard guard(lock_);
            first = ready_.empty();
            ready_.push_back(std::move(found));
        }
        // One call while facts wait to be taken is enough.
        if (first && arrived_) arrived_();
    }
    if (SUCCEEDED(com)) CoUninitialize();
}

}  // namespace vornetta
