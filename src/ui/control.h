#pragma once
// A component with a window: a native control or a window of the program's own class. Positions
// and sizes are kept in 96-dpi units and scaled to the DPI of the control's form.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "core/button_styles.h"
#include "ui/component.h"

namespace vornetta {

class TPopupMenu;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

struct TEdges {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

class TWinControl : public TComponent {
public:
    TWinControl(TComponent* owner, std::wstring name, TWinControl* parent);
    ~TWinControl() override;

    // A graphic control has no window: the window it is in, one of the program's own class, paints
    // it and passes it the clicks and the cursor over it. A graphic container only places its
    // children: their windows are made in that window, and its graphic children are painted there.
    bool IsGraphic() const { return graphic_; }
    // Where the control was last laid out in its parent's client area, in pixels.
    RECT PlacedRect() const { return placed_; }

    // The window, created on first request together with the windows of the children. Once it
    // has been destroyed (the form closed) it is not made again: null from then on.
    HWND Handle();
    HWND HandleAllocated() const { return handle_; }
    TWinControl* Parent() const { return parent_; }
    // The children, in the order in which they are aligned.
    const std::vector<TWinControl*>& Controls() const { return controls_; }

    void SetBounds(int left, int top, int width, int height);
    int Width() const { return bounds_.right - bounds_.left; }
    int Height() const { return bounds_.bottom - bounds_.top; }
    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);
    // Aligns this control before its siblings of the same alignment.
    void AlignFirst();
    void SetMargins(TEdges margins);
    void SetPadding(TEdges padding);
    // Unscaled controls keep their bounds in pixels at every DPI.
    void SetScaled(bool scaled);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    // The background; without one of its own a control shows its parent's.
    void SetColor(std::optional<Color> color);
    Color BackgroundColor() const;

    // A control added to a parent whose window exists gets its window at once, so it is on
    // screen without waiting for something to ask for it.
    void AfterConstruction() override;

    bool HasCaption() const override { return true; }
    std::wstring Caption() const override { return caption_; }
    void SetCaption(std::wstring_view caption) override;

    // Shown on a right click, the menu key or Shift+F10.
    void SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }
    // A native control that paints through a bitmap, so it never shows half-drawn; windows of
    // the program's own class always do.
    void SetDoubleBuffered(bool doubleBuffered) { doubleBuffered_ = doubleBuffered; }
    // Whether Tab stops here; unset, the control's kind decides.
    void SetTabStop(bool tabStop);

    // The control behind a window of the program's own class; nullptr for any other window.
    static TWinControl* FindControl(HWND window);

    virtual int Dpi() const;
    int Scale(int value) const;
    virtual HFONT Font() const;
    void Realign();
    void Invalidate();
    // Follows a change of the application's colour mode, this control and every child.
    void ApplyColorMode();

protected:
    struct Graphic {};
    TWinControl(TComponent* owner, std::wstring name, TWinControl* parent, Graphic);
    // Makes the control graphic; only in a constructor, before its window could be made.
    void MakeGraphic() { graphic_ = true; }

    struct CreateParams {
        const wchar_t* className = nullptr;  // nullptr: the program's own window class
        DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
        DWORD exStyle = 0;
        HWND ownerWindow = nullptr;  // a top-level window's owner
        int id = 0;                  // a child's control identifier
    };
    virtual CreateParams GetCreateParams() const { return {}; }
    virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void Paint(HDC dc, const RECT& client);
    // Notifications the parent window receives on behalf of this control.
    virtual bool DrawItem(const DRAWITEMSTRUCT&) { return false; }
    virtual void Command(WORD) {}
    virtual std::optional<LRESULT> Notify(const NMHDR&) { return std::nullopt; }
    // Colours of a native control's text and background; by default the parent's background.
    virtual LRESULT CtlColor(HDC dc);
    virtual void ScaleChanged();
    // The window exists now; its children do not yet.
    virtual void HandleCreated() {}
    // What a native control sets itself for the application's colour mode; the colours of our own
    // painting are taken at each paint.
    virtual void ColorModeChanged() {}
    // Where a pop-up menu asked for from the keyboard appears, in client coordinates.
    virtual POINT KeyboardMenuPoint() const { return {0, 0}; }
    // The width in pixels the control takes at a height in pixels, aligned left or right or placed
    // where it is, when its content decides it; nullopt: its bounds' width.
    virtual std::optional<int> ContentWidth(int /*height*/) const { return std::nullopt; }
    // A graphic control's left click, and the cursor over it (null: the parent's).
    virtual void Click() {}
    virtual HCURSOR Cursor() const { return nullptr; }
    void DestroyHandle();

private:
    friend class TForm;
    static LRESULT CALLBACK StaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void CreateHandle();
    // The nearest control above this one with a window of its own, or null.
    TWinControl* WindowedParent() const;
    // The windows of the children, and through graphic containers of theirs.
    void MakeChildWindows();
    // Whether the window shows in its parent window: the control and each graphic container
    // between them are visible.
    bool ShownInParentWindow() const;
    // A graphic container's windows below it show or hide with it.
    void ShowChildWindows();
    void Place(const RECT& pixels);
    // The graphic children, and those inside graphic containers, in the window's coordinates.
    void PaintGraphicControls(HDC dc);
    // The visible graphic child under the point of the client area, or one inside a graphic
    // container there (never the container itself), or null.
    TWinControl* GraphicAt(POINT point) const;

    TWinControl* parent_;
    std::vector<TWinControl*> controls_;
    HWND handle_ = nullptr;
    bool destroyed_ = false;
    WNDPROC defaultProc_ = DefWindowProcW;
    RECT bounds_{};  // 96-dpi units, relative to the parent's client area
    TAlign align_ = TAlign::alNone;
    TEdges margins_;
    TEdges padding_;
    bool visible_ = true;
    bool scaled_ = true;
    bool graphic_ = false;
    RECT placed_{};
    std::optional<Color> color_;
    std::wstring caption_;
    TPopupMenu* popupMenu_ = nullptr;
    std::optional<bool> tabStop_;
    bool doubleBuffered_ = false;
};

}  // namespace vornetta
