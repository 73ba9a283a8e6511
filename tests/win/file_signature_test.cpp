/*
 * Checks signature verdicts at two levels. The first test passes bare result codes to the mapping,
 * so it needs no files and can cover answers the test system never gives. The second verifies real
 * files from the fixtures, after the test root is trusted, and compares both the state and the
 * signer's name.
 */
#include "win/file_signature.h"

#include <softpub.h>
#include <wintrust.h>

#include <gtest/gtest.h>

#include <string>

#include "signed_fixtures.h"

namespace vornetta {
namespace {

using namespace test;

TEST(SignatureStateTest, TrustAnswersMapToStates)
{
    struct Case {
        LONG result;
        SignatureState state;
    };
    // Results arrive either as HRESULTs or as plain Win32 numbers, and both forms must map alike:
    // a sharing violation is listed as 32 and as 0x80070020, each giving None. E_FAIL, though it
    // names no cause, still counts as Invalid.
    const Case cases[] = {
        {ERROR_SUCCESS, SignatureState::Signed},
        {TRUST_E_NOSIGNATURE, SignatureState::Unsigned},
        {TRUST_E_SUBJECT_FORM_UNKNOWN, SignatureState::Unsigned},
        {TRUST_E_PROVIDER_UNKNOWN, SignatureState::Unsigned},
        // Wine accepts a root nobody trusts, so these are seen here only as numbers.
        {TRUST_E_BAD_DIGEST, SignatureState::Invalid},
        {TRUST_E_NO_SIGNER_CERT, SignatureState::Invalid},
        {CERT_E_REVOKED, SignatureState::Invalid},
        {CERT_E_UNTRUSTEDROOT, SignatureState::Invalid},
        {CERT_E_CHAINING, SignatureState::Invalid},
        {CERT_E_EXPIRED, SignatureState::Invalid},
        {TRUST_E_EXPLICIT_DISTRUST, SignatureState::Invalid},
        {TRUST_E_SUBJECT_NOT_TRUSTED, SignatureState::Invalid},
        {CRYPT_E_SECURITY_SETTINGS, SignatureState::Invalid},
        {TRUST_E_ACTION_UNKNOWN, SignatureState::Invalid},
        {E_FAIL, SignatureState::Invalid},
        // A file that could not be read has no verdict.
        {CRYPT_E_FILE_ERROR, SignatureState::None},
        {static_cast<LONG>(ERROR_SHARING_VIOLATION), SignatureState::None},
        {HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION), SignatureState::None},
        {HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), SignatureState::None},
        {static_cast<LONG>(ERROR_FILE_NOT_FOUND), SignatureState::None},
    };
    for (const auto& [result, state] : cases)
        EXPECT_EQ(SignatureStateFromTrust(result), state) << std::hex << static_cast<unsigned long>(result);

    // No verdict has an empty name, unlike Unsigned, which is a verdict and has a word of its own.
    EXPECT_EQ(SignatureStateName(SignatureState::None), "");
    EXPECT_EQ(SignatureStateName(SignatureState::Signed), "signed");
    EXPECT_EQ(SignatureStateName(SignatureState::Unsigned), "unsigned");
    EXPECT_EQ(SignatureStateName(SignatureState::Invalid), "invalid");
}

TEST(FileSignatureTest, SignedChangedUnsignedAndMissingFiles)
{
    // Must come before the first verification, as the Signed case relies on the root. A fatal
    // failure inside a helper only returns from that helper, so the macro is what ends this test.
    ASSERT_NO_FATAL_FAILURE(TrustTestRoot());
    struct Case {
        std::wstring path;
        SignatureState state;
        std::wstring signer;
    };
    const Case cases[] = {
        {SignedProgram(), SignatureState::Signed, kTestSigner},
        // The signer of a changed file is not vouched for, so it is not named.
        {AlteredProgram(), SignatureState::Invalid, L""},
        {UnsignedProgram(), SignatureState::Unsigned, L""},
        {TestProgramFolder() + L"\\no_such_program.exe", SignatureState::None, L""},
        // A folder is no file.
        {TestProgramFolder(), SignatureState::None, L""},
        {L"", SignatureState::None, L""},
    };
    for (const auto& [path, state, signer] : cases) {
        // Narrowed character by character for the failure label only; the check below gets the
        // wide path.
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        const FileSignature signature = VerifyFileSignature(path);
        EXPECT_EQ(signature.State, state);
        EXPECT_EQ(signature.Signer, signer);
    }
}

}  // namespace
}  // namespace vornetta
