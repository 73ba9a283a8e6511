#include "core/history_record.h"

#include <nlohmann/json.hpp>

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

}  // namespace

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
    // Text that is not UTF-8 cannot reach here (EncodeUtf8 replaces lone surrogates), so dump
    // never throws; a line feed inside a value is escaped, so one record stays one line.
    return line.dump() + "\n";
}

std::optional<HistoryRecord> ParseHistoryLine(std::string_view line)
{
    const auto object = nlohmann::json::parse(line, nullptr, false);
    if (!object.is_object()) return std::nullopt;
    const auto time = TextField(object, "time");
    const auto parsedTime = time ? ParseUtcTime(EncodeUtf8(*time)) : std::nullopt;
    auto program = TextField(object, "program");
    auto from = TextField(object, "from");
    auto target = TextField(object, "target");
    auto caption = TextField(object, "caption");
    const auto before = StateField(object, "before");
    const auto asked = StateField(object, "asked");
    const auto after = StateField(object, "after");
    if (!parsedTime || !program || !from || !target || !caption || !before || !asked || !after) return std::nullopt;
    return HistoryRecord{*parsedTime, std::move(*program), std::move(*from), std::move(*target), std::move(*caption),
                         *before, *asked, *after, StateField(object, "undo").value_or(false)};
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
    std::size_t undone = 0;  // undos met that have not yet met their switch
    for (std::size_t i = records.size(); i-- > 0;) {
        const HistoryRecord& record = records[i];
        if (record.Undo) {
            // A refused undo left its switch standing.
            if (record.After == record.Asked) ++undone;
        } else if (record.Before != record.After) {
            if (undone == 0) return i;
            --undone;
        }
    }
    return std::nullopt;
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
