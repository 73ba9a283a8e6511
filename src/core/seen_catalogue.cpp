/*
 * Turns a catalogue into JSON text, reads such text back, and tells which entries of a later
 * catalogue are new. SeenEntries and FormatSeenCatalogue make the text; ParseSeenCatalogue
 * restores it for NewEntries, which keeps only the time and a set of identities. The member names
 * written and read must stay the same.
 */
#include "core/seen_catalogue.h"

#include <nlohmann/json.hpp>

#include "core/text_lines.h"

namespace vornetta {

std::vector<SeenEntry> SeenEntries(const TAutorunList& catalogue)
{
    std::vector<SeenEntry> entries;
    entries.reserve(catalogue.size());
    for (const auto& entry : catalogue) entries.push_back({entry->From, entry->Target, entry->RawData});
    return entries;
}

std::string FormatSeenCatalogue(const std::vector<SeenEntry>& entries, const UtcTime& time)
{
    auto objects = nlohmann::ordered_json::array();
    for (const auto& entry : entries) {
        // Each inner pair begins with a string, so the library builds an object here, not an array
        // of arrays.
        objects.push_back({{"From", EncodeUtf8(entry.From)},
                           {"Target", EncodeUtf8(entry.Target)},
                           {"RawData", EncodeUtf8(entry.RawData)}});
    }
    const nlohmann::ordered_json file{{"Time", FormatUtcTime(time)}, {"Entries", std::move(objects)}};
    return file.dump(1) + "\n";
}

std::optional<SeenCatalogue> ParseSeenCatalogue(std::string_view bytes)
{
    // With exceptions turned off, malformed text yields a discarded value, which is no object and
    // so fails the next test.
    const auto file = nlohmann::json::parse(SkipByteOrderMark(bytes), nullptr, false);
    if (!file.is_object()) return std::nullopt;
    const auto time = file.find("Time");
    const auto entries = file.find("Entries");
    if (time == file.end() || !time->is_string() || entries == file.end() || !entries->is_array())
        return std::nullopt;
    SeenCatalogue seen;
    const auto parsed = ParseUtcTime(time->get_ref<const std::string&>());
    if (!parsed) return std::nullopt;
    seen.Time = *parsed;
    seen.Entries.reserve(entries->size());
    for (const auto& object : *entries) {
        if (!object.is_object()) return std::nullopt;
        SeenEntry entry;
        for (const auto& [name, field] : {std::pair{"From", &entry.From}, std::pair{"Target", &entry.Target},
                                          std::pair{"RawData", &entry.RawData}}) {
            const auto member = object.find(name);
            // One bad entry rejects the whole text; dropping just that entry would make it look
            // new later.
            if (member == object.end() || !member->is_string()) return std::nullopt;
            *field = DecodeUtf8(member->get_ref<const std::string&>());
        }
        seen.Entries.push_back(std::move(entry));
    }
    return seen;
}

NewEntries::NewEntries(const SeenCatalogue& previous) : since_(previous.Time)
{
    seen_.reserve(previous.Entries.size());
    // The identity is built without RawData, so a changed command alone does not make an entry
    // new.
    for (const auto& entry : previous.Entries) seen_.insert(AutorunIdentity(entry.From, entry.Target));
}

bool NewEntries::IsNew(std::wstring_view from, std::wstring_view target) const
{
    // Without since_ the set is empty too, and every entry would count as new.
    return since_ && !seen_.contains(AutorunIdentity(from, target));
}

}  // namespace vornetta
