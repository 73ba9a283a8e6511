#include "win/user_lock.h"

#include <sddl.h>

#include <string>

namespace vornetta {
namespace {

// The user's SID as text; empty when the token cannot say.
std::wstring UserSid()
{
    HANDLE opened = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) return {};
    const UniqueFileHandle token(opened);
    alignas(TOKEN_USER) BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE]{};
    DWORD size = 0;
    if (!GetTokenInformation(token.get(), TokenUser, buffer, sizeof buffer, &size)) return {};
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<const TOKEN_USER*>(buffer)->User.Sid, &text)) return {};
    std::wstring sid = text;
    LocalFree(text);
    return sid;
}

// One mutex per user of the session: another account's elevated window keeps its own.
std::wstring MutexName(std::wstring_view name, std::wstring_view sid)
{
    return L"Local\\" + std::wstring(name) + L"." + std::wstring(sid);
}

// The user alone may use it, at any integrity level: an elevated program's objects carry a high
// label unless told otherwise.
std::wstring LockPermissions(const std::wstring& sid)
{
    return L"D:(A;;GA;;;" + sid + L")S:(ML;;NW;;;ME)";
}

}  // namespace

UserLock::UserLock(std::wstring_view name, DWORD timeoutMs)
{
    const std::wstring sid = UserSid();
    if (sid.empty()) return;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(LockPermissions(sid).c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr))
        return;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    // Only what waiting and letting go need: an object of a higher label still grants that.
    mutex_.reset(CreateMutexExW(&attributes, MutexName(name, sid).c_str(), 0, SYNCHRONIZE));
    LocalFree(descriptor);
    if (!mutex_) return;
    const DWORD waited = WaitForSingleObject(mutex_.get(), timeoutMs);
    held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

UserLock::~UserLock()
{
    if (held_) ReleaseMutex(mutex_.get());
}

}  // namespace vornetta
