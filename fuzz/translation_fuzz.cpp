// The phrase table loader and Translate over the loaded table.
// Input: the phrase, a line feed, the language code, a line feed, then the table's bytes.

#include <fstream>
#include <iterator>

#include "core/language.h"
#include "core/text_lines.h"
#include "core/translation.h"
#include "fuzz_input.h"

using namespace vornetta;

namespace {

// The table the program ships.
PhraseTable& ShippedTable()
{
    static PhraseTable table;
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetCurrentLanguage(L"ja");
    std::ifstream file(VORNETTA_PHRASE_TABLE_FILE, std::ios::binary);
    ShippedTable() = ParsePhraseTable(std::string(std::istreambuf_iterator<char>(file), {}));
    if (ShippedTable().empty()) fuzz::Fail("cannot read " VORNETTA_PHRASE_TABLE_FILE, __FILE__, __LINE__);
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
    const std::wstring language = DecodeUtf8(fields[1]);
    const std::wstring translated = Translate(phrase, language, table);
    if (phrase.empty()) FUZZ_CHECK(translated.empty());
    FUZZ_CHECK(translated.find(L"\\n") == std::wstring::npos);

    // Over the shipped table a translation translates to itself, which lets a window translate
    // a caption twice.
    const std::wstring shipped = Translate(phrase, language, ShippedTable());
    FUZZ_CHECK(Translate(shipped, language, ShippedTable()) == shipped);
    return 0;
}
