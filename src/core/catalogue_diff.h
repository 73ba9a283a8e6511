#pragma once
// What changed between a baseline catalogue and the current one: entries added, entries removed,
// and entries whose command or state changed. Entries are the same when their From and Target
// are, ASCII case ignored, as the list window finds its rows.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string>
#include <vector>

#include "core/catalogue_json.h"

namespace vornetta {

enum class ChangedField { Command, State };

struct CatalogueChange {
    std::size_t Before = 0;  // index in the baseline
    std::size_t After = 0;   // index in the current catalogue
    ChangedField Field = ChangedField::Command;
};

// Indexes into the two lists: added in current order, removed in baseline order, changes in
// current order with the command before the state. An entry listed again under the same key
// counts only once, where it first stands.
struct CatalogueDiff {
    std::vector<std::size_t> Added;
    std::vector<std::size_t> Removed;
    std::vector<CatalogueChange> Changed;
};

CatalogueDiff DiffCatalogues(const std::vector<CatalogueRecord>& baseline, const std::vector<CatalogueRecord>& current);

// One line per difference, fields separated by tabs, each line ended by CR LF, added, removed,
// then changed: "+" or "-", From, Name, Target, "on" or "off" (the line `list --all` prints, with
// its sign); "~", From, Name, Target, "command" or "state", the old value, the new value.
std::wstring FormatDiffLines(const CatalogueDiff& diff, const std::vector<CatalogueRecord>& baseline,
                             const std::vector<CatalogueRecord>& current);

// {"added": [current objects], "removed": [baseline objects], "changed": [{"From", "Target",
// "Name", "Field": "RawData" or "Enabled", "Old", "New"}]}; the objects are those of the two
// JSON lists the records were read from, unchanged, the current ones as AutorunEntryJson makes them.
nlohmann::ordered_json DiffJson(const CatalogueDiff& diff, const nlohmann::ordered_json& baseline,
                                const nlohmann::ordered_json& current);

}  // namespace vornetta
