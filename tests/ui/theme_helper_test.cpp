/*
 * Checks the helper that draws a thin line across the top of a form, in the accent colour while
 * the form is active and in the system's grey while it is not. The fixture shows a form with a
 * yellow top-aligned header and waits until it is in the foreground, because the colour follows
 * activation. The tests then change size, dpi, border or activation and read the line back from
 * the form's pixels. The helper listens by replacing the form's window procedure, so the last test
 * checks that destroying it restores the old one.
 */
#include "ui/theme_helper.h"

#include <gtest/gtest.h>

#include <memory>

#include "ui/panel.h"
#include "window_test_support.h"

namespace vornetta {
namespace {

using testing_support::Capture;
using testing_support::PumpMessages;
using testing_support::WaitUntil;

// Read from the system, since this colour depends on the user's settings.
const Color kGrayText{static_cast<std::uint32_t>(GetSysColor(COLOR_GRAYTEXT))};

class ThemeHelperTest : public testing::Test {
protected:
    void SetUp() override
    {
        form_ = std::make_unique<TForm>(nullptr, L"Form", 300, 200);
        form_->SetColor(Color::Rgb(255, 255, 255));
        header_ = &TComponent::Create<TPanel>(*form_, L"PnlHead", form_.get());
        header_->SetBounds(0, 0, 300, 50);
        header_->SetAlign(TAlign::alTop);
        header_->SetColor(Color::Rgb(255, 255, 0));
        form_->Show();
        // The active window, as one the user has just opened, whatever window was active before.
        SetForegroundWindow(form_->Handle());
        // Windows may delay or refuse a change of foreground window; without it the colour checks
        // would mean nothing, so the test stops here.
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == form_->Handle(); }));
    }

    // Row 1 is the lower row of the 2-pixel line. Without a line the same point lies on the header
    // and reads yellow.
    Color LineColor() const { return Capture(form_->Handle()).At(20, 1); }

    std::unique_ptr<TForm> form_;
    // Owned by form_, so not to be used after the form is reset.
    TPanel* header_ = nullptr;
};

TEST_F(ThemeHelperTest, OwnerMustBeAForm)
{
    try {
        TComponent::Create<TThemeHelper>(*header_);
        // FAIL records the failure and returns from the test; it throws nothing, so the catch
        // below does not see it.
        FAIL() << "no error for a panel";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "TThemeHelper Owner must be a TForm");
    }
    EXPECT_TRUE(header_->Components().empty());
    // The one component is the header from SetUp.
    EXPECT_EQ(form_->Components().size(), 1u) << "no shape was created";
}

TEST_F(ThemeHelperTest, LineLiesAboveTopAlignedControlsAcrossTheWidth)
{
    auto& helper = TComponent::Create<TThemeHelper>(*form_);
    PumpMessages();
    EXPECT_TRUE(helper.Shape().IsGraphic()) << "the line is painted by the form, with no window of its own";
    EXPECT_EQ(helper.Shape().Handle(), nullptr);
    const RECT line = helper.Shape().PlacedRect();
    RECT client;
    GetClientRect(form_->Handle(), &client);
    EXPECT_EQ(line.top, 0);
    EXPECT_EQ(line.bottom, 2);
    EXPECT_EQ(line.right - line.left, client.right);

    Capture shown(form_->Handle());
    EXPECT_EQ(shown.At(0, 0), kAccentColor);
    EXPECT_EQ(shown.At(client.right - 1, 1), kAccentColor);
    EXPECT_EQ(shown.At(20, 2), Color::Rgb(255, 255, 0)) << "the header moved down by the line's height";
    // The 50-pixel header now covers rows 2 to 51, so this is its last row.
    EXPECT_EQ(shown.At(20, 51), Color::Rgb(255, 255, 0));

    // The line has to follow when the form grows wider, not keep the width it was created with.
    SetWindowPos(form_->Handle(), nullptr, 0, 0, 520, 300, SWP_NOMOVE | SWP_NOZORDER);
    PumpMessages();
    GetClientRect(form_->Handle(), &client);
    EXPECT_EQ(Capture(form_->Handle()).At(client.right - 2, 1), kAccentColor);
    // At 144 dpi the line is 3 pixels high, still painted by the form, above the header.
    RECT frame;
    GetWindowRect(form_->Handle(), &frame);
    // 144 / 96 = 3 / 2, so the 520 by 300 window becomes 780 by 450. WM_DPICHANGED carries this
    // rectangle as the suggested new place of the window.
    RECT bigger{frame.left, frame.top, frame.left + (frame.right - frame.left) * 3 / 2,
                frame.top + (frame.bottom - frame.top) * 3 / 2};
    SendMessageW(form_->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&bigger));
    PumpMessages();
    EXPECT_EQ(helper.Shape().PlacedRect().bottom, 3);
    const Capture scaled(form_->Handle());
    // 2 pixels * 3 / 2 = 3, so the line fills rows 0 to 2 and the header starts at row 3.
    EXPECT_EQ(scaled.At(20, 2), kAccentColor);
    EXPECT_EQ(scaled.At(20, 3), Color::Rgb(255, 255, 0));
}

TEST_F(ThemeHelperTest, BlueWhileActiveGreyWhileNot)
{
    TComponent::Create<TThemeHelper>(*form_);
    SetForegroundWindow(form_->Handle());
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == form_->Handle(); }));
    EXPECT_EQ(LineColor(), kAccentColor);

    // A second top-level window takes the activation away, so the form gets a real deactivation
    // and not one made up by the test.
    TForm other(nullptr, L"Other", 100, 100);
    other.SetCaption(L"Other application");
    other.Show();
    SetForegroundWindow(other.Handle());
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == other.Handle(); }));
    EXPECT_EQ(LineColor(), kGrayText);

    // A click on the window activates it with WA_CLICKACTIVE.
    SendMessageW(form_->Handle(), WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 0), 0);
    PumpMessages();
    // The other window is still in the foreground here: the helper goes by the message, not by
    // asking which window is in front.
    EXPECT_EQ(LineColor(), kAccentColor);
    SendMessageW(form_->Handle(), WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    PumpMessages();
    EXPECT_EQ(LineColor(), kGrayText);
}

TEST_F(ThemeHelperTest, NoLineWithoutABorderUntilTheBorderReturns)
{
    auto& helper = TComponent::Create<TThemeHelper>(*form_);
    form_->SetBorderStyle(TFormBorderStyle::bsNone);
    // Sent by hand, so that a size message surely reaches the helper after the border has changed.
    SendMessageW(form_->Handle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
    PumpMessages();
    EXPECT_FALSE(helper.Shape().Visible());
    EXPECT_EQ(LineColor(), Color::Rgb(255, 255, 0)) << "the header takes the top when the line is gone";

    form_->SetBorderStyle(TFormBorderStyle::bsSizeable);
    // Activation is the other moment at which the border is looked at again; here it has to bring
    // back both the line and its accent colour.
    SendMessageW(form_->Handle(), WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    PumpMessages();
    EXPECT_TRUE(helper.Shape().Visible());
    EXPECT_EQ(LineColor(), kAccentColor);
}

TEST_F(ThemeHelperTest, DestroyingTheHelperGivesTheWindowProcedureBack)
{
    const HWND window = form_->Handle();
    // Taken before the helper exists, to compare with after its destruction.
    const LONG_PTR before = GetWindowLongPtrW(window, GWLP_WNDPROC);
    auto& helper = TComponent::Create<TThemeHelper>(*form_);
    EXPECT_NE(GetWindowLongPtrW(window, GWLP_WNDPROC), before);
    // The form owns the shape, not the helper, so this reference stays good after the helper is
    // destroyed.
    TShape& shape = helper.Shape();

    form_->DestroyComponent(helper);
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), before);
    // A helper still listening would turn the brush grey on this message.
    SendMessageW(window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    EXPECT_EQ(shape.BrushColor(), kAccentColor) << "messages no longer reach the helper";

    // The form still works and frees the shape itself.
    SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
    // Reset inside the test, so that tearing the form down without its helper is part of what is
    // tried.
    form_.reset();
}

}  // namespace
}  // namespace vornetta
