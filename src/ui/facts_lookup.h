#pragma once
// The facts of the listed entries (command, file, maker, signature, startup impact), worked out on
// a thread of their own after the list shows, so that neither the first list nor a reload waits
// for them, and closing does not wait for a file that hangs. Every entry's impact comes first: it
// needs only the record of the last sign-in, not the file.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/autorun_info.h"
#include "ui/background_queue.h"
#include "win/entries_now.h"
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
        // What the file says of itself has been read; else only the command, file and impact.
        bool Whole = false;
    };

    // These entries, in this order, replace whatever was still waiting: first the impact of
    // each, then the rest of their facts. Files seen before cost nothing.
    void Look(std::vector<std::shared_ptr<const TAutorunInfo>> entries);
    // The facts found since the last call.
    std::vector<Found> Take() { return queue_.Take(); }

    // Once for each load, beside the facts and for all its entries: the processes running and the
    // switch-offs of the history at this path. Replaces such a read still waiting.
    void LookNow(std::wstring historyPath);
    // The newest such read since the last call; none when none came.
    std::optional<EntriesNow> TakeNow();

private:
    struct Ask {
        // The catalogue's own entry, shared by both asks of it: a thousand entries are not copied.
        std::shared_ptr<const TAutorunInfo> Entry;
        bool Whole = false;
    };
    static Found Unknown(Ask& ask);

    std::shared_ptr<FactsCache> files_;  // the lookup thread's as well
    BackgroundQueue<Ask, Found> queue_;
    BackgroundQueue<std::wstring, EntriesNow> now_;  // history paths
};

}  // namespace vornetta
