#include "core/history_record.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/text_lines.h"

namespace vornetta {
namespace {

std::optional<std::wstring> TextField(const nlohmann::json& object, const char* name)
{
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return DecodeUtf8(found->get_ref<const std::string&>());
}

std::optional<bool> StateField(const nlohmann::json& object, const char* name)
{
    const auto found = object.find(name);
    if (found == object.end() || !found->is_boolean()) return std::nullopt;
    return found->get<bool>();
}

std::optional<UtcTime> TimeField(const nlohmann::json& object)
{
    const auto time = TextField(object, "time");
    return time ? ParseUtcTime(EncodeUtf8(*time)) : std::nullopt;
}

// A number of seconds as a delay keeps it; none for anything else, a fraction or a sign too.
std::optional<std::uint32_t> SecondsOf(const nlohmann::json& value)
{
    if (!value.is_number_unsigned()) return std::nullopt;
    const auto seconds = value.get<std::uint64_t>();
    if (seconds > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(seconds);
}

std::optional<std::uint32_t> SecondsField(const nlohmann::json& object, const char* name)
{
    const auto found = object.find(name);
    return found == object.end() ? std::nullopt : SecondsOf(*found);
}

// The record an undo names; none when the field is missing or not whole.
std::optional<HistoryReference> ReferenceField(const nlohmann::json& object)
{
    const auto found = object.find("undoes");
    if (found == object.end() || !found->is_object()) return std::nullopt;
    const auto time = TimeField(*found);
    auto from = TextField(*found, "from");
    auto target = TextField(*found, "target");
    const auto asked = StateField(*found, "asked");
    if (!time || !from || !target || !asked) return std::nullopt;
    std::optional<std::uint32_t> delayAsked;
    if (found->contains("delay")) {
        delayAsked = SecondsField(*found, "delay");
        if (!delayAsked) return std::nullopt;
    }
    const auto removal = found->find("removal");
    if (removal != found->end() && !removal->is_boolean()) return std::nullopt;
    return HistoryReference{*time, std::move(*from), std::move(*target), *asked, delayAsked,
                            removal != found->end() && removal->get<bool>()};
}

// The delay change a line holds: none without one; false when it is there but not whole.
bool ReadDelayField(const nlohmann::json& object, std::optional<DelayChange>& delay)
{
    const auto found = object.find("delay");
    if (found == object.end()) return true;
    if (!found->is_object()) return false;
    const auto before = SecondsField(*found, "before");
    const auto asked = SecondsField(*found, "asked");
    const auto after = SecondsField(*found, "after");
    if (!before || !asked || !after) return false;
    delay = DelayChange{*before, *asked, *after};
    return true;
}

// The removal record's part, when it is whole: none when the line has no "removal"; false when
// it is there but not whole.
bool ReadRemovalField(const nlohmann::json& object, std::optional<RemovalChange>& removal)
{
    const auto found = object.find("removal");
    if (found == object.end()) return true;
    removal = ReadRemovalJson(*found);
    return removal.has_value();
}

// A plain switch that changed the state, a delay change that changed the delay, or a removal that
// took its entry away and kept what puts it back: what an undo can switch back.
bool IsUndoable(const HistoryRecord& record)
{
    if (record.Undo) return false;
    if (record.Removal) return record.Removal->Gone && record.Removal->Kept;
    return record.Delay ? record.Delay->Before != record.Delay->After : record.Before != record.After;
}

// Whether an undo read back what it asked for, or put its entry back; a refused one left its
// record standing.
bool Held(const HistoryRecord& undo)
{
    if (undo.Removal) return !undo.Removal->Gone;
    return undo.Delay ? undo.Delay->After == undo.Delay->Asked : undo.After == undo.Asked;
}

// Switches, delay changes and removals are each undone by their own kind of undo.
enum Kind { kSwitch, kDelay, kRemoval, kKinds };

Kind KindOfChange(const HistoryRecord& record)
{
    return record.Removal ? kRemoval : record.Delay ? kDelay : kSwitch;
}

Kind KindOfChange(const HistoryReference& reference)
{
    return reference.Removal ? kRemoval : reference.DelayAsked ? kDelay : kSwitch;
}

// Whether an undo that held has switched each record back, walking back from the end.
std::vector<bool> SwitchedBack(const std::vector<HistoryRecord>& records)
{
    std::vector<bool> undone(records.size(), false);
    std::vector<HistoryReference> named;  // undos met that name a record not yet met
    // Undos met that name none (switches from before undos named theirs, or one whose name was
    // damaged), not yet paired; each pairs only with a record of its own kind.
    std::size_t unnamed[kKinds] = {0, 0, 0};
    for (std::size_t i = records.size(); i-- > 0;) {
        const HistoryRecord& record = records[i];
        std::size_t& unnamedOfKind = unnamed[KindOfChange(record)];
        if (record.Undo) {
            if (!Held(record)) continue;
            // A switch cannot have set a delay back or put an entry back, nor the others switched
            // an entry back.
            if (record.Undoes && KindOfChange(*record.Undoes) != KindOfChange(record)) continue;
            if (record.Undoes) {
                named.push_back(*record.Undoes);
            } else {
                ++unnamedOfKind;
            }
        } else if (IsUndoable(record)) {
            const auto found = std::find(named.begin(), named.end(), ReferenceTo(record));
            if (found != named.end()) {
                named.erase(found);
                undone[i] = true;
            } else if (unnamedOfKind > 0) {
                --unnamedOfKind;
                undone[i] = true;
            }
        }
    }
    return undone;
}

}  // namespace

HistoryReference ReferenceTo(const HistoryRecord& record)
{
    return {record.Time, record.From, record.Target, record.Asked,
            record.Delay ? std::optional(record.Delay->Asked) : std::nullopt, record.Removal.has_value()};
}

std::string FormatHistoryLine(const HistoryRecord& record)
{
    nlohmann::ordered_json line{{"time", FormatUtcTime(record.Time)},
                                      {"program", EncodeUtf8(record.Program)},
                                      {"from", EncodeUtf8(record.From)},
                                      {"target", EncodeUtf8(record.Target)},
                                      {"caption", EncodeUtf8(record.Caption)},
                                      {"before", record.Before},
                                      {"asked", record.Asked},
                                      {"after", record.After}};
    // Written only when set, so a plain switch's line stays as it always was.
    if (record.Undo) line["undo"] = true;
    if (record.Undo && record.Undoes) {
        line["undoes"] = {{"time", FormatUtcTime(record.Undoes->Time)},
                          {"from", EncodeUtf8(record.Undoes->From)},
                          {"target", EncodeUtf8(record.Undoes->Target)},
                          {"asked", record.Undoes->Asked}};
        if (record.Undoes->DelayAsked) line["undoes"]["delay"] = *record.Undoes->DelayAsked;
        if (record.Undoes->Removal) line["undoes"]["removal"] = true;
    }
    if (record.Delay)
        line["delay"] = {{"before", record.Delay->Before}, {"asked", record.Delay->Asked}, {"after", record.Delay->After}};
    if (record.Removal) line["removal"] = RemovalJson(*record.Removal);
    // Text that is not UTF-8 cannot reach here (EncodeUtf8 replaces lone surrogates), so dump
    // never throws; a line feed inside a value is escaped, so one record stays one line.
    return line.dump() + "\n";
}

std::optional<HistoryRecord> ParseHistoryLine(std::string_view line)
{
    const auto object = nlohmann::json::parse(line, nullptr, false);
    if (!object.is_object()) return std::nullopt;
    const auto parsedTime = TimeField(object);
    auto program = TextField(object, "program");
    auto from = TextField(object, "from");
    auto target = TextField(object, "target");
    auto caption = TextField(object, "caption");
    const auto before = StateField(object, "before");
    const auto asked = StateField(object, "asked");
    const auto after = StateField(object, "after");
    if (!parsedTime || !program || !from || !target || !caption || !before || !asked || !after) return std::nullopt;
    // A delay that is not whole makes no record: read as a switch, the undo of a delay change would
    // count as held whatever delay it read back.
    std::optional<DelayChange> delay;
    if (!ReadDelayField(object, delay)) return std::nullopt;
    // A removal that is not whole makes no record either: read as a switch, it would name an entry
    // that is gone as one a switch could turn on.
    std::optional<RemovalChange> removal;
    if (!ReadRemovalField(object, removal) || (removal && delay)) return std::nullopt;
    const bool undo = StateField(object, "undo").value_or(false);
    // An undo whose "undoes" is damaged names nothing: it pairs as undos did before they named theirs.
    return HistoryRecord{*parsedTime, std::move(*program), std::move(*from), std::move(*target), std::move(*caption),
                         *before, *asked, *after, undo, undo ? ReferenceField(object) : std::nullopt, delay,
                         std::move(removal)};
}

std::vector<HistoryRecord> ParseHistory(std::string_view bytes)
{
    std::vector<HistoryRecord> records;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view line = bytes.substr(0, end);
        if (auto record = ParseHistoryLine(line)) records.push_back(std::move(*record));
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
    }
    return records;
}

std::optional<std::size_t> NextUndo(const std::vector<HistoryRecord>& records)
{
    const std::vector<bool> undone = SwitchedBack(records);
    for (std::size_t i = records.size(); i-- > 0;)
        if (IsUndoable(records[i]) && !undone[i]) return i;
    return std::nullopt;
}

bool WaitsForUndo(const std::vector<HistoryRecord>& records, const HistoryReference& switched)
{
    const std::vector<bool> undone = SwitchedBack(records);
    for (std::size_t i = 0; i < records.size(); ++i)
        if (IsUndoable(records[i]) && !undone[i] && ReferenceTo(records[i]) == switched) return true;
    return false;
}

std::string_view HistoryTail(std::string_view bytes, std::size_t maxBytes)
{
    if (bytes.size() <= maxBytes) return bytes;
    std::string_view tail = bytes.substr(bytes.size() - maxBytes);
    // The first line may be cut: the tail starts after the first line feed within it, unless the
    // cut fell right after one.
    if (bytes[bytes.size() - maxBytes - 1] == '\n') return tail;
    const std::size_t start = tail.find('\n');
    return start == std::string_view::npos ? std::string_view() : tail.substr(start + 1);
}

}  // namespace vornetta
