#pragma once
// The requests to the update service: an ordered list of headers, nothing else.

#include <string>
#include <utility>
#include <vector>

namespace vornetta {

// Each pair becomes one request header, in this order.
using HeaderList = std::vector<std::pair<std::wstring, std::wstring>>;

// The four headers of the start-up request.
HeaderList StartupHeaders(std::wstring version, std::wstring language, bool debug, std::wstring identifier);

// The two headers of the hold request.
HeaderList HoldHeaders(std::wstring version);

// The format that turns the four file version numbers into the "User-Version" text.
inline constexpr wchar_t kVersionFormat[] = L"%d.%d.%d.%d";

}  // namespace vornetta
