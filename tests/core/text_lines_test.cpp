/*
 * Checks the decoding of UTF-8 bytes into wide text, the skipping of a byte order mark and the
 * splitting into lines. Two small encoders build the input bytes and the expected wide text from
 * the same code point, so the decoder is compared with arithmetic written out here and not with
 * itself. Further tables fix how many replacement characters broken input yields and where a byte
 * order mark counts as text.
 */
#include "core/text_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vornetta {
namespace {

// Expects a code point that is no surrogate and not above 0x10FFFF; it checks neither. U+20AC
// takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendWide(std::wstring& out, char32_t c)
{
    // Where wchar_t has 16 bits, code points from 0x10000 need two units: U+1F600 less 0x10000 is
    // 0xF600, which gives D83D and DE00.
    if (sizeof(wchar_t) == 2 && c >= 0x10000) {
        out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
        out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        out += static_cast<wchar_t>(c);
    }
}

TEST(DecodeUtf8Test, DecodesEveryCodePoint)
{
    std::string bytes;
    std::wstring expected;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // Surrogates have no valid UTF-8 form; the next test expects their bytes to be replaced.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        AppendUtf8(bytes, c);
        AppendWide(expected, c);
    }
    const auto decoded = DecodeUtf8(bytes);
    // The sizes must match first, since mismatch stops at the shorter range and a decoded text
    // that was merely cut short would otherwise pass the check below.
    ASSERT_EQ(decoded.size(), expected.size());
    const auto [at, wanted] = std::ranges::mismatch(decoded, expected);
    EXPECT_TRUE(at == decoded.end()) << "first difference at unit " << (at - decoded.begin());
}

TEST(DecodeUtf8Test, EachInvalidSequenceBecomesOneReplacement)
{
    // The count depends on how far a sequence was valid. E2 82 is a good beginning, so both bytes
    // share one replacement; in E0 80 80 the second byte already breaks the rule, so the three
    // bytes are replaced one by one.
    const std::pair<std::string, std::wstring> cases[] = {
        {"\x80", L"\uFFFD"},                        // lone continuation byte
        {"\xC0\x80", L"\uFFFD\uFFFD"},              // overlong NUL: C0 is never a lead byte
        {"\xE0\x80\x80", L"\uFFFD\uFFFD\uFFFD"},    // overlong: E0 needs A0..BF next
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},    // a surrogate
        {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
        {"\xF5", L"\uFFFD"},
        {"\xE2\x82", L"\uFFFD"},                    // cut short at the end
        {"\xE2\x82x", L"\uFFFDx"},                  // cut short by the next character
        {"\xF0\x9F\x98", L"\uFFFD"},
        {"a\xFF" "b", L"a\uFFFDb"},
        {std::string("\0", 1), std::wstring(1, L'\0')},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(DecodeUtf8(bytes), text) << testing::PrintToString(bytes);
}

TEST(DecodeUtf8Test, OnlyALeadingByteOrderMarkIsSkipped)
{
    EXPECT_EQ(SkipByteOrderMark("\xEF\xBB\xBFx"), "x");
    EXPECT_EQ(SkipByteOrderMark("\xEF\xBB\xBF\xEF\xBB\xBFx"), "\xEF\xBB\xBFx");
    EXPECT_EQ(SkipByteOrderMark("\xEF\xBB"), "\xEF\xBB");
    // The literals are split after \xBF because a and b are hex digits and would be drawn into the
    // escape. The mark on the second line is kept as U+FEFF.
    EXPECT_EQ(ReadTextLines("\xEF\xBB\xBF" "a\r\n\xEF\xBB\xBF" "b"), (std::vector<std::wstring>{L"a", L"\uFEFFb"}));
}

}  // namespace
}  // namespace vornetta
