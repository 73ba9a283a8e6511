// Pictures of the toolkit's windows in their states, for people to look at; the checks make sure
// each picture was written and that Korean text is drawn as Hangul.
#include "screenshot.h"
#include "style_sample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "../core/registered_button_family.h"
#include "color_settings.h"
#include "core/color_mode.h"
#include "core/language.h"
#include "ui/about_box.h"
#include "ui/application.h"
#include "ui/colors.h"
#include "ui/main_window.h"
#include "ui/panel.h"
#include "ui/recent_changes.h"
#include "ui/vector_image.h"
#include "core/builtin_pictures.h"
#include "ui/styled_button.h"
#include "ui/theme_helper.h"
#include "ui/update_dialog.h"
#include "window_test_support.h"

namespace vornetta {
namespace {

using testing_support::PumpMessages;
using testing_support::SaveScreenshot;
using testing_support::WaitUntil;

const std::wstring kHome = L"\ucc98\uc74c\ud654\uba74";  // "처음화면"

class ScreenshotTest : public testing::Test {
protected:
    const test::RegisteredButtonFamily family_;
};

// The sample window: accent line, header tool bar with one button shown down, and a row of
// "Outline" buttons in each state.
struct Sample {
    TForm form{nullptr, L"Sample", 412, 200};
    testing_support::StyleSample styles{form, 80};
    TThemeHelper* theme = nullptr;

    Sample()
    {
        form.SetCaption(L"Vornetta");
        form.SetColor(Color::Rgb(255, 255, 255));
        form.Show();
        theme = &TComponent::Create<TThemeHelper>(form);
        styles.SetStates();
        SetForegroundWindow(form.Handle());
        WaitUntil([&] { return GetForegroundWindow() == form.Handle(); });
    }
};

TEST_F(ScreenshotTest, SampleFormActiveAndInactive)
{
    Sample sample;
    EXPECT_TRUE(SaveScreenshot(sample.form.Handle(), L"toolkit_active.png"));

    TForm other(nullptr, L"Other", 120, 60);
    other.Show();
    SetWindowPos(other.Handle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);  // out of the picture
    SetForegroundWindow(other.Handle());
    WaitUntil([&] { return !sample.theme->IsActive(); });
    EXPECT_TRUE(SaveScreenshot(sample.form.Handle(), L"toolkit_inactive.png"));
}

// Hangul drawn with the form's font must differ from characters that no font has, which every
// font draws as the same empty box.
TEST_F(ScreenshotTest, KoreanCaptionsRenderAsHangul)
{
    TForm form(nullptr, L"Form", 200, 40);
    form.Handle();
    auto draw = [&](const std::wstring& text) {
        const HDC screen = GetDC(nullptr);
        const HDC memory = CreateCompatibleDC(screen);
        const HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 40);
        const HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
        const HGDIOBJ oldFont = SelectObject(memory, form.Font());
        RECT all{0, 0, 200, 40};
        FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        DrawTextW(memory, text.c_str(), static_cast<int>(text.size()), &all, DT_SINGLELINE);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 200; ++x) pixels.push_back(GetPixel(memory, x, y));
        }
        SelectObject(memory, oldFont);
        SelectObject(memory, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        return pixels;
    };
    const auto hangul = draw(kHome);
    const auto boxes = draw(L"\ue000\ue001\ue002\ue003");
    EXPECT_NE(hangul, boxes);
    EXPECT_NE(draw(L"\ucc98"), draw(L"\uc74c")) << "two different syllables look different";
}

// What the last shot dialog showed: the colour of most of it, and how its text stands out.
struct ShotLook {
    Color background;
    double textContrast = 1;
} shotLook;

void CALLBACK ShootDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    const HWND dialog = FindWindowW(nullptr, L"Vornetta");
    if (!dialog || !IsWindowVisible(dialog)) return;
    KillTimer(nullptr, timer);
    wchar_t name[64]{};
    GetEnvironmentVariableW(L"VORNETTA_SHOT", name, 64);
    SaveScreenshot(dialog, name);
    const testing_support::Capture shown(dialog);
    const RECT all{0, 0, shown.Width(), shown.Height()};
    shotLook = {shown.Background(all), shown.TextContrast(all)};
    PostMessageW(dialog, WM_CLOSE, 0, 0);
}

TEST_F(ScreenshotTest, UpdateDialogWithEachExtraArea)
{
    SetApplicationTitle(L"Vornetta");
    const std::pair<const wchar_t*, std::wstring> shots[] = {
        {L"update_dialog_plain.png", L"{}"},
        {L"update_dialog_hold.png", L"{\"info\":{\"style\":\"hold\",\"text\":\"Do not show again\"}}"},
        {L"update_dialog_note.png",
         L"{\"info\":{\"style\":\"note\",\"text\":\"What is new\",\"url\":\"https://example.com/notes\"}}"},
        {L"update_dialog_separator.png", L"{\"info\":{\"style\":\"other\"}}"},
    };
    for (const auto& language : {L"en", L"ko"}) {
        SetCurrentLanguage(language);
        for (const auto& [file, data] : shots) {
            const std::wstring name = std::wstring(language) + L"_" + file;
            SetEnvironmentVariableW(L"VORNETTA_SHOT", name.c_str());
            DeleteFileW((testing_support::ScreenshotFolder() + L"\\" + name).c_str());
            SetTimer(nullptr, 0, 50, ShootDialog);
            EXPECT_FALSE(UpdateDialog(data));
            EXPECT_NE(GetFileAttributesW((testing_support::ScreenshotFolder() + L"\\" + name).c_str()),
                      INVALID_FILE_ATTRIBUTES)
                << testing::PrintToString(name);
        }
    }
}

// The main window with the prefix's own entries, and the update dialog, in each colour mode; the
// dark dialog is checked for its surface and its text.
TEST_F(ScreenshotTest, MainWindowAndUpdateDialogInEachColorMode)
{
    SetApplicationTitle(L"Vornetta");
    SetCurrentLanguage(L"en");
    struct Mode {
        ColorMode mode;
        const wchar_t* name;
    };
    for (const Mode& mode : {Mode{ColorMode::Light, L"light"}, Mode{ColorMode::Dark, L"dark"},
                             Mode{ColorMode::HighContrast, L"high_contrast"}}) {
        SetApplicationColorMode(mode.mode);
        std::optional<test::HighContrastColors> scheme;
        if (mode.mode == ColorMode::HighContrast) scheme.emplace();
        {
            TFrmVornetta form(nullptr, L"");
            form.Show();
            EXPECT_TRUE(WaitUntil([&] { return form.Frame().Loaded(); }));
            SetForegroundWindow(form.Handle());
            PumpMessages();
            EXPECT_TRUE(SaveScreenshot(form.Handle(), std::wstring(L"main_") + mode.name + L".png"));
        }
        {
            TAboutBox about(nullptr, L"1.0.0", L"", L".");
            about.Show();
            PumpMessages();
            EXPECT_TRUE(SaveScreenshot(about.Handle(), std::wstring(L"about_") + mode.name + L".png"));
        }
        const std::wstring name = std::wstring(L"update_dialog_") + mode.name + L".png";
        SetEnvironmentVariableW(L"VORNETTA_SHOT", name.c_str());
        DeleteFileW((testing_support::ScreenshotFolder() + L"\\" + name).c_str());
        shotLook = {};
        SetTimer(nullptr, 0, 50, ShootDialog);
        EXPECT_FALSE(UpdateDialog(L"{\"info\":{\"style\":\"hold\",\"text\":\"Do not show again\"}}"));
        EXPECT_NE(GetFileAttributesW((testing_support::ScreenshotFolder() + L"\\" + name).c_str()), INVALID_FILE_ATTRIBUTES);
        if (mode.mode == ColorMode::Dark) {
            EXPECT_EQ(shotLook.background, kDarkSurface);
            EXPECT_GE(shotLook.textContrast, kReadableContrast);
        }
    }
    SetApplicationColorMode(ColorMode::Light);
}

// The test program holds no phrase table: the window shows its own Korean phrases.
TEST_F(ScreenshotTest, RecentChanges)
{
    const std::vector<HistoryRecord> records{
        {{2026, 12, 1, 9, 5, 0}, L"cli", L"SERV", L"Spooler", L"Print Spooler", true, false, false},
        {{2026, 12, 14, 8, 30, 0}, L"window", L"HKCU", L"HKCU\\Run\\Tool", L"Tool", true, false, false},
        {{2026, 12, 14, 8, 31, 0}, L"window", L"HKCU", L"HKCU\\Run\\Tool", L"Tool", false, true, true, true},
    };
    TRecentChanges recent(nullptr);
    recent.CanSwitchBack = [](const HistoryRecord& record) { return record.Program == L"window"; };
    recent.SetRecords(records);
    recent.Show();
    PumpMessages();
    EXPECT_TRUE(SaveScreenshot(recent.Handle(), L"recent_changes.png"));
    EXPECT_EQ(recent.ListChanges->RowCount(), 3);
    EXPECT_TRUE(IsWindowEnabled(recent.BtnSwitchBack->Handle())) << "the newest, selected, can be switched back";
    recent.ListChanges->SelectRow(2);
    recent.ListChangesClick();
    EXPECT_FALSE(IsWindowEnabled(recent.BtnSwitchBack->Handle())) << "the oldest's entry cannot";

    // The same in the dark, for the eye; the main window's pixels are checked elsewhere.
    SetApplicationColorMode(ColorMode::Dark);
    {
        TRecentChanges dark(nullptr);
        dark.SetRecords(records);
        dark.Show();
        PumpMessages();
        EXPECT_TRUE(SaveScreenshot(dark.Handle(), L"recent_changes_dark.png"));
    }
    SetApplicationColorMode(ColorMode::Light);
}

// What the screen shows of a small form with the logo at its left and a styled button at its
// right, made mirrored or not; the form is gone again before the next is made.
struct Looked {
    RECT logo{};
    RECT button{};
    std::vector<Color> logoPixels;
    std::vector<Color> buttonPixels;
};

Looked LookAtSample(bool mirrored, const wchar_t* shot)
{
    SetApplicationRightToLeft(mirrored);
    Looked looked;
    {
        TForm form(nullptr, L"Mirror", 260, 80);
        form.SetColor(Color::Rgb(255, 255, 255));
        auto& logo = TComponent::Create<TVectorImage>(form, L"ImgLogo", &form);
        logo.SetBounds(8, 8, 112, 50);
        logo.SetPicture(LogoPicture());
        auto& button = TComponent::Create<TStyledButton>(form, L"BtnOk", &form,
                                                         ButtonStyle{L"Tessarin", L"", L"Outline", 4});
        button.SetBounds(160, 20, 84, 33);
        button.SetCaption(L"Abc");
        form.Show();
        SetForegroundWindow(form.Handle());
        WaitUntil([&] { return GetForegroundWindow() == form.Handle(); });
        PumpMessages();
        Sleep(200);
        PumpMessages();
        SaveScreenshot(form.Handle(), shot);
        // Where the screen shows each, from the left of the form's client area.
        const testing_support::Capture screen(form.Handle(), testing_support::Capture::Source::Screen);
        const auto onScreen = [&](const RECT& place) {
            return mirrored ? RECT{screen.Width() - place.right, place.top, screen.Width() - place.left, place.bottom}
                            : place;
        };
        // The button's window says where it is; the logo, painted by the form, is read where it
        // belongs, and its pixels show whether it is there.
        looked.logo = onScreen(logo.PlacedRect());
        GetWindowRect(button.Handle(), &looked.button);
        POINT corners[2]{{0, 0}, {screen.Width(), 0}};
        MapWindowPoints(form.Handle(), nullptr, corners, 2);
        OffsetRect(&looked.button, -std::min(corners[0].x, corners[1].x), -corners[0].y);
        const auto pixels = [&](const RECT& area) {
            std::vector<Color> all;
            for (int y = area.top; y < area.bottom; ++y)
                for (int x = area.left; x < area.right; ++x) all.push_back(screen.At(x, y));
            return all;
        };
        looked.logoPixels = pixels(looked.logo);
        looked.buttonPixels = pixels(looked.button);
    }
    SetApplicationRightToLeft(false);
    return looked;
}

// A form for a language read from right to left is mirrored: what stands at the left stands at the
// right. Its picture and the text of its own painting still read the right way round.
TEST_F(ScreenshotTest, AMirroredFormSwapsSidesButNotPicturesOrText)
{
    const Looked plain = LookAtSample(false, L"mirror_ltr.png");
    const Looked mirrored = LookAtSample(true, L"mirror_rtl.png");
    EXPECT_LT(plain.logo.left, plain.button.left);
    EXPECT_GT(mirrored.logo.left, mirrored.button.left) << "the logo moved to the right";
    ASSERT_EQ(plain.logoPixels.size(), mirrored.logoPixels.size());
    ASSERT_EQ(plain.buttonPixels.size(), mirrored.buttonPixels.size());
    const auto differing = [](const std::vector<Color>& a, const std::vector<Color>& b) {
        std::size_t count = 0;
        for (std::size_t i = 0; i < a.size(); ++i) count += a[i].value != b[i].value;
        return count;
    };
    EXPECT_EQ(differing(plain.logoPixels, mirrored.logoPixels), 0u) << "the logo is not mirrored";
    // The caption is centred: drawn the right way round, it covers the same pixels, give or take
    // a column of rounding.
    EXPECT_LT(differing(plain.buttonPixels, mirrored.buttonPixels), plain.buttonPixels.size() / 50)
        << "the caption is not mirrored";
}

}  // namespace
}  // namespace vornetta
