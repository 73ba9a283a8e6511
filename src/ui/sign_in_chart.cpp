/*
 * Draws the sign-ins as groups of bars, CPU time and start-up duration against the left scale and
 * disk use against the right, and lets the user choose one by mouse or keyboard. SetSignIns takes
 * them oldest first, chooses the newest and places the tips. Choose then moves the choice: it sets
 * the caption to the sign-in's text, repaints and runs OnChoose. Painting, hit testing and tips
 * each compute the layout anew from the same records and size, so they agree without a cached
 * copy. Switches made before a sign-in show as a numbered mark at its left, with a tip that names
 * them.
 */
#include "ui/sign_in_chart.h"

#include <windowsx.h>
#include <commctrl.h>

#include <algorithm>

#include "core/translation.h"
#include "ui/colors.h"
#include "ui/gdi.h"
#include "win/seen_file.h"

namespace vornetta {
namespace {

// Colours of the light look; the other looks derive theirs.
constexpr Color kBackground = Color::Rgb(0xFF, 0xFF, 0xFF);
constexpr Color kText = Color::Rgb(0x20, 0x20, 0x20);
constexpr Color kGrid = Color::Rgb(0xE0, 0xE0, 0xE0);
constexpr Color kCpu = Color::Rgb(0x1F, 0x6F, 0xD1);
constexpr Color kDisk = Color::Rgb(0xE0, 0x7B, 0x1A);
constexpr Color kDuration = Color::Rgb(0x2E, 0x9E, 0x5B);
constexpr Color kMarker = Color::Rgb(0xB0, 0x30, 0x60);
constexpr Color kMarkerText = Color::Rgb(0xFF, 0xFF, 0xFF);
constexpr Color kChosen = Color::Rgb(0xF0, 0xF4, 0xFA);  // behind the chosen sign-in's bars

enum class Bar { Cpu, Disk, Duration };

COLORREF Ref(Color color)
{
    return static_cast<COLORREF>(color.value);
}

bool HighContrast()
{
    return ApplicationColorMode() == ColorMode::HighContrast;
}

// High contrast has one colour for every fill: there the three bars differ by their pattern.
UniqueBrush BarBrush(Bar bar)
{
    // Asked again for each brush, so a change of the system's colours or look shows at the next
    // paint. CPU stays solid; disk gets diagonal lines and duration a cross hatch.
    if (HighContrast()) {
        if (bar == Bar::Cpu) return UniqueBrush(CreateSolidBrush(Ref(SystemColor(COLOR_HIGHLIGHT))));
        return UniqueBrush(CreateHatchBrush(bar == Bar::Disk ? HS_BDIAGONAL : HS_CROSS, Ref(SystemColor(COLOR_WINDOWTEXT))));
    }
    return UniqueBrush(CreateSolidBrush(Ref(SurfaceColor(bar == Bar::Cpu ? kCpu : bar == Bar::Disk ? kDisk : kDuration))));
}

void Fill(HDC dc, const ChartRect& rect, HBRUSH brush)
{
    const RECT area{rect.Left, rect.Top, rect.Right(), rect.Bottom()};
    FillRect(dc, &area, brush);
}

// DT_NOPREFIX keeps an "&" in a text as it stands instead of underlining the letter after it.
void Text(HDC dc, const std::wstring& text, RECT area, UINT format)
{
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, format | DT_NOPREFIX);
}

// FormatCpuTime takes microseconds: 1500 ms is handed over as 1,500,000.
std::wstring Seconds(std::uint64_t ms)
{
    return FormatCpuTime(ms * 1000);
}

}  // namespace

// Kinds with a count of zero are left out, so 2 off, 0 on and 1 delayed give two phrases joined by
// a comma. No counted switch gives an empty text.
std::wstring SwitchesText(const std::vector<HistoryRecord>& switches)
{
    const SwitchCounts counts = CountSwitches(switches);
    std::wstring text;
    const auto add = [&](std::size_t count, const wchar_t* phrase) {
        if (count == 0) return;
        text += (text.empty() ? L"" : L", ") + WithValue(Translate(phrase), std::to_wstring(count));
    };
    add(counts.Off, L"%1\uAC1C \uAEBC\uC9D0");     // %1개 꺼짐
    add(counts.On, L"%1\uAC1C \uCF1C\uC9D0");      // %1개 켜짐
    add(counts.Delayed, L"%1\uAC1C \uC9C0\uC5F0");  // %1개 지연
    return text;
}

// The counts come first, then a line for each of the first eight records, then how many more there
// are. Eleven records give ten lines, the last for the remaining 3; eight records give nine lines
// and no remainder.
std::wstring SwitchesTip(const std::vector<HistoryRecord>& switches)
{
    constexpr std::size_t kNamed = 8;  // a tip of more lines would cover the chart
    std::wstring tip = SwitchesText(switches);
    for (std::size_t i = 0; i < switches.size() && i < kNamed; ++i) {
        const HistoryRecord& record = switches[i];
        // Delay is tested first: a delay change is told as one whatever its After says.
        const wchar_t* phrase = record.Delay ? L"%1 (\uC9C0\uC5F0)"  // %1 (지연)
                                : record.After ? L"%1 (\uCF1C\uC9D0)"  // %1 (켜짐)
                                               : L"%1 (\uAEBC\uC9D0)";  // %1 (꺼짐)
        tip += L"\r\n" + WithValue(Translate(phrase), record.Caption.empty() ? record.Target : record.Caption);
    }
    if (switches.size() > kNamed)
        tip += L"\r\n" + WithValue(Translate(L"\uC678 %1\uAC1C"), std::to_wstring(switches.size() - kNamed));  // 외 %1개
    return tip;
}

// Builds the chosen sign-in's caption: figures, duration if known, switches before it, and the
// costliest processes on a second line. Without costliest processes it stays one line.
std::wstring SignInText(const SignInSummary& signIn, bool oldest)
{
    std::wstring text = WithValues(Translate(L"%1: CPU %2, \uB514\uC2A4\uD06C %3, \uD504\uB85C\uC138\uC2A4 %4\uAC1C"),  // %1: CPU %2, 디스크 %3, 프로세스 %4개
                                   {LocalDateTimeText(signIn.When), FormatCpuTime(signIn.Totals.CpuUs),
                                    FormatDiskBytes(signIn.Totals.DiskBytes), std::to_wstring(signIn.Totals.Processes)});
    if (signIn.Duration)
        text += L", " + WithValue(Translate(L"\uC2DC\uC791 \uC18C\uC694 \uC2DC\uAC04 %1"), Seconds(signIn.Duration->BootMs));  // 시작 소요 시간 %1
    // The oldest sign-in has no earlier one shown, so there is no span its switches could be drawn
    // in; its text leaves them out as the marks and tips do.
    if (!oldest && !signIn.Switches.empty()) {
        std::wstring names;
        for (const auto& record : signIn.Switches)
            names += (names.empty() ? L"" : L", ") + (record.Caption.empty() ? record.Target : record.Caption);
        text += L"; " + SwitchesText(signIn.Switches) + L": " + names;
    }
    if (signIn.Costliest.empty()) return text;
    std::wstring costliest;
    for (const auto& cost : signIn.Costliest)
        costliest += (costliest.empty() ? L"" : L", ") +
                     WithValues(Translate(L"%1 (CPU %2, \uB514\uC2A4\uD06C %3)"),  // %1 (CPU %2, 디스크 %3)
                                {cost.Name, FormatCpuTime(cost.Impact.CpuUs), FormatDiskBytes(cost.Impact.DiskBytes)});
    // On a line of its own: the label under the chart shows the figures first.
    return text + L"\r\n" +
           WithValue(Translate(L"\uBE44\uC6A9\uC774 \uAC00\uC7A5 \uD070 \uD504\uB85C\uC138\uC2A4: %1"), costliest);  // 비용이 가장 큰 프로세스: %1
}

TSignInChart::TSignInChart(TComponent* owner, std::wstring name, TWinControl* parent)
    : TWinControl(owner, std::move(name), parent)
{
    SetTabStop(true);
}

void TSignInChart::HandleCreated()
{
    // A control with no children: the dialog keys stop at it, they do not look inside it.
    const HWND window = HandleAllocated();
    SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_CONTROLPARENT));
    // A popup takes no layout from its owner: mirrored with the chart by its own style.
    const bool mirrored = (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    // The chart's window owns the tooltip, so Windows destroys it together with the chart.
    // TTS_NOPREFIX keeps an "&" in an entry's name.
    tips_ = CreateWindowExW(WS_EX_TOPMOST | (mirrored ? WS_EX_LAYOUTRTL : 0), TOOLTIPS_CLASSW, nullptr,
                            WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0, window, nullptr, GetModuleHandleW(nullptr),
                            nullptr);
    // Records may have been set before there was a window; PlaceTips did nothing then, so their
    // tips are made here.
    PlaceTips();
}

// The place of the mark left of sign-in `signIn`, which must be at least 1: MarkerX[0] belongs to
// the span between sign-ins 0 and 1. Both the tip's area and the painted badge come from here. The
// height is never less than the width, so the round badge fits even when the plot is very low.
RECT TSignInChart::MarkerArea(const ChartLayout& layout, std::size_t signIn) const
{
    const int x = layout.MarkerX[signIn - 1];
    const int radius = Scale(9);
    return {x - radius, layout.Plot.Top, x + radius, std::max(layout.Plot.Bottom(), layout.Plot.Top + 2 * radius)};
}

// Replaces all tips. Must run again whenever the records or the size change, since the tool areas
// are fixed client coordinates.
void TSignInChart::PlaceTips()
{
    if (!tips_) return;
    const HWND window = HandleAllocated();
    const bool mirrored = (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window;
    // Tool ids are the indexes into tipTexts_, so its size tells which tools are registered. They
    // are deleted before the vector is cleared; the other way round the old tools would stay
    // behind.
    for (std::size_t id = 0; id < tipTexts_.size(); ++id) {
        tool.uId = id;
        SendMessageW(tips_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    tipTexts_.clear();
    // Lines break where the tip says, not at the control's whim; in the chart's font, at its dpi,
    // which has the script of the captions.
    SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, Scale(480));
    SendMessageW(tips_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
    const ChartLayout layout = Layout();
    for (std::size_t i = 1; i < signIns_.size(); ++i) {
        if (signIns_[i].Switches.empty()) continue;
        tipTexts_.push_back(SwitchesTip(signIns_[i].Switches));
        // With TTF_SUBCLASS the tooltip watches the chart's mouse messages itself, so WndProc has
        // none to relay.
        tool.uFlags = TTF_SUBCLASS | (mirrored ? TTF_RTLREADING : 0);
        // The id counts the tips, not the sign-ins: if only sign-ins 2 and 5 have switches, their
        // ids are 0 and 1.
        tool.uId = tipTexts_.size() - 1;
        tool.rect = MarkerArea(layout, i);
        tool.lpszText = tipTexts_.back().data();
        SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void TSignInChart::SetSignIns(std::vector<SignInSummary> signIns)
{
    signIns_ = std::move(signIns);
    // Remembered in screen coordinates for WM_MOUSEMOVE: Windows also sends that message when a
    // window appears or changes under a resting cursor, which would replace the newest sign-in as
    // the choice.
    GetCursorPos(&cursorAtArrival_);
    notice_.clear();
    // Reset first, because Choose returns early for the index already chosen: new records of the
    // same number would otherwise keep the old caption and OnChoose would not run.
    chosen_.reset();
    if (!signIns_.empty()) Choose(signIns_.size() - 1);
    PlaceTips();
    Invalidate();
}

// The notice is painted, and used as the caption, only while there are no sign-ins. SetSignIns
// clears it, so it has to be set after the records.
void TSignInChart::SetNotice(std::wstring notice)
{
    notice_ = std::move(notice);
    if (signIns_.empty()) SetCaption(notice_);
    Invalidate();
}

// An index out of range or already chosen does nothing, so mouse moves within one group cause no
// repaint and no further OnChoose. The caption is set before OnChoose runs, so a handler can read
// the new one.
void TSignInChart::Choose(std::size_t index)
{
    if (index >= signIns_.size() || chosen_ == index) return;
    chosen_ = index;
    SetCaption(SignInText(signIns_[index], index == 0));
    Invalidate();
    if (OnChoose) OnChoose();
}

ChartLayout TSignInChart::Layout() const
{
    std::vector<ChartFigures> figures;
    // Brought to the chart's units: microseconds to milliseconds, which CPU shares with the
    // duration on one scale, and bytes to units of 1024. A missing duration stays missing instead
    // of becoming 0.
    for (const auto& signIn : signIns_)
        figures.push_back({signIn.Totals.CpuUs / 1000, signIn.Totals.DiskBytes / 1024,
                           signIn.Duration ? std::optional(signIn.Duration->BootMs) : std::nullopt});
    const RECT client = PlacedRect();
    return LayOutChart(figures, client.right - client.left, client.bottom - client.top, Dpi());
}

// Only x counts, so the label below a group and the empty space above its bars choose it too. The
// right edge is exclusive: adjoining groups never both match.
std::optional<std::size_t> TSignInChart::GroupAt(int x) const
{
    const ChartLayout layout = Layout();
    for (std::size_t i = 0; i < layout.Groups.size(); ++i)
        if (x >= layout.Groups[i].Area.Left && x < layout.Groups[i].Area.Right()) return i;
    return std::nullopt;
}

LRESULT TSignInChart::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Without this a dialog would take the arrow keys to move the focus between controls.
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
        if (!chosen_ || (wParam != VK_LEFT && wParam != VK_RIGHT && wParam != VK_HOME && wParam != VK_END)) break;
        // In a mirrored window the oldest stands right: the arrows go the way they point.
        const bool mirrored = (GetWindowLongPtrW(HandleAllocated(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
        const std::size_t last = signIns_.size() - 1;
        // The comparison with `mirrored` swaps the arrows: right gives index + 1 in a normal
        // window, left does in a mirrored one. At either end the key is still taken but the choice
        // stays.
        if (wParam == VK_HOME) Choose(0);
        else if (wParam == VK_END) Choose(last);
        else if ((wParam == VK_RIGHT) != mirrored) Choose(std::min(*chosen_ + 1, last));
        else if (*chosen_ > 0) Choose(*chosen_ - 1);
        return 0;
    }
    case WM_LBUTTONDOWN:
        SetFocus(HandleAllocated());
        if (const auto group = GroupAt(GET_X_LPARAM(lParam))) Choose(*group);
        return 0;
    case WM_MOUSEMOVE: {
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(HandleAllocated(), &at);
        // The cursor has not moved since the records came. The first real move forgets the point,
        // after which hovering chooses.
        if (at.x == cursorAtArrival_.x && at.y == cursorAtArrival_.y) return 0;
        cursorAtArrival_ = {-1, -1};
        if (const auto group = GroupAt(GET_X_LPARAM(lParam))) Choose(*group);
        return 0;
    }
    // The focus rectangle is drawn only while the chart has the focus, so both changes need a
    // repaint.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Invalidate();
        break;
    case WM_SIZE: {
        const LRESULT result = TWinControl::WndProc(message, wParam, lParam);
        PlaceTips();
        return result;
    }
    default:
        break;
    }
    return TWinControl::WndProc(message, wParam, lParam);
}

// Later steps paint over earlier ones: background, grid and scales, legend, the chosen group's
// band, bars, and the marks on top.
void TSignInChart::Paint(HDC dc, const RECT& client)
{
    const Color background = SurfaceColor(kBackground);
    const UniqueBrush fill(CreateSolidBrush(Ref(background)));
    FillRect(dc, &client, fill.get());
    const SelectedObject font(dc, Font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, Ref(TextColor(kText, background)));
    if (signIns_.empty()) {
        Text(dc, notice_, client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return;
    }

    const ChartLayout layout = Layout();
    const int gap = Scale(4);
    const UniqueBrush grid(CreateSolidBrush(Ref(HighContrast() ? SystemColor(COLOR_GRAYTEXT) : SurfaceColor(kGrid))));
    for (std::size_t i = 0; i < layout.TickY.size(); ++i) {
        const int y = layout.TickY[i];
        Fill(dc, {layout.Plot.Left, y, layout.Plot.Width, 1}, grid.get());
        const int half = Scale(8);
        Text(dc, Seconds(layout.Time.Step * i), {0, y - half, layout.Plot.Left - gap, y + half},
             DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        Text(dc, FormatDiskBytes(layout.Disk.Step * i * 1024), {layout.Plot.Right() + gap, y - half, client.right, y + half},
             DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    // The scales' names above them, each with its bars' colours.
    const int line = layout.Plot.Top - Scale(14);  // the legend's row, above the top labels
    const auto legend = [&](int left, const std::vector<std::pair<Bar, std::wstring>>& items, bool alignRight) {
        int width = 0;
        for (const auto& [bar, text] : items) {
            SIZE size{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            width += line + size.cx + gap;
        }
        int x = alignRight ? left - width : left;
        for (const auto& [bar, text] : items) {
            const UniqueBrush brush = BarBrush(bar);
            Fill(dc, {x, gap, line - 2 * gap, line - 2 * gap}, brush.get());
            x += line - gap;
            RECT area{x, 0, client.right, line};
            Text(dc, text, area, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            SIZE size{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            x += size.cx + 2 * gap;
        }
    };
    legend(0, {{Bar::Cpu, Translate(L"CPU \uC2DC\uAC04")},  // CPU 시간
               {Bar::Duration, Translate(L"\uC2DC\uC791 \uC18C\uC694 \uC2DC\uAC04")}},  // 시작 소요 시간
           false);
    legend(client.right, {{Bar::Disk, Translate(L"\uB514\uC2A4\uD06C")}}, true);  // 디스크

    const UniqueBrush cpu = BarBrush(Bar::Cpu), disk = BarBrush(Bar::Disk), duration = BarBrush(Bar::Duration);
    const bool focused = GetFocus() == HandleAllocated();
    for (std::size_t i = 0; i < layout.Groups.size(); ++i) {
        const ChartGroup& group = layout.Groups[i];
        // Filled before the group's bars, which would vanish under it; it also covers the grid
        // lines within the group.
        if (chosen_ == i) {
            const UniqueBrush chosen(CreateSolidBrush(Ref(HighContrast() ? SystemColor(COLOR_BTNFACE) : SurfaceColor(kChosen))));
            Fill(dc, {group.Area.Left, layout.Plot.Top, group.Area.Width, layout.Plot.Height}, chosen.get());
        }
        Fill(dc, group.Cpu, cpu.get());
        Fill(dc, group.Disk, disk.get());
        if (group.Duration) Fill(dc, *group.Duration, duration.get());
        Text(dc, LocalDateTimeText(signIns_[i].When), {group.Label.Left, group.Label.Top, group.Label.Right(), group.Label.Bottom()},
             DT_CENTER | DT_WORDBREAK);
        if (chosen_ == i && focused) {
            const RECT area{group.Area.Left + 1, layout.Plot.Top + 1, group.Area.Right() - 1, group.Label.Bottom() - 1};
            DrawFocusRect(dc, &area);
        }
    }
    // A mark at the top of the span in which switches were made, with their number.
    const UniqueBrush marker(CreateSolidBrush(Ref(HighContrast() ? SystemColor(COLOR_HOTLIGHT) : SurfaceColor(kMarker))));
    // Starts at 1 because a mark stands between a sign-in and the one before it; index 0 would
    // reach MarkerX[-1].
    for (std::size_t i = 1; i < signIns_.size(); ++i) {
        const std::size_t count = CountSwitches(signIns_[i].Switches).Total();
        if (count == 0) continue;
        const RECT area = MarkerArea(layout, i);
        const int x = layout.MarkerX[i - 1];
        Fill(dc, {x, layout.Plot.Top, 1, layout.Plot.Height}, marker.get());
        // A square as high as the marker area is wide, so the ellipse is a circle at the top of
        // the line.
        const RECT badge{area.left, area.top, area.right, area.top + (area.right - area.left)};
        const SelectedObject brush(dc, marker.get());
        // Without the null pen the ellipse would get an outline in the pen selected before.
        const SelectedObject pen(dc, GetStockObject(NULL_PEN));
        Ellipse(dc, badge.left, badge.top, badge.right, badge.bottom);
        const COLORREF previous = SetTextColor(dc, Ref(HighContrast() ? SystemColor(COLOR_WINDOW) : kMarkerText));
        Text(dc, std::to_wstring(count), badge, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SetTextColor(dc, previous);
    }
}

}  // namespace vornetta
