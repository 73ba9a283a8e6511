/*
 * Checks the update prompt's texts by setting the process's current language and comparing what
 * UpdateText returns for each kind with a table of expected rows. Row picks the expected row for a
 * code and falls back to English, so the unlisted codes in the tests are checked against that row.
 * The language is shared state: a test sets it before it asks for a text, and the fixture puts it
 * back to empty afterwards. Two further tests check single cells against literals of their own and
 * the paragraph layout of the questions.
 */
#include "core/update_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "core/language.h"

namespace vornetta {
namespace {

struct ExpectedRow {
    std::wstring language;
    // Indexed by position: 0 is the prompt, 1 the status, 2 yes and 3 no. A row with its cells in
    // another order would fail against the wrong kind.
    std::array<std::wstring, 4> texts;
};

// The table as the users of each language read it; "" stands for the English row.
const ExpectedRow kExpected[] = {
    {L"ko", {L"업데이트 정보가 있습니다.\r\r안정적으로 사용하기 위해 업데이트를 하시길 권장합니다.\r\r다운로드 받으시겠습니까?",
          L"업데이트 가능",
          L"예",
          L"아니오"}},
    {L"ja", {L"このプログラムがアップデートされました。\r\r安定的に使用するために新しくダウンロード·実行することをお勧めします。\r\rダウンロードしますか。",
          L"アップデート可",
          L"はい",
          L"いいえ"}},
    {L"zh", {L"该程序已更新。\r\r建议下载并执行新程序以稳定使用。\r\r您要下载吗？",
          L"可更新",
          L"是",
          L"否"}},
    {L"de", {L"Dieses Programm ist aktualisiert worden.\r\rEs wird empfohlen, es herunterzuladen und neu auszuführen, um es stabil zu verwenden.\r\rMöchten Sie es herunterladen?",
          L"Update möglich",
          L"Ja",
          L"Nein"}},
    {L"ru", {L"Данная программа была обновлена.\r\rРекомендуется скачать и выполнить новое для стабильного использования.\r\rВы хотите загрузить ее?",
          L"Обновление",
          L"Да",
          L"Нет"}},
    {L"it", {L"È disponibile una nuova versione del programma.\r\rTi suggeriamo di scaricare ed aggiornare il programma.\r\rVuoi scaricare la nuova versione del programma?",
          L"Aggiornabile",
          L"Sì",
          L"No"}},
    {L"fr", {L"Ce programme a été mis à jour.\r\rIl est recommandé de télécharger et d'exécuter la nouvelle version pour une utilisation stable.\r\rVoulez-vous le télécharger?",
          L"Maj dispo",
          L"Oui",
          L"Non"}},
    {L"", {L"This program has been updated.\r\rIt is recommended to download and execute new for stable use.\r\rDo you want to download it?",
          L"Update available",
          L"Yes",
          L"No"}},
};

const ExpectedRow& Row(const std::wstring& language)
{
    for (const auto& row : kExpected) {
        // Whole codes must match, so "kor" and "k" pass over the "ko" row and end at the fallback.
        if (row.language == language) return row;
    }
    // The English row has to stay last in kExpected: "en" or "pt" matches no row and gets
    // whichever one stands at the end.
    return kExpected[std::size(kExpected) - 1];
}

class UpdateTextTest : public testing::Test {
protected:
    void TearDown() override { SetCurrentLanguage(L""); }
};

TEST_F(UpdateTextTest, EachLanguageGetsItsRow)
{
    // «pt» and a code in capitals get English: the comparison is exact.
    for (const std::wstring language : {L"ko", L"ja", L"zh", L"de", L"ru", L"it", L"fr", L"en", L"pt", L"KO", L"",
                                        L"kor", L"k"}) {
        SetCurrentLanguage(language);
        const ExpectedRow& row = Row(language);
        EXPECT_EQ(UpdateText(TUpdateTextKind::utPrompt), row.texts[0]) << testing::PrintToString(language);
        EXPECT_EQ(UpdateText(TUpdateTextKind::utStatus), row.texts[1]) << testing::PrintToString(language);
        EXPECT_EQ(UpdateText(TUpdateTextKind::utYes), row.texts[2]) << testing::PrintToString(language);
        EXPECT_EQ(UpdateText(TUpdateTextKind::utNo), row.texts[3]) << testing::PrintToString(language);
    }
}

TEST_F(UpdateTextTest, KnownCellsLetterForLetter)
{
    SetCurrentLanguage(L"pt");
    EXPECT_EQ(UpdateText(TUpdateTextKind::utStatus), L"Update available");
    EXPECT_EQ(UpdateText(TUpdateTextKind::utYes), L"Yes");
    SetCurrentLanguage(L"KO");
    EXPECT_EQ(UpdateText(TUpdateTextKind::utNo), L"No");
    SetCurrentLanguage(L"ko");
    // Escapes spell the letters by code point, so this check does not depend on how the compiler
    // decodes the source file, as the table's literals do.
    EXPECT_EQ(UpdateText(TUpdateTextKind::utYes), L"\uc608");
    EXPECT_EQ(UpdateText(TUpdateTextKind::utNo), L"\uc544\ub2c8\uc624");
    SetCurrentLanguage(L"de");
    EXPECT_EQ(UpdateText(TUpdateTextKind::utStatus), L"Update m\u00f6glich");
}

TEST_F(UpdateTextTest, QuestionsHaveThreeParagraphsSeparatedByTwoCarriageReturns)
{
    for (const auto& row : kExpected) {
        SetCurrentLanguage(row.language);
        const std::wstring prompt(UpdateText(TUpdateTextKind::utPrompt));
        const auto first = prompt.find(L"\r\r");
        // Stops the test here, because npos + 2 wraps round to 1 and the next search would start
        // near the beginning of the text.
        ASSERT_NE(first, std::wstring::npos) << testing::PrintToString(row.language);
        const auto second = prompt.find(L"\r\r", first + 2);
        ASSERT_NE(second, std::wstring::npos) << testing::PrintToString(row.language);
        EXPECT_EQ(prompt.find(L'\r', second + 2), std::wstring::npos);
        EXPECT_EQ(prompt.find(L'\n'), std::wstring::npos);
        // Two pairs make four. For "A\r\rB\r\rC" the pairs are at 1 and 4 and the search for a
        // further one starts at 6; the count also catches a lone carriage return before or between
        // the pairs, which the searches pass over.
        EXPECT_EQ(std::count(prompt.begin(), prompt.end(), L'\r'), 4);
    }
}

}  // namespace
}  // namespace vornetta
