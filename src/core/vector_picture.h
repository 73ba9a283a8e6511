#pragma once
// Pictures kept as shapes in their own units, so they can be drawn sharp at any size: the logo
// and the list's built-in pictures.

#include <optional>
#include <string>
#include <vector>

#include "core/button_styles.h"

namespace vornetta {

struct PicturePoint {
    double x = 0;
    double y = 0;
};

struct PictureShape {
    enum class Kind { Polygon, Ellipse, RoundRect, Polyline, Text };
    Kind kind = Kind::Polygon;
    // Polygon and polyline: the corners; ellipse, round rectangle and text: the bounding box's
    // top-left and bottom-right corners.
    std::vector<PicturePoint> points{};
    std::optional<Color> fill{};
    std::optional<Color> pen{};
    double penWidth = 1;
    double radius = 0;    // round rectangle corners
    // Text: drawn from its box's left edge, the box's height being the font's; where it is drawn
    // the box takes the width of the word's ink, and the picture's width changes by as much.
    std::wstring text{};
    bool bold = false;
};

struct VectorPicture {
    double width = 16;
    double height = 16;
    std::vector<PictureShape> shapes{};
};

}  // namespace vornetta
