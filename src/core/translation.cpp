/*
 * Looks phrases up in a table of "code=text" lines and fills values into them. Translate finds the
 * first line whose text matches the phrase, widens that hit to the block of lines around it, and
 * picks the wanted language inside the block. The overload without a table uses the process-wide
 * one, which SetPhrases replaces with no locking, so it must be filled before other threads read
 * it.
 */
#include "core/translation.h"

#include <algorithm>
#include <array>

#include "core/language.h"
#include "core/text.h"
#include "core/text_lines.h"

namespace vornetta {
namespace {

// Built on first use, so it exists whenever another static's constructor might ask for it.
PhraseTable& ProcessTable()
{
    static PhraseTable table;
    return table;
}

// A line "code=text" split at its first "="; a line without one has an empty code and text.
std::wstring_view CodeOf(std::wstring_view line)
{
    const auto at = line.find(L'=');
    return at == std::wstring_view::npos ? std::wstring_view{} : line.substr(0, at);
}

std::wstring_view TextOf(std::wstring_view line)
{
    const auto at = line.find(L'=');
    return at == std::wstring_view::npos ? std::wstring_view{} : line.substr(at + 1);
}

std::wstring WithLineBreaks(std::wstring_view text)
{
    std::wstring result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\\' && i + 1 < text.size() && text[i + 1] == L'n') {
            result.push_back(L'\r');
            ++i;
        } else {
            result.push_back(text[i]);
        }
    }
    return result;
}

}  // namespace

PhraseTable ParsePhraseTable(std::string_view bytes)
{
    return ReadTextLines(bytes);
}

const PhraseTable& Phrases()
{
    return ProcessTable();
}

void SetPhrases(PhraseTable table)
{
    ProcessTable() = std::move(table);
}

std::wstring Translate(std::wstring_view phrase, std::wstring_view language, const PhraseTable& table)
{
    std::wstring result = WithLineBreaks(phrase);
    // Must come before the search: the empty lines between blocks have an empty text and would
    // match.
    if (phrase.empty()) return result;
    if (language.empty()) language = CurrentLanguage();

    // The first match in table order wins, so where two blocks share a text the later one is not
    // reached through it.
    const auto found = std::ranges::find_if(
        table, [phrase](const std::wstring& line) { return EqualsIgnoringAsciiCase(TextOf(line), phrase); });
    if (found == table.end()) return result;

    // Walks back to the line after the previous empty one, since the hit may be in any language of
    // its block.
    auto blockStart = found;
    while (blockStart != table.begin() && !std::prev(blockStart)->empty()) --blockStart;
    const auto blockEnd = std::find_if(found, table.end(), [](const std::wstring& line) { return line.empty(); });

    for (const std::wstring_view code : std::array<std::wstring_view, 2>{language, L"en"}) {
        // Codes are compared exactly, unlike texts: "EN" does not find an "en" line.
        const auto line = std::find_if(blockStart, blockEnd, [code](const std::wstring& l) { return CodeOf(l) == code; });
        if (line != blockEnd) return WithLineBreaks(TextOf(*line));
    }
    return result;
}

std::wstring Translate(std::wstring_view phrase, std::wstring_view language)
{
    return Translate(phrase, language, Phrases());
}

std::wstring LanguageFromIsoName(std::wstring_view isoName)
{
    // An empty code would pick the lines without "=": an empty name counts as none.
    return isoName.empty() ? L"en" : std::wstring(isoName.substr(0, 2));
}

std::wstring WithValue(std::wstring phrase, std::wstring_view value)
{
    // Only the first "%1" is replaced.
    if (const auto at = phrase.find(L"%1"); at != std::wstring::npos) phrase.replace(at, 2, value);
    return phrase;
}

std::wstring WithValues(std::wstring_view phrase, std::initializer_list<std::wstring_view> values)
{
    std::wstring text;
    std::vector<bool> used(values.size(), false);
    for (std::size_t i = 0; i < phrase.size(); ++i) {
        // A character below "1" wraps to a huge number and one past the last value is too large,
        // so both fail the test below and the "%" is copied as it stands.
        const std::size_t number = i + 1 < phrase.size() && phrase[i] == L'%' ? phrase[i + 1] - L'1' : values.size();
        // A repeated marker stays as text: "%1 %1" with "a" gives "a %1".
        if (number < values.size() && !used[number]) {
            used[number] = true;
            text += values.begin()[number];
            ++i;
        } else {
            text += phrase[i];
        }
    }
    return text;
}

}  // namespace vornetta
