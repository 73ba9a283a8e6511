#pragma once
// Which catalogue entries the autorun list adds as rows, and under what name: the rule the list
// window applies to an entry that has no row yet, and that the console companion prints.

#include <functional>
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

// True when a load adds a row for the entry: its Caption is not empty; it is switched on and not a
// task of Windows' own "\Microsoft\" folder, or the whole list (ChkAllList) is asked for; and no
// whitelist names it (a startup file by its Target in FileWhite, file mode; a service by its
// Target, a task or Run value by the file-name part of its Target, a packaged app's startup task
// by its package family, the part of Target before the backslash, in NameWhite, name mode).
bool IsAutorunRowAdded(const TAutorunInfo& entry, const AutorunNameLists& lists, bool allList);

// The product name of a program file ("ProductName" of its version resource), empty when none.
using ProductNameLookup = std::function<std::wstring(const std::wstring& fileName)>;

// The name a row shows: for startup files and Run values the product name of the entry's
// FileName when it is not empty, else (and for tasks and services always) the Caption.
// productName is not called for tasks and services; an empty lookup counts as no product name.
std::wstring AutorunShownName(const TAutorunInfo& entry, const ProductNameLookup& productName);

}  // namespace vornetta
