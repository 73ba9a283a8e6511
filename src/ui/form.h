#pragma once
// A top-level window. Its client size is given in 96-dpi units; it follows the DPI of the monitor
// it is on and uses the desktop's message font.

#include <functional>

#include "ui/control.h"
#include "ui/dpi.h"
#include "ui/gdi.h"

namespace vornetta {

enum class TFormBorderStyle { bsNone, bsSizeable, bsDialog };

// What closed a modal form; the numbers are those of IDOK, IDCANCEL, IDYES and IDNO.
enum TModalResult { mrNone = 0, mrOk = IDOK, mrCancel = IDCANCEL, mrYes = IDYES, mrNo = IDNO };

class TForm : public TWinControl {
public:
    TForm(TComponent* owner, std::wstring name, int clientWidth, int clientHeight);
    ~TForm() override;

    bool IsForm() const override { return true; }
    int Dpi() const override;
    HFONT Font() const override { return font_.get(); }

    // Centred on its monitor's work area the first time. The window has its size from its creation.
    // Painted at once, or else when its thread next takes its messages, after what waits for it
    // there (the main window's first list, whose answer may be in already).
    void Show(bool paintAtOnce = true);
    void Close();
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);

    // Shows the form modally over owner (disabled meanwhile, and owning the form, so the form has
    // no task bar button and stays above it) until a modal result is set or the user closes it,
    // which counts as mrCancel; the form is hidden, not destroyed, afterwards.
    int ShowModal(HWND owner);
    void SetModalResult(int result) { modalResult_ = result; }
    // The button Enter presses, by control identifier.
    void SetDefaultControlId(int id) { defaultId_ = id; }
    void SetStayOnTop(bool stayOnTop);
    // Grows the client area by pixels, at the bottom.
    void GrowClientHeight(int pixels);

    // Runs when the user closes the window, before it is destroyed.
    std::function<void()> OnClose;
    // A key pressed anywhere in the form, before the focused control sees it; true when it was a
    // shortcut of the form's and is done. The shift keys are as GetKeyState reads them.
    std::function<bool(WORD key)> OnShortCut;

protected:
    CreateParams GetCreateParams() const override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void HandleCreated() override;
    void ColorModeChanged() override;

private:
    void UpdateFont();
    // Takes the mode the user has set now and repaints everything in it.
    void FollowColorMode();
    // The controls take the mode's colours again, and everything is painted anew.
    void Recolor();
    RECT FrameFor(int dpi) const;

    int dpi_ = kDesignDpi;
    UniqueFont font_;
    TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
    bool shown_ = false;
    bool modal_ = false;
    int modalResult_ = mrNone;
    int defaultId_ = 0;
    HWND ownerWindow_ = nullptr;
    HWND focus_ = nullptr;  // the control that had the focus when the form was last active
};

// Serves one message of the thread's loop: keys aimed at a form of ours get the dialog keyboard
// (Tab, Shift+Tab, arrows, Space, Enter, Escape); everything else is dispatched as usual.
void ProcessMessage(MSG& message);

}  // namespace vornetta
