#pragma once
// What the user sees of an answer that offers an update or a notice: the update question and
// the notice bar at the bottom of the main window.

#include <string>

#include "ui/component.h"
#include "ui/status_bar.h"

namespace vornetta {

// Asks whether to fetch the update that the answer data offers; true for Yes. The answer's
// "info" may add a separator and a "hold" check box or a "note" link. A ticked box sends the hold
// request, whatever the answer.
bool UpdateDialog(const std::wstring& data);

// Adds the notice bar to the application's main form: its text says an update is available, its
// tooltip is target and a click opens target. Nothing without a main form.
void ShowUpdateStatus(const std::wstring& target);

// Hands the two to the update client's completion step.
void InstallUpdateWindows();

class TUpdateHelper {
public:
    static void DrawUpdateStatus(TStatusBar& statusBar, int panel, HDC dc, const RECT& rect);
    static void StatusClick(TComponent* sender);
};

class TFormHelper {
public:
    // Opens the hint of the control that was clicked.
    static void OpenURL(TComponent* sender);
};

}  // namespace vornetta
