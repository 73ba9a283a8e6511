#pragma once
// Which catalogue entries the autorun list shows when it adds them, and under what name: the rule
// the list window applies to an entry that has no row yet, and that the console companion prints.

#include <functional>
#include <optional>
#include <string>

#include "core/autorun_info.h"
#include "core/name_list.h"

namespace vornetta {

// The three lists the main window lends to the list. No rule reads NameBlack; it travels with
// the others so callers hand over one thing.
struct AutorunNameLists {
    const NameList& FileWhite;
    const NameList& NameWhite;
    const NameList& NameBlack;
};

// The product name of a program file ("ProductName" of its version resource), empty when none.
using ProductNameLookup = std::function<std::wstring(const std::wstring& fileName)>;

// The name a new row for the entry shows, or nothing when the entry gets no row: its Caption is
// empty; it is switched off and the whole list (ChkAllList) is not asked for; or a whitelist
// names it (a startup file by its Target in FileWhite, file mode; a service by its Target, a task
// or Run value by the file-name part of its Target, in NameWhite, name mode). The shown name is
// the product name of the entry's FileName for startup files and Run values when it is not
// empty, else the Caption. productName is called only for entries that are shown.
std::optional<std::wstring> ShownAutorunName(const TAutorunInfo& entry, const AutorunNameLists& lists,
                                             bool allList, const ProductNameLookup& productName);

}  // namespace vornetta
