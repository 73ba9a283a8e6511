/*
 * Compares two catalogues and writes the result as text lines or as JSON. DiffCatalogues maps each
 * entry's identity to its first index in either list, then walks the current list for added and
 * changed entries and the baseline for removed ones. The result holds only indexes, so
 * FormatDiffLines and DiffJson have to be given the same lists, in the same order, that were
 * compared.
 */
#include "core/catalogue_diff.h"

#include <nlohmann/json.hpp>

#include <unordered_map>

namespace vornetta {
namespace {

// Where each key first stands.
std::unordered_map<std::wstring, std::size_t> FirstPlaces(const std::vector<CatalogueRecord>& records)
{
    std::unordered_map<std::wstring, std::size_t> places;
    places.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        places.try_emplace(AutorunIdentity(records[i].From, records[i].Target), i);
    return places;
}

bool IsFirst(const std::unordered_map<std::wstring, std::size_t>& places, const CatalogueRecord& record, std::size_t i)
{
    // The map has to be built from the list the record comes from, since at() throws for an
    // unknown key.
    return places.at(AutorunIdentity(record.From, record.Target)) == i;
}

const wchar_t* State(bool enabled)
{
    return enabled ? L"on" : L"off";
}

std::wstring EntryFields(const CatalogueRecord& record)
{
    return record.From + L'\t' + record.Name + L'\t' + record.Target;
}

}  // namespace

CatalogueDiff DiffCatalogues(const std::vector<CatalogueRecord>& baseline, const std::vector<CatalogueRecord>& current)
{
    const auto before = FirstPlaces(baseline);
    const auto after = FirstPlaces(current);
    CatalogueDiff diff;
    for (std::size_t i = 0; i < current.size(); ++i) {
        const CatalogueRecord& now = current[i];
        // A later repeat is skipped here; otherwise one entry could be reported as added or
        // changed twice.
        if (!IsFirst(after, now, i)) continue;
        const auto found = before.find(AutorunIdentity(now.From, now.Target));
        if (found == before.end()) {
            diff.Added.push_back(i);
            continue;
        }
        const CatalogueRecord& then = baseline[found->second];
        // Two separate tests, so an entry whose command and state both differ yields two changes.
        // A differing Name alone yields none.
        if (then.RawData != now.RawData) diff.Changed.push_back({found->second, i, ChangedField::Command});
        if (then.Enabled != now.Enabled) diff.Changed.push_back({found->second, i, ChangedField::State});
    }
    for (std::size_t i = 0; i < baseline.size(); ++i) {
        const CatalogueRecord& then = baseline[i];
        // The first-place test keeps a repeated baseline entry from being reported as removed more
        // than once.
        if (IsFirst(before, then, i) && !after.contains(AutorunIdentity(then.From, then.Target)))
            diff.Removed.push_back(i);
    }
    return diff;
}

std::wstring FormatDiffLines(const CatalogueDiff& diff, const std::vector<CatalogueRecord>& baseline,
                             const std::vector<CatalogueRecord>& current)
{
    std::wstring lines;
    for (const std::size_t i : diff.Added)
        lines += L"+\t" + EntryFields(current[i]) + L'\t' + State(current[i].Enabled) + L"\r\n";
    for (const std::size_t i : diff.Removed)
        lines += L"-\t" + EntryFields(baseline[i]) + L'\t' + State(baseline[i].Enabled) + L"\r\n";
    for (const auto& change : diff.Changed) {
        const CatalogueRecord& then = baseline[change.Before];
        const CatalogueRecord& now = current[change.After];
        // From, Name and Target come from the current record, so a renamed entry shows its new
        // name.
        lines += L"~\t" + EntryFields(now);
        if (change.Field == ChangedField::Command) {
            lines += L"\tcommand\t" + then.RawData + L'\t' + now.RawData;
        } else {
            // The std::wstring is needed because a literal and the pointer from State cannot be
            // added with +.
            lines += std::wstring(L"\tstate\t") + State(then.Enabled) + L'\t' + State(now.Enabled);
        }
        lines += L"\r\n";
    }
    return lines;
}

// Here the indexes address JSON arrays, which works because ReadCatalogueJson makes exactly one
// record per array element, in order.
nlohmann::ordered_json DiffJson(const CatalogueDiff& diff, const nlohmann::ordered_json& baseline,
                                const nlohmann::ordered_json& current)
{
    auto added = nlohmann::ordered_json::array();
    for (const std::size_t i : diff.Added) added.push_back(current[i]);
    auto removed = nlohmann::ordered_json::array();
    for (const std::size_t i : diff.Removed) removed.push_back(baseline[i]);
    auto changed = nlohmann::ordered_json::array();
    for (const auto& change : diff.Changed) {
        const auto& now = current[change.After];
        // One member name serves both sides, so Old and New keep their JSON type: text for
        // RawData, true or false for Enabled.
        const char* field = change.Field == ChangedField::Command ? "RawData" : "Enabled";
        // at() throws when a member is absent, so a changed entry's current object needs a Name,
        // although ReadCatalogueJson accepts one without.
        changed.push_back({{"From", now.at("From")},
                           {"Target", now.at("Target")},
                           {"Name", now.at("Name")},
                           {"Field", field},
                           {"Old", baseline[change.Before].at(field)},
                           {"New", now.at(field)}});
    }
    // Each inner pair starts with a string, which makes the library build an object rather than an
    // array of arrays.
    return {{"added", std::move(added)}, {"removed", std::move(removed)}, {"changed", std::move(changed)}};
}

}  // namespace vornetta
