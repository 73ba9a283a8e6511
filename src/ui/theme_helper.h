#pragma once
// The main window's frame: a dark title bar and a 2-pixel accent line along the top of the client
// area, blue while the window is active and grey while it is not.

#include "ui/form.h"
#include "ui/shape.h"

namespace vornetta {

class TThemeHelper : public TComponent {
public:
    // Throws std::invalid_argument unless owner is a form.
    explicit TThemeHelper(TComponent* owner);
    ~TThemeHelper() override;

    TShape& Shape() const { return *FShape; }
    bool IsActive() const { return FIsActive; }

private:
    static LRESULT CALLBACK FormWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void UpdateAccent();

    TForm* FForm = nullptr;
    Color FActiveColor = kAccentColor;
    bool FIsActive = true;
    TShape* FShape = nullptr;
    WNDPROC FOldWindowProc = nullptr;
};

}  // namespace vornetta
