#include "win/removal_keep.h"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <unordered_set>

#include "core/text.h"
#include "win/files.h"
#include "win/registry.h"
#include "win/sign_in_record.h"
#include "win/win32_error.h"

namespace vornetta {
namespace {

// Under the machine's software key, which only administrators may write: one key per user, so a
// user's history lets go only of the user's own vouchers.
constexpr std::wstring_view kVouchersKey = L"\\SOFTWARE\\Vornetta\\Removals";

std::wstring VouchersKey()
{
    const std::wstring sid = CurrentUserSid();
    return sid.empty() ? std::wstring() : std::wstring(kVouchersKey) + L"\\" + sid;
}

std::wstring Wide(std::string_view ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

std::wstring CopyPath(const std::wstring& historyPath, const RemovedFile& file)
{
    return RemovedCopiesFolder(historyPath) + L"\\" + Wide(file.Sha256);
}

void CheckStatus(NTSTATUS status)
{
    if (status < 0) throw Win32Error(ERROR_INVALID_FUNCTION, L"SHA-256 is not available (status " +
                                                                 std::to_wstring(static_cast<unsigned long>(status)) + L").");
}

struct AlgorithmCloser {
    BCRYPT_ALG_HANDLE handle = nullptr;
    ~AlgorithmCloser()
    {
        if (handle) BCryptCloseAlgorithmProvider(handle, 0);
    }
};

struct HashCloser {
    BCRYPT_HASH_HANDLE handle = nullptr;
    ~HashCloser()
    {
        if (handle) BCryptDestroyHash(handle);
    }
};

// What the removals named by these records keep: the copies' and the vouchers' names.
void NamesKept(const std::vector<HistoryRecord>& records, std::unordered_set<std::wstring>& copies,
               std::unordered_set<std::wstring>& vouchers)
{
    for (const auto& record : records) {
        if (!record.Removal || !record.Removal->Kept) continue;
        const RemovedEntry& kept = *record.Removal->Kept;
        if (const auto* file = std::get_if<RemovedFile>(&kept.What)) copies.insert(Wide(file->Sha256));
        try {
            vouchers.insert(Wide(Sha256Hex(RemovalIdentityText(record.From, record.Target, kept))));
        } catch (const Win32Error&) {
            // Without SHA-256 no voucher was written either.
        }
    }
}

}  // namespace

std::string Sha256Hex(std::string_view bytes)
{
    AlgorithmCloser algorithm;
    CheckStatus(BCryptOpenAlgorithmProvider(&algorithm.handle, BCRYPT_SHA256_ALGORITHM, nullptr, 0));
    HashCloser hash;
    CheckStatus(BCryptCreateHash(algorithm.handle, &hash.handle, nullptr, 0, nullptr, 0, 0));
    // BCryptHashData takes at most a ULONG at a time.
    for (std::size_t done = 0; done < bytes.size();) {
        const ULONG chunk = static_cast<ULONG>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        CheckStatus(BCryptHashData(hash.handle, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data() + done)), chunk, 0));
        done += chunk;
    }
    UCHAR digest[32]{};
    CheckStatus(BCryptFinishHash(hash.handle, digest, sizeof digest, 0));
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const UCHAR byte : digest) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

std::wstring RemovedCopiesFolder(const std::wstring& historyPath)
{
    const std::size_t name = historyPath.find_last_of(L"\\/") + 1;
    const std::size_t dot = historyPath.find_last_of(L'.');
    const std::size_t end = dot == std::wstring::npos || dot < name ? historyPath.size() : dot;
    return historyPath.substr(0, end) + L".removed";
}

RemovedFile KeepCopy(const std::wstring& historyPath, std::string_view bytes)
{
    RemovedFile file{bytes.size(), Sha256Hex(bytes)};
    const std::wstring folder = RemovedCopiesFolder(historyPath);
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        throw Win32Error(GetLastError());
    // The same bytes removed before are kept already; a copy that no longer holds them is replaced.
    if (ReadCopy(historyPath, file)) return file;
    ReplaceFileBytes(CopyPath(historyPath, file), bytes);
    return file;
}

std::optional<std::string> ReadCopy(const std::wstring& historyPath, const RemovedFile& file)
{
    std::string bytes;
    try {
        bytes = ReadFileBytes(CopyPath(historyPath, file), kMaxRemovedFileBytes);
    } catch (const Win32Error& error) {
        if (error.Code() == ERROR_FILE_NOT_FOUND || error.Code() == ERROR_PATH_NOT_FOUND ||
            error.Code() == ERROR_FILE_TOO_LARGE)
            return std::nullopt;
        throw;
    }
    if (bytes.size() != file.Size || Sha256Hex(bytes) != file.Sha256) return std::nullopt;
    return bytes;
}

void WriteVoucher(std::string_view identity)
{
    const std::wstring key = VouchersKey();
    if (key.empty()) throw Win32Error(ERROR_NO_TOKEN);
    const LSTATUS status = TReg::WriteValue(HKEY_LOCAL_MACHINE, key, Wide(Sha256Hex(identity)), REG_BINARY, {});
    if (status != ERROR_SUCCESS) throw Win32Error(static_cast<DWORD>(status));
}

bool HasVoucher(std::string_view identity)
{
    const std::wstring key = VouchersKey();
    TRegValue value;
    return !key.empty() && TReg::ReadValue(HKEY_LOCAL_MACHINE, key, Wide(Sha256Hex(identity)), value) == ERROR_SUCCESS;
}

void ForgetRemovals(const std::wstring& historyPath, const std::vector<HistoryRecord>& gone,
                    const std::vector<HistoryRecord>& kept)
{
    std::unordered_set<std::wstring> goneCopies, goneVouchers, keptCopies, keptVouchers;
    NamesKept(gone, goneCopies, goneVouchers);
    if (goneCopies.empty() && goneVouchers.empty()) return;
    NamesKept(kept, keptCopies, keptVouchers);
    for (const auto& copy : goneCopies)
        if (!keptCopies.contains(copy)) DeleteFileW((RemovedCopiesFolder(historyPath) + L"\\" + copy).c_str());
    const std::wstring key = VouchersKey();
    if (key.empty()) return;
    for (const auto& voucher : goneVouchers)
        if (!keptVouchers.contains(voucher)) (void)TReg::RemoveValue(HKEY_LOCAL_MACHINE, key, voucher);
}

}  // namespace vornetta
