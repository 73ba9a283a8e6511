#pragma once
// Draws vector pictures scaled to any size, and a graphic control that shows one.

#include <functional>

#include "core/vector_picture.h"
#include "ui/control.h"

namespace vornetta {

// The picture as drawn at scale (pixels per unit): each word's box as wide as the word's ink in
// its font at that size, and the picture wider or narrower by as much, so its margin past the
// word stays.
VectorPicture FitWords(VectorPicture picture, double scale);
// Draws the picture into target, its words fitted, scaled evenly to fit and centred.
void DrawPicture(HDC dc, const VectorPicture& picture, const RECT& target);

class TVectorImage : public TWinControl {
public:
    TVectorImage(TComponent* owner, std::wstring name, TWinControl* parent)
        : TWinControl(owner, std::move(name), parent, Graphic{})
    {
    }

    bool HasCaption() const override { return false; }
    void SetPicture(VectorPicture picture);
    void SetHandCursor(bool hand) { handCursor_ = hand; }
    // Sized to its picture: as wide as the picture drawn at the control's height, its words as
    // wide as they measure in their font at the window's DPI.
    void SetAutoSize(bool autoSize);

    std::function<void()> OnClick;

protected:
    void Paint(HDC dc, const RECT& client) override;
    std::optional<int> ContentWidth(int height) const override;
    void Click() override;
    HCURSOR Cursor() const override;

private:
    VectorPicture picture_;
    bool handCursor_ = false;
    bool autoSize_ = false;
};

}  // namespace vornetta
