/*
 * Cuts file names at the last dot and paths at the last backslash, and tests extensions against a
 * fixed set. The views returned point into the caller's text and are valid only as long as it is.
 */
#include "core/startup_file.h"

#include <array>

#include "core/locale.h"

namespace vornetta {

std::wstring_view FileExtension(std::wstring_view fileName)
{
    const auto dot = fileName.rfind(L'.');
    return dot == std::wstring_view::npos ? std::wstring_view{} : fileName.substr(dot);
}

std::wstring_view FileNameWithoutExtension(std::wstring_view fileName)
{
    // A name that is all extension, such as ".lnk", leaves an empty text.
    return fileName.substr(0, fileName.size() - FileExtension(fileName).size());
}

bool IsStartupFileName(std::wstring_view fileName)
{
    static constexpr std::array<std::wstring_view, 6> kExtensions{L".url", L".lnk", L".exe",
                                                                  L".bat", L".cmd", L".com"};
    const auto extension = FileExtension(fileName);
    if (extension.empty()) return false;
    for (const auto known : kExtensions)
        if (CompareTextIgnoringCase(extension, known) == 0) return true;
    return false;
}

std::wstring_view FolderPart(std::wstring_view path)
{
    const auto slash = path.rfind(L'\\');
    // The backslash itself is dropped: "C:\a.lnk" gives "C:".
    return slash == std::wstring_view::npos ? std::wstring_view{} : path.substr(0, slash);
}

}  // namespace vornetta
