#pragma once
// The chart of the recorded sign-ins, oldest left: per sign-in its CPU time, disk bytes and, where
// Windows logged it, its start's duration as bars on two scales, and between two sign-ins a mark
// where switches were made. Painted by us through a buffer; in a mirrored window it is mirrored.
// The keyboard reaches it with Tab and moves between sign-ins with Left and Right; the chosen
// sign-in's figures are the control's text, which screen readers read as its name.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/sign_in_history.h"
#include "ui/control.h"

namespace vornetta {

// The figures of a sign-in: its time, CPU time, disk bytes, duration, processes and the switches
// made before it, by name; then, on a line of its own, its costliest processes with their figures.
std::wstring SignInText(const SignInSummary& signIn, bool oldest);

// "2 switched off, 1 switched on, 1 delayed"; empty for none.
std::wstring SwitchesText(const std::vector<HistoryRecord>& switches);

// The tip of a span's marker: its switches counted, then a line for each of the first eight, its
// caption with what was done (off, on, delayed), and how many more past them.
std::wstring SwitchesTip(const std::vector<HistoryRecord>& switches);

class TSignInChart : public TWinControl {
public:
    TSignInChart(TComponent* owner, std::wstring name, TWinControl* parent);

    // The sign-ins, oldest first; the newest is chosen.
    void SetSignIns(std::vector<SignInSummary> signIns);
    const std::vector<SignInSummary>& SignIns() const { return signIns_; }
    // What the chart says in place of bars while there are none ("Reading…", why there is none).
    void SetNotice(std::wstring notice);

    std::optional<std::size_t> Chosen() const { return chosen_; }
    void Choose(std::size_t index);

    // The layout of the chart at its size now, in its client pixels.
    ChartLayout Layout() const;
    // Where the marker of the switches made before sign-in i (from 1) stands, its line and its
    // badge, in client pixels; the same layout as Layout's.
    RECT MarkerArea(const ChartLayout& layout, std::size_t signIn) const;
    // The tooltip control that tells each marker's switches.
    HWND Tips() const { return tips_; }

    // The chosen sign-in changed.
    std::function<void()> OnChoose;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void HandleCreated() override;
    void Paint(HDC dc, const RECT& client) override;

private:
    std::optional<std::size_t> GroupAt(int x) const;
    // One tool for each marker, where the layout puts it now.
    void PlaceTips();

    std::vector<SignInSummary> signIns_;
    std::wstring notice_;
    std::optional<std::size_t> chosen_;
    // Where the cursor was when the sign-ins came: a window shown under a cursor that stays hears
    // of the mouse too, which must not take the choice from the newest.
    POINT cursorAtArrival_{};
    HWND tips_ = nullptr;  // owned by the chart's window, which destroys it
    std::vector<std::wstring> tipTexts_;  // by tool id: what each tool of tips_ says
};

}  // namespace vornetta
