#pragma once
// Whether a file carries a valid Authenticode signature, embedded or through a system catalogue,
// and whose.

#include <windows.h>

#include <string>
#include <string_view>

namespace vornetta {

enum class SignatureState { None, Signed, Unsigned, Invalid };

struct FileSignature {
    SignatureState State = SignatureState::None;
    std::wstring Signer;  // the signer certificate's display name; set only when Signed
};

// "", "signed", "unsigned", "invalid"
std::string_view SignatureStateName(SignatureState state);

// WinVerifyTrust's answer as a state: 0 signed; no signature, or a file kind no provider signs,
// unsigned; a file that could not be read, None (nothing is known about it); every other answer
// (a changed file, a bad, revoked, expired or distrusted certificate, an untrusted root) invalid.
SignatureState SignatureStateFromTrust(LONG result);

// The embedded signature first; a file without one is looked up in the system catalogues.
// Revocation is not asked of the network, so an offline machine is not slowed. No file: None.
FileSignature VerifyFileSignature(const std::wstring& path);

}  // namespace vornetta
