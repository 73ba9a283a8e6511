/*
 * Adds the strings of a JSON array to a name list, decoded from UTF-8; lines already there stay,
 * and NameList::Add drops duplicates.
 */
#include "core/name_list_json.h"

#include <nlohmann/json.hpp>

#include "core/text_lines.h"

namespace vornetta {

void MergeJsonArray(NameList& list, const nlohmann::json& object, std::string_view member)
{
    if (!object.is_object()) return;
    const auto found = object.find(member);
    if (found == object.end() || !found->is_array()) return;
    for (const auto& element : *found)
        if (const auto* text = element.get_ptr<const nlohmann::json::string_t*>()) list.Add(DecodeUtf8(*text));
}

}  // namespace vornetta
