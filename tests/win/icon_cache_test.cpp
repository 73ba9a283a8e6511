/*
 * Checks how GetIconIndex turns an icon reference, a path with an optional icon number, into an
 * index in an image collection and remembers it in a cache. An in-memory collection takes the
 * place of the window's one and keeps the icon files it receives. CentreColour has Windows decode
 * and draw such a file, so a test can tell by colour which icon was extracted. A collection starts
 * with some nameless pictures, which makes the first added icon's index equal to their number. The
 * last test covers SaveIconFile alone, with a two-colour icon.
 */
#include "win/icon_cache.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/text.h"
#include "resource_module.h"
#include "win/icon_file.h"
#include "win/unique_handle.h"

namespace vornetta {
namespace {

// Keeps the icon files it is given, as the window's collection would keep their pictures.
class MemoryImageCollection : public ImageCollection {
public:
    // files takes its size from names, which works because names is declared first and so is
    // initialised first.
    explicit MemoryImageCollection(int pictures) : names(static_cast<std::size_t>(pictures)), files(names.size()) {}

    int Count() const override { return static_cast<int>(names.size()); }
    // Name and bytes are copied, because the view and the span do not own what they point to. A
    // refusal returns before anything is stored, so the count stays the same.
    bool AddIcon(std::wstring_view name, std::span<const std::byte> iconFile) override
    {
        if (refuse) return false;
        names.emplace_back(name);
        files.emplace_back(iconFile.begin(), iconFile.end());
        return true;
    }
    void NotifyImageLists() override { ++notifications; }

    // Entries at the same position in names and files belong to the same picture, so the two must
    // grow together.
    std::vector<std::wstring> names;
    std::vector<std::vector<std::byte>> files;
    int notifications = 0;
    bool refuse = false;
};

// None of the colours the tests expect, so a see-through or missing picture cannot pass for one of
// them.
constexpr COLORREF kGreen = RGB(0, 255, 0);

// The colour at the middle of the upper half of an icon file's picture, drawn on green as
// Windows reads and draws the file.
COLORREF CentreColour(const std::vector<std::byte>& file)
{
    // An icon file with one picture starts with a 6-byte header and a 16-byte entry, 22 bytes in
    // all. Within the entry the picture's size is at 6 + 8 = 14 and its offset at 6 + 12 = 18.
    if (file.size() < 22) return CLR_INVALID;
    DWORD size = 0, offset = 0;
    // Copied byte by byte because offsets 14 and 18 are not aligned for a DWORD.
    std::memcpy(&size, file.data() + 14, 4);
    std::memcpy(&offset, file.data() + 18, 4);
    if (offset + size > file.size()) return CLR_INVALID;
    auto* image = reinterpret_cast<PBYTE>(const_cast<std::byte*>(file.data() + offset));
    // Asking for 32 by 32 makes the pixel read below fit, whatever size the picture was stored in.
    const UniqueIcon icon(CreateIconFromResourceEx(image, size, TRUE, 0x00030000, 32, 32, LR_DEFAULTCOLOR));
    if (!icon) return CLR_INVALID;

    const HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 32, -32, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const UniqueBitmap canvas(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const HGDIOBJ old = SelectObject(dc, canvas.get());
    const RECT all{0, 0, 32, 32};
    const HBRUSH green = CreateSolidBrush(kGreen);
    FillRect(dc, &all, green);
    DeleteObject(green);
    DrawIconEx(dc, 0, 0, icon.get(), 32, 32, 0, nullptr, DI_NORMAL);
    // Column 16 is the middle, and row 8 lies halfway down the upper 16 rows, the half that the
    // two-colour icon fills.
    const COLORREF colour = GetPixel(dc, 16, 8);
    // The canvas must leave the device context before it is freed on return, since a selected
    // bitmap cannot be deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    return colour;
}

constexpr COLORREF kBlue = RGB(0, 0, 255);  // icon number 0 of version_korean.exe
constexpr COLORREF kRed = RGB(255, 0, 0);   // icon number 1

std::wstring IconProgram()
{
    return TestProgramFolder() + L"\\version_korean.exe";
}

TEST(IconCacheTest, ExtractsOncePerReferenceAfterTheCollectionsPictures)
{
    IconCache cache;
    MemoryImageCollection collection(4);
    const auto program = IconProgram();

    // Four pictures hold indices 0 to 3, so the first icon gets 4. Quotes, blanks and tabs around
    // the reference are stripped before the lookup, so the second call finds the same key.
    EXPECT_EQ(GetIconIndex(cache, collection, L"\"" + program + L"\"", -1), 4);
    EXPECT_EQ(GetIconIndex(cache, collection, L"  " + program + L"\t", -1), 4);
    EXPECT_EQ(GetIconIndex(cache, collection, L" \"" + program + L",1\" ", -1), 5);
    EXPECT_EQ(GetIconIndex(cache, collection, program + L",1", -1), 5);
    // Another way of writing the same path is another key.
    EXPECT_EQ(GetIconIndex(cache, collection, AsciiLower(program), -1), 6);

    // Four pictures and three distinct keys make seven, though five calls were made.
    ASSERT_EQ(collection.Count(), 7);
    EXPECT_EQ(collection.names[4], program);
    EXPECT_EQ(collection.names[5], program + L",1");
    EXPECT_EQ(CentreColour(collection.files[4]), kBlue);
    EXPECT_EQ(CentreColour(collection.files[5]), kRed);
    EXPECT_EQ(CentreColour(collection.files[6]), kBlue);
    // One notification for each icon added, and none for the two answers from the cache.
    EXPECT_EQ(collection.notifications, 3);
    EXPECT_EQ(cache, (IconCache{{program, 4}, {program + L",1", 5}, {AsciiLower(program), 6}}));
}

struct NumberCase {
    const wchar_t* suffix;
    std::int32_t defaultIndex;
    COLORREF colour;
};

TEST(IconCacheTest, IconNumbers)
{
    // The last two rows come down to icon 1: 65537 is 0x10001 and -65535 is 0xFFFF0001, and the
    // low 16 bits of both are 1.
    const NumberCase cases[] = {
        {L",0", -1, kBlue},
        {L",1", -1, kRed},
        {L", 1", -1, kRed},
        {L",abc", 1, kRed},  // not a number: the default index is the icon number
        {L",abc", 0, kBlue},
        {L",65537", -1, kRed},  // only the low 16 bits count
        {L",-65535", -1, kRed},
    };
    for (const auto& c : cases) {
        // A fresh cache for each case matters: ",abc" occurs twice with different defaults, and a
        // shared cache would answer the second from the first.
        IconCache cache;
        MemoryImageCollection collection(4);
        const auto reference = IconProgram() + c.suffix;
        EXPECT_EQ(GetIconIndex(cache, collection, reference, c.defaultIndex), 4) << testing::PrintToString(reference);
        ASSERT_EQ(collection.Count(), 5);
        EXPECT_EQ(CentreColour(collection.files[4]), c.colour) << testing::PrintToString(reference);
        // The key keeps the number as it was written, such as ",65537", and not the icon number
        // worked out from it.
        EXPECT_EQ(cache.count(reference), 1u);
    }
}

TEST(IconCacheTest, ShellIconLocation)
{
    wchar_t system[MAX_PATH]{};
    ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
    const std::wstring reference = std::wstring(system) + L"\\shell32.dll,4";
    IconCache cache;
    MemoryImageCollection collection(4);
    EXPECT_EQ(GetIconIndex(cache, collection, reference, -1), 4);
    ASSERT_EQ(collection.Count(), 5);
    EXPECT_EQ(collection.names[4], reference);
    // The picture depends on the system, so the test asks only that it can be decoded and drawn.
    EXPECT_NE(CentreColour(collection.files[4]), CLR_INVALID);
    EXPECT_EQ(cache, (IconCache{{reference, 4}}));
}

TEST(IconCacheTest, AnswersFromTheCacheAfterTheFileIsGone)
{
    wchar_t folder[MAX_PATH]{};
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    const std::wstring copy = std::wstring(folder) + L"vornetta_icon_cache_test.exe";
    ASSERT_TRUE(CopyFileW(IconProgram().c_str(), copy.c_str(), FALSE));

    IconCache cache;
    // With an empty collection the first icon's index is 0, the same value that a missing icon
    // gives. The count and the cache size at the end tell the two apart.
    MemoryImageCollection collection(0);
    EXPECT_EQ(GetIconIndex(cache, collection, copy, 9), 0);
    ASSERT_TRUE(DeleteFileW(copy.c_str()));
    EXPECT_EQ(GetIconIndex(cache, collection, copy, 9), 0);
    EXPECT_EQ(GetIconIndex(cache, collection, copy + L",1", 9), 0);  // a new key: the file is missing
    EXPECT_EQ(collection.Count(), 1);
    EXPECT_EQ(cache.size(), 1u);
}

TEST(IconCacheTest, NoIconGivesZeroAndIsTriedAgain)
{
    const std::wstring references[] = {
        L"C:\\no\\such\\program.exe",
        L"C:\\x.dll,abc",
        TestProgramFolder(),                           // a folder is no file
        TestProgramFolder() + L"\\plain_program.exe",  // a program without icon
    };
    IconCache cache;
    MemoryImageCollection collection(4);
    for (const auto& reference : references) {
        // The default of 7 is not used here: a reference without an icon gives 0. Nothing goes
        // into the cache, so the second call has to try again.
        EXPECT_EQ(GetIconIndex(cache, collection, reference, 7), 0) << testing::PrintToString(reference);
        EXPECT_EQ(GetIconIndex(cache, collection, reference, 7), 0) << testing::PrintToString(reference);
    }
    EXPECT_TRUE(cache.empty());
    EXPECT_EQ(collection.Count(), 4);
    EXPECT_EQ(collection.notifications, 0);
}

TEST(IconCacheTest, EmptyReferenceGivesTheDefault)
{
    IconCache cache;
    MemoryImageCollection collection(4);
    // Blanks inside the quotes are stripped too, so all four come down to nothing and give the
    // default, not 0.
    for (const auto* reference : {L"", L"   ", L"\"\"", L"\t\" \"\r\n"})
        EXPECT_EQ(GetIconIndex(cache, collection, reference, 7), 7);
    EXPECT_TRUE(cache.empty());
    EXPECT_EQ(collection.Count(), 4);
}

TEST(IconCacheTest, CollectionThatCannotTakeTheIconGivesTheDefault)
{
    IconCache cache;
    MemoryImageCollection collection(4);
    // The icon itself can be read, but the collection turns it down. That must not be cached, or
    // the last call could not get index 4.
    collection.refuse = true;
    EXPECT_EQ(GetIconIndex(cache, collection, IconProgram(), 7), 7);
    EXPECT_TRUE(cache.empty());
    EXPECT_EQ(collection.notifications, 0);
    collection.refuse = false;
    EXPECT_EQ(GetIconIndex(cache, collection, IconProgram(), 7), 4);
}

TEST(IconFileTest, MonochromeIconsKeepTheirPicture)
{
    // Rows run top-down here: the upper half opaque white, the lower half see-through.
    std::vector<BYTE> andMask(4 * 32, 0x00), xorImage(4 * 32, 0x00);
    // A row of 32 pixels at one bit each takes 4 bytes, so 4 * 16 is where the lower half begins.
    // Mask 0 with image 1 draws white; mask 1 with image 0 leaves the background.
    std::fill(andMask.begin() + 4 * 16, andMask.end(), BYTE{0xFF});
    std::fill(xorImage.begin(), xorImage.begin() + 4 * 16, BYTE{0xFF});
    const UniqueIcon icon(CreateIcon(nullptr, 32, 32, 1, 1, andMask.data(), xorImage.data()));
    ASSERT_TRUE(icon);
    const auto file = SaveIconFile(icon.get());
    ASSERT_GT(file.size(), 22u);
    EXPECT_EQ(file[12], std::byte{1});  // bits per pixel
    // Green here would mean that the mask was lost or turned upside down.
    EXPECT_EQ(CentreColour(file), RGB(255, 255, 255));
    EXPECT_TRUE(SaveIconFile(nullptr).empty());
}

}  // namespace
}  // namespace vornetta
