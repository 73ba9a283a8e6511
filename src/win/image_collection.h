#pragma once
// The collection that holds the pictures of a window's image lists, as the icon cache needs it:
// the window toolkit's collection implements it.

#include <cstddef>
#include <span>
#include <string_view>

namespace vornetta {

class ImageCollection {
public:
    virtual ~ImageCollection() = default;

    [[nodiscard]] virtual int Count() const = 0;
    // Appends a named image read from an icon file image (.ico) in memory; false when the data
    // cannot be read as one, and then nothing is added.
    [[nodiscard]] virtual bool AddIcon(std::wstring_view name, std::span<const std::byte> iconFile) = 0;
    // Tells the image lists bound to the collection to take up its images again.
    virtual void NotifyImageLists() = 0;
};

}  // namespace vornetta
