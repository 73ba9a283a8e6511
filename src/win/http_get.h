#pragma once
// One HTTP GET over WinHTTP, for the update service.

#include <string>
#include <string_view>

#include "core/update_request.h"

namespace vornetta {

// Milliseconds; the defaults are the ones the program uses.
struct HttpTimeouts {
    int connect = 60000;
    int send = 60000;
    int response = 60000;
};

// GETs url with headers, in order, and no body. On any answer, whatever its status, stores the
// whole body decoded from UTF-8 in body and returns true. A transport failure (name lookup,
// connection, TLS, time-out, reading) returns false and leaves body as it was.
[[nodiscard]] bool HttpGet(std::wstring_view url, const HeaderList& headers, std::wstring& body,
                           const HttpTimeouts& timeouts = {});

}  // namespace vornetta
