#include "ui/vector_image.h"

#include <gtest/gtest.h>

#include <memory>

#include "ui/form.h"
#include "window_test_support.h"

namespace vornetta {
namespace {

using testing_support::Capture;
using testing_support::PumpMessages;

constexpr Color kRed = Color::Rgb(255, 0, 0);
constexpr Color kWhite = Color::Rgb(255, 255, 255);

// A 10 x 10 picture: its left half a red square, a blue dot in the right half.
VectorPicture HalfRed()
{
    VectorPicture picture{10, 10, {}};
    picture.shapes.push_back(
        {.kind = PictureShape::Kind::Polygon, .points = {{0, 0}, {5, 0}, {5, 10}, {0, 10}}, .fill = kRed});
    picture.shapes.push_back({.kind = PictureShape::Kind::Ellipse,
                              .points = {{6, 4}, {8, 6}},
                              .fill = Color::Rgb(0, 0, 255),
                              .pen = Color::Rgb(0, 0, 255)});
    return picture;
}

TEST(VectorImageTest, EdgesLandOnTheScaledCoordinatesAtEverySize)
{
    TForm form(nullptr, L"Form", 200, 200);
    form.SetColor(kWhite);
    for (const int size : {20, 40, 90}) {
        SCOPED_TRACE(size);
        auto& image = TComponent::Create<TVectorImage>(form, L"Img", &form);
        image.SetBounds(0, 0, size, size);
        image.SetPicture(HalfRed());
        form.Show();
        PumpMessages();
        // Painted by the form, at the form's top left corner.
        const Capture shot(form.Handle());
        const int edge = size / 2;
        EXPECT_EQ(shot.At(0, 0), kRed);
        EXPECT_EQ(shot.At(edge - 1, size - 1), kRed);
        EXPECT_EQ(shot.At(edge, size / 4), kWhite);
        EXPECT_EQ(shot.At(size * 7 / 10, size / 2), Color::Rgb(0, 0, 255));
        form.DestroyComponent(image);
    }
}

TEST(VectorImageTest, KeepsItsProportionsCentredAndAnswersClicks)
{
    TForm form(nullptr, L"Form", 200, 200);
    form.SetColor(kWhite);
    auto& image = TComponent::Create<TVectorImage>(form, L"ImgLogo", &form);
    image.SetBounds(0, 0, 60, 20);
    image.SetPicture(HalfRed());
    int clicks = 0;
    image.OnClick = [&] { ++clicks; };
    form.Show();
    PumpMessages();
    const Capture shot(form.Handle());
    // 20 x 20 in the middle of 60 x 20: the red half spans x 20 to 29.
    EXPECT_EQ(shot.At(19, 10), kWhite);
    EXPECT_EQ(shot.At(20, 10), kRed);
    EXPECT_EQ(shot.At(29, 10), kRed);
    EXPECT_EQ(shot.At(30, 2), kWhite);

    // The image has no window: the form passes it the clicks on its place, and only those.
    EXPECT_EQ(image.Handle(), nullptr);
    SendMessageW(form.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(form.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(clicks, 1);
    SendMessageW(form.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace vornetta
