/*
 * Breaks an icon reference into key, path and icon number, with ParseInt32 reading the text after
 * the first comma and defaultIndex replacing what it refuses.
 */
#include "core/icon_reference.h"

#include <charconv>
#include <string>

#include "core/text.h"

namespace vornetta {
namespace {

// A decimal integer with an optional sign that fills the whole text (leading blanks allowed).
std::optional<std::int32_t> ParseInt32(std::wstring_view text)
{
    while (!text.empty() && static_cast<std::uint32_t>(text.front()) <= 32) text.remove_prefix(1);
    std::string ascii;
    for (wchar_t c : text) {
        // Refused rather than narrowed: U+0131 cut to one byte would pass as the digit "1".
        if (c > 0x7F) return std::nullopt;
        ascii.push_back(static_cast<char>(c));
    }
    // from_chars takes a minus but no plus. The plus stays before a minus, so "+-4" is refused.
    if (ascii.starts_with('+') && ascii.size() > 1 && ascii[1] != '-') ascii.erase(0, 1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (error != std::errc{} || end != ascii.data() + ascii.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<IconReference> ParseIconReference(std::wstring_view reference, std::int32_t defaultIndex)
{
    std::wstring unquoted;
    for (wchar_t c : reference)
        if (c != L'"') unquoted.push_back(c);
    IconReference result;
    result.Key = std::wstring(Trim(unquoted));
    if (result.Key.empty()) return std::nullopt;

    const auto comma = result.Key.find(L',');
    if (comma == std::wstring::npos) {
        // Without a comma the number stays 0; defaultIndex is not used.
        result.Path = result.Key;
        return result;
    }
    result.Path = std::wstring(Trim(std::wstring_view(result.Key).substr(0, comma)));
    const auto number = ParseInt32(std::wstring_view(result.Key).substr(comma + 1)).value_or(defaultIndex);
    // Wraps modulo 65536: -1 becomes 65535 and 65540 becomes 4.
    result.IconNumber = static_cast<std::uint16_t>(static_cast<std::uint32_t>(number) & 0xFFFF);
    return result;
}

}  // namespace vornetta
