/*
 * Builds the built-in pictures as lists of shapes in code. Each picture function starts from a
 * canvas size and an empty list, appends shapes in that canvas's own coordinates and returns the
 * result by value, so no state is shared between calls. AddCube and AddGear append to the caller's
 * picture, and a detail is appended after the shape it lies on, such as the hole after its wheel.
 */
#include "core/builtin_pictures.h"

#include <cmath>
#include <numbers>

namespace vornetta {
namespace {

using Kind = PictureShape::Kind;

PictureShape Polygon(std::vector<PicturePoint> points, Color fill, Color pen)
{
    return {Kind::Polygon, std::move(points), fill, pen};
}

// A cube seen from above-front, its top corner at (x, y), edge length s.
void AddCube(VectorPicture& picture, double x, double y, double s)
{
    const Color edge = Color::Rgb(20, 70, 150);
    // Half the edge gives the slanted sides their slope, so a cube spans 2s both ways: with x 16,
    // y 1, s 7 it covers x 9 to 23 and y 1 to 15.
    const double h = s / 2;
    picture.shapes.push_back(Polygon({{x, y}, {x + s, y + h}, {x, y + s}, {x - s, y + h}}, Color::Rgb(120, 180, 245), edge));
    picture.shapes.push_back(
        Polygon({{x - s, y + h}, {x, y + s}, {x, y + 2 * s}, {x - s, y + s + h}}, Color::Rgb(40, 110, 210), edge));
    picture.shapes.push_back(
        Polygon({{x + s, y + h}, {x, y + s}, {x, y + 2 * s}, {x + s, y + s + h}}, Color::Rgb(70, 140, 230), edge));
}

// A cog wheel around (cx, cy): teeth between the inner and outer radius, a hole in the middle.
void AddGear(VectorPicture& picture, double cx, double cy, double outer, double inner, int teeth, Color fill)
{
    std::vector<PicturePoint> points;
    // Four points per tooth, two on the outer radius and then two on the inner: 8 teeth give 32
    // points, 11.25 degrees apart.
    const int steps = teeth * 4;
    for (int i = 0; i < steps; ++i) {
        const double angle = 2 * std::numbers::pi * i / steps;
        const double radius = (i % 4 < 2) ? outer : inner;
        points.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
    picture.shapes.push_back(Polygon(std::move(points), fill, Color::Rgb(60, 60, 70)));
    const double hole = inner * 0.4;
    picture.shapes.push_back(
        {Kind::Ellipse, {{cx - hole, cy - hole}, {cx + hole, cy + hole}}, Color::Rgb(255, 255, 255), Color::Rgb(60, 60, 70)});
}

}  // namespace

VectorPicture BlankPagePicture()
{
    VectorPicture picture{16, 16, {}};
    const Color edge = Color::Rgb(110, 110, 110);
    picture.shapes.push_back(Polygon({{2.5, 0.5}, {10, 0.5}, {13.5, 4}, {13.5, 15.5}, {2.5, 15.5}}, Color::Rgb(255, 255, 255), edge));
    // The fold's long side is the sheet's cut corner, from (10, 0.5) to (13.5, 4), so the two
    // shapes have to change together.
    picture.shapes.push_back(Polygon({{10, 0.5}, {10, 4}, {13.5, 4}}, Color::Rgb(220, 220, 220), edge));
    return picture;
}

VectorPicture RegistryPicture()
{
    VectorPicture picture{32, 32, {}};
    AddCube(picture, 16, 1, 7);
    // The lower cubes meet at x 16, their side corners at y 15.5, just below the upper cube's
    // bottom corner at (16, 15).
    AddCube(picture, 9, 12, 7);
    AddCube(picture, 23, 12, 7);
    return picture;
}

VectorPicture ClockPicture()
{
    VectorPicture picture{16, 16, {}};
    picture.shapes.push_back({Kind::Ellipse, {{0.5, 0.5}, {15.5, 15.5}}, Color::Rgb(255, 255, 255), Color::Rgb(40, 100, 180), 1.5});
    // Both hands are one stroke that bends at (8, 8), the centre of the face.
    picture.shapes.push_back({Kind::Polyline, {{8, 3}, {8, 8}, {11.5, 10}}, std::nullopt, Color::Rgb(30, 30, 30), 1.5});
    return picture;
}

VectorPicture GearsPicture()
{
    VectorPicture picture{16, 16, {}};
    AddGear(picture, 6, 6, 6, 4.3, 8, Color::Rgb(150, 155, 165));
    // The centres are about 8.5 apart, less than the outer radii together (10) and more than the
    // inner ones (7.1), so the teeth mesh while the wheels stay apart.
    AddGear(picture, 12, 12, 4, 2.8, 6, Color::Rgb(110, 115, 125));
    return picture;
}

VectorPicture LogoPicture()
{
    VectorPicture picture{112, 50, {}};
    picture.shapes.push_back({Kind::RoundRect, {{4, 13}, {28, 37}}, kAccentColor, std::nullopt, 1, 6});
    picture.shapes.push_back({Kind::Polyline, {{10, 19}, {16, 31}, {22, 19}}, std::nullopt, Color::Rgb(255, 255, 255), 3});
    // The text's colour goes where the other shapes have their fill.
    PictureShape name{Kind::Text, {{32, 16}, {110, 34}}, Color::Rgb(40, 40, 40), std::nullopt};
    name.text = L"Vornetta";
    name.bold = true;
    picture.shapes.push_back(std::move(name));
    return picture;
}

}  // namespace vornetta
