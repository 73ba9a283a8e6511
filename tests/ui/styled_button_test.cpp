/*
 * Drives styled buttons and their tool bar through real windows, then checks the state they report
 * and the pixels they draw. The fixture shows a white form, MakeButton puts one button on it, and
 * Look captures that button after its pending messages have run. The state tests walk one button
 * through its states and undo each before entering the next, so the order of the steps matters.
 * The last two tests look at the window itself: its class, text and clicks, and the places the
 * tool bar gives its buttons.
 */
#include "ui/styled_button.h"

#include <gtest/gtest.h>

#include <memory>

#include "../core/registered_button_family.h"
#include "ui/form.h"
#include "window_test_support.h"

namespace vornetta {
namespace {

using testing_support::Capture;
using testing_support::PumpMessages;

constexpr Color kWhite = Color::Rgb(255, 255, 255);
constexpr Color kBlack = Color::Rgb(0, 0, 0);
// The fill expected of a hovered Outline button and of a selected button in both looks; a hovered
// Header button takes kAccentColor instead.
constexpr Color kLightAccent = Color::Rgb(0x50, 0x90, 0xE0);

class StyledButtonTest : public testing::Test {
protected:
    // Declared before form_, so it is built first and destroyed last: the family outlasts the form
    // and the buttons that use it.
    const test::RegisteredButtonFamily family_;

    void SetUp() override
    {
        form_ = std::make_unique<TForm>(nullptr, L"Form", 300, 120);
        form_->SetColor(kWhite);
        form_->Show();
    }

    // The form owns the button, so the reference is good until form_ goes. The appearance name
    // picks the look; the family and the corner of the form are the same for each test.
    TStyledButton& MakeButton(std::wstring_view appearance)
    {
        auto& button = TComponent::Create<TStyledButton>(*form_, L"Btn", form_.get(),
                                                         ButtonStyle{L"Tessarin", L"Primary", std::wstring(appearance), 4});
        button.SetCaption(L"Switch");
        button.SetBounds(20, 20, 120, 40);
        button.Handle();
        PumpMessages();
        return button;
    }

    struct Seen {
        Color fill;
        Color border;
        int captionPixels;
    };

    // The fill beside the caption, the border in the middle of the top edge, and the caption
    // pixels inside the border.
    static Seen Look(TStyledButton& button, Color caption)
    {
        // A state change only marks the window for repainting, so the messages have to run before
        // the picture is taken.
        PumpMessages();
        const Capture shot(button.Handle());
        // For a 120 by 40 capture this is 3,3 to 117,37. Leaving the edge out matters for the
        // Header look, where border and caption are both black and the border alone would pass the
        // caption check.
        const RECT inner{3, 3, shot.Width() - 3, shot.Height() - 3};
        return {shot.At(8, shot.Height() / 2), shot.At(shot.Width() / 2, 0), shot.CountNear(inner, caption, 60)};
    }

    std::unique_ptr<TForm> form_;
};

TEST_F(StyledButtonTest, OutlineInEachState)
{
    auto& button = MakeButton(L"Outline");
    EXPECT_EQ(button.State(), ButtonState::Normal);
    auto seen = Look(button, kBlack);
    EXPECT_EQ(seen.fill, kWhite) << "no fill: the form shows through";
    EXPECT_EQ(seen.border, kAccentColor);
    EXPECT_GT(seen.captionPixels, 20);

    // Sent straight to the window, so the test does not depend on where the real cursor is.
    SendMessageW(button.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(button.State(), ButtonState::Hot);
    seen = Look(button, kWhite);
    EXPECT_EQ(seen.fill, kLightAccent);
    EXPECT_GT(seen.captionPixels, 20);
    // Ends the hover, so that the pressed look below is not mixed with the hot one.
    SendMessageW(button.Handle(), WM_MOUSELEAVE, 0, 0);

    // BM_SETSTATE shows the button pushed without clicking it; the FALSE below lets it up again.
    SendMessageW(button.Handle(), BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(button.State(), ButtonState::Pressed);
    EXPECT_EQ(Look(button, kWhite).fill, kAccentColor);
    SendMessageW(button.Handle(), BM_SETSTATE, FALSE, 0);

    button.SetDown(true);
    EXPECT_EQ(button.State(), ButtonState::Selected);
    EXPECT_EQ(Look(button, kWhite).fill, kLightAccent);
    button.SetDown(false);

    button.SetEnabled(false);
    EXPECT_EQ(button.State(), ButtonState::Disabled);
    seen = Look(button, Color::Rgb(0xB3, 0xB3, 0xB3));
    EXPECT_EQ(seen.fill, kWhite);
    EXPECT_EQ(seen.border, Color::Rgb(0xD7, 0xD7, 0xD7));
    EXPECT_GT(seen.captionPixels, 20);
}

TEST_F(StyledButtonTest, HeaderInEachState)
{
    // Written in lower case, while the tool bar test writes "Header": the look has to be found
    // whatever the case.
    auto& button = MakeButton(L"header");
    auto seen = Look(button, kBlack);
    EXPECT_EQ(seen.fill, kWhite);
    EXPECT_EQ(seen.border, kBlack);
    EXPECT_GT(seen.captionPixels, 20);

    SendMessageW(button.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    seen = Look(button, kWhite);
    EXPECT_EQ(seen.fill, kAccentColor);
    EXPECT_EQ(seen.border, kAccentColor) << "no border: the fill reaches the edge";
    EXPECT_GT(seen.captionPixels, 20);
    SendMessageW(button.Handle(), WM_MOUSELEAVE, 0, 0);

    button.SetDown(true);
    EXPECT_EQ(Look(button, kWhite).fill, kLightAccent);
    button.SetDown(false);

    button.SetEnabled(false);
    seen = Look(button, Color::Rgb(0x80, 0x80, 0x80));
    EXPECT_EQ(seen.fill, kWhite);
    EXPECT_EQ(seen.border, Color::Rgb(0xBC, 0xBC, 0xBC));
    EXPECT_GT(seen.captionPixels, 20);
}

TEST_F(StyledButtonTest, StaysAButtonForKeyboardAndScreenReaders)
{
    auto& button = MakeButton(L"Outline");
    wchar_t className[32]{};
    GetClassNameW(button.Handle(), className, 32);
    EXPECT_STREQ(className, L"Button");
    wchar_t text[32]{};
    GetWindowTextW(button.Handle(), text, 32);
    EXPECT_STREQ(text, L"Switch");
    EXPECT_TRUE(GetWindowLongPtrW(button.Handle(), GWL_STYLE) & WS_TABSTOP);

    int clicks = 0;
    button.OnClick = [&] { ++clicks; };
    // SendMessageW returns only after the click has been handled, so the count can be read at
    // once.
    SendMessageW(button.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);
    button.SetEnabled(false);
    SendMessageW(button.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1) << "a disabled button does not click";
}

TEST_F(StyledButtonTest, ToolbarLaysOutItsButtons)
{
    auto& bar = TComponent::Create<TStyledToolbar>(*form_, L"BtnHead", form_.get(),
                                                  ButtonStyle{L"Tessarin", L"Primary", L"Header", 4}, 70, 30, 10);
    bar.SetAlign(TAlign::alClient);
    bar.SetMargins({10, 10, 10, 10});
    auto& home = bar.AddButton(L"BtnHome", L"Home");
    auto& second = bar.AddButton(L"BtnOther", L"Other");
    bar.Handle();
    PumpMessages();
    RECT first;
    GetWindowRect(home.Handle(), &first);
    // Turns screen coordinates into the form's client coordinates; the RECT is passed as its two
    // corner points, hence the 2.
    MapWindowPoints(nullptr, form_->Handle(), reinterpret_cast<POINT*>(&first), 2);
    // 20 is the bar's left margin of 10 and a further 10 before the first button; from the top
    // there is only the margin.
    EXPECT_EQ(first.left, 20);
    EXPECT_EQ(first.top, 10);
    EXPECT_EQ(first.right - first.left, 70);
    EXPECT_EQ(first.bottom - first.top, 30);
    RECT next;
    GetWindowRect(second.Handle(), &next);
    MapWindowPoints(nullptr, form_->Handle(), reinterpret_cast<POINT*>(&next), 2);
    // 20 + 70: the second button starts where the first one ends, with no gap.
    EXPECT_EQ(next.left, 90);
    EXPECT_EQ(home.Owner(), form_.get()) << "the form owns the buttons, as its layout names them";
}

}  // namespace
}  // namespace vornetta
