#include "core/own_task_name.h"

#include <cstdint>

#include "core/text_lines.h"

namespace vornetta {
namespace {

bool FitsTaskName(wchar_t c)
{
    return c >= 0x20 && c != 0x7F && std::wstring_view(L"\\/:*?\"<>|").find(c) == std::wstring_view::npos;
}

bool IsHighSurrogate(wchar_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

// FNV-1a over the key's UTF-8 bytes, so the name is the same whatever width wchar_t has.
std::uint64_t KeyHash(std::wstring_view key)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char byte : EncodeUtf8(key)) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

}  // namespace

std::wstring OwnTaskName(std::wstring_view caption, std::wstring_view key)
{
    std::wstring name;
    for (const wchar_t c : caption) name += FitsTaskName(c) ? c : L'_';
    const auto trimmed = [](wchar_t c) { return c == L' ' || c == L'.'; };
    while (!name.empty() && trimmed(name.back())) name.pop_back();
    std::size_t start = 0;
    while (start < name.size() && trimmed(name[start])) ++start;
    name.erase(0, start);
    if (name.size() > kOwnTaskCaptionLength) {
        name.resize(kOwnTaskCaptionLength);
        if (IsHighSurrogate(name.back())) name.pop_back();  // half a character is no character
        while (!name.empty() && trimmed(name.back())) name.pop_back();
    }
    if (!name.empty()) name += L' ';
    const std::uint64_t hash = KeyHash(key);
    for (int shift = 60; shift >= 0; shift -= 4) name += L"0123456789abcdef"[(hash >> shift) & 0xF];
    return name;
}

}  // namespace vornetta
