// Full path texts of registry values.
// Input: one full path text in UTF-8.

#include <algorithm>

#include "core/registry_path.h"
#include "core/text.h"
#include "core/text_lines.h"
#include "fuzz_input.h"

using namespace vornetta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr RootKeyId kUnset = 0x12345678;
    const std::wstring text = DecodeUtf8(fuzz::Bytes(data, size));

    RootKeyId rootKey = kUnset;
    std::wstring key = L"stale";
    std::wstring name = L"stale";
    const bool parsed = ParseFullPath(text, rootKey, key, name);
    FUZZ_CHECK(parsed == (std::ranges::count(text, L'\\') >= 2));
    if (!parsed) {
        FUZZ_CHECK(rootKey == kUnset && key.empty() && name.empty());
        return 0;
    }

    // The three parts put back together give the text.
    const std::wstring rootText = text.substr(0, text.find(L'\\'));
    FUZZ_CHECK(rootText + L'\\' + key + L'\\' + name == text);
    FUZZ_CHECK(name.find(L'\\') == std::wstring::npos);
    if (rootKey == 0) return 0;

    FUZZ_CHECK(EqualsIgnoringAsciiCase(rootText, RootKeyName(rootKey, false)) ||
               EqualsIgnoringAsciiCase(rootText, RootKeyName(rootKey, true)));
    // The address the catalogue writes for it names the same value.
    RootKeyId again = 0;
    std::wstring againKey, againName;
    FUZZ_CHECK(ParseFullPath(RootKeyName(rootKey, true) + L'\\' + key + L'\\' + name, again, againKey, againName));
    FUZZ_CHECK(again == rootKey && againKey == key && againName == name);
    return 0;
}
