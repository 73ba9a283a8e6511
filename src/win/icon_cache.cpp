/*
 * Turns an icon reference into an image index and remembers each added icon by its key. FindIcon
 * does the slow file work without the cache or the collection; KnownIconIndex and AddFoundIcon use
 * them and take no lock. GetIconIndex runs all three in order, reaching the disk only for keys not
 * cached.
 */
#include "win/icon_cache.h"

#include <windows.h>
#include <shellapi.h>

#include <exception>

#include "core/icon_reference.h"
#include "win/files.h"
#include "win/icon_file.h"
#include "win/unique_handle.h"

namespace vornetta {

std::optional<std::int32_t> KnownIconIndex(const IconCache& cache, std::wstring_view reference,
                                           std::int32_t defaultIndex)
{
    const auto parsed = ParseIconReference(reference, defaultIndex);
    // An unparsable reference counts as known, so nullopt only means that FindIcon has to look.
    if (!parsed) return defaultIndex;
    if (const auto cached = cache.find(parsed->Key); cached != cache.end()) return cached->second;
    return std::nullopt;
}

FoundIcon FindIcon(std::wstring_view reference, std::int32_t defaultIndex)
{
    const auto parsed = ParseIconReference(reference, defaultIndex);
    if (!parsed) return {{}, {}, defaultIndex};
    // Index matters only while File stays empty: 0 for a missing file or icon, defaultIndex for an
    // overlong path or an exception.
    FoundIcon found{parsed->Key, {}, defaultIndex};
    if (!FileExists(parsed->Path)) {
        found.Index = 0;
        return found;
    }
    try {
        // ExtractAssociatedIconW may write another path into the buffer.
        wchar_t path[MAX_PATH]{};
        // At most 259 characters are copied into the zeroed buffer, which keeps its ending NUL.
        if (parsed->Path.size() >= MAX_PATH) return found;
        parsed->Path.copy(path, parsed->Path.size());
        WORD iconNumber = parsed->IconNumber;
        const UniqueIcon icon(ExtractAssociatedIconW(nullptr, path, &iconNumber));
        if (!icon) {
            found.Index = 0;
            return found;
        }
        found.File = SaveIconFile(icon.get());
    } catch (const std::exception&) {
        found.File.clear();
    }
    return found;
}

std::int32_t AddFoundIcon(IconCache& cache, ImageCollection& collection, FoundIcon found, std::int32_t defaultIndex)
{
    if (found.File.empty()) return found.Index;
    // The key may have been added since FindIcon began; adding it again would duplicate the image.
    if (const auto cached = cache.find(found.Key); cached != cache.end()) return cached->second;
    try {
        if (!collection.AddIcon(found.Key, found.File)) return defaultIndex;
        collection.NotifyImageLists();
        // The new image is the last one: a count of 6 gives index 5. Failures are not cached, so
        // they are looked up again.
        const std::int32_t index = collection.Count() - 1;
        cache.emplace(std::move(found.Key), index);
        return index;
    } catch (const std::exception&) {
        return defaultIndex;
    }
}

std::int32_t GetIconIndex(IconCache& cache, ImageCollection& collection, std::wstring_view reference,
                          std::int32_t defaultIndex)
{
    if (const auto known = KnownIconIndex(cache, reference, defaultIndex)) return *known;
    return AddFoundIcon(cache, collection, FindIcon(reference, defaultIndex), defaultIndex);
}

}  // namespace vornetta
