/*
 * Turns UTF-8 bytes into wide text and lines, and wide text back into UTF-8. Reading goes through
 * three steps: drop the byte order mark, decode, split. Both directions work with either width of
 * wchar_t, and neither fails on bad input: what cannot be converted becomes U+FFFD and the work
 * goes on behind it.
 */
#include "core/text_lines.h"

#include <cstdint>

namespace vornetta {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendCodePoint(std::wstring& text, char32_t c)
{
    // A 16-bit wchar_t needs a surrogate pair above U+FFFF: U+1F600 less 0x10000 is 0xF600, whose
    // upper bits give D83D and lower ten bits DE00.
    if constexpr (sizeof(wchar_t) == 2) {
        if (c >= 0x10000) {
            c -= 0x10000;
            text.push_back(static_cast<wchar_t>(0xD800 + (c >> 10)));
            text.push_back(static_cast<wchar_t>(0xDC00 + (c & 0x3FF)));
            return;
        }
    }
    text.push_back(static_cast<wchar_t>(c));
}

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

}  // namespace

// The result is a view into the same bytes, so they must outlive it.
std::string_view SkipByteOrderMark(std::string_view bytes)
{
    return bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
}

std::wstring DecodeUtf8(std::string_view bytes)
{
    std::wstring text;
    // Enough for the whole result: no sequence yields more wide characters than it has bytes.
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            text.push_back(static_cast<wchar_t>(lead));
            ++i;
            continue;
        }
        // The sequence length and the range of the second byte that keeps it shortest-form and
        // out of the surrogates (Unicode table 3-7).
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        char32_t c = 0;
        // Leads that match no branch (80 to C1, F5 to FF) leave the length 0 and are replaced one
        // byte at a time.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;
            // ED followed by A0 or more would encode a surrogate, D800 to DFFF.
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        std::size_t used = 1;
        bool valid = length != 0;
        for (; valid && used < length; ++used) {
            if (i + used >= bytes.size()) {
                valid = false;
                break;
            }
            const auto next = static_cast<unsigned char>(bytes[i + used]);
            // Only the second byte has a range that depends on the lead; later ones need just the
            // continuation bits.
            const bool inRange = used == 1 ? (next >= low && next <= high) : IsContinuation(next);
            if (!inRange) {
                valid = false;
                break;
            }
            c = (c << 6) | (next & 0x3F);
        }
        // An invalid sequence is replaced as a whole up to the byte that broke it, which starts
        // the next sequence.
        AppendCodePoint(text, valid ? c : kReplacement);
        // At least 1 even for a bad lead, so the loop always advances. For E2 82 41 it is 2: one
        // U+FFFD, then 41 is decoded as "A".
        i += used;
    }
    return text;
}

std::vector<std::wstring> SplitLines(std::wstring_view text)
{
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'\r' && text[i] != L'\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        // Steps over the LF of a CR LF pair, which would otherwise add an empty line.
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
        start = i + 1;
    }
    // Only text after the last break makes a final line, so an empty input gives no lines.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::vector<std::wstring> ReadTextLines(std::string_view bytes)
{
    return SplitLines(DecodeUtf8(SkipByteOrderMark(bytes)));
}

}  // namespace vornetta

namespace vornetta {

std::string EncodeUtf8(std::wstring_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto code = static_cast<std::uint32_t>(text[i]);
        // Joins a high surrogate with the low one after it; D83D DE00 gives 0x1F600. The low one
        // is consumed only when the pair is complete.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size()) {
            const auto low = static_cast<std::uint32_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // A surrogate still here had no partner. The upper bound matters where wchar_t is wider
        // than 16 bits.
        if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) code = 0xFFFD;
        if (code < 0x80) {
            bytes += static_cast<char>(code);
        } else if (code < 0x800) {
            bytes += static_cast<char>(0xC0 | code >> 6);
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            // Four, six and six bits from the top: U+20AC gives E2 82 AC.
            bytes += static_cast<char>(0xE0 | code >> 12);
            bytes += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | code >> 18);
            bytes += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            bytes += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return bytes;
}

}  // namespace vornetta
