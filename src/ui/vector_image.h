#pragma once
// Draws vector pictures scaled to any size, and a graphic control that shows one.

#include <functional>

#include "core/vector_picture.h"
#include "ui/control.h"

namespace vornetta {

// Draws the picture into target, scaled evenly to fit and centred.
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

    std::function<void()> OnClick;

protected:
    void Paint(HDC dc, const RECT& client) override;
    void Click() override;
    HCURSOR Cursor() const override;

private:
    VectorPicture picture_;
    bool handCursor_ = false;
};

}  // namespace vornetta
