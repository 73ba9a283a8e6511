#include "ui/facts_lookup.h"

#include <utility>

namespace vornetta {

FactsLookup::FactsLookup(std::function<void()> arrived)
    : files_(std::make_shared<FactsCache>()),
      // Behind whatever the user is doing, the disk included: a signature check reads the whole file.
      queue_(
          [files = files_](TAutorunInfo& entry) {
              RunFileLookHook(entry.FileName);
              EntryFacts facts = ReadEntryFacts(entry, true, *files);
              return Found{AutorunIdentity(entry.From, entry.Target), std::move(entry.RawData), std::move(facts)};
          },
          std::move(arrived), true)
{
}

void FactsLookup::Look(std::vector<TAutorunInfo> entries)
{
    // Each look follows a fresh catalogue; tasks are read anew once for it.
    files_->ForgetTasks();
    queue_.Replace(std::move(entries));
}

}  // namespace vornetta
