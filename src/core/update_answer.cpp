/*
 * Pulls string values out of an answer by searching for tags, then resolves their escapes and
 * checks addresses. AnswerString builds the tag for a key, GetBetween cuts out the raw value, and
 * JsonUnescape decodes it. The cut comes before the decoding because a decoded quote could no
 * longer be told from the closing one. A missing key, an empty value and a broken escape all come
 * back as empty text.
 */
#include "core/update_answer.h"

#include "core/text.h"

namespace vornetta {
namespace {

// Gives -1 for a character that is no hexadecimal digit, which JsonUnescape turns into a
// ConversionError.
int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

bool IsHighSurrogate(wchar_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(wchar_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// An escaped code unit. Where wchar_t holds whole code points, a low surrogate joins the high one
// before it into one character, as the pair does by itself in UTF-16.
void AppendCodeUnit(std::wstring& result, wchar_t unit)
{
    if constexpr (sizeof(wchar_t) > 2) {
        if (IsLowSurrogate(unit) && !result.empty() && IsHighSurrogate(result.back())) {
            const auto high = static_cast<unsigned>(result.back());
            // D83D then DE00 gives 0x10000 + 0xF400 + 0x200, which is 0x1F600.
            result.back() = static_cast<wchar_t>(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
            return;
        }
    }
    result.push_back(unit);
}

bool IsUrlCharacter(wchar_t c)
{
    if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')) return true;
    return std::wstring_view(L"-._~:/?#[]@!$&'()*+,;=%").find(c) != std::wstring_view::npos;
}

}  // namespace

std::wstring GetBetween(std::wstring_view source, std::wstring_view startTag, std::wstring_view endTag)
{
    // Upper-casing ASCII letters keeps every position, so positions found in the copy address source.
    std::wstring copy = AsciiUpper(source);
    const std::wstring start = AsciiUpper(startTag);
    const std::wstring end = AsciiUpper(endTag);
    if (end == L"\"") {
        for (std::size_t i = 0; i + 1 < copy.size(); ++i) {
            // Overwrites the escaped quote in the copy only, so neither search below can match it.
            // The length stays the same, which keeps the positions valid.
            if (copy[i] == L'\\' && copy[i + 1] == L'"') copy[++i] = L'\\';
        }
    }
    const auto tag = copy.find(start);
    if (tag == std::wstring::npos) return {};
    const auto valueStart = tag + start.size();
    // Searching from behind the start tag keeps the quote that ends the tag from being taken as
    // the end of the value.
    const auto valueEnd = copy.find(end, valueStart);
    if (valueEnd == std::wstring::npos) return {};
    // Cut from source, not from the copy, so the value keeps its letter case and its escapes.
    return std::wstring(source.substr(valueStart, valueEnd - valueStart));
}

std::wstring JsonUnescape(std::wstring_view text)
{
    std::wstring result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const wchar_t c = text[i];
        if (c != L'\\') {
            result.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 == text.size()) break;
        const wchar_t escape = text[i + 1];
        i += 2;
        switch (escape) {
        case L'"':
        case L'\'':
        case L'/':
        case L'\\': result.push_back(escape); break;
        case L'b': result.push_back(L'\b'); break;
        case L'f': result.push_back(L'\f'); break;
        case L'n': result.push_back(L'\n'); break;
        case L'r': result.push_back(L'\r'); break;
        case L't': result.push_back(L'\t'); break;
        case L'u': {
            // Fewer than four characters at the end are read as far as they go.
            const auto digits = text.substr(i, 4);
            if (digits.empty()) throw ConversionError("The \\u escape in the answer has no digits");
            unsigned value = 0;
            for (const wchar_t digit : digits) {
                const int v = HexDigit(digit);
                if (v < 0) throw ConversionError("The \\u escape in the answer is not a hexadecimal number");
                value = value * 16 + static_cast<unsigned>(v);
            }
            // At most four digits, so the value fits 16 bits: "0041" gives 0x41, "A". The halves
            // of a surrogate pair arrive as two separate escapes.
            AppendCodeUnit(result, static_cast<wchar_t>(value));
            i += digits.size();
            break;
        }
        default: break;  // an unknown escape disappears with its backslash
        }
    }
    return result;
}

std::wstring AnswerString(std::wstring_view data, std::wstring_view key)
{
    // For the key update this is "update":" with its leading quote, so a longer key that merely
    // ends in the same word does not match.
    const std::wstring startTag = L"\"" + std::wstring(key) + L"\":\"";
    try {
        return JsonUnescape(GetBetween(data, startTag, L"\""));
    } catch (const ConversionError&) {
        return {};
    }
}

bool IsHttpsAddress(std::wstring_view target)
{
    constexpr std::wstring_view scheme = L"https://";
    if (!StartsWithIgnoringAsciiCase(target, scheme)) return false;
    const auto rest = target.substr(scheme.size());
    if (rest.empty() || rest.front() == L'/' || rest.front() == L'?' || rest.front() == L'#') return false;
    for (const wchar_t c : rest) {
        // Spaces, double quotes, backslashes, control characters and letters outside ASCII all end
        // in refusal.
        if (!IsUrlCharacter(c)) return false;
    }
    return true;
}

}  // namespace vornetta
