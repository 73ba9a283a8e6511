#include "win/icon_cache.h"

#include <windows.h>
#include <shellapi.h>

#include <exception>

#include "core/icon_reference.h"
#include "win/files.h"
#include "win/icon_file.h"
#include "win/unique_handle.h"

namespace vornetta {

std::int32_t GetIconIndex(IconCache& cache, ImageCollection& collection, std::wstring_view reference,
                          std::int32_t defaultIndex)
{
    const auto parsed = ParseIconReference(reference, defaultIndex);
    if (!parsed) return defaultIndex;
    if (const auto cached = cache.find(parsed->Key); cached != cache.end()) return cached->second;
    if (!FileExists(parsed->Path)) return 0;

    try {
        // ExtractAssociatedIconW may write another path into the buffer.
        wchar_t path[MAX_PATH]{};
        if (parsed->Path.size() >= MAX_PATH) return defaultIndex;
        parsed->Path.copy(path, parsed->Path.size());
        WORD iconNumber = parsed->IconNumber;
        const UniqueIcon icon(ExtractAssociatedIconW(nullptr, path, &iconNumber));
        if (!icon) return 0;

        const auto file = SaveIconFile(icon.get());
        if (file.empty() || !collection.AddIcon(parsed->Key, file)) return defaultIndex;
        collection.NotifyImageLists();
        const std::int32_t index = collection.Count() - 1;
        cache.emplace(parsed->Key, index);
        return index;
    } catch (const std::exception&) {
        return defaultIndex;
    }
}

}  // namespace vornetta
