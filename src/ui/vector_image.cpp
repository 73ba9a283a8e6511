/*
 * Scales vector pictures to a rectangle and shows one in a control. Shapes hold their points in
 * picture units; Transform turns these into pixels, and DrawShape hands them to GDI. Words need
 * more care, as their width depends on the font at the final size, so FitWords measures them and
 * widens or narrows their boxes first. DrawPicture and ContentWidth both go through FitWords, so
 * the width a control asks for agrees with what is drawn.
 */
#include "ui/vector_image.h"

#include <algorithm>
#include <cmath>

#include "ui/colors.h"
#include "ui/gdi.h"

namespace vornetta {
namespace {

// Maps picture units to whole pixels. With a scale of 2 and left at 10, x = 3.3 becomes 16.6 and
// rounds to 17.
struct Transform {
    double scale;
    double left;
    double top;

    POINT operator()(const PicturePoint& p) const
    {
        return {static_cast<LONG>(std::lround(left + p.x * scale)), static_cast<LONG>(std::lround(top + p.y * scale))};
    }
};

// A word's font at scale: as high as its box.
UniqueFont WordFont(const PictureShape& shape, double scale)
{
    LOGFONTW font{};
    // A negative height asks for the height of the characters without internal leading, not of the
    // line cell. A box 12 units high at scale 1.5 gives -18.
    font.lfHeight = -static_cast<LONG>(std::lround((shape.points[1].y - shape.points[0].y) * scale));
    font.lfWeight = shape.bold ? FW_BOLD : FW_NORMAL;
    font.lfQuality = ANTIALIASED_QUALITY;
    lstrcpynW(font.lfFaceName, L"Tahoma", LF_FACESIZE);
    return UniqueFont(CreateFontIndirectW(&font));
}

// How far the ink of the text in the font selected into dc reaches before its first advance
// (left) and past its last (right), in pixels.
struct Ink {
    int left = 0;
    int right = 0;
};

Ink Overhangs(HDC dc, const std::wstring& text)
{
    Ink ink;
    ABC first{};
    ABC last{};
    // The empty test must come first, since front() and back() need a character. If GDI has no ABC
    // widths for the font, both overhangs stay 0.
    if (text.empty() || !GetCharABCWidthsW(dc, text.front(), text.front(), &first) ||
        !GetCharABCWidthsW(dc, text.back(), text.back(), &last))
        return ink;
    // A negative abcA means that ink starts left of the origin: -2 gives an overhang of 2, while a
    // positive value gives 0.
    ink.left = std::max(0, -first.abcA);
    ink.right = std::max(0, -last.abcC);
    return ink;
}

void DrawShape(HDC dc, const PictureShape& shape, const Transform& at)
{
    const UniqueBrush brush(shape.fill ? CreateSolidBrush(shape.fill->value) : nullptr);
    const int penWidth = std::max(1, static_cast<int>(std::lround(shape.penWidth * at.scale)));
    const UniquePen pen(shape.pen ? CreatePen(PS_SOLID, penWidth, shape.pen->value) : nullptr);
    const SelectedObject selectedBrush(dc, brush ? static_cast<HGDIOBJ>(brush.get()) : GetStockObject(NULL_BRUSH));
    const SelectedObject selectedPen(dc, pen ? static_cast<HGDIOBJ>(pen.get()) : GetStockObject(NULL_PEN));

    std::vector<POINT> points;
    points.reserve(shape.points.size());
    for (const auto& p : shape.points) points.push_back(at(p));
    // Ellipses, round rectangles and words take their first two points as the top left and bottom
    // right corners.
    const bool box = points.size() >= 2;
    // Without a pen GDI leaves the right and bottom edge out; one more pixel keeps the size.
    const int extra = pen ? 0 : 1;
    switch (shape.kind) {
    case PictureShape::Kind::Polygon:
        if (points.size() >= 3) Polygon(dc, points.data(), static_cast<int>(points.size()));
        break;
    case PictureShape::Kind::Polyline:
        if (points.size() >= 2) Polyline(dc, points.data(), static_cast<int>(points.size()));
        break;
    case PictureShape::Kind::Ellipse:
        if (box) Ellipse(dc, points[0].x, points[0].y, points[1].x + extra, points[1].y + extra);
        break;
    case PictureShape::Kind::RoundRect:
        if (box) {
            const int diameter = static_cast<int>(std::lround(2 * shape.radius * at.scale));
            RoundRect(dc, points[0].x, points[0].y, points[1].x + extra, points[1].y + extra, diameter, diameter);
        }
        break;
    case PictureShape::Kind::Text:
        if (box) {
            const UniqueFont font = WordFont(shape, at.scale);
            const SelectedObject selectedFont(dc, font.get());
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, shape.fill.value_or(Color{}).value);
            // The text moves right by its left overhang, so its ink rather than its origin starts
            // at the box's edge. The font must already be selected, because Overhangs measures
            // with it.
            RECT rect{points[0].x + Overhangs(dc, shape.text).left, points[0].y, points[1].x, points[1].y};
            DrawTextW(dc, shape.text.c_str(), static_cast<int>(shape.text.size()), &rect,
                      DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
        }
        break;
    }
}

}  // namespace

VectorPicture FitWords(VectorPicture picture, double scale)
{
    UniqueMemoryDC dc;
    for (auto& shape : picture.shapes) {
        if (shape.kind != PictureShape::Kind::Text || shape.points.size() < 2) continue;
        if (!dc) dc.reset(CreateCompatibleDC(nullptr));
        const UniqueFont font = WordFont(shape, scale);
        const SelectedObject selectedFont(dc.get(), font.get());
        SIZE extent{};
        GetTextExtentPoint32W(dc.get(), shape.text.c_str(), static_cast<int>(shape.text.size()), &extent);
        const Ink ink = Overhangs(dc.get(), shape.text);
        // The measure is in pixels and is divided back into units, so scale must not be 0. An
        // extent of 90 with 2 pixels of overhang at scale 2 gives 46 units.
        const double width = (ink.left + extent.cx + ink.right) / scale;
        // This needs the old box, so it comes before the corner moves. A box that goes from 40 to
        // 46 units makes the picture 6 wider.
        picture.width += width - (shape.points[1].x - shape.points[0].x);
        shape.points[1].x = shape.points[0].x + width;
    }
    return picture;
}

void DrawPicture(HDC dc, const VectorPicture& picture, const RECT& target)
{
    if (picture.width <= 0 || picture.height <= 0) return;
    const double width = target.right - target.left;
    const double height = target.bottom - target.top;
    // Words are measured at the size the height gives; a target too narrow for them then shrinks
    // the whole picture evenly.
    const VectorPicture fitted = FitWords(picture, height / picture.height);
    // For a 100 x 20 picture in a 200 x 50 target the height gives 2.5. If its words widen it to
    // 120, the width allows only 1.67; the picture is then drawn 200 x 33.3 with about 8.3 pixels
    // free above and below.
    const double scale = std::min(width / fitted.width, height / fitted.height);
    const Transform at{scale, target.left + (width - fitted.width * scale) / 2,
                       target.top + (height - fitted.height * scale) / 2};
    for (const auto& shape : fitted.shapes) DrawShape(dc, shape, at);
}

void TVectorImage::SetPicture(VectorPicture picture)
{
    picture_ = std::move(picture);
    Invalidate();
    // Only an auto-sized control gets its width from the picture, so only then must the parent lay
    // out again.
    if (autoSize_ && Parent()) Parent()->Realign();
}

void TVectorImage::SetAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    if (Parent()) Parent()->Realign();
}

std::optional<int> TVectorImage::ContentWidth(int height) const
{
    if (!autoSize_ || picture_.height <= 0 || height <= 0) return std::nullopt;
    const double scale = height / picture_.height;
    // Rounded up, so that the control is not a fraction of a pixel too narrow, which would make
    // DrawPicture shrink the picture.
    return static_cast<int>(std::ceil(FitWords(picture_, scale).width * scale));
}

void TVectorImage::Click()
{
    if (OnClick) OnClick();
}

HCURSOR TVectorImage::Cursor() const
{
    return handCursor_ ? LoadCursorW(nullptr, IDC_HAND) : nullptr;
}

void TVectorImage::Paint(HDC dc, const RECT& client)
{
    TWinControl::Paint(dc, client);
    // A picture keeps its sides in a mirrored window: drawn unmirrored where the device shows it.
    const int saved = SaveDC(dc);
    RECT target = client;
    if (GetLayout(dc) & LAYOUT_RTL) {
        POINT corners[2]{{client.left, client.top}, {client.right, client.bottom}};
        // The corners are converted while the mirrored layout and the old origins still apply;
        // after the resets below, LPtoDP would give other positions.
        LPtoDP(dc, corners, 2);
        SetLayout(dc, 0);
        SetViewportOrgEx(dc, 0, 0, nullptr);
        SetWindowOrgEx(dc, 0, 0, nullptr);
        // A mirrored device's x runs from its last column: the rectangle's right edge lands one short.
        target = {std::min(corners[0].x, corners[1].x) + 1, corners[0].y, std::max(corners[0].x, corners[1].x) + 1,
                  corners[1].y};
    }
    if (ApplicationColorMode() == ColorMode::Light) {
        DrawPicture(dc, picture_, target);
    } else {
        // The picture's own colours stay; its words must read on the background of the mode.
        VectorPicture shown = picture_;
        // Recolouring works on a copy, so picture_ keeps its own colours for a later return to
        // light mode.
        for (auto& shape : shown.shapes) {
            if (shape.kind == PictureShape::Kind::Text && shape.fill) shape.fill = TextColor(*shape.fill, BackgroundColor());
        }
        DrawPicture(dc, shown, target);
    }
    // Gives the caller back the layout and origins that were changed above.
    RestoreDC(dc, saved);
}

}  // namespace vornetta
