/*
 * Judges a file's Authenticode signature and names its signer. VerifyFileSignature first asks
 * WinVerifyTrust about the file itself; only when that answers Unsigned is the file hashed and a
 * system catalogue looked for that lists the hash. Both ways go through TrustCheck, which has
 * SignatureStateFromTrust turn the raw answer into a state and reads the signer while the state
 * data is open. Handles are held by owner objects, so an early return releases what was acquired
 * before it.
 */
#include "win/file_signature.h"

#include <windows.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>
#include <mscat.h>

#include <vector>

#include "win/files.h"
#include "win/unique_handle.h"

namespace vornetta {
namespace {

struct CatalogAdminTraits {
    using Handle = HCATADMIN;
    static constexpr Handle kEmpty = nullptr;
    static void Close(Handle admin) noexcept { CryptCATAdminReleaseContext(admin, 0); }
};
using UniqueCatalogAdmin = UniqueHandle<CatalogAdminTraits>;

// A catalogue found for a hash; released through the context that found it.
class CatalogInfo {
public:
    CatalogInfo(HCATADMIN admin, HCATINFO info) noexcept : admin_(admin), info_(info) {}
    ~CatalogInfo()
    {
        // The context is borrowed, not owned: it is needed for this call and must outlive the
        // object.
        if (info_) CryptCATAdminReleaseCatalogContext(admin_, info_, 0);
    }
    CatalogInfo(const CatalogInfo&) = delete;
    CatalogInfo& operator=(const CatalogInfo&) = delete;

    explicit operator bool() const noexcept { return info_ != nullptr; }
    [[nodiscard]] HCATINFO get() const noexcept { return info_; }

private:
    HCATADMIN admin_;
    HCATINFO info_;
};

// One WinVerifyTrust check whose state data is closed however it ends; the signer is read from
// that state data before it is closed.
class TrustCheck {
public:
    // Keeps only a pointer to the subject, and the closing call passes it again, so the caller's
    // struct and what it points to must outlive this object. The cast is unchecked:
    // WTD_CHOICE_CATALOG needs a WINTRUST_CATALOG_INFO, the file choice a WINTRUST_FILE_INFO.
    TrustCheck(DWORD unionChoice, void* subject) noexcept
    {
        data_.cbStruct = sizeof data_;
        data_.dwUIChoice = WTD_UI_NONE;
        data_.fdwRevocationChecks = WTD_REVOKE_NONE;
        data_.dwUnionChoice = unionChoice;
        // Only what is cached locally: no certificate or revocation list is fetched.
        data_.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL;
        data_.dwStateAction = WTD_STATEACTION_VERIFY;
        if (unionChoice == WTD_CHOICE_CATALOG)
            data_.pCatalog = static_cast<WINTRUST_CATALOG_INFO*>(subject);
        else
            data_.pFile = static_cast<WINTRUST_FILE_INFO*>(subject);
        // INVALID_HANDLE_VALUE in place of a window tells WinVerifyTrust that no user is there to
        // be asked.
        result_ = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action_, &data_);
    }
    ~TrustCheck()
    {
        // Verifying leaves state data allocated even when the answer is a failure; the same
        // structure goes in again, this time to release it.
        data_.dwStateAction = WTD_STATEACTION_CLOSE;
        WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action_, &data_);
    }
    // A copy would close the same state data a second time.
    TrustCheck(const TrustCheck&) = delete;
    TrustCheck& operator=(const TrustCheck&) = delete;

    [[nodiscard]] LONG Result() const noexcept { return result_; }

    FileSignature Signature() const
    {
        FileSignature signature{SignatureStateFromTrust(result_), {}};
        if (signature.State == SignatureState::Signed) signature.Signer = SignerName();
        return signature;
    }

private:
    std::wstring SignerName() const
    {
        CRYPT_PROVIDER_DATA* provider = data_.hWVTStateData ? WTHelperProvDataFromStateData(data_.hWVTStateData)
                                                            : nullptr;
        // Index 0 asks for the first signer, and below for the certificate at the start of that
        // signer's chain, which is the signer's own rather than an issuer's.
        CRYPT_PROVIDER_SGNR* signer = provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
        CRYPT_PROVIDER_CERT* certificate = signer ? WTHelperGetProvCertFromChain(signer, 0) : nullptr;
        if (!certificate || !certificate->pCert) return {};
        // The size counts the terminating null: the name Abc gives 4 and is cut back to 3 below,
        // and a size of 1 means an empty name.
        const DWORD size = CertGetNameStringW(certificate->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
        if (size <= 1) return {};
        std::wstring name(size, L'\0');
        CertGetNameStringW(certificate->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.data(), size);
        name.resize(size - 1);
        return name;
    }

    GUID action_ = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    WINTRUST_DATA data_{};
    LONG result_ = TRUST_E_NOSIGNATURE;
};

FileSignature EmbeddedSignature(const std::wstring& path)
{
    WINTRUST_FILE_INFO file{};
    file.cbStruct = sizeof file;
    file.pcwszFilePath = path.c_str();
    const TrustCheck check(WTD_CHOICE_FILE, &file);
    return check.Signature();
}

std::wstring HexText(const std::vector<BYTE>& bytes)
{
    static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    std::wstring text;
    text.reserve(bytes.size() * 2);
    for (const BYTE byte : bytes) {
        // The high half comes first: 0xA7 gives A, then 7.
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

// The signature of the system catalogue that lists the file's hash; None when none lists it.
FileSignature CatalogueSignature(const std::wstring& path)
{
    HCATADMIN rawAdmin = nullptr;
    if (!CryptCATAdminAcquireContext(&rawAdmin, nullptr, 0)) return {};
    const UniqueCatalogAdmin admin(rawAdmin);

    const HANDLE opened = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, not null; it is turned into null here
    // so that the test below catches it.
    const UniqueFileHandle file(opened == INVALID_HANDLE_VALUE ? nullptr : opened);
    if (!file) return {};
    DWORD size = 0;
    // Without a buffer the call only tells how many bytes the hash needs.
    CryptCATAdminCalcHashFromFileHandle(file.get(), &size, nullptr, 0);
    if (size == 0) return {};
    std::vector<BYTE> hash(size);
    if (!CryptCATAdminCalcHashFromFileHandle(file.get(), &size, hash.data(), 0)) return {};
    hash.resize(size);

    // Takes the first catalogue found for the hash. Being declared after admin, it is destroyed
    // before it, while the context is still open.
    const CatalogInfo catalogue(admin.get(),
                                CryptCATAdminEnumCatalogFromHash(admin.get(), hash.data(), size, 0, nullptr));
    if (!catalogue) return {};
    CATALOG_INFO info{};
    info.cbStruct = sizeof info;
    if (!CryptCATCatalogInfoFromContext(catalogue.get(), &info, 0)) return {};

    // The catalogue member is named by its tag, here the hash as hex text.
    const std::wstring tag = HexText(hash);
    WINTRUST_CATALOG_INFO member{};
    member.cbStruct = sizeof member;
    member.pcwszCatalogFilePath = info.wszCatalogFile;
    member.pcwszMemberTag = tag.c_str();
    member.pcwszMemberFilePath = path.c_str();
    member.hMemberFile = file.get();
    member.pbCalculatedFileHash = hash.data();
    member.cbCalculatedFileHash = size;
    // The check reaches info, tag, hash and file through member. All of them are declared before
    // it, so they still exist when its destructor makes the closing call.
    const TrustCheck check(WTD_CHOICE_CATALOG, &member);
    return check.Signature();
}

}  // namespace

std::string_view SignatureStateName(SignatureState state)
{
    switch (state) {
    case SignatureState::None: return "";
    case SignatureState::Signed: return "signed";
    case SignatureState::Unsigned: return "unsigned";
    case SignatureState::Invalid: return "invalid";
    }
    return "";
}

SignatureState SignatureStateFromTrust(LONG result)
{
    // Nothing signed it, or it is of a kind no installed provider signs (a script, a text file).
    static constexpr LONG kUnsigned[] = {TRUST_E_NOSIGNATURE, TRUST_E_SUBJECT_FORM_UNKNOWN, TRUST_E_PROVIDER_UNKNOWN};
    // The file could not be read (locked, refused, gone meanwhile), answered by the provider as a
    // Win32 code or an HRESULT: no verdict, rather than marking a file that may well be signed as
    // tampered with.
    static constexpr DWORD kUnreadable[] = {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, ERROR_FILE_NOT_FOUND,
                                            ERROR_PATH_NOT_FOUND};
    if (result == ERROR_SUCCESS) return SignatureState::Signed;
    for (const LONG code : kUnsigned)
        if (result == code) return SignatureState::Unsigned;
    if (result == CRYPT_E_FILE_ERROR) return SignatureState::None;
    // Both forms are compared: access denied is error 5 and may come as plain 5 or as 0x80070005.
    for (const DWORD code : kUnreadable)
        if (result == static_cast<LONG>(code) || result == HRESULT_FROM_WIN32(code)) return SignatureState::None;
    // Whatever no test above matched counts as invalid, so a code that should mean something else
    // has to be listed above.
    return SignatureState::Invalid;
}

FileSignature VerifyFileSignature(const std::wstring& path)
{
    if (!FileExists(path)) return {};
    FileSignature signature = EmbeddedSignature(path);
    // Signed, Invalid and None are final here: a catalogue is not asked to overrule a bad embedded
    // signature.
    if (signature.State != SignatureState::Unsigned) return signature;
    // Windows' own files are mostly signed through a catalogue, not in the file.
    const FileSignature listed = CatalogueSignature(path);
    // None means that no catalogue gave a verdict, so the file stays Unsigned.
    return listed.State == SignatureState::None ? signature : listed;
}

}  // namespace vornetta
