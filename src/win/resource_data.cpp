/*
 * Finds an embedded raw resource and returns a view straight into the loaded module's memory, so
 * nothing is copied or freed.
 */
#include "win/resource_data.h"

namespace vornetta {

std::optional<std::string_view> FindRcData(const wchar_t* name, HMODULE module)
{
    if (!module) module = GetModuleHandleW(nullptr);
    const HRSRC info = FindResourceW(module, name, RT_RCDATA);
    if (!info) return std::nullopt;
    const DWORD size = SizeofResource(module, info);
    const HGLOBAL loaded = LoadResource(module, info);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    // No pointer with size 0 counts as an empty resource, not a missing one.
    if (!bytes) return size == 0 ? std::optional<std::string_view>(std::string_view{}) : std::nullopt;
    return std::string_view(static_cast<const char*>(bytes), size);
}

}  // namespace vornetta
