#include "core/seen_catalogue.h"

#include <nlohmann/json.hpp>

#include "core/text_lines.h"

namespace vornetta {

namespace {

// A JSON string as the JSON library writes it: quotes, backslashes and control characters
// escaped, everything else as UTF-8.
void AppendJsonString(std::string& out, std::string_view utf8)
{
    out += '"';
    for (const char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                constexpr char kHex[] = "0123456789abcdef";
                out += "\\u00";
                out += kHex[(c >> 4) & 0xF];
                out += kHex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

}  // namespace

std::string FormatSeenCatalogue(const TAutorunList& catalogue, const UtcTime& time)
{
    // Written straight out, not built as a document first: a catalogue of thousands of entries
    // would otherwise be held twice more while the file is made.
    std::size_t size = 64;
    for (const auto& entry : catalogue) size += 64 + (entry->From.size() + entry->Target.size() + entry->RawData.size()) * 5 / 4;
    std::string out;
    out.reserve(size);
    out += "{\n \"Time\": ";
    AppendJsonString(out, FormatUtcTime(time));
    out += ",\n \"Entries\": [";
    const char* separator = "\n";
    for (const auto& entry : catalogue) {
        out += separator;
        out += "  {\n   \"From\": ";
        AppendJsonString(out, EncodeUtf8(entry->From));
        out += ",\n   \"Target\": ";
        AppendJsonString(out, EncodeUtf8(entry->Target));
        out += ",\n   \"RawData\": ";
        AppendJsonString(out, EncodeUtf8(entry->RawData));
        out += "\n  }";
        separator = ",\n";
    }
    out += catalogue.empty() ? "]\n}\n" : "\n ]\n}\n";
    return out;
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
