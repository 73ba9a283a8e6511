/*
 * Trims, folds and compares wide text without consulting the locale. The comparing functions share
 * one character test that lower-cases both sides, so they agree on what counts as equal. Trim and
 * FileNamePart return views into the caller's text, which must outlive them.
 */
#include "core/text.h"

#include <algorithm>
#include <cstdint>

namespace vornetta {

std::wstring_view Trim(std::wstring_view text)
{
    // The unsigned cast keeps a negative value, possible where wchar_t is signed, from counting as
    // a space.
    auto isSpace = [](wchar_t c) { return static_cast<std::uint32_t>(c) <= 32; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

wchar_t AsciiUpper(wchar_t c)
{
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

wchar_t AsciiLower(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

std::wstring AsciiUpper(std::wstring_view text)
{
    std::wstring result(text);
    for (auto& c : result) c = AsciiUpper(c);
    return result;
}

std::wstring AsciiLower(std::wstring_view text)
{
    std::wstring result(text);
    for (auto& c : result) c = AsciiLower(c);
    return result;
}

static bool SameIgnoringAsciiCase(wchar_t a, wchar_t b)
{
    return AsciiLower(a) == AsciiLower(b);
}

bool EqualsIgnoringAsciiCase(std::wstring_view a, std::wstring_view b)
{
    return std::ranges::equal(a, b, SameIgnoringAsciiCase);
}

bool StartsWithIgnoringAsciiCase(std::wstring_view text, std::wstring_view prefix)
{
    return text.size() >= prefix.size() && EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

std::size_t FindIgnoringAsciiCase(std::wstring_view text, std::wstring_view needle)
{
    // Not std::ranges::search: clang 14 cannot instantiate the subrange it returns in libstdc++ 12.
    const auto hit = std::search(text.begin(), text.end(), needle.begin(), needle.end(), SameIgnoringAsciiCase);
    // An empty needle is found at 0 even in an empty text, where the hit equals the end and would
    // otherwise read as npos.
    return hit == text.end() && !needle.empty() ? std::wstring_view::npos
                                                : static_cast<std::size_t>(hit - text.begin());
}

std::wstring_view FileNamePart(std::wstring_view path)
{
    // Either character cuts, so "C:a.txt" gives "a.txt"; a path ending in a backslash gives an
    // empty name.
    auto cut = path.find_last_of(L"\\:");
    return cut == std::wstring_view::npos ? path : path.substr(cut + 1);
}

}  // namespace vornetta
