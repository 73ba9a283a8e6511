/*
 * Builds the header lists for two kinds of request, a start-up one and a hold one; both carry the
 * version.
 */
#include "core/update_request.h"

namespace vornetta {

HeaderList StartupHeaders(std::wstring version, std::wstring language, bool debug, std::wstring identifier)
{
    return {
        {L"User-Version", std::move(version)},
        {L"User-Language", std::move(language)},
        {L"User-Debug", debug ? L"true" : L"false"},
        {L"User-Union", std::move(identifier)},
    };
}

HeaderList HoldHeaders(std::wstring version)
{
    return {
        {L"User-Version", std::move(version)},
        {L"User-Command", L"hold"},
    };
}

}  // namespace vornetta
