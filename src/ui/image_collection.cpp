/*
 * Keeps images as icon file bytes or vector pictures and renders them at whatever size is asked
 * for. An image list registers with a collection and renders its images into a Windows image list
 * of one size. A new image reaches a list at the list's next Update, which NotifyImageLists calls
 * for the bound lists. Images are only appended, so an index stays good. Collection and list hold
 * plain pointers to each other, and whichever is destroyed first clears the link.
 */
#include "ui/image_collection.h"

#include <algorithm>
#include <cstdlib>

#include "ui/gdi.h"
#include "ui/vector_image.h"

namespace vornetta {
namespace {

// The icon of an .ico file image that suits width x height best, or none.
UniqueIcon IconFromFile(std::span<const std::byte> file, int width, int height)
{
    const auto byteAt = [&](std::size_t i) { return static_cast<std::size_t>(file[i]); };
    // The low byte comes first: 0x34 0x12 reads as 0x1234.
    const auto word = [&](std::size_t i) { return byteAt(i) | byteAt(i + 1) << 8; };
    const auto dword = [&](std::size_t i) { return word(i) | word(i + 2) << 16; };
    // The length test comes first, so the header is read only when its six bytes are there.
    if (file.size() < 6 || file.size() > 0x7FFFFFFF || word(0) != 0 || word(2) != 1) return {};
    const std::size_t count = word(4);
    // The whole directory must fit before the loop reads it: three images need 6 + 48 = 54 bytes.
    if (count == 0 || file.size() < 6 + 16 * count) return {};

    // The image nearest the wanted width, the one with more colours among equals.
    std::size_t best = count;
    int bestDistance = 0;
    std::size_t bestBits = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = 6 + 16 * i;
        const int imageWidth = byteAt(entry) == 0 ? 256 : static_cast<int>(byteAt(entry));
        const int distance = std::abs(imageWidth - width);
        const std::size_t bits = word(entry + 6);
        // For a wanted width of 20, images 16 and 24 wide are both 4 away; the one with more bits
        // wins, and on a full tie the earlier one stays. Height plays no part.
        if (best == count || distance < bestDistance || (distance == bestDistance && bits > bestBits)) {
            best = i;
            bestDistance = distance;
            bestBits = bits;
        }
    }
    const std::size_t entry = 6 + 16 * best;
    const std::size_t size = dword(entry + 8);
    const std::size_t offset = dword(entry + 12);
    // The offset is checked before it is subtracted, as the unsigned difference would otherwise
    // wrap to a huge number and let a bad size through.
    if (size == 0 || offset > file.size() || size > file.size() - offset) return {};
    auto* image = reinterpret_cast<BYTE*>(const_cast<std::byte*>(file.data() + offset));
    return UniqueIcon(CreateIconFromResourceEx(image, static_cast<DWORD>(size), TRUE, 0x00030000, width, height,
                                               LR_DEFAULTCOLOR));
}

// The key colour that stands for "transparent" while a picture is drawn into an image list.
constexpr COLORREF kTransparentKey = RGB(255, 0, 255);

}  // namespace

TImageCollection::~TImageCollection()
{
    // Lists that outlive the collection keep what they have drawn, and must not try to unregister
    // from it later.
    for (auto* list : lists_) list->collection_ = nullptr;
}

bool TImageCollection::AddIcon(std::wstring_view name, std::span<const std::byte> iconFile)
{
    // A trial decoding: a file that yields no icon is turned down here, and the collection stays
    // as it was.
    if (!IconFromFile(iconFile, 16, 16)) return false;
    images_.push_back({std::wstring(name), std::vector<std::byte>(iconFile.begin(), iconFile.end())});
    return true;
}

void TImageCollection::AddPicture(std::wstring_view name, VectorPicture picture)
{
    images_.push_back({std::wstring(name), std::move(picture)});
}

void TImageCollection::NotifyImageLists()
{
    for (auto* list : lists_) list->Update();
}

void TImageCollection::Draw(int index, HDC dc, const RECT& rect) const
{
    // An index outside the collection, such as -1 for no image, draws nothing.
    if (index < 0 || index >= Count()) return;
    const auto& image = images_[static_cast<std::size_t>(index)];
    if (const auto* picture = std::get_if<VectorPicture>(&image.source)) {
        DrawPicture(dc, *picture, rect);
        return;
    }
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (const auto icon = IconFromFile(std::get<std::vector<std::byte>>(image.source), width, height))
        DrawIconEx(dc, rect.left, rect.top, icon.get(), width, height, 0, nullptr, DI_NORMAL);
}

TImageList::TImageList(TComponent* owner, std::wstring name, int width, int height)
    : TComponent(owner, std::move(name)), width_(width), height_(height)
{
    Rebuild();
}

TImageList::~TImageList()
{
    SetCollection(nullptr);
}

void TImageList::SetCollection(TImageCollection* collection)
{
    if (collection_) std::erase(collection_->lists_, this);
    collection_ = collection;
    if (collection_) collection_->lists_.push_back(this);
    Rebuild();
}

void TImageList::Resize(int width, int height)
{
    width_ = width;
    height_ = height;
    Rebuild();
}

void TImageList::Rebuild()
{
    // The existing handle is emptied and resized rather than replaced, so a control that was given
    // it can go on using it.
    if (handle_) {
        ImageList_RemoveAll(handle_.get());
        ImageList_SetIconSize(handle_.get(), width_, height_);
    } else {
        handle_.reset(ImageList_Create(width_, height_, ILC_COLOR32 | ILC_MASK, 8, 8));
    }
    Update();
}

void TImageList::Update()
{
    if (!collection_ || !handle_) return;
    const HDC screen = GetDC(nullptr);
    // Starts at the first image not yet in the list: with 3 held and 5 in the collection, 3 and 4
    // are added. Each turn has to add one entry, or later indexes would no longer match the
    // collection's.
    for (int index = ImageList_GetImageCount(handle_.get()); index < collection_->Count(); ++index) {
        const auto& image = collection_->images_[static_cast<std::size_t>(index)];
        if (const auto* file = std::get_if<std::vector<std::byte>>(&image.source)) {
            // Icons go in as icons, keeping their alpha; one that fails still takes its place.
            const auto icon = IconFromFile(*file, width_, height_);
            if (icon && ImageList_ReplaceIcon(handle_.get(), -1, icon.get()) >= 0) continue;
        }
        const UniqueBitmap bitmap(CreateCompatibleBitmap(screen, width_, height_));
        const HDC memory = CreateCompatibleDC(screen);
        {
            // The scope ends before the bitmap is added, because a bitmap still selected into a
            // device context cannot be used there. If an icon failed, Draw leaves the cell in the
            // key colour and the entry is blank.
            const SelectedObject selected(memory, bitmap.get());
            const RECT cell{0, 0, width_, height_};
            SetDCBrushColor(memory, kTransparentKey);
            FillRect(memory, &cell, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
            collection_->Draw(index, memory, cell);
        }
        DeleteDC(memory);
        ImageList_AddMasked(handle_.get(), bitmap.get(), kTransparentKey);
    }
    ReleaseDC(nullptr, screen);
}

}  // namespace vornetta
