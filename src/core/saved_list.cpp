/*
 * Gathers all entries in one wide text, encodes it once and puts the UTF-8 byte order mark in
 * front.
 */
#include "core/saved_list.h"

#include "core/text_lines.h"

namespace vornetta {

std::string FormatSavedList(const TAutorunList& list)
{
    std::wstring text;
    for (const auto& entry : list) {
        text.append(entry->From).append(1, L'|').append(entry->Caption).append(1, L'|');
        text.append(entry->Target).append(L"\r\n");
    }
    return "\xEF\xBB\xBF" + EncodeUtf8(text);
}

}  // namespace vornetta
