#pragma once
// The facts of the listed entries (command, file, maker, signature), worked out on a thread of
// its own after the list shows, so that neither the first list nor a reload waits for them, and
// closing does not wait for a file that hangs.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/autorun_info.h"
#include "ui/background_queue.h"
#include "win/entry_facts.h"

namespace vornetta {

class FactsLookup {
public:
    // `arrived` runs on the lookup's thread whenever facts are ready to be taken.
    explicit FactsLookup(std::function<void()> arrived);

    struct Found {
        std::wstring Identity;  // the entry's AutorunIdentity
        std::wstring RawData;   // the entry's command as the catalogue held it
        EntryFacts Facts;
    };

    // These entries, in this order, replace whatever was still waiting. Files seen before cost
    // nothing: facts are kept per file for the life of the lookup.
    void Look(std::vector<TAutorunInfo> entries);
    // The facts found since the last call.
    std::vector<Found> Take() { return queue_.Take(); }
    // The entry's facts without a signature check, on the caller's thread.
    EntryFacts Now(const TAutorunInfo& entry) { return ReadEntryFacts(entry, false, *files_); }

private:
    std::shared_ptr<FactsCache> files_;  // the lookup thread's as well
    BackgroundQueue<TAutorunInfo, Found> queue_;
};

}  // namespace vornetta
