#pragma once
// The programs the build signs for the signature checks, beside the test programs, and the trust
// of their test root in this Wine prefix.

#include <windows.h>
#include <wincrypt.h>

#include <gtest/gtest.h>

#include <string>

#include "win/test_program_folder.h"

namespace vornetta::test {

inline constexpr wchar_t kTestSigner[] = L"Vornetta Test Signer";

inline std::wstring SignedProgram() { return TestProgramFolder() + L"\\signed_program.exe"; }
// The signed program with one byte of its signed content changed.
inline std::wstring AlteredProgram() { return TestProgramFolder() + L"\\altered_program.exe"; }
// The same program as it was before signing: the same maker and description.
inline std::wstring UnsignedProgram() { return TestProgramFolder() + L"\\version_signed.exe"; }

// Puts the build's test root into the machine's trusted roots, as an administrator would trust a
// company root. The machine store takes it without the dialog that the user's store shows. It
// stays (the prefix is the test run's own), but every case that expects a file signed trusts it
// itself, whichever cases ran before it.
inline void TrustTestRoot()
{
    const std::wstring path = TestProgramFolder() + L"\\test_root.cer";
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "the build makes test_root.cer";
    BYTE der[8192];
    DWORD size = 0;
    const BOOL read = ReadFile(file, der, sizeof der, &size, nullptr);
    CloseHandle(file);
    ASSERT_TRUE(read && size > 0);
    const HCERTSTORE root = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
    ASSERT_NE(root, nullptr) << GetLastError();
    const BOOL added =
        CertAddEncodedCertificateToStore(root, X509_ASN_ENCODING, der, size, CERT_STORE_ADD_USE_EXISTING, nullptr);
    const DWORD error = GetLastError();
    CertCloseStore(root, 0);
    ASSERT_TRUE(added) << error;
}

}  // namespace vornetta::test
