// Trusts a root certificate in the machine's store, then verifies each file as the program's own
// signature check does; prints "state signer path" a line and exits 0 only when every file is
// signed.
//
//   signature_probe ROOT.cer FILE...
#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/text_lines.h"
#include "win/file_signature.h"

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) return 2;
    std::ifstream file(argv[1], std::ios::binary);
    const std::vector<char> der{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const HCERTSTORE root = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
    if (!root || der.empty() ||
        !CertAddEncodedCertificateToStore(root, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
                                          static_cast<DWORD>(der.size()), CERT_STORE_ADD_USE_EXISTING, nullptr))
        return 2;
    CertCloseStore(root, 0);
    int status = 0;
    for (int i = 2; i < argc; ++i) {
        const auto signature = vornetta::VerifyFileSignature(argv[i]);
        std::printf("%s %s %s\n", std::string(vornetta::SignatureStateName(signature.State)).c_str(),
                    vornetta::EncodeUtf8(signature.Signer).c_str(), vornetta::EncodeUtf8(argv[i]).c_str());
        if (signature.State != vornetta::SignatureState::Signed) status = 1;
    }
    return status;
}
