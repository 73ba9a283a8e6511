#pragma once
// Named images — icon files and vector pictures — kept at full quality, and image lists that
// show them at one size: index i of a bound list is image i of its collection.

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "core/vector_picture.h"
#include "ui/component.h"
#include "ui/gdi.h"
#include "win/image_collection.h"

namespace vornetta {

class TImageList;

class TImageCollection : public TComponent, public ImageCollection {
public:
    using TComponent::TComponent;
    ~TImageCollection() override;

    int Count() const override { return static_cast<int>(images_.size()); }
    bool AddIcon(std::wstring_view name, std::span<const std::byte> iconFile) override;
    void AddPicture(std::wstring_view name, VectorPicture picture);
    void NotifyImageLists() override;
    const std::wstring& ImageName(int index) const { return images_[static_cast<std::size_t>(index)].name; }

    // Draws image index into rect: an icon at its best size for the rect, a picture scaled.
    void Draw(int index, HDC dc, const RECT& rect) const;

private:
    friend class TImageList;
    struct Image {
        std::wstring name;
        std::variant<std::vector<std::byte>, VectorPicture> source;
    };

    std::vector<Image> images_;
    std::vector<TImageList*> lists_;
};

class TImageList : public TComponent {
public:
    // width and height in pixels; Rescale changes them for another DPI.
    TImageList(TComponent* owner, std::wstring name, int width, int height);
    ~TImageList() override;

    HIMAGELIST Handle() const { return handle_.get(); }
    void SetCollection(TImageCollection* collection);
    void Resize(int width, int height);
    // Takes up the collection's images it does not show yet.
    void Update();

private:
    friend class TImageCollection;
    void Rebuild();

    UniqueImageList handle_;
    TImageCollection* collection_ = nullptr;
    int width_;
    int height_;
};

}  // namespace vornetta
