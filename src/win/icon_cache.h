#pragma once
// File icons in an image collection, each extracted once per reference text. The part that reads
// the file (FindIcon) may run on another thread; the collection and the cache stay on one.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win/image_collection.h"

namespace vornetta {

// Cleaned icon reference (see ParseIconReference) to image index; keys compare case-sensitively.
using IconCache = std::map<std::wstring, std::int32_t>;

// What a look at a reference's file found: an icon file image to add under Key, or, without one,
// the index that stands.
struct FoundIcon {
    std::wstring Key;
    std::vector<std::byte> File;
    std::int32_t Index = 0;
};

// The index known without touching a file: the cached one, or defaultIndex for a reference that
// names nothing; nullopt when the file must be looked at.
std::optional<std::int32_t> KnownIconIndex(const IconCache& cache, std::wstring_view reference,
                                           std::int32_t defaultIndex);
// Reads the icon that `reference` ("path" or "path,number", perhaps quoted) names: the file's own
// or its associated program's. A missing file or a file without icon gives 0, a failure while
// extracting defaultIndex. The calling thread has COM initialised.
FoundIcon FindIcon(std::wstring_view reference, std::int32_t defaultIndex);
// Appends what FindIcon found to the collection and caches it; only successes are cached. A
// reference looked at twice before the first was added is added once.
std::int32_t AddFoundIcon(IconCache& cache, ImageCollection& collection, FoundIcon found, std::int32_t defaultIndex);

// The three in one, on the calling thread.
std::int32_t GetIconIndex(IconCache& cache, ImageCollection& collection, std::wstring_view reference,
                          std::int32_t defaultIndex);

}  // namespace vornetta
