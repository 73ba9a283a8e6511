// The phrase table loader and Translate over the loaded table.
// Input: the phrase, a line feed, the language code, a line feed, then the table's bytes.

#include "core/language.h"
#include "core/text_lines.h"
#include "core/translation.h"
#include "fuzz_input.h"

using namespace vornetta;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetCurrentLanguage(L"ja");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto fields = fuzz::Fields(fuzz::Bytes(data, size), '\n', 3);
    const PhraseTable table = ParsePhraseTable(fields[2]);

    // No line is lost or gained: the lines written out again load as the same table.
    std::wstring written;
    for (const auto& line : table) {
        FUZZ_CHECK(line.find_first_of(L"\r\n") == std::wstring::npos);
        written.append(line).append(L"\n");
    }
    FUZZ_CHECK(ParsePhraseTable("\xEF\xBB\xBF" + EncodeUtf8(written)) == table);

    const std::wstring phrase = DecodeUtf8(fields[0]);
    const std::wstring translated = Translate(phrase, DecodeUtf8(fields[1]), table);
    if (phrase.empty()) FUZZ_CHECK(translated.empty());
    FUZZ_CHECK(translated.find(L"\\n") == std::wstring::npos);
    return 0;
}
