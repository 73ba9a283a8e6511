#pragma once
// Lines for the name lists from the web service's answer.

#include <nlohmann/json_fwd.hpp>

#include <string_view>

#include "core/name_list.h"

namespace vornetta {

// Adds the string elements of the array `member` of a parsed object; a missing member, one that
// is not an array, and elements that are not strings add nothing.
void MergeJsonArray(NameList& list, const nlohmann::json& object, std::string_view member);

}  // namespace vornetta
