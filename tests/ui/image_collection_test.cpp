/*
 * Checks how an image collection feeds the image lists bound to it, from drawn pictures and from
 * icon files. The tests add images to a TImageCollection, bind a TImageList of some size with
 * SetCollection, and read single pixels of the result through ListPixel. An image has the same
 * index in the collection and in its lists. A list fills when it is bound or resized, while images
 * added later reach it through a notification. The helpers supply the input: a fixture file, a
 * plain square, and old-style icon images built byte by byte.
 */
#include "ui/image_collection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "window_test_support.h"
#include "win/icon_cache.h"
#include "win/icon_file.h"

namespace vornetta {
namespace {

constexpr Color kWhite = Color::Rgb(255, 255, 255);

std::vector<std::byte> ReadFixture(const char* name)
{
    // The fixture icons lie in the source tree; tests run from the build tree beside it.
    const std::string path = std::string(VORNETTA_TEST_SOURCE_DIR) + "/win/fixtures/" + name;
    // A file that cannot be opened gives an empty vector and no error, so callers check the size
    // before using the bytes.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::byte> file(bytes.size());
    std::memcpy(file.data(), bytes.data(), bytes.size());
    return file;
}

VectorPicture Square(Color color)
{
    // The square covers 2 to 8 of a 10 x 10 picture, leaving a clear margin of a fifth on each
    // side. In a 16-pixel list it spans about 3.2 to 12.8, so (8, 8) is coloured and (1, 1) is
    // clear.
    return {10, 10, {{.kind = PictureShape::Kind::Polygon, .points = {{2, 2}, {8, 2}, {8, 8}, {2, 8}}, .fill = color}}};
}

// The colour at (x, y) of image index drawn from the list onto white.
Color ListPixel(HIMAGELIST list, int index, int x, int y)
{
    int width = 0;
    int height = 0;
    ImageList_GetIconSize(list, &width, &height);
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    // The bitmap is made for the screen's device context. Made for the new memory context it would
    // be monochrome, since that context starts with a one-bit bitmap selected.
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    const RECT all{0, 0, width, height};
    // Clear parts of the image leave this white untouched, which is how a test recognises
    // transparency.
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ImageList_Draw(list, index, memory, 0, 0, ILD_NORMAL);
    const COLORREF pixel = GetPixel(memory, x, y);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return Color{static_cast<std::uint32_t>(pixel)};
}

TEST(ImageCollectionTest, BoundListsShowEveryImageAtItsIndex)
{
    TComponent owner(nullptr);
    auto& collection = TComponent::Create<TImageCollection>(owner, L"DataIcon");
    collection.AddPicture(L"red", Square(Color::Rgb(255, 0, 0)));
    collection.AddPicture(L"green", Square(Color::Rgb(0, 160, 0)));
    auto& small = TComponent::Create<TImageList>(owner, L"ListIcon", 16, 16);
    // Binding fills the list at once with the two pictures already in the collection.
    small.SetCollection(&collection);
    ASSERT_EQ(ImageList_GetImageCount(small.Handle()), 2);
    EXPECT_EQ(ListPixel(small.Handle(), 0, 8, 8), Color::Rgb(255, 0, 0));
    EXPECT_EQ(ListPixel(small.Handle(), 1, 8, 8), Color::Rgb(0, 160, 0));
    EXPECT_EQ(ListPixel(small.Handle(), 1, 1, 1), kWhite) << "outside the shapes the image is clear";

    const auto blueIcon = ReadFixture("blue.ico");
    // Stops the test here if the fixture is absent or has another length, before its bytes reach
    // AddIcon.
    ASSERT_EQ(blueIcon.size(), 4286u);
    ASSERT_TRUE(collection.AddIcon(L"blue.ico", blueIcon));
    EXPECT_EQ(ImageList_GetImageCount(small.Handle()), 2) << "lists take new images when told";
    collection.NotifyImageLists();
    ASSERT_EQ(ImageList_GetImageCount(small.Handle()), 3);
    const Color blue = ListPixel(small.Handle(), 2, 8, 8);
    // The icon's shade is checked by bounds, not exactly: strongly blue and with little red.
    EXPECT_GT(blue.Blue(), 150);
    EXPECT_LT(blue.Red(), 100);

    // Resizing rebuilds the list with all three images. At 24 pixels the scale is 2.4, so the
    // square spans about 4.8 to 19.2: (3, 3) is outside it and (5, 5) inside.
    small.Resize(24, 24);
    ASSERT_EQ(ImageList_GetImageCount(small.Handle()), 3);
    EXPECT_EQ(ListPixel(small.Handle(), 0, 12, 12), Color::Rgb(255, 0, 0));
    EXPECT_EQ(ListPixel(small.Handle(), 0, 3, 3), kWhite);
    EXPECT_EQ(ListPixel(small.Handle(), 0, 5, 5), Color::Rgb(255, 0, 0)) << "the picture scaled with the list";
}

TEST(ImageCollectionTest, RejectsWhatIsNoIconAndServesTheIconCache)
{
    TComponent owner(nullptr);
    auto& collection = TComponent::Create<TImageCollection>(owner, L"DataIcon");
    // Four pictures share one name, and each still takes its own index. The next image added
    // therefore gets index 4.
    for (int i = 0; i < 4; ++i) collection.AddPicture(L"built-in", Square(Color::Rgb(0, 0, 0)));
    const std::vector<std::byte> garbage(40, std::byte{0x7F});
    EXPECT_FALSE(collection.AddIcon(L"bad", garbage));
    EXPECT_FALSE(collection.AddIcon(L"empty", {}));
    // Neither rejected icon has left an entry behind, so later indices do not shift.
    EXPECT_EQ(collection.Count(), 4);

    auto& list = TComponent::Create<TImageList>(owner, L"ListIcon", 16, 16);
    list.SetCollection(&collection);
    IconCache cache;
    wchar_t shell32[MAX_PATH]{};
    GetSystemDirectoryW(shell32, MAX_PATH);
    const std::wstring reference = std::wstring(shell32) + L"\\shell32.dll,4";
    // The result 4 is the new image's place after the four pictures, not the icon number at the
    // end of the reference, which happens to be the same.
    EXPECT_EQ(GetIconIndex(cache, collection, reference, 1), 4);
    EXPECT_EQ(collection.ImageName(4), reference);
    // The list has grown to five without a NotifyImageLists call in this test, so the lookup also
    // brings bound lists up to date.
    EXPECT_EQ(ImageList_GetImageCount(list.Handle()), 5);
}

// A 32 x 32 icon file image of one colour with no alpha channel, as older programs carry them:
// 24 bits per pixel, or 8 with a palette; the AND mask makes every pixel opaque.
std::vector<BYTE> IconImageWithoutAlpha(WORD bitCount, Color color)
{
    constexpr int kSize = 32;
    // Bitmap rows are padded to whole 32-bit units: 96 bytes for 32 pixels at 24 bits, 32 bytes at
    // 8 bits.
    const std::size_t colorRow = static_cast<std::size_t>((kSize * bitCount + 31) / 32) * 4;
    const std::size_t paletteEntries = bitCount <= 8 ? std::size_t{1} << bitCount : 0;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = kSize;
    // An icon image states twice its height, because the AND mask follows the colour rows in the
    // same block.
    header.biHeight = 2 * kSize;
    header.biPlanes = 1;
    header.biBitCount = bitCount;
    header.biCompression = BI_RGB;
    // Each mask row takes 4 bytes, one bit for each of 32 pixels. At 24 bits the total is 40 + 0 +
    // 100 * 32 = 3240 bytes, at 8 bits 40 + 1024 + 36 * 32 = 2216. The zero fill already makes the
    // mask opaque.
    std::vector<BYTE> image(sizeof header + 4 * paletteEntries + (colorRow + 4) * kSize, 0);
    std::memcpy(image.data(), &header, sizeof header);
    BYTE* palette = image.data() + sizeof header;
    BYTE* pixels = palette + 4 * paletteEntries;
    // Bitmaps store blue first, both in pixels and in palette entries.
    const BYTE bgr[3] = {color.Blue(), color.Green(), color.Red()};
    if (paletteEntries > 0) {
        std::memcpy(palette + 4, bgr, 3);  // every pixel is palette entry 1
        std::fill(pixels, pixels + colorRow * kSize, BYTE{1});
    } else {
        // A 24-bit row is exactly 96 bytes, with no padding, so steps of three run across row ends
        // without drifting or overrunning the colour block.
        for (std::size_t at = 0; at < colorRow * kSize; at += 3) std::memcpy(pixels + at, bgr, 3);
    }
    return image;
}

TEST(ImageCollectionTest, IconsWithoutAlphaKeepTheirColours)
{
    for (const auto& [bitCount, color] : {std::pair{WORD{24}, Color::Rgb(0, 128, 255)},
                                          std::pair{WORD{8}, Color::Rgb(200, 40, 40)}}) {
        SCOPED_TRACE(bitCount);
        // The icon as the shell hands it over, then the way the icon cache passes it on.
        auto image = IconImageWithoutAlpha(bitCount, color);
        const UniqueIcon icon(CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), TRUE,
                                                       0x00030000, 32, 32, LR_DEFAULTCOLOR));
        ASSERT_TRUE(icon);
        const auto file = SaveIconFile(icon.get());

        TComponent owner(nullptr);
        auto& collection = TComponent::Create<TImageCollection>(owner, L"DataIcon");
        ASSERT_TRUE(collection.AddIcon(L"old", file));
        // 32 keeps the icon's own size, and 16 forces it to be scaled down.
        for (const int size : {16, 32}) {
            auto& list = TComponent::Create<TImageList>(owner, L"ListIcon", size, size);
            list.SetCollection(&collection);
            ASSERT_EQ(ImageList_GetImageCount(list.Handle()), 1);
            EXPECT_EQ(ListPixel(list.Handle(), 0, size / 2, size / 2), color) << size;
            // The corner must be coloured too. If the absent alpha were read as transparent, the
            // white background would show here.
            EXPECT_EQ(ListPixel(list.Handle(), 0, 0, 0), color) << size;
        }
    }
}

TEST(ImageCollectionTest, ListsOutliveOrLeaveTheirCollection)
{
    TComponent owner(nullptr);
    auto* collection = &TComponent::Create<TImageCollection>(owner, L"DataIcon");
    collection->AddPicture(L"a", Square(Color::Rgb(255, 0, 0)));
    auto& list = TComponent::Create<TImageList>(owner, L"ListIcon", 16, 16);
    list.SetCollection(collection);
    // The collection goes first while the list is still bound to it. The Update that follows must
    // cope with that, and the list keeps the image it already had.
    owner.DestroyComponent(*collection);
    list.Update();
    EXPECT_EQ(ImageList_GetImageCount(list.Handle()), 1);
}

}  // namespace
}  // namespace vornetta
