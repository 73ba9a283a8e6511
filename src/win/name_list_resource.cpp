/*
 * Fills a name list from resource bytes, parsing only when the resource is found.
 */
#include "win/name_list_resource.h"

#include "win/resource_data.h"

namespace vornetta {

void LoadListResource(NameList& list, const wchar_t* name, HMODULE module)
{
    if (const auto bytes = FindRcData(name, module)) LoadListText(list, *bytes);
}

}  // namespace vornetta
