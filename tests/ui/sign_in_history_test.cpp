// The sign-in history window in process: read on a thread of its own, "Reading…" until then; the
// chart's keyboard and its accessible name; its looks in each colour mode, and that the tallest
// bar is the costliest sign-in's.
#include "ui/sign_in_history_window.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "color_settings.h"
#include "core/translation.h"
#include "screenshot.h"
#include "win/win32_error.h"
#include "window_test_support.h"

namespace vornetta {
namespace {

using testing_support::Capture;
using testing_support::PressKey;
using testing_support::WaitUntil;

HistoryRecord Switched(const UtcTime& when, const std::wstring& caption, bool after)
{
    return {when, L"window", L"HKCU", L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\" + caption, caption,
            !after, after, after};
}

// Three sign-ins, the middle one the costliest in CPU time and disk bytes, two switches off before the last; the log of
// starts had the first two.
SignInHistory ThreeSignIns()
{
    SignInHistory history;
    history.SignIns = {
        {{2026, 12, 12, 8, 0, 0}, {40000000, 20u << 20, 180}, SignInDuration{{2026, 12, 12, 7, 58, 0}, 30000, 20000, 10000}, {}},
        {{2026, 12, 13, 8, 0, 0}, {90000000, 60u << 20, 190}, SignInDuration{{2026, 12, 13, 7, 58, 0}, 45000, 25000, 20000}, {}},
        {{2026, 12, 14, 8, 0, 0}, {25000000, 10u << 20, 150}, std::nullopt,
         {Switched({2026, 12, 13, 12, 0, 0}, L"Updater", false), Switched({2026, 12, 13, 12, 1, 0}, L"Chat", false)}},
    };
    history.SignIns[0].Costliest = {{L"Indexer", {ImpactLevel::High, 2500000, 3u << 20}}};
    history.SignIns[1].Costliest = {{L"Chat", {ImpactLevel::High, 9000000, 12u << 20}},
                                    {L"updater.exe", {ImpactLevel::Medium, 700000, 0}},
                                    {L"explorer.exe", {ImpactLevel::Low, 250000, 4096}}};
    history.DurationsError = ERROR_NOT_SUPPORTED;
    return history;
}

std::wstring TextOf(HWND window)
{
    wchar_t text[1024]{};
    GetWindowTextW(window, text, 1024);
    return text;
}

class SignInHistoryWindowTest : public testing::Test {
protected:
    void TearDown() override { SetApplicationColorMode(ColorMode::Light); }
};

TEST_F(SignInHistoryWindowTest, ReadsOffTheWindowsThreadAndSaysReadingUntilItArrives)
{
    const HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<DWORD> readOn{0};
    {
        TSignInHistoryWindow window(nullptr, [&] {
            readOn = GetCurrentThreadId();
            WaitForSingleObject(release, 10000);
            return ThreeSignIns();
        });
        window.Show();
        const HWND chart = window.ChartSignIns->Handle();
        ASSERT_TRUE(WaitUntil([&] { return readOn != 0; }));
        EXPECT_NE(readOn, GetCurrentThreadId());
        EXPECT_EQ(TextOf(chart), Translate(L"\uC77D\uB294 \uC911\u2026"));  // 읽는 중…
        EXPECT_TRUE(window.ChartSignIns->SignIns().empty());
        SetEvent(release);
        ASSERT_TRUE(WaitUntil([&] { return window.ChartSignIns->SignIns().size() == 3; }));
        // The newest is chosen; the note says why there are no durations.
        EXPECT_EQ(window.ChartSignIns->Chosen(), 2u);
        EXPECT_EQ(TextOf(window.LblNote->Handle()), DurationsNote(ERROR_NOT_SUPPORTED));
        EXPECT_FALSE(TextOf(window.LblNote->Handle()).empty());
        EXPECT_EQ(TextOf(window.LblChosen->Handle()), TextOf(chart));
        window.Close();
    }
    CloseHandle(release);
}

// Where no sign-in comes, the chart says why in one line: the rights only where they were
// missing, Windows keeping none where there is none, else the system's own words.
TEST_F(SignInHistoryWindowTest, NoRecordIsSaidInOneLineWithItsCause)
{
    const std::wstring reading = Translate(L"\uC77D\uB294 \uC911\u2026");  // 읽는 중…
    std::vector<std::wstring> said;
    for (const DWORD error : {ERROR_ACCESS_DENIED, ERROR_PATH_NOT_FOUND, ERROR_INVALID_DATA}) {
        SCOPED_TRACE(error);
        TSignInHistoryWindow window(nullptr, [error] {
            SignInHistory none;
            none.RecordsError = error;
            return none;
        });
        window.Show();
        const HWND chart = window.ChartSignIns->Handle();
        ASSERT_TRUE(WaitUntil([&] { return TextOf(chart) != reading; }));
        EXPECT_NE(TextOf(chart).find(L':'), std::wstring::npos) << "what is missing, then why";
        EXPECT_EQ(TextOf(chart), NoSignInsNote(error));
        EXPECT_TRUE(window.ChartSignIns->SignIns().empty());
        said.push_back(TextOf(chart));
        window.Close();
    }
    EXPECT_NE(said[0], said[1]);
    EXPECT_NE(said[1], said[2]);
    EXPECT_NE(said[2].find(SystemErrorMessage(ERROR_INVALID_DATA)), std::wstring::npos);
    // Found missing or not there: the same words, the rights not named.
    EXPECT_EQ(NoSignInsNote(ERROR_FILE_NOT_FOUND), said[1]);
}

// The chart takes Tab first; Left and Right go between the sign-ins, and the chosen one's
// figures, with the switches made before it by name, are the chart's name for screen readers.
TEST_F(SignInHistoryWindowTest, TheArrowsGoBetweenSignInsAndTheChosenOnesFiguresAreItsName)
{
    TSignInHistoryWindow window(nullptr, [] { return ThreeSignIns(); });
    window.Show();
    TSignInChart& chart = *window.ChartSignIns;
    ASSERT_TRUE(WaitUntil([&] { return chart.SignIns().size() == 3; }));
    SetFocus(window.BtnClose->Handle());
    PressKey(VK_TAB);
    ASSERT_EQ(GetFocus(), chart.Handle());
    const std::wstring newest = TextOf(chart.Handle());
    EXPECT_NE(newest.find(L"Updater, Chat"), std::wstring::npos) << testing::PrintToString(newest);
    EXPECT_NE(newest.find(FormatCpuTime(25000000)), std::wstring::npos) << testing::PrintToString(newest);
    PressKey(VK_LEFT);
    EXPECT_EQ(chart.Chosen(), 1u);
    EXPECT_EQ(TextOf(chart.Handle()), SignInText(chart.SignIns()[1], false));
    EXPECT_NE(TextOf(chart.Handle()).find(FormatCpuTime(45000 * 1000)), std::wstring::npos) << "its duration";
    PressKey(VK_LEFT);
    PressKey(VK_LEFT);
    EXPECT_EQ(chart.Chosen(), 0u);
    PressKey(VK_RIGHT);
    EXPECT_EQ(chart.Chosen(), 1u);
    EXPECT_EQ(GetFocus(), chart.Handle()) << "the arrows stay in the chart";
    EXPECT_EQ(TextOf(window.LblChosen->Handle()), TextOf(chart.Handle()));
    window.Close();
}

// Hovering a sign-in or reaching it with the arrows shows its figures and its costliest
// processes, costliest first, with theirs: also as the chart's name for screen readers.
TEST_F(SignInHistoryWindowTest, TheChosenSignInShowsItsCostliestProcesses)
{
    TSignInHistoryWindow window(nullptr, [] { return ThreeSignIns(); });
    window.Show();
    TSignInChart& chart = *window.ChartSignIns;
    ASSERT_TRUE(WaitUntil([&] { return chart.SignIns().size() == 3; }));
    EXPECT_EQ(TextOf(chart.Handle()).find(L"Chat ("), std::wstring::npos) << "the newest has none recorded";

    const ChartGroup oldest = chart.Layout().Groups[0];
    SendMessageW(chart.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(oldest.Area.Left + oldest.Area.Width / 2, oldest.Cpu.Top));
    ASSERT_EQ(chart.Chosen(), 0u);
    const std::wstring hovered = TextOf(chart.Handle());
    const std::size_t indexer = hovered.find(L"Indexer");
    ASSERT_NE(indexer, std::wstring::npos) << testing::PrintToString(hovered);
    EXPECT_NE(hovered.find(FormatCpuTime(2500000), indexer), std::wstring::npos) << testing::PrintToString(hovered);
    EXPECT_NE(hovered.find(FormatDiskBytes(3u << 20), indexer), std::wstring::npos) << testing::PrintToString(hovered);
    EXPECT_EQ(hovered.find(L"Chat"), std::wstring::npos) << "another sign-in's";
    EXPECT_EQ(TextOf(window.LblChosen->Handle()), hovered);

    SetFocus(chart.Handle());
    PressKey(VK_RIGHT);
    ASSERT_EQ(chart.Chosen(), 1u);
    const std::wstring focused = TextOf(chart.Handle());
    // Below the figures, in the order they cost.
    const std::size_t figures = focused.find(FormatCpuTime(90000000));
    const std::size_t chat = focused.find(L"Chat ("), updater = focused.find(L"updater.exe ("),
                      explorer = focused.find(L"explorer.exe (");
    ASSERT_NE(figures, std::wstring::npos) << testing::PrintToString(focused);
    ASSERT_NE(explorer, std::wstring::npos) << testing::PrintToString(focused);
    EXPECT_LT(figures, chat);
    EXPECT_LT(chat, updater);
    EXPECT_LT(updater, explorer);
    EXPECT_NE(focused.find(FormatCpuTime(700000), updater), std::wstring::npos) << testing::PrintToString(focused);
    EXPECT_EQ(focused.find(L"Indexer"), std::wstring::npos) << "the sign-in before's";
    EXPECT_EQ(TextOf(window.LblChosen->Handle()), focused);
    window.Close();
}

struct Tool {
    RECT Rect;
    std::wstring Text;
    UINT Flags;
};

// The tools of a tooltip control as they stand.
std::vector<Tool> ToolsOf(HWND tips)
{
    std::vector<Tool> tools;
    const auto count = static_cast<UINT>(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0));
    for (UINT i = 0; i < count; ++i) {
        TTTOOLINFOW info{};
        info.cbSize = sizeof info;
        SendMessageW(tips, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(&info));
        wchar_t text[2048]{};
        info.lpszText = text;
        SendMessageW(tips, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&info));
        tools.push_back({info.rect, text, info.uFlags});
    }
    return tools;
}

std::vector<std::wstring> LinesOf(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find(L"\r\n", at);
        lines.push_back(text.substr(at, end - at));
        if (end == std::wstring::npos) return lines;
        at = end + 2;
    }
}

// The three sign-ins with ten switches before the middle one: off and on by turns, the third a
// delay.
SignInHistory TenSwitchesBeforeTheMiddle()
{
    SignInHistory history = ThreeSignIns();
    for (int i = 1; i <= 10; ++i) {
        HistoryRecord record = Switched({2026, 12, 12, 12, i, 0}, L"Entry " + std::to_wstring(i), i % 2 == 0);
        if (i == 3) record.Delay = DelayChange{0, 120, 120};
        history.SignIns[1].Switches.push_back(std::move(record));
    }
    return history;
}

// Each marker's tip counts its switches and names them with what was done, eight at most and how
// many more; it stands where the marker does, also after the chart is laid out again.
TEST_F(SignInHistoryWindowTest, EachMarkersTipNamesItsSwitchesWhereTheMarkerStands)
{
    const SignInHistory history = TenSwitchesBeforeTheMiddle();
    const auto& many = history.SignIns[1].Switches;
    TSignInHistoryWindow window(nullptr, [&] { return history; });
    window.Show();
    TSignInChart& chart = *window.ChartSignIns;
    ASSERT_TRUE(WaitUntil([&] { return chart.SignIns().size() == 3; }));
    ASSERT_NE(chart.Tips(), nullptr);
    const auto tools = ToolsOf(chart.Tips());
    ASSERT_EQ(tools.size(), 2u);
    const ChartLayout layout = chart.Layout();
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const RECT marker = chart.MarkerArea(layout, i + 1);
        EXPECT_TRUE(EqualRect(&tools[i].Rect, &marker));
        // Over the marker's line, between the two sign-ins' bars.
        EXPECT_LT(tools[i].Rect.left, layout.MarkerX[i]);
        EXPECT_GT(tools[i].Rect.right, layout.MarkerX[i]);
        EXPECT_GT(tools[i].Rect.left, layout.Groups[i].Disk.Right());
        EXPECT_LT(tools[i].Rect.right, layout.Groups[i + 1].Cpu.Left);
        EXPECT_EQ(tools[i].Flags & TTF_RTLREADING, 0u) << "read from the left here";
    }
    const auto what = [](const wchar_t* phrase, const wchar_t* caption) { return WithValue(Translate(phrase), caption); };
    const std::wstring off = L"%1 (\uAEBC\uC9D0)", on = L"%1 (\uCF1C\uC9D0)", delayed = L"%1 (\uC9C0\uC5F0)";  // 꺼짐, 켜짐, 지연
    EXPECT_EQ(LinesOf(tools[1].Text), (std::vector<std::wstring>{SwitchesText(history.SignIns[2].Switches),
                                                                 what(off.c_str(), L"Updater"), what(off.c_str(), L"Chat")}));
    const std::vector<std::wstring> lines = LinesOf(tools[0].Text);
    ASSERT_EQ(lines.size(), 10u) << testing::PrintToString(tools[0].Text);
    EXPECT_EQ(lines[0], SwitchesText(many));
    EXPECT_EQ(lines[1], what(off.c_str(), L"Entry 1"));
    EXPECT_EQ(lines[2], what(on.c_str(), L"Entry 2"));
    EXPECT_EQ(lines[3], what(delayed.c_str(), L"Entry 3"));
    EXPECT_EQ(lines[8], what(on.c_str(), L"Entry 8"));  // the eighth
    EXPECT_EQ(lines[9], WithValue(Translate(L"\uC678 %1\uAC1C"), L"2"));  // 외 %1개
    EXPECT_EQ(tools[0].Text.find(L"Entry 9"), std::wstring::npos);

    // Narrower: the markers move, and their tips with them.
    const RECT before = tools[1].Rect;
    chart.SetBounds(12, 12, 400, 290);
    testing_support::PumpMessages();
    const auto moved = ToolsOf(chart.Tips());
    ASSERT_EQ(moved.size(), 2u);
    const RECT now = chart.MarkerArea(chart.Layout(), 2);
    EXPECT_TRUE(EqualRect(&moved[1].Rect, &now));
    EXPECT_FALSE(EqualRect(&moved[1].Rect, &before));

    // Under the pointer the tip shows.
    POINT at{(now.left + now.right) / 2, now.top + (now.right - now.left) / 2};  // the badge's middle
    ClientToScreen(chart.Handle(), &at);
    SetCursorPos(at.x, at.y);
    ScreenToClient(chart.Handle(), &at);
    SendMessageW(chart.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(chart.Tips()) != FALSE; }));
    SetCursorPos(0, 0);
    window.Close();
}

// A screenshot in the light and the dark look with the keyboard on a sign-in and the pointer on a
// marker: its tip is on screen over the chart.
TEST_F(SignInHistoryWindowTest, AMarkersTipShowsOverTheChartInTheLightAndDarkLooks)
{
    for (const auto& [mode, name] : {std::pair{ColorMode::Light, L"light"}, std::pair{ColorMode::Dark, L"dark"}}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        const test::InMode inMode(mode);
        TSignInHistoryWindow window(nullptr, [] { return TenSwitchesBeforeTheMiddle(); });
        window.Show();
        TSignInChart& chart = *window.ChartSignIns;
        ASSERT_TRUE(WaitUntil([&] { return chart.SignIns().size() == 3; }));
        SetForegroundWindow(window.Handle());
        SetFocus(chart.Handle());
        const RECT marker = chart.MarkerArea(chart.Layout(), 1);
        POINT at{(marker.left + marker.right) / 2, marker.top + (marker.right - marker.left) / 2};
        ClientToScreen(chart.Handle(), &at);
        SetCursorPos(at.x, at.y);
        ScreenToClient(chart.Handle(), &at);
        SendMessageW(chart.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
        ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(chart.Tips()) != FALSE; }));
        EXPECT_EQ(chart.Chosen(), 1u) << "the sign-in after the marker";
        EXPECT_EQ(GetFocus(), chart.Handle());
        RedrawWindow(window.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        testing_support::PumpMessages();
        EXPECT_TRUE(testing_support::SaveScreenshot(window.Handle(), std::wstring(L"sign_in_history_tip_") + name + L".png"));

        // On screen the tip's middle is its own colour, not the chart's beneath it.
        RECT tip{};
        GetWindowRect(chart.Tips(), &tip);
        POINT middle{(tip.left + tip.right) / 2, (tip.top + tip.bottom) / 2};
        ScreenToClient(chart.Handle(), &middle);
        const Capture screen(chart.Handle(), Capture::Source::Screen);
        const Capture drawn(chart.Handle());
        ASSERT_TRUE(middle.x >= 0 && middle.y >= 0 && middle.x < drawn.Width() && middle.y < drawn.Height())
            << "the tip stands over the chart";
        EXPECT_NE(screen.Background({middle.x - 20, middle.y - 4, middle.x + 20, middle.y + 4}),
                  drawn.Background({middle.x - 20, middle.y - 4, middle.x + 20, middle.y + 4}));
        SetCursorPos(0, 0);
        window.Close();
    }
}

// One screenshot per colour mode; in each the tallest bar is the costliest sign-in's, and on screen
// just below its top only it has its colour.
TEST_F(SignInHistoryWindowTest, TheTallestBarIsTheCostliestSignInsInEveryColourMode)
{
    for (const auto& [mode, name] : {std::pair{ColorMode::Light, L"light"}, std::pair{ColorMode::Dark, L"dark"},
                                     std::pair{ColorMode::HighContrast, L"high_contrast"}}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        std::optional<test::HighContrastColors> scheme;
        if (mode == ColorMode::HighContrast) {
            ASSERT_TRUE(scheme.emplace().Set());
        }
        const test::InMode inMode(mode);
        TSignInHistoryWindow window(nullptr, [] { return ThreeSignIns(); });
        window.Show();
        TSignInChart& chart = *window.ChartSignIns;
        ASSERT_TRUE(WaitUntil([&] { return chart.SignIns().size() == 3; }));
        SetForegroundWindow(window.Handle());
        WaitUntil([&] { return GetForegroundWindow() == window.Handle(); });
        SetFocus(chart.Handle());
        RedrawWindow(window.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        testing_support::PumpMessages();
        EXPECT_TRUE(testing_support::SaveScreenshot(window.Handle(), std::wstring(L"sign_in_history_") + name + L".png"));

        const ChartLayout layout = chart.Layout();
        ASSERT_EQ(layout.Groups.size(), 3u);
        const Capture capture(chart.Handle());
        // The bars of one kind in each group: CPU time, disk bytes, duration.
        const auto bar = [&](std::size_t group, int kind) {
            const ChartGroup& g = layout.Groups[group];
            return kind == 0 ? g.Cpu : kind == 1 ? g.Disk : g.Duration.value_or(ChartRect{});
        };
        std::size_t tallestGroup = 0;
        int tallestKind = 0;
        for (std::size_t group = 0; group < layout.Groups.size(); ++group)
            for (int kind = 0; kind < 3; ++kind)
                if (bar(group, kind).Height > bar(tallestGroup, tallestKind).Height) {
                    tallestGroup = group;
                    tallestKind = kind;
                }
        EXPECT_EQ(tallestGroup, 1u) << "the costliest sign-in";
        // The pixels once, in the light look, where every bar is a solid fill (high contrast hatches
        // two kinds).
        if (mode != ColorMode::Light) {
            window.Close();
            continue;
        }
        const ChartRect tallest = bar(tallestGroup, tallestKind);
        const int y = tallest.Top + 2;
        const Color colour = capture.At(tallest.Left + tallest.Width / 2, y);
        for (const std::size_t other : {std::size_t{0}, std::size_t{2}}) {
            const ChartRect beside = bar(other, tallestKind);
            EXPECT_NE(capture.At(beside.Left + beside.Width / 2, y), colour) << "sign-in " << other << " reaches below";
        }
        // Painted in its colour all the way down to the plot's bottom.
        EXPECT_EQ(capture.At(tallest.Left + tallest.Width / 2, layout.Plot.Bottom() - 2), colour);
        EXPECT_NE(capture.At(tallest.Left + tallest.Width / 2, tallest.Top - 3), colour) << "and no higher";
        window.Close();
    }
}

}  // namespace
}  // namespace vornetta
