#pragma once
// File icons in an image collection, each extracted once per reference text.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "win/image_collection.h"

namespace vornetta {

// Cleaned icon reference (see ParseIconReference) to image index; keys compare case-sensitively.
using IconCache = std::map<std::wstring, std::int32_t>;

// The collection's index of the icon that `reference` ("path" or "path,number", perhaps quoted)
// names. The first time, the icon is extracted (the file's own or its associated program's),
// appended to the collection and cached. An empty reference, or a failure while extracting,
// gives defaultIndex; a missing file or a file without icon gives 0. Only successes are cached.
std::int32_t GetIconIndex(IconCache& cache, ImageCollection& collection, std::wstring_view reference,
                          std::int32_t defaultIndex);

}  // namespace vornetta
