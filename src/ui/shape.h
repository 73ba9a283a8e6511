#pragma once
// A filled rectangle with an outline of its own colour, painted by its parent.

#include "ui/control.h"

namespace vornetta {

class TShape : public TWinControl {
public:
    TShape(TComponent* owner, std::wstring name, TWinControl* parent)
        : TWinControl(owner, std::move(name), parent, Graphic{})
    {
    }

    bool HasCaption() const override { return false; }
    Color BrushColor() const { return brushColor_; }
    Color PenColor() const { return penColor_; }
    void SetBrushColor(Color color);
    void SetPenColor(Color color);

protected:
    void Paint(HDC dc, const RECT& client) override;

private:
    Color brushColor_ = Color::Rgb(255, 255, 255);
    Color penColor_ = Color::Rgb(0, 0, 0);
};

}  // namespace vornetta
