#include "win/http_get.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <climits>
#include <utility>
#include <string>

#include "core/text.h"
#include "win/unique_handle.h"

namespace vornetta {
namespace {

struct UrlParts {
    std::wstring host;
    std::wstring path;  // with the query
    INTERNET_PORT port = 0;
    bool secure = false;
};

bool CrackUrl(std::wstring_view url, UrlParts& parts)
{
    const std::wstring text(url);
    if (text.find(L'\0') != std::wstring::npos) return false;
    URL_COMPONENTS components{};
    components.dwStructSize = sizeof components;
    components.dwHostNameLength = static_cast<DWORD>(-1);
    components.dwUrlPathLength = static_cast<DWORD>(-1);
    components.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(text.c_str(), static_cast<DWORD>(text.size()), 0, &components)) return false;
    if (components.nScheme != INTERNET_SCHEME_HTTP && components.nScheme != INTERNET_SCHEME_HTTPS) return false;
    parts.host.assign(components.lpszHostName, components.dwHostNameLength);
    parts.path.assign(components.lpszUrlPath, components.dwUrlPathLength);
    if (components.lpszExtraInfo) parts.path.append(components.lpszExtraInfo, components.dwExtraInfoLength);
    if (parts.path.empty()) parts.path = L"/";
    parts.port = components.nPort;
    parts.secure = components.nScheme == INTERNET_SCHEME_HTTPS;
    return !parts.host.empty();
}

// One header per name: a later pair replaces the value of the earlier one, which keeps its place.
HeaderList MergedHeaders(const HeaderList& headers)
{
    HeaderList merged;
    for (const auto& [name, value] : headers) {
        auto same = std::find_if(merged.begin(), merged.end(),
                                 [&](const auto& header) { return EqualsIgnoringAsciiCase(header.first, name); });
        if (same != merged.end()) {
            same->second = value;
        } else {
            merged.emplace_back(name, value);
        }
    }
    return merged;
}

bool AddHeaders(HINTERNET request, const HeaderList& headers)
{
    for (const auto& [name, value] : MergedHeaders(headers)) {
        // An empty value is sent as an empty header.
        const std::wstring line = name + L": " + value;
        if (!WinHttpAddRequestHeaders(request, line.c_str(), static_cast<DWORD>(line.size()), WINHTTP_ADDREQ_FLAG_ADD))
            return false;
    }
    return true;
}

bool ReadBody(HINTERNET request, std::string& bytes)
{
    for (;;) {
        DWORD available = 0;
        if (!WinHttpQueryDataAvailable(request, &available)) return false;
        if (available == 0) return true;
        const std::size_t offset = bytes.size();
        bytes.resize(offset + available);
        DWORD read = 0;
        if (!WinHttpReadData(request, bytes.data() + offset, available, &read)) return false;
        bytes.resize(offset + read);
    }
}

// WinHTTP takes a connection that closes before the announced length as the body's end.
bool IsWholeBody(HINTERNET request, std::size_t received)
{
    DWORD announced = 0;
    DWORD size = sizeof announced;
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &announced, &size, WINHTTP_NO_HEADER_INDEX))
        return true;  // no length announced: the body ends where the connection does
    return received == announced;
}

bool DecodeUtf8(const std::string& bytes, std::wstring& text)
{
    if (bytes.empty()) {
        text.clear();
        return true;
    }
    if (bytes.size() > INT_MAX) return false;
    const int size = static_cast<int>(bytes.size());
    // Invalid sequences become U+FFFD rather than failing the whole answer.
    const int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0);
    if (length <= 0) return false;
    std::wstring decoded(static_cast<std::size_t>(length), L'\0');
    if (MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, decoded.data(), length) != length) return false;
    text = std::move(decoded);
    return true;
}

// The user's Internet settings, as WinHTTP reads them; its strings are freed with it.
struct UserProxySettings : WINHTTP_CURRENT_USER_IE_PROXY_CONFIG {
    UserProxySettings() : WINHTTP_CURRENT_USER_IE_PROXY_CONFIG{}
    {
        if (!WinHttpGetIEProxyConfigForCurrentUser(this)) *static_cast<WINHTTP_CURRENT_USER_IE_PROXY_CONFIG*>(this) = {};
    }
    ~UserProxySettings()
    {
        for (LPWSTR text : {lpszAutoConfigUrl, lpszProxy, lpszProxyBypass}) {
            if (text) GlobalFree(text);
        }
    }
    UserProxySettings(const UserProxySettings&) = delete;
    UserProxySettings& operator=(const UserProxySettings&) = delete;
};

// A session that finds the proxy as the user's browser does. A proxy the user named, with no
// detection or configuration script, is used as it is; otherwise Windows 8.1 and later work the
// proxy out themselves (automatic proxy). Before that the named proxy, if any, is used, and
// else WinHTTP's own setting.
UniqueInternet OpenSession()
{
    constexpr wchar_t kAgent[] = L"Vornetta";
    const UserProxySettings user;
    const auto named = [&] {
        return UniqueInternet(WinHttpOpen(kAgent, WINHTTP_ACCESS_TYPE_NAMED_PROXY, user.lpszProxy,
                                          user.lpszProxyBypass ? user.lpszProxyBypass : WINHTTP_NO_PROXY_BYPASS, 0));
    };
    if (user.lpszProxy && !user.fAutoDetect && !user.lpszAutoConfigUrl) return named();
    UniqueInternet automatic(
        WinHttpOpen(kAgent, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    if (automatic) return automatic;
    if (user.lpszProxy) return named();
    return UniqueInternet(
        WinHttpOpen(kAgent, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
}

}  // namespace

bool HttpGet(std::wstring_view url, const HeaderList& headers, std::wstring& body, const HttpTimeouts& timeouts)
{
    UrlParts parts;
    if (!CrackUrl(url, parts)) return false;

    const UniqueInternet session = OpenSession();
    if (!session) return false;

    const UniqueInternet connection(WinHttpConnect(session.get(), parts.host.c_str(), parts.port, 0));
    if (!connection) return false;
    // Certificate checks and the refusal to follow a redirect from https to http stay as WinHTTP has them.
    const UniqueInternet request(WinHttpOpenRequest(connection.get(), L"GET", parts.path.c_str(), nullptr,
                                                    WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                                    parts.secure ? WINHTTP_FLAG_SECURE : 0));
    if (!request || !AddHeaders(request.get(), headers)) return false;
    // Name resolution keeps WinHTTP's own limit; the other three are set explicitly. The wait for
    // the response also has an option of its own, which WinHttpSetTimeouts does not reach in Wine.
    DWORD response = static_cast<DWORD>(timeouts.response);
    if (!WinHttpSetTimeouts(request.get(), 0, timeouts.connect, timeouts.send, timeouts.response) ||
        !WinHttpSetOption(request.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &response, sizeof response))
        return false;

    if (!WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !WinHttpReceiveResponse(request.get(), nullptr))
        return false;
    std::string bytes;
    if (!ReadBody(request.get(), bytes) || !IsWholeBody(request.get(), bytes.size())) return false;
    return DecodeUtf8(bytes, body);
}

}  // namespace vornetta
