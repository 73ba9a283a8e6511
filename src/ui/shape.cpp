/*
 * Fills and outlines its client area with two stored colours, and changing either one asks for a
 * repaint.
 */
#include "ui/shape.h"

#include "ui/colors.h"
#include "ui/gdi.h"

namespace vornetta {

void TShape::SetBrushColor(Color color)
{
    brushColor_ = color;
    Invalidate();
}

void TShape::SetPenColor(Color color)
{
    penColor_ = color;
    Invalidate();
}

void TShape::Paint(HDC dc, const RECT& client)
{
    const UniqueBrush brush(CreateSolidBrush(SurfaceColor(brushColor_).value));
    const UniquePen pen(CreatePen(PS_SOLID, 1, SurfaceColor(penColor_).value));
    // Declared after the brush and the pen, so the selections end before the objects they use are
    // deleted.
    const SelectedObject selectedBrush(dc, brush.get());
    const SelectedObject selectedPen(dc, pen.get());
    Rectangle(dc, client.left, client.top, client.right, client.bottom);
}

}  // namespace vornetta
