/*
 * Checks a phrase table that is kept as plain lines, in blocks of language=text parted by blank
 * lines. Translate looks for a phrase among the texts of any language and answers from the same
 * block. The tests share one parsed table, and one test goes through the process-wide language and
 * table instead, which it has to put back. The last test covers the filling of numbered places in
 * a text.
 */
#include "core/translation.h"

#include <gtest/gtest.h>

#include "core/language.h"

namespace vornetta {
namespace {

// Three blocks of the shipped table and two of the test's own, with every kind of line break.
const std::string kTableBytes =
    "\xEF\xBB\xBF"
    "ko=\xEC\xB2\x98\xEC\x9D\x8C\xED\x99\x94\xEB\xA9\xB4\r\n"  // 처음화면
    "en=Home\n"
    "ja=\xE3\x83\x9B\xE3\x83\xBC\xE3\x83\xA0\r\n"                  // ホーム
    "ru=\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xBD\xD0\xB0\xD1\x8F\r"  // Главная
    "\r\n"
    "ko=\xEC\x82\xAC\xEC\x9A\xA9\xEC\x95\x88\xED\x95\xA8\r\n"  // 사용안함
    "en=Disable\r\n"
    "ja=\xE7\x84\xA1\xE5\x8A\xB9\xE5\x8C\x96\r\n"  // 無効化
    "\n"
    "ko=\xEB\xA6\xAC\xEC\x86\x8C\xEC\x8A\xA4 \xEB\xA1\x9C\xEB\x93\x9C \xEC\x8B\xA4\xED\x8C\xA8:\r\n"  // 리소스 로드 실패:
    "en=Resource load failed:\r\n"
    "\r\n"
    "ko=\xEC\xA4\x84\\n\xEB\xB0\x94\xEA\xBF\x88\r\n"  // 줄\n바꿈
    "en=Line\\nbreak\\N\r\n"
    "ja=x=y\r\n"
    "\r\n"
    "it=Solo italiano\r\n"
    "without equals sign\r\n"
    "fr=Seulement\r\n";

// Parsed on the first call and then shared, so tests must leave it unchanged; the const reference
// sees to that.
const PhraseTable& Table()
{
    static const PhraseTable table = ParsePhraseTable(kTableBytes);
    return table;
}

TEST(PhraseTableTest, KeepsEveryLineAsItStands)
{
    const auto& table = Table();
    ASSERT_EQ(table.size(), 19u);
    EXPECT_EQ(table[0], L"ko=처음화면");
    EXPECT_EQ(table[1], L"en=Home");
    EXPECT_EQ(table[3], L"ru=Главная");
    EXPECT_EQ(table[4], L"");
    EXPECT_EQ(table[8], L"");
    EXPECT_EQ(table[18], L"fr=Seulement");
}

TEST(PhraseTableTest, LineBreaksAtTheEnd)
{
    // A break closes its line and does not open another, so one at the end adds nothing and a
    // second adds one empty line. CR LF is one break, but LF CR is two.
    EXPECT_EQ(ParsePhraseTable("en=a\r\n"), PhraseTable{L"en=a"});
    EXPECT_EQ(ParsePhraseTable("en=a\n"), PhraseTable{L"en=a"});
    EXPECT_EQ(ParsePhraseTable("en=a\r\n\r\n"), (PhraseTable{L"en=a", L""}));
    EXPECT_EQ(ParsePhraseTable("en=a\n\r"), (PhraseTable{L"en=a", L""}));
    EXPECT_EQ(ParsePhraseTable("en=a"), PhraseTable{L"en=a"});
    EXPECT_EQ(ParsePhraseTable(""), PhraseTable{});
    EXPECT_EQ(ParsePhraseTable("\xEF\xBB\xBF"), PhraseTable{});
    EXPECT_EQ(ParsePhraseTable("\xEF\xBB\xBF\r\n"), PhraseTable{L""});
    // Blanks around the text are kept, and the invalid byte FF becomes U+FFFD.
    EXPECT_EQ(ParsePhraseTable("en= a \xFF\r\n"), PhraseTable{L"en= a \uFFFD"});
}

// Views are enough here because the cases are built from literals, which live as long as the
// program.
struct TranslateCase {
    std::wstring_view phrase;
    std::wstring_view language;
    std::wstring_view result;
};

TEST(TranslateTest, FindsThePhraseByAnyLanguagesText)
{
    // The answer is the text in the wanted language, else the block's "en" text, else the phrase
    // itself. Blanks count in the search, so " Home" is not found. A line is split at its first
    // equals sign, which makes the text of ja=x=y "x=y".
    const TranslateCase cases[] = {
        {L"처음화면", L"ja", L"ホーム"},
        {L"Home", L"ja", L"ホーム"},
        {L"home", L"ja", L"ホーム"},
        {L"HOME", L"ru", L"Главная"},
        {L"Главная", L"ja", L"ホーム"},
        {L"главная", L"ja", L"главная"},  // only ASCII letters are folded
        {L"ホーム", L"ko", L"처음화면"},
        {L"ホーム", L"ja", L"ホーム"},
        {L"사용안함", L"de", L"Disable"},  // a language the table lacks
        {L"사용안함", L"JA", L"Disable"},  // codes are compared exactly
        {L"사용안함", L"ru", L"Disable"},  // the block has no "ru" line
        {L"리소스 로드 실패:", L"ko", L"리소스 로드 실패:"},
        {L"리소스 로드 실패: ", L"en", L"리소스 로드 실패: "},
        {L" Home", L"ja", L" Home"},
        {L"목록 저장", L"en", L"목록 저장"},
        {L"목록 저장", L"ja", L"목록 저장"},
        {L"", L"ja", L""},
        {L"Solo italiano", L"ja", L"Solo italiano"},  // neither "ja" nor "en" in the block
        {L"Seulement", L"it", L"Solo italiano"},     // found below a line without "="
        {L"x=y", L"en", L"Line\rbreak\\N"},           // a text may hold "="
    };
    for (const auto& c : cases)
        EXPECT_EQ(Translate(c.phrase, c.language, Table()), c.result)
            << testing::PrintToString(std::wstring(c.phrase)) << " in " << testing::PrintToString(std::wstring(c.language));
}

TEST(TranslateTest, BackslashNBecomesACarriageReturn)
{
    // The table holds backslash and n as two characters, and the phrase must be passed in that
    // form to match. They turn into a carriage return only in the result.
    EXPECT_EQ(Translate(L"줄\\n바꿈", L"en", Table()), L"Line\rbreak\\N");
    EXPECT_EQ(Translate(L"줄\\n바꿈", L"ko", Table()), L"줄\r바꿈");
    // Not found: the phrase itself, with the same replacement; backslash-N stays.
    EXPECT_EQ(Translate(L"a\\nb\\Nc\\", L"en", Table()), L"a\rb\\Nc\\");
    EXPECT_EQ(Translate(L"\\n\\n", L"en", PhraseTable{}), L"\r\r");
    // Searching uses the phrase as passed, so the converted form is not found.
    EXPECT_EQ(Translate(L"Line\rbreak\\N", L"ko", Table()), L"Line\rbreak\\N");
}

TEST(TranslateTest, TranslatingItsOwnResultGivesTheSameText)
{
    // Callers may translate a text that is already translated. The second call either finds the
    // text again in its block or, as with the converted "Line\rbreak\\N", finds nothing and
    // returns it as it is.
    for (const auto* language : {L"ko", L"en", L"ja", L"ru", L"de"})
        for (const auto& line : Table()) {
            const auto at = line.find(L'=');
            // Blank lines and the line without an equals sign hold no text to look up.
            if (at == std::wstring::npos) continue;
            const auto once = Translate(line.substr(at + 1), language, Table());
            EXPECT_EQ(Translate(once, language, Table()), once);
        }
}

TEST(TranslateTest, EmptyLanguageMeansTheCurrentOne)
{
    // The language and the table are shared by the whole process, so both are saved here and
    // restored at the end. The checks are EXPECT, not ASSERT: a failing ASSERT would return early
    // and leave the changed state to later tests.
    const auto savedLanguage = CurrentLanguage();
    const auto savedTable = Phrases();
    SetPhrases(Table());
    SetCurrentLanguage(L"ja");
    EXPECT_EQ(Translate(L"처음화면"), L"ホーム");
    EXPECT_EQ(Translate(L"처음화면", L"ru"), L"Главная");
    SetCurrentLanguage(L"de");
    EXPECT_EQ(Translate(L"사용안함"), L"Disable");
    SetPhrases({});
    EXPECT_EQ(Translate(L"사용안함\\n"), L"사용안함\r");
    SetPhrases(savedTable);
    SetCurrentLanguage(savedLanguage);
}

TEST(TranslateTest, TableEndingInTwoLineBreaks)
{
    const auto table = ParsePhraseTable("ko=\xEA\xB0\x80\r\nen=A\r\n\r\n");
    // The second break leaves an empty third line, which must not keep the last block from being
    // found.
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(Translate(L"A", L"ko", table), L"가");
    EXPECT_EQ(Translate(L"가", L"ja", table), L"A");
}

TEST(TranslateTest, LanguageIsTheFirstTwoCharactersOfTheIsoName)
{
    // A name shorter than two characters is taken whole; an empty one falls back to "en".
    EXPECT_EQ(LanguageFromIsoName(L"ko"), L"ko");
    EXPECT_EQ(LanguageFromIsoName(L"haw"), L"ha");
    EXPECT_EQ(LanguageFromIsoName(L"x"), L"x");
    EXPECT_EQ(LanguageFromIsoName(L""), L"en");
}

TEST(WithValuesTest, EachNumberTakesItsValueOnceInAnyOrder)
{
    EXPECT_EQ(WithValues(L"%1 (CPU %2, disk %3)", {L"High", L"1.4 s", L"12 MB"}), L"High (CPU 1.4 s, disk 12 MB)");
    EXPECT_EQ(WithValues(L"%2 \u2190 %1", {L"a", L"b"}), L"b \u2190 a");
    // The first %1 becomes the value "%2", which is not filled in turn although a second value
    // exists. The second %1 stays because its value is used up, %3 has no value, and the percent
    // sign after 100 has no number.
    EXPECT_EQ(WithValues(L"%1 %1 %3 100%", {L"%2", L"x"}), L"%2 %1 %3 100%") << "values are not looked into";
}

}  // namespace
}  // namespace vornetta
