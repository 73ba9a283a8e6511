#pragma once
// The facts of the listed entries (command, file, maker, signature), worked out on a thread of
// its own after the list shows, so that neither the first list nor a reload waits for them.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/autorun_info.h"
#include "win/entry_facts.h"

namespace vornetta {

class FactsLookup {
public:
    // `arrived` runs on the lookup's thread whenever facts are ready to be taken.
    explicit FactsLookup(std::function<void()> arrived);
    // Waits for the file in hand: a thread still checking a signature must not outlive the program.
    ~FactsLookup();
    FactsLookup(const FactsLookup&) = delete;
    FactsLookup& operator=(const FactsLookup&) = delete;

    struct Found {
        std::wstring Identity;  // the entry's AutorunIdentity
        std::wstring RawData;   // the entry's command as the catalogue held it
        EntryFacts Facts;
    };

    // These entries, in this order, replace whatever was still waiting. Files seen before cost
    // nothing: facts are kept per file for the life of the lookup.
    void Look(std::vector<TAutorunInfo> entries);
    // The facts found since the last call.
    std::vector<Found> Take();
    // The entry's facts without a signature check, on the caller's thread.
    EntryFacts Now(const TAutorunInfo& entry);

private:
    void Work(std::stop_token stop);

    std::function<void()> arrived_;
    FactsCache files_;
    std::mutex lock_;
    std::condition_variable_any wake_;
    std::deque<TAutorunInfo> waiting_;
    std::vector<Found> ready_;
    std::jthread worker_;  // last: it stops and is joined before the rest goes
};

}  // namespace vornetta
