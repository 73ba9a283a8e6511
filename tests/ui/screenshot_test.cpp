// Pictures of the toolkit's windows in their states, for people to look at; each picture's window
// is checked for what the picture shows: its surface, and each text drawn readably on it.
#include "screenshot.h"
#include "style_sample.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "../core/registered_button_family.h"
#include "color_settings.h"
#include "core/color_mode.h"
#include "core/language.h"
#include "core/translation.h"
#include "core/update_text.h"
#include "ui/about_box.h"
#include "ui/application.h"
#include "ui/colors.h"
#include "ui/gdi.h"
#include "ui/main_window.h"
#include "ui/panel.h"
#include "ui/recent_changes.h"
#include "ui/vector_image.h"
#include "core/builtin_pictures.h"
#include "ui/styled_button.h"
#include "ui/theme_helper.h"
#include "ui/update_dialog.h"
#include "win/resource_module.h"
#include "win/translation.h"
#include "window_test_support.h"

namespace vornetta {
namespace {

using testing_support::Capture;
using testing_support::ChildWindows;
using testing_support::PumpMessages;
using testing_support::SaveScreenshot;
using testing_support::WaitUntil;

const std::wstring kHome = L"\ucc98\uc74c\ud654\uba74";  // "처음화면"
constexpr Color kWhite = Color::Rgb(255, 255, 255);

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

// The sample form active and then not: the accent line in the accent, then in the system's grey,
// over the white form; each button's caption drawn in its state's colour either way.
TEST_F(ScreenshotTest, SampleFormActiveAndInactive)
{
    Sample sample;
    const Color black = Color::Rgb(0, 0, 0);
    const std::pair<TStyledButton*, Color> captions[] = {
        {sample.styles.home, kWhite},          {sample.styles.outline[0], black}, {sample.styles.outline[1], kWhite},
        {sample.styles.outline[2], kWhite},    {sample.styles.outline[3], kWhite},
        {sample.styles.outline[4], Color::Rgb(0xB3, 0xB3, 0xB3)},
    };
    const auto check = [&](const wchar_t* shot, Color line) {
        EXPECT_TRUE(SaveScreenshot(sample.form.Handle(), shot));
        const Capture shown(sample.form.Handle());
        EXPECT_EQ(shown.At(shown.Width() / 2, 0), line) << testing::PrintToString(shot);
        EXPECT_EQ(shown.At(shown.Width() / 2, 70), kWhite) << testing::PrintToString(shot);
        for (const auto& [button, colour] : captions)
            EXPECT_EQ(shown.Ink(testing_support::ButtonCaptionPlace(sample.form.Handle(), button->Handle())), colour)
                << testing::PrintToString(shot) << " " << testing::PrintToString(button->Caption());
    };
    check(L"toolkit_active.png", kAccentColor);

    TForm other(nullptr, L"Other", 120, 60);
    other.Show();
    SetWindowPos(other.Handle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);  // out of the picture
    SetForegroundWindow(other.Handle());
    ASSERT_TRUE(WaitUntil([&] { return !sample.theme->IsActive(); }));
    check(L"toolkit_inactive.png", Color{static_cast<std::uint32_t>(GetSysColor(COLOR_GRAYTEXT))});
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

std::wstring WindowText(HWND window)
{
    wchar_t text[256]{};
    GetWindowTextW(window, text, 256);
    return text;
}

// Where a list's cell shows its text, in window's client coordinates: the cell within the focus
// rectangle that a row may have.
RECT RowText(HWND window, HWND list, int row, int column)
{
    RECT text{};
    ListView_GetSubItemRect(list, row, column, LVIR_LABEL, &text);
    MapWindowPoints(list, window, reinterpret_cast<POINT*>(&text), 2);
    InflateRect(&text, -1, -1);
    return text;
}

// What a dialog shows: the colour of most of it, and how each of its texts stands out from what
// it is drawn on (a message dialog's message, right of its icon and above its buttons; each
// control that has one, its caption), by the text.
struct DialogLook {
    bool shown = false;
    Color surface;
    int separatorPixels = 0;
    int width = 0;
    std::map<std::wstring, double> contrasts;
};

DialogLook LookAt(HWND dialog, bool messageDialog)
{
    const Capture shown(dialog);
    const RECT all{0, 0, shown.Width(), shown.Height()};
    DialogLook look;
    look.shown = true;
    look.surface = shown.Background(all);
    look.width = shown.Width();
    look.separatorPixels = shown.CountNear(all, Color::Rgb(0xCC, 0xCC, 0xCC), 0);
    const int dpi = static_cast<int>(GetDpiForWindow(dialog));
    int buttonsTop = shown.Height();
    for (const HWND child : ChildWindows(dialog)) {
        if (WindowText(child).empty()) continue;
        const RECT place = testing_support::ChildPlace(dialog, child);
        wchar_t className[32]{};
        GetClassNameW(child, className, 32);
        const auto type = GetWindowLongPtrW(child, GWL_STYLE) & BS_TYPEMASK;
        RECT text{};
        if (std::wstring_view(className) != L"Button") {
            text = testing_support::CaptionPlace(child, place, DT_LEFT | DT_TOP);
        } else if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX) {
            const RECT beside{place.left + MulDiv(13 + 4, dpi, 96), place.top, place.right, place.bottom};
            text = testing_support::CaptionPlace(child, beside, DT_LEFT | DT_VCENTER);
        } else {
            text = testing_support::CaptionPlace(child, place, DT_CENTER | DT_VCENTER);
            buttonsTop = std::min<int>(buttonsTop, place.top);
        }
        look.contrasts[WindowText(child)] = shown.TextContrast(text);
    }
    if (messageDialog) {
        // Right of the 32-pixel icon and its 12-pixel margins, above the buttons' margin.
        const RECT message{MulDiv(12 + 32 + 12, dpi, 96) - 1, 0, shown.Width(), buttonsTop - MulDiv(12, dpi, 96)};
        look.contrasts[L"message"] = shown.TextContrast(message);
    }
    return look;
}

// What the last shot dialog showed.
DialogLook shotLook;

void CALLBACK ShootDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    const HWND dialog = FindWindowW(nullptr, L"Vornetta");
    if (!dialog || !IsWindowVisible(dialog)) return;
    KillTimer(nullptr, timer);
    wchar_t name[64]{};
    GetEnvironmentVariableW(L"VORNETTA_SHOT", name, 64);
    SaveScreenshot(dialog, name);
    shotLook = LookAt(dialog, true);
    PostMessageW(dialog, WM_CLOSE, 0, 0);
}

// Shows the update question for data, saves its picture as name and answers No; what it showed.
DialogLook ShootUpdateDialog(const std::wstring& name, const std::wstring& data)
{
    SetEnvironmentVariableW(L"VORNETTA_SHOT", name.c_str());
    shotLook = {};
    SetTimer(nullptr, 0, 50, ShootDialog);
    EXPECT_FALSE(UpdateDialog(data));
    return shotLook;
}

// Each text of the look reads on its surface; names, the texts expected besides the message.
void ExpectReadable(const DialogLook& look, const std::vector<std::wstring>& names, const std::string& where)
{
    ASSERT_TRUE(look.shown) << where;
    std::vector<std::wstring> seen;
    for (const auto& [text, contrast] : look.contrasts) {
        seen.push_back(text);
        EXPECT_GE(contrast, kReadableContrast) << where << ": " << testing::PrintToString(text);
    }
    auto expected = names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected) << where;
}

// The update question with each extra area the answer may ask for, in each language: on white,
// its message, its buttons and its extra text each readable, and the separator above the extra
// area wherever the answer names a style.
TEST_F(ScreenshotTest, UpdateDialogWithEachExtraArea)
{
    SetApplicationTitle(L"Vornetta");
    struct Shot {
        const wchar_t* file;
        std::wstring data;
        const wchar_t* extra;  // the extra area's text; none for none
    };
    const Shot shots[] = {
        {L"update_dialog_plain.png", L"{}", nullptr},
        {L"update_dialog_hold.png", L"{\"info\":{\"style\":\"hold\",\"text\":\"Do not show again\"}}",
         L"Do not show again"},
        {L"update_dialog_note.png",
         L"{\"info\":{\"style\":\"note\",\"text\":\"What is new\",\"url\":\"https://example.com/notes\"}}",
         L"What is new"},
        {L"update_dialog_separator.png", L"{\"info\":{\"style\":\"other\"}}", nullptr},
    };
    for (const auto& language : {L"en", L"ko"}) {
        SetCurrentLanguage(language);
        for (const Shot& shot : shots) {
            const std::wstring name = std::wstring(language) + L"_" + shot.file;
            const std::string where = testing::PrintToString(name);
            const DialogLook look = ShootUpdateDialog(name, shot.data);
            EXPECT_EQ(look.surface, kWhite) << where;
            std::vector<std::wstring> texts{L"message", std::wstring(UpdateText(TUpdateTextKind::utYes)),
                                            std::wstring(UpdateText(TUpdateTextKind::utNo))};
            if (shot.extra) texts.emplace_back(shot.extra);
            ExpectReadable(look, texts, where);
            if (shot.data == L"{}") {
                EXPECT_EQ(look.separatorPixels, 0) << where;
            } else {
                EXPECT_GE(look.separatorPixels, look.width) << where << ": a line across the dialog";
            }
        }
    }
    SetCurrentLanguage(L"en");
}

// The main window with the prefix's own entries, the About box and the update dialog, in each
// colour mode: each window's surface in the mode's colour, and each of its texts readable there.
TEST_F(ScreenshotTest, MainWindowAboutBoxAndUpdateDialogInEachColorMode)
{
    SetApplicationTitle(L"Vornetta");
    SetCurrentLanguage(L"en");
    struct Mode {
        ColorMode mode;
        const wchar_t* name;
        Color dialogFace;  // what a dialog's face becomes in the mode
        Color white;       // and a window's white
    };
    const Color face{static_cast<std::uint32_t>(GetSysColor(COLOR_BTNFACE))};
    const Color black{test::HighContrastColors::kWindow};
    for (const Mode& mode : {Mode{ColorMode::Light, L"light", face, kWhite},
                             Mode{ColorMode::Dark, L"dark", DarkColor(face), kDarkSurface},
                             Mode{ColorMode::HighContrast, L"high_contrast", black, black}}) {
        const std::string where = testing::PrintToString(mode.name);
        const test::InMode in(mode.mode);
        std::optional<test::HighContrastColors> scheme;
        if (mode.mode == ColorMode::HighContrast) {
            ASSERT_TRUE(scheme.emplace().Set());
        }
        {
            TFrmVornetta form(nullptr, L"");
            form.Show();
            EXPECT_TRUE(WaitUntil([&] { return form.Frame().Loaded(); }));
            SetForegroundWindow(form.Handle());
            PumpMessages();
            EXPECT_TRUE(SaveScreenshot(form.Handle(), std::wstring(L"main_") + mode.name + L".png"));
            const Capture shown(form.Handle());
            const HWND list = form.Frame().ListAutorun->Handle();
            const RECT place = testing_support::ChildPlace(form.Handle(), list);
            EXPECT_EQ(shown.Background({place.left + 2, place.bottom - 30, place.right - 2, place.bottom - 2}), mode.white)
                << where << ": the list";
            // The rows but the selected one, which is in Windows' own colours in the light.
            ASSERT_GE(ListView_GetItemCount(list), 2) << where;
            for (int row = 0; row < ListView_GetItemCount(list); ++row) {
                if (ListView_GetItemState(list, row, LVIS_SELECTED)) continue;
                EXPECT_GE(shown.TextContrast(RowText(form.Handle(), list, row, 0)), kReadableContrast)
                    << where << ": row " << row;
            }
            const HWND button = form.Frame().BtnAutorun->Handle();
            EXPECT_GE(shown.TextContrast(testing_support::ButtonCaptionPlace(form.Handle(), button)), kReadableContrast)
                << where << ": the switch button";
        }
        {
            TAboutBox about(nullptr, L"1.0.0", L"", L".");
            about.Show();
            PumpMessages();
            EXPECT_TRUE(SaveScreenshot(about.Handle(), std::wstring(L"about_") + mode.name + L".png"));
            const DialogLook look = LookAt(about.Handle(), false);
            EXPECT_EQ(look.surface, mode.dialogFace) << where << ": the About box";
            ExpectReadable(look,
                           {about.LblName->Caption(), about.LblVersion->Caption(), about.LblCopyright->Caption(),
                            about.LblLicence->Caption(), about.LblNotices->Caption(), about.LblService->Caption(),
                            about.BtnOk->Caption()},
                           where + ": the About box");
        }
        const DialogLook look = ShootUpdateDialog(std::wstring(L"update_dialog_") + mode.name + L".png",
                                                  L"{\"info\":{\"style\":\"hold\",\"text\":\"Do not show again\"}}");
        EXPECT_EQ(look.surface, mode.white) << where << ": the update dialog";
        ExpectReadable(look, {L"message", std::wstring(UpdateText(TUpdateTextKind::utYes)),
                              std::wstring(UpdateText(TUpdateTextKind::utNo)), L"Do not show again"},
                       where + ": the update dialog");
    }
}

// Rows that start later, in each colour mode, in English: a Run value two minutes after sign-in,
// a service in delayed automatic start, a Run value that would start twice, and one that starts
// at sign-in. Each row's text, its delay included, reads on the list; the delay is drawn after the
// name, not cut off.
TEST_F(ScreenshotTest, DelayedRowsInEachColorMode)
{
    SetApplicationTitle(L"Vornetta");
    SetPhrases(LoadPhraseTable(ProgramModule().get()));
    SetCurrentLanguage(L"en");
    const struct Restore {
        ~Restore() { SetPhrases({}); }
    } restore;
    const auto catalogue = [] {
        TAutorunList list;
        const auto add = [&](const wchar_t* from, const wchar_t* name, AutorunPlace place) -> TAutorunInfo& {
            auto entry = std::make_unique<TAutorunInfo>();
            entry->From = from;
            entry->Caption = name;
            entry->Target = std::wstring(from) + L"\\Run\\" + name;
            entry->FileName = entry->RawData = L"C:\\windows\\system32\\notepad.exe";
            entry->Place = place;
            list.push_back(std::move(entry));
            return *list.back();
        };
        add(L"HKCU", L"Cloud Notes", AutorunPlace::Run).DelaySeconds = 120;
        auto& service = add(L"SERV", L"Print Spooler", AutorunPlace::Service);
        service.FileName = service.RawData = L"C:\\windows\\system32\\spoolsv.exe";
        service.DelayedStart = true;
        auto& twice = add(L"HKCU", L"Photo Sync", AutorunPlace::Run);
        twice.DelaySeconds = 30;
        twice.StartsTwice = true;
        add(L"HKLM", L"Touchpad", AutorunPlace::Run);
        return list;
    };
    const Color black{test::HighContrastColors::kWindow};
    for (const auto& [mode, name, white] : {std::tuple{ColorMode::Light, L"light", kWhite},
                                            std::tuple{ColorMode::Dark, L"dark", kDarkSurface},
                                            std::tuple{ColorMode::HighContrast, L"high_contrast", black}}) {
        const std::string where = testing::PrintToString(name);
        const test::InMode in(mode);
        std::optional<test::HighContrastColors> scheme;
        if (mode == ColorMode::HighContrast) {
            ASSERT_TRUE(scheme.emplace().Set());
        }
        TFrmVornetta form(nullptr, L"");
        form.Show();
        EXPECT_TRUE(WaitUntil([&] { return form.Frame().Loaded(); }));
        form.Frame().MergeAutorun(catalogue());
        const HWND list = form.Frame().ListAutorun->Handle();
        ASSERT_EQ(ListView_GetItemCount(list), 4) << where;
        // The row that starts at sign-in has the selection, which is Windows' own colours in the light.
        ListView_SetItemState(list, 3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        SetForegroundWindow(form.Handle());
        // Every part painted: the box at the bottom is drawn last.
        EXPECT_TRUE(WaitUntil([&] {
            const auto parts = ChildWindows(form.Handle());
            return std::none_of(parts.begin(), parts.end(), [](HWND part) { return GetUpdateRect(part, nullptr, FALSE); });
        })) << where;
        EXPECT_TRUE(SaveScreenshot(form.Handle(), std::wstring(L"main_delayed_") + name + L".png"));
        const Capture shown(form.Handle());
        const RECT place = testing_support::ChildPlace(form.Handle(), list);
        EXPECT_EQ(shown.Background({place.left + 2, place.bottom - 30, place.right - 2, place.bottom - 2}), white) << where;
        const std::pair<int, const wchar_t*> delayed[] = {
            {0, L"Cloud Notes (2 min later)"}, {1, L"Print Spooler (delayed)"}, {2, L"Photo Sync (starts twice)"}};
        for (const auto& [row, text] : delayed) {
            wchar_t drawn[64]{};
            ListView_GetItemText(list, row, 0, drawn, 64);
            EXPECT_STREQ(drawn, text) << where;
            const RECT cell = RowText(form.Handle(), list, row, 0);
            EXPECT_GE(shown.TextContrast(cell), kReadableContrast) << where << ": row " << row;
            // Ink right of where the name alone ends: the delay is drawn.
            SIZE name{};
            const HDC dc = GetDC(list);
            {
                const SelectedObject font(dc, form.Frame().ListAutorun->Font());
                const std::wstring_view full(drawn);
                const std::wstring bare(full.substr(0, full.find(L" (")));
                GetTextExtentPoint32W(dc, bare.c_str(), static_cast<int>(bare.size()), &name);
            }
            ReleaseDC(list, dc);
            const RECT after{cell.left + name.cx + 4, cell.top, cell.right, cell.bottom};
            const Color background = shown.Background(cell);
            const int all = (after.right - after.left) * (after.bottom - after.top);
            EXPECT_GT(all - shown.CountNear(after, background, 8), 20) << where << ": row " << row << "'s delay";
        }
    }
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

    // The same in the dark: the dark face, and each row's text, each heading and each button's
    // caption readable on what it is drawn on, the selected row's too.
    const test::InMode dark(ColorMode::Dark);
    TRecentChanges shown(nullptr);
    shown.SetRecords(records);
    shown.Show();
    PumpMessages();
    EXPECT_TRUE(SaveScreenshot(shown.Handle(), L"recent_changes_dark.png"));
    const DialogLook look = LookAt(shown.Handle(), false);
    EXPECT_EQ(look.surface, kDarkSurface);
    ExpectReadable(look, {shown.BtnSwitchBack->Caption(), shown.BtnClose->Caption()}, "the buttons");
    const Capture pixels(shown.Handle());
    const HWND list = shown.ListChanges->Handle();
    const HWND header = ListView_GetHeader(list);
    for (int column = 0; column < 4; ++column) {
        RECT item{};
        Header_GetItemRect(header, column, &item);
        MapWindowPoints(header, shown.Handle(), reinterpret_cast<POINT*>(&item), 2);
        EXPECT_GE(pixels.TextContrast({item.left + 1, item.top + 1, item.right - 4, item.bottom - 1}), kReadableContrast)
            << "heading " << column;
        for (int row = 0; row < 3; ++row)
            EXPECT_GE(pixels.TextContrast(RowText(shown.Handle(), list, row, column)), kReadableContrast)
                << "row " << row << ", column " << column;
    }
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
