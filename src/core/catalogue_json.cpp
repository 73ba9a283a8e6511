/*
 * Turns autorun entries into JSON objects and reads a list of such objects back into records for
 * comparison. Text coming in goes through ParseJsonDocument, which checks only the syntax, and the
 * value then goes to ReadCatalogueJson, which checks the shape. Both return no value on failure
 * and put a message for the user in the error argument, which they leave untouched on success.
 * Strings are UTF-8 inside the JSON and wide outside it.
 */
#include "core/catalogue_json.h"

#include <nlohmann/json.hpp>

#include "core/text_lines.h"

namespace vornetta {
namespace {

using Json = nlohmann::ordered_json;

// Accepts whatever the parser reads and keeps its message when it stops; run only on text that
// did not parse, so nothing is built.
class ErrorOnly final : public nlohmann::json_sax<Json> {
public:
    // True tells the parser to go on, so these handlers let it run up to the point of failure.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& failure) override
    {
        // "[json.exception.parse_error.101] parse error at line 1, column 9: syntax error ...", or
        // "[json.exception.out_of_range.406] number overflow parsing '1e999'" without a place.
        std::string_view text = failure.what();
        if (const auto at = text.find(" at line "); at != std::string_view::npos) {
            message = text.substr(at + 4);
            return false;
        }
        // Without a line number, only the bracketed exception name is cut off, and the byte
        // position is put in front instead.
        if (const auto kind = text.find("] "); kind != std::string_view::npos) text.remove_prefix(kind + 2);
        message = "byte " + std::to_string(position) + ": " + std::string(text);
        return false;
    }

    std::string message;
};

const std::string* TextMember(const Json& object, const char* name)
{
    const auto found = object.find(name);
    // The pointer is null both for a missing member and for one that is not a string. It points
    // into the object, so it must not outlive it.
    return found == object.end() ? nullptr : found->get_ptr<const Json::string_t*>();
}

}  // namespace

Json AutorunEntryJson(const TAutorunInfo& entry, std::wstring_view shownName)
{
    // ordered_json keeps insertion order, so the order written here is the order printed.
    return {{"FileName", EncodeUtf8(entry.FileName)}, {"Caption", EncodeUtf8(entry.Caption)},
            {"RawData", EncodeUtf8(entry.RawData)},   {"Target", EncodeUtf8(entry.Target)},
            {"From", EncodeUtf8(entry.From)},         {"Enabled", entry.Enabled},
            {"Name", EncodeUtf8(shownName)}};
}

std::optional<Json> ParseJsonDocument(std::string_view bytes, std::wstring& error)
{
    const std::string_view text = SkipByteOrderMark(bytes);
    // The false turns exceptions off: bad input comes back as a discarded value.
    Json value = Json::parse(text, nullptr, false);
    if (!value.is_discarded()) return value;
    ErrorOnly reader;
    // The first parse gives no reason for failing, so the text is read a second time just for the
    // message. Places are counted in the text after the byte order mark.
    Json::sax_parse(text, &reader);
    error = DecodeUtf8(reader.message.empty() ? std::string("not valid JSON") : reader.message);
    return std::nullopt;
}

std::optional<std::vector<CatalogueRecord>> ReadCatalogueJson(const Json& list, std::wstring& error)
{
    if (!list.is_array()) {
        error = L"not a JSON array of entries";
        return std::nullopt;
    }
    std::vector<CatalogueRecord> records;
    records.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& object = list[i];
        const std::wstring entry = L"entry " + std::to_wstring(i + 1);
        if (!object.is_object()) {
            error = entry + L" is not an object";
            return std::nullopt;
        }
        CatalogueRecord record;
        // Each name is paired with the record field it fills. The order decides which member is
        // reported when several are missing.
        for (const auto& [name, field] : {std::pair{"From", &record.From}, std::pair{"Target", &record.Target},
                                          std::pair{"RawData", &record.RawData}}) {
            const std::string* text = TextMember(object, name);
            if (!text) {
                error = entry + L" has no text \"" + DecodeUtf8(name) + L"\"";
                // One bad entry rejects the whole list, including the records already read.
                return std::nullopt;
            }
            *field = DecodeUtf8(*text);
        }
        const auto enabled = object.find("Enabled");
        // Only a real JSON boolean passes; 1 or "true" in quotes is refused.
        if (enabled == object.end() || !enabled->is_boolean()) {
            error = entry + L" has no \"Enabled\" true or false";
            return std::nullopt;
        }
        record.Enabled = enabled->get<bool>();
        // A Name that is not text falls back to Caption, but an empty text counts as a name and is
        // kept.
        if (const std::string* name = TextMember(object, "Name")) {
            record.Name = DecodeUtf8(*name);
        } else if (const std::string* caption = TextMember(object, "Caption")) {
            record.Name = DecodeUtf8(*caption);
        }
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace vornetta
