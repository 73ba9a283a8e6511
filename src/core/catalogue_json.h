#pragma once
// The catalogue as JSON: the object the console companion prints for an entry, and the reading of
// such a list back, as a baseline to compare a later catalogue with.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/autorun_info.h"

namespace vornetta {

// The entry's six fields under their own names, then "Name": the name its row shows.
nlohmann::ordered_json AutorunEntryJson(const TAutorunInfo& entry, std::wstring_view shownName);

// One entry of a JSON list, with what a comparison looks at.
struct CatalogueRecord {
    std::wstring From;
    std::wstring Target;
    std::wstring Name;  // "Name", else "Caption", else empty
    std::wstring RawData;
    bool Enabled = true;
    // How long after sign-in the entry starts, in seconds, where a reader that looks for delays
    // filled it in; none otherwise.
    std::optional<std::uint32_t> Delay = std::nullopt;
};

// The bytes (UTF-8, a leading byte order mark skipped) as one JSON value; none when they are not
// valid JSON, and then in `error` where and why: "line 3, column 7: ...", or "byte 12: ..." for a
// number too large to hold.
std::optional<nlohmann::ordered_json> ParseJsonDocument(std::string_view bytes, std::wstring& error);

// A JSON array of entry objects as AutorunEntryJson makes them. "From", "Target" and "RawData"
// must be texts and "Enabled" true or false; "Name" and "Caption" are read when they are texts;
// other members are left alone. None when the value is not such an array, and then in `error`
// which entry (counted from 1) lacks what.
std::optional<std::vector<CatalogueRecord>> ReadCatalogueJson(const nlohmann::ordered_json& list, std::wstring& error);

}  // namespace vornetta
