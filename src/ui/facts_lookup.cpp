#include "ui/facts_lookup.h"

#include <utility>

namespace vornetta {

FactsLookup::FactsLookup(std::function<void()> arrived)
    : files_(std::make_shared<FactsCache>()),
      // Behind whatever the user is doing, the disk included: a signature check reads the whole file.
      queue_(
          [files = files_](Ask& ask) {
              const TAutorunInfo& entry = *ask.Entry;
              EntryFacts facts = ask.Whole ? ReadEntryFacts(entry, true, *files) : ReadEntryImpact(entry, *files);
              return Found{AutorunIdentity(entry.From, entry.Target), entry.RawData, std::move(facts), ask.Whole};
          },
          &FactsLookup::Unknown, arrived, true),
      // One short read a load, soon after the rows: not held behind the disk's other work.
      now_([](std::wstring& historyPath) { return ReadEntriesNow(historyPath); },
           [](std::wstring&) { return EntriesNow{}; }, std::move(arrived), false)
{
}

FactsLookup::Found FactsLookup::Unknown(Ask& ask)
{
    // Nothing to say of the file; the row tells no more than its catalogue entry.
    return {AutorunIdentity(ask.Entry->From, ask.Entry->Target), ask.Entry->RawData, {}, ask.Whole};
}

void FactsLookup::Look(std::vector<std::shared_ptr<const TAutorunInfo>> entries)
{
    // Each look follows a fresh catalogue; tasks are read anew once for it.
    files_->ForgetTasks();
    std::vector<Ask> asks;
    asks.reserve(entries.size() * 2);
    for (const bool whole : {false, true})
        for (const auto& entry : entries) asks.push_back({entry, whole});
    queue_.Replace(std::move(asks));
}

void FactsLookup::LookNow(std::wstring historyPath)
{
    now_.Replace({std::move(historyPath)});
}

std::optional<EntriesNow> FactsLookup::TakeNow()
{
    auto ready = now_.Take();
    if (ready.empty()) return std::nullopt;
    return std::move(ready.back());
}

}  // namespace vornetta
