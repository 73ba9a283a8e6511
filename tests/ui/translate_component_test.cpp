/*
 * Checks how captions are translated from Korean by a phrase table. The fixture loads a small
 * table and afterwards clears both the table and the current language, which the translation
 * functions share between tests. The tests give Korean captions to a form, a button and nested
 * menu items, translate from the top and read the captions back.
 */
#include "ui/translate_component.h"

#include <gtest/gtest.h>

#include "core/language.h"
#include "core/translation.h"
#include "ui/form.h"
#include "ui/styled_button.h"

namespace vornetta {
namespace {

// Two blocks of the phrase table, enough to tell the form rule from the rest.
constexpr std::string_view kTable =
    "ko=\xEC\xB2\x98\xEC\x9D\x8C\xED\x99\x94\xEB\xA9\xB4\r\nen=Home\r\nja=\xE3\x83\x9B\xE3\x83\xBC\xE3\x83\xA0\r\n"
    "\r\nko=\xEB\xAA\xA9\xEB\xA1\x9D\r\nen=List\r\n";
// Has to be the same text as the first "ko" line of kTable, or nothing would be found for it.
const std::wstring kHome = L"\ucc98\uc74c\ud654\uba74";  // "처음화면"
const std::wstring kHomeJa = L"\u30db\u30fc\u30e0";

// The order of the members matters, as each one is built from those above it. The form owns the
// button and the menu, so the references last as long as the form.
struct Window {
    TForm form{nullptr, L"Form", 100, 100};
    TStyledButton& button = TComponent::Create<TStyledButton>(form, L"BtnHome", &form);
    TPopupMenu& menu = TComponent::Create<TPopupMenu>(form, L"Menu");
    TMenuItem& item = menu.Items().Add(L"BtnHomeItem", kHome);
    TMenuItem& sub = item.Add(L"Sub", L"\ubaa9\ub85d");  // "목록"

    Window()
    {
        form.SetCaption(kHome);
        button.SetCaption(kHome);
    }
};

class TranslateComponentTest : public testing::Test {
protected:
    void SetUp() override { SetPhrases(ParsePhraseTable(kTable)); }
    void TearDown() override
    {
        SetPhrases({});
        SetCurrentLanguage({});
    }
};

TEST_F(TranslateComponentTest, FormsTakeEnglishOutsideKoreanEverythingElseTheLanguage)
{
    Window window;
    TranslateComponent(&window.form, L"ja");
    EXPECT_EQ(CurrentLanguage(), L"ja");
    // The table has a Japanese line for this very text, and the button below takes it; a form's
    // caption turns English for any language but Korean.
    EXPECT_EQ(window.form.Caption(), L"Home");
    EXPECT_EQ(window.button.Caption(), kHomeJa);
    EXPECT_EQ(window.item.Caption(), kHomeJa);
    EXPECT_EQ(window.sub.Caption(), L"List") << "no Japanese line: English";
    // Read from the window itself, since a changed Caption() alone does not prove that the user
    // sees it.
    wchar_t shown[32]{};
    GetWindowTextW(window.button.Handle(), shown, 32);
    EXPECT_EQ(shown, kHomeJa) << "the window shows the new caption";
}

TEST_F(TranslateComponentTest, KoreanKeepsKoreanAndAnEmptyLanguageKeepsTheCurrentOne)
{
    SetCurrentLanguage(L"ko");
    Window window;
    // With the language left out, the current one stays in force.
    TranslateComponent(&window.form);
    EXPECT_EQ(CurrentLanguage(), L"ko");
    EXPECT_EQ(window.form.Caption(), kHome);
    EXPECT_EQ(window.button.Caption(), kHome);
    EXPECT_EQ(window.item.Caption(), kHome);

    TranslateComponent(nullptr, L"ja");
    EXPECT_EQ(CurrentLanguage(), L"ja") << "the language is taken even without a component";
}

TEST_F(TranslateComponentTest, MenusTranslateTheirWholeTree)
{
    SetCurrentLanguage(L"en");
    TPopupMenu menu(nullptr, L"Menu");
    auto& item = menu.Items().Add(L"A", kHome);
    auto& sub = item.Add(L"B", L"\ubaa9\ub85d");
    auto& untouched = menu.Items().Add(L"C", L"\ubaa9\ub85d \uc800\uc7a5");  // not in the table
    // Takes no language of its own, so the one set above decides.
    TranslateMenu(&menu.Items());
    EXPECT_EQ(item.Caption(), L"Home");
    EXPECT_EQ(sub.Caption(), L"List");
    // This caption begins with a phrase from the table, yet stays as it is: only a whole caption
    // is matched, not a part.
    EXPECT_EQ(untouched.Caption(), L"\ubaa9\ub85d \uc800\uc7a5");
    // A null menu has to be accepted and do nothing.
    TranslateMenu(nullptr);
}

}  // namespace
}  // namespace vornetta
