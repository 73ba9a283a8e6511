// The toolkit's windows in each colour mode: what a user sees of every surface, text and button
// family, read back from the pixels; pictures of each mode go to build/screenshots.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "../core/registered_button_family.h"
#include "color_settings.h"
#include "core/color_mode.h"
#include "screenshot.h"
#include "style_sample.h"
#include "ui/check_box.h"
#include "ui/colors.h"
#include "ui/list_view.h"
#include "ui/panel.h"
#include "ui/styled_button.h"
#include "ui/theme_helper.h"
#include "window_test_support.h"

namespace vornetta {
namespace {

using testing_support::Capture;
using testing_support::PumpMessages;
using testing_support::SaveScreenshot;
using testing_support::WaitUntil;
using test::InMode;

constexpr Color kWhite = Color::Rgb(255, 255, 255);

struct Row {
    std::wstring Name;
    bool Enabled = true;
};

// A form with one of everything the main window has: the accent line, the header's tool button
// shown down, a solid button, outline buttons in their states, a check box and a list with a row
// switched on and one switched off.
struct Sample {
    TForm form{nullptr, L"Modes", 412, 300};
    testing_support::StyleSample styles{form, 60};
    TStyledButton* home = styles.home;
    std::vector<TStyledButton*>& outline = styles.outline;
    TStyledButton* solid = nullptr;
    TCheckBox* box = nullptr;
    TListView<Row>* list = nullptr;

    Sample()
    {
        form.SetCaption(L"Vornetta");
        form.SetColor(kWhite);
        solid = &TComponent::Create<TStyledButton>(form, L"BtnSolid", &form, ButtonStyle{L"Tessarin", L"", L"Normal", 4});
        solid->SetCaption(L"Solid");
        solid->SetBounds(8, 100, 74, 33);
        box = &TComponent::Create<TCheckBox>(form, L"ChkAll", &form);
        box->SetCaption(L"All Programs");
        box->SetBounds(100, 108, 150, 20);
        list = &TComponent::Create<TListView<Row>>(form, L"List", &form);
        list->SetBounds(8, 140, 396, 150);
        list->SetColumns({{L"Program", 100}, {L"Loc", 90}}, 0);
        list->OnGetText = [](const Row& row, int column) { return column == 0 ? row.Name : std::wstring(L"HKCU"); };
        list->OnGetImageIndex = [](const Row&, int) { return -1; };
        list->OnPaintText = [](const Row& row, int) -> std::optional<COLORREF> {
            if (row.Enabled) return std::nullopt;
            return GetSysColor(COLOR_GRAYTEXT);
        };
        list->OnMeasureItem = [this] { return list->Scale(24); };
        list->AddRow({L"Switched on", true});
        list->AddRow({L"Switched off", false});
        form.Show();
        TComponent::Create<TThemeHelper>(form);
        styles.SetStates();
        SetForegroundWindow(form.Handle());
        WaitUntil([&] { return GetForegroundWindow() == form.Handle(); });
        PumpMessages();
    }

    // A child's rectangle in the form's client coordinates, shrunk by inset pixels on each side.
    RECT Place(HWND child, int inset = 0)
    {
        RECT rect = testing_support::ChildPlace(form.Handle(), child);
        InflateRect(&rect, -inset, -inset);
        return rect;
    }
    // Where each text is drawn, in the form's client coordinates: a row's name, the first
    // column's heading (short of the line that ends it), a button's caption, the check box's label.
    RECT RowPlace(int row)
    {
        RECT rect{};
        ListView_GetItemRect(list->Handle(), row, &rect, LVIR_LABEL);
        MapWindowPoints(list->Handle(), form.Handle(), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    HWND Header() const { return ListView_GetHeader(list->Handle()); }
    RECT HeadingPlace()
    {
        RECT rect{};
        Header_GetItemRect(Header(), 0, &rect);
        MapWindowPoints(Header(), form.Handle(), reinterpret_cast<POINT*>(&rect), 2);
        return {rect.left + 1, rect.top + 1, rect.right - 4, rect.bottom - 1};
    }
    RECT CaptionOf(TStyledButton* button)
    {
        return testing_support::ButtonCaptionPlace(form.Handle(), button->Handle());
    }
    RECT BoxLabel()
    {
        RECT beside = Place(box->Handle());
        beside.left += form.Scale(13 + 4);  // the box, and the gap to its label
        return testing_support::CaptionPlace(box->Handle(), beside, DT_LEFT | DT_VCENTER);
    }
};

class ColorModeWindowTest : public testing::Test {
protected:
    const test::RegisteredButtonFamily family_;
};

bool IsDark(Color color)
{
    return RelativeLuminance(color) < 0.05;
}

TEST_F(ColorModeWindowTest, InTheDarkEverySurfaceIsDarkAndEveryTextReads)
{
    const InMode dark(ColorMode::Dark);
    Sample sample;
    EXPECT_TRUE(SaveScreenshot(sample.form.Handle(), L"modes_dark.png"));
    const Capture shown(sample.form.Handle());

    EXPECT_EQ(shown.At(shown.Width() / 2, 55), kDarkSurface) << "the form";
    const RECT list = sample.Place(sample.list->Handle(), 2);
    EXPECT_EQ(shown.Background({list.left, list.bottom - 30, list.right, list.bottom}), kDarkSurface) << "the list";
    for (int row = 0; row < 2; ++row) {
        const RECT text = sample.RowPlace(row);
        EXPECT_TRUE(IsDark(shown.Background(text))) << "row " << row;
        EXPECT_GE(shown.TextContrast(text), kReadableContrast) << "row " << row;
    }
    const RECT header = sample.Place(sample.Header(), 1);
    EXPECT_TRUE(IsDark(shown.Background(header))) << "the header";
    EXPECT_GE(shown.TextContrast(sample.HeadingPlace()), kReadableContrast) << "the header";
    const RECT box = sample.Place(sample.box->Handle());
    EXPECT_TRUE(IsDark(shown.Background(box))) << "the check box";
    EXPECT_GE(shown.TextContrast(sample.BoxLabel()), kReadableContrast) << "the check box";

    // Each family: the outline and header buttons on the dark surface, the solid one and every
    // lit state in the accent, each caption readable on what it is drawn on.
    EXPECT_TRUE(IsDark(shown.Background(sample.Place(sample.outline[0]->Handle(), 3)))) << "outline";
    EXPECT_EQ(shown.Background(sample.Place(sample.solid->Handle(), 3)), kAccentColor) << "solid";
    EXPECT_EQ(shown.Background(sample.Place(sample.outline[2]->Handle(), 3)), kAccentColor) << "pressed";
    for (TStyledButton* button : {sample.home, sample.solid, sample.outline[0], sample.outline[1], sample.outline[2],
                                  sample.outline[3]})
        EXPECT_GE(shown.TextContrast(sample.CaptionOf(button)), kReadableContrast) << button->Caption();
    // The accent line keeps its colour.
    EXPECT_EQ(shown.At(shown.Width() / 2, 0), kAccentColor);
}

// What a window answered one control's requests to draw itself (NM_CUSTOMDRAW at CDDS_PREPAINT),
// heard in front of the window's own procedure while the listener lives.
class PrepaintAnswers {
public:
    PrepaintAnswers(HWND window, HWND control) : window_(window), control_(control)
    {
        SetWindowSubclass(window_, &Listen, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    ~PrepaintAnswers() { RemoveWindowSubclass(window_, &Listen, 1); }
    PrepaintAnswers(const PrepaintAnswers&) = delete;
    PrepaintAnswers& operator=(const PrepaintAnswers&) = delete;

    const std::vector<LRESULT>& Answers() const { return answers_; }

private:
    static LRESULT CALLBACK Listen(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
    {
        const LRESULT answer = DefSubclassProc(window, message, wParam, lParam);
        auto* self = reinterpret_cast<PrepaintAnswers*>(data);
        const auto* draw = reinterpret_cast<const NMCUSTOMDRAW*>(lParam);
        if (message == WM_NOTIFY && draw->hdr.hwndFrom == self->control_ && draw->hdr.code == NM_CUSTOMDRAW &&
            draw->dwDrawStage == CDDS_PREPAINT)
            self->answers_.push_back(answer);
        return answer;
    }

    HWND window_;
    HWND control_;
    std::vector<LRESULT> answers_;
};

// A themed check box asks its parent before it paints (NM_CUSTOMDRAW) and, left to itself, draws
// its label in its theme's text colour, black in the dark theme too, whatever CtlColor sets. Wine
// has no dark theme, so what the box would show on Windows is read in two ways: the box's own
// paint in each mode, which in the dark the check box answers by drawing itself and leaving
// nothing to Windows, so the label on the screen is its drawing; and the same request made here
// on a device whose text colour is the theme's black, where the label still comes out in the
// colour that reads on the dark surface. In the light Windows draws it all.
TEST_F(ColorModeWindowTest, InTheDarkTheCheckBoxDrawsItsOwnLabelInAReadableColour)
{
    struct Case {
        ColorMode mode;
        LRESULT answer;
    };
    for (const Case& test : {Case{ColorMode::Dark, CDRF_SKIPDEFAULT}, Case{ColorMode::Light, CDRF_DODEFAULT}}) {
        const InMode in(test.mode);
        Sample sample;
        const HWND box = sample.box->Handle();
        const Color label = TextColor(SystemColor(COLOR_BTNTEXT), kDarkSurface);
        {
            const PrepaintAnswers heard(sample.form.Handle(), box);
            RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            ASSERT_FALSE(heard.Answers().empty()) << "the box's paint asks its parent first";
            for (const LRESULT answer : heard.Answers()) EXPECT_EQ(answer, test.answer);
        }
        if (test.mode == ColorMode::Dark) {
            const Capture shown(sample.form.Handle(), Capture::Source::Screen);
            EXPECT_GT(shown.CountNear(sample.BoxLabel(), label, 0), 10)
                << "the label on the screen in the readable colour";
        }

        RECT client{};
        GetClientRect(box, &client);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = client.right;
        info.bmiHeader.biHeight = -client.bottom;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        const HDC dc = CreateCompatibleDC(nullptr);
        const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        const HGDIOBJ previous = SelectObject(dc, bitmap);
        const Color untouched = Color::Rgb(255, 0, 255);
        SetDCBrushColor(dc, untouched.value);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        SetTextColor(dc, RGB(0, 0, 0));

        NMCUSTOMDRAW draw{};
        draw.hdr = {box, static_cast<UINT_PTR>(GetDlgCtrlID(box)), static_cast<UINT>(NM_CUSTOMDRAW)};
        draw.dwDrawStage = CDDS_PREPAINT;
        draw.hdc = dc;
        draw.rc = client;
        const LRESULT answer =
            SendMessageW(sample.form.Handle(), WM_NOTIFY, draw.hdr.idFrom, reinterpret_cast<LPARAM>(&draw));
        GdiFlush();
        std::map<std::uint32_t, int> colours;
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        for (int i = 0; i < client.right * client.bottom; ++i) ++colours[pixels[i] & 0xFFFFFF];
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);

        EXPECT_EQ(answer, test.answer);
        const auto count = [&](Color colour) {
            // The bitmap holds 0x00RRGGBB, a colour 0x00BBGGRR.
            const std::uint32_t rgb =
                (GetRValue(colour.value) << 16) | (GetGValue(colour.value) << 8) | GetBValue(colour.value);
            const auto found = colours.find(rgb);
            return found == colours.end() ? 0 : found->second;
        };
        if (test.mode == ColorMode::Light) {
            EXPECT_EQ(count(untouched), client.right * client.bottom) << "the light look is Windows' own";
            continue;
        }
        EXPECT_GE(ContrastRatio(label, kDarkSurface), kReadableContrast);
        EXPECT_EQ(count(untouched), 0) << "the whole box is drawn";
        EXPECT_GT(count(kDarkSurface), client.right * client.bottom / 2) << "on the dark surface";
        EXPECT_GT(count(label), 10) << "the label's letters in the readable colour";
    }
}

TEST_F(ColorModeWindowTest, InHighContrastOnlyTheSystemsColoursAreUsed)
{
    const Color window{test::HighContrastColors::kWindow};
    const Color highlight{test::HighContrastColors::kHighlight};
    const Color grayText{test::HighContrastColors::kGrayText};
    const InMode high(ColorMode::HighContrast);
    Sample sample;
    {
        // Set with the window open, as a user switches to high contrast.
        const test::HighContrastColors scheme;
        ASSERT_TRUE(scheme.Set());
        PumpMessages();
        EXPECT_TRUE(SaveScreenshot(sample.form.Handle(), L"modes_high_contrast.png"));
        const Capture shown(sample.form.Handle());
        const RECT all{0, 0, shown.Width(), shown.Height()};
        EXPECT_EQ(shown.CountNear(all, kAccentColor, 0), 0) << "nothing in the program's own accent";
        EXPECT_EQ(shown.At(shown.Width() / 2, 55), window) << "the window colour";
        EXPECT_EQ(shown.At(shown.Width() / 2, 0), highlight) << "the accent line in the highlight";
        EXPECT_EQ(shown.Background(sample.Place(sample.solid->Handle(), 3)), highlight);
        for (TStyledButton* button : {sample.home, sample.solid, sample.outline[0], sample.outline[1]})
            EXPECT_GE(shown.TextContrast(sample.CaptionOf(button)), kReadableContrast) << button->Caption();
        EXPECT_GT(shown.CountNear(sample.Place(sample.outline[4]->Handle()), grayText, 0), 0)
            << "a disabled caption in the scheme's grey text";
        const RECT list = sample.Place(sample.list->Handle(), 2);
        EXPECT_EQ(shown.Background({list.left, list.bottom - 30, list.right, list.bottom}), window);
        EXPECT_GE(shown.TextContrast(sample.RowPlace(0)), kReadableContrast);
        EXPECT_GT(shown.CountNear(sample.RowPlace(1), grayText, 0), 0) << "a row switched off";
        const RECT header = sample.Place(sample.Header(), 1);
        EXPECT_EQ(shown.Background(header), window) << "the header";
        EXPECT_GE(shown.TextContrast(sample.HeadingPlace()), kReadableContrast) << "the header";
    }
}

// Windows tells the window the setting changed; the window takes it, repaints dark, and back in
// the light it is again what it was, pixel for pixel.
TEST_F(ColorModeWindowTest, TheSettingChangesLiveAndTheLightLookComesBackExactly)
{
    test::AppsTheme theme;
    theme.SetLight(true);
    Sample sample;
    EXPECT_EQ(ApplicationColorMode(), ColorMode::Light);
    const Capture before(sample.form.Handle());
    EXPECT_EQ(before.At(before.Width() / 2, 55), kWhite);

    theme.SetLight(false);
    SendMessageW(sample.form.Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
    PumpMessages();
    EXPECT_EQ(ApplicationColorMode(), ColorMode::Dark);
    const Capture dark(sample.form.Handle());
    EXPECT_EQ(dark.At(dark.Width() / 2, 55), kDarkSurface);
    const RECT list = sample.Place(sample.list->Handle(), 2);
    EXPECT_EQ(dark.Background({list.left, list.bottom - 30, list.right, list.bottom}), kDarkSurface);

    // Another setting's change leaves the mode alone.
    theme.SetLight(true);
    SendMessageW(sample.form.Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"));
    PumpMessages();
    EXPECT_EQ(ApplicationColorMode(), ColorMode::Dark);

    SendMessageW(sample.form.Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
    PumpMessages();
    EXPECT_EQ(ApplicationColorMode(), ColorMode::Light);
    const Capture after(sample.form.Handle());
    ASSERT_EQ(after.Width(), before.Width());
    ASSERT_EQ(after.Height(), before.Height());
    int differing = 0;
    for (int y = 0; y < after.Height(); ++y)
        for (int x = 0; x < after.Width(); ++x) differing += after.At(x, y) != before.At(x, y);
    EXPECT_EQ(differing, 0);
    SetApplicationColorMode(ColorMode::Light);
}

}  // namespace
}  // namespace vornetta
