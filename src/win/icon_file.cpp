/*
 * Turns an icon handle into the bytes of a one-image icon file. SaveIconFile asks Windows for the
 * icon's bitmaps, has ReadBits copy out their pixels, and builds the image part before the
 * directory, because the directory entry in front of it records its size. The helpers add to the
 * end of a byte vector, so the order of the calls is the layout of the file. A bitmap that cannot
 * be read gives an empty vector, not a partial file.
 */
#include "win/icon_file.h"

#include <cstdint>
#include <optional>
#include <span>

#include "win/unique_handle.h"

namespace vornetta {
namespace {

// Low byte first, as the format wants: 0x0120 is stored as 20 01.
void Put16(std::vector<std::byte>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::byte>(value & 0xFF));
    out.push_back(static_cast<std::byte>(value >> 8));
}

void Put32(std::vector<std::byte>& out, std::uint32_t value)
{
    Put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(value >> 16));
}

void Append(std::vector<std::byte>& out, std::span<const std::byte> bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// GetDC must be paired with ReleaseDC, so the destructor does it on each return path; a copy would
// release the same context twice.
class ScreenDc {
public:
    ScreenDc() : dc_(GetDC(nullptr)) {}
    ~ScreenDc()
    {
        if (dc_) ReleaseDC(nullptr, dc_);
    }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

// Rows are padded to whole 32-bit units: 48 pixels at 1 bit give (48 + 31) / 32 = 2 units, 8
// bytes.
std::size_t RowBytes(int width, int bitCount)
{
    return static_cast<std::size_t>((width * bitCount + 31) / 32) * 4;
}

// The bitmap's pixels as a bottom-up device-independent bitmap of bitCount bits per pixel.
std::optional<std::vector<std::byte>> ReadBits(HDC dc, HBITMAP bitmap, int width, int height, WORD bitCount)
{
    // At 1 bit per pixel GetDIBits also writes two palette entries behind the header, so they need
    // room here.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[2];
    } info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width;
    // A positive height asks for the rows bottom-up, the order an icon file stores them in.
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = bitCount;
    info.header.biCompression = BI_RGB;
    std::vector<std::byte> bits(RowBytes(width, bitCount) * static_cast<std::size_t>(height));
    if (GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), bits.data(), reinterpret_cast<BITMAPINFO*>(&info),
                  DIB_RGB_COLORS) != height)
        return std::nullopt;
    return bits;
}

}  // namespace

std::vector<std::byte> SaveIconFile(HICON icon)
{
    ICONINFO parts{};
    if (!icon || !GetIconInfo(icon, &parts)) return {};
    // GetIconInfo hands over bitmaps that the caller must delete; they are wrapped before the
    // first check that can return.
    const UniqueBitmap color(parts.hbmColor);
    const UniqueBitmap mask(parts.hbmMask);
    BITMAP maskShape{};
    if (!mask || !GetObjectW(mask.get(), sizeof maskShape, &maskShape)) return {};
    // A monochrome icon keeps its AND mask above its XOR image in one bitmap of double height.
    const int width = maskShape.bmWidth;
    const int height = color ? maskShape.bmHeight : maskShape.bmHeight / 2;
    if (width <= 0 || height <= 0 || width > 256 || height > 256) return {};
    const ScreenDc screen;
    if (!screen.get()) return {};

    const WORD bitCount = color ? 32 : 1;
    std::vector<std::byte> xorBits, andBits;
    if (color) {
        auto pixels = ReadBits(screen.get(), color.get(), width, height, 32);
        auto andMask = ReadBits(screen.get(), mask.get(), width, height, 1);
        if (!pixels || !andMask) return {};
        xorBits = std::move(*pixels);
        andBits = std::move(*andMask);
    } else {
        const auto both = ReadBits(screen.get(), mask.get(), width, height * 2, 1);
        if (!both) return {};
        // Bottom-up, the XOR image (the lower half) comes first.
        const auto half = both->begin() + static_cast<std::ptrdiff_t>(both->size() / 2);
        xorBits.assign(both->begin(), half);
        andBits.assign(half, both->end());
    }

    std::vector<std::byte> image;
    Put32(image, sizeof(BITMAPINFOHEADER));
    Put32(image, static_cast<std::uint32_t>(width));
    // The header's height counts image and mask together: a 32-pixel icon says 64.
    Put32(image, static_cast<std::uint32_t>(height * 2));
    Put16(image, 1);
    Put16(image, bitCount);
    Put32(image, BI_RGB);
    Put32(image, static_cast<std::uint32_t>(xorBits.size() + andBits.size()));
    for (int i = 0; i < 4; ++i) Put32(image, 0);
    if (bitCount == 1) {
        Put32(image, 0x00000000);  // black
        Put32(image, 0x00FFFFFF);  // white
    }
    Append(image, xorBits);
    Append(image, andBits);

    std::vector<std::byte> file;
    Put16(file, 0);  // reserved
    Put16(file, 1);  // icon
    Put16(file, 1);  // one image
    file.push_back(static_cast<std::byte>(width & 0xFF));  // 256 is written as 0
    file.push_back(static_cast<std::byte>(height & 0xFF));
    file.push_back(static_cast<std::byte>(bitCount == 1 ? 2 : 0));
    file.push_back(std::byte{0});
    Put16(file, 1);
    Put16(file, bitCount);
    // Known only now: a 32 by 32 colour icon has 40 + 4096 + 128 = 4264 bytes.
    Put32(file, static_cast<std::uint32_t>(image.size()));
    Put32(file, 6 + 16);  // the image follows the directory and its one entry
    Append(file, image);
    return file;
}

}  // namespace vornetta
