#pragma once
// For one scope, a key of the user's registry refuses some rights to everyone (its owner keeps
// the right to change that, with which it is put back). Wine enforces such a rule as Windows does.

#include <windows.h>
#include <aclapi.h>

namespace vornetta::test {

class RefusingKey {
public:
    RefusingKey(const wchar_t* path, DWORD refused)
    {
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, READ_CONTROL | WRITE_DAC | KEY_WOW64_64KEY, &key_) !=
            ERROR_SUCCESS)
            return;
        PACL dacl = nullptr;
        if (GetSecurityInfo(key_, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                            &original_) != ERROR_SUCCESS)
            return;
        EXPLICIT_ACCESSW deny{};
        deny.grfAccessPermissions = refused;
        deny.grfAccessMode = DENY_ACCESS;
        deny.Trustee.TrusteeForm = TRUSTEE_IS_NAME;
        deny.Trustee.ptstrName = const_cast<wchar_t*>(L"EVERYONE");
        PACL denying = nullptr;
        if (SetEntriesInAclW(1, &deny, dacl, &denying) != ERROR_SUCCESS) return;
        originalDacl_ = dacl;
        applied_ = SetSecurityInfo(key_, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, denying,
                                   nullptr) == ERROR_SUCCESS;
        LocalFree(denying);
    }
    ~RefusingKey()
    {
        if (applied_)
            SetSecurityInfo(key_, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, originalDacl_, nullptr);
        if (original_) LocalFree(original_);
        if (key_) RegCloseKey(key_);
    }
    RefusingKey(const RefusingKey&) = delete;
    RefusingKey& operator=(const RefusingKey&) = delete;

    bool Applied() const { return applied_; }

private:
    HKEY key_ = nullptr;
    PSECURITY_DESCRIPTOR original_ = nullptr;
    PACL originalDacl_ = nullptr;
    bool applied_ = false;
};

}  // namespace vornetta::test
