#pragma once
// The default name lists compiled into the program ("name_white", "name_black").

#include <windows.h>

#include "core/name_list.h"

namespace vornetta {

// Replaces the list's lines with those of the RT_RCDATA resource `name`; when the resource is
// missing or unreadable the list keeps what it held. A null module is the program's own.
void LoadListResource(NameList& list, const wchar_t* name, HMODULE module = nullptr);

}  // namespace vornetta
