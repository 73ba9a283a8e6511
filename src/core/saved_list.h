#pragma once
// The saved list file: the whole catalogue as text, for the list window's save command and the
// console companion.

#include <string>

#include "core/autorun_info.h"

namespace vornetta {

// UTF-8 with byte order mark; one line per entry in list order, From, Caption and Target joined
// by "|" with nothing escaped, each line (the last too) ended by CR LF. An empty list gives the
// three bytes of the byte order mark.
std::string FormatSavedList(const TAutorunList& list);

}  // namespace vornetta
