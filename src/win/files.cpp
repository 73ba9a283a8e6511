#include "win/files.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <mutex>

#include "win/unique_handle.h"
#include "win/win32_error.h"

namespace vornetta {
namespace {

// Never destroyed: a thread still at a file may ask for it while the process ends.
struct FileLookHook {
    std::mutex lock;
    std::function<void(const std::wstring&)> run;
};

FileLookHook& TheHook()
{
    static auto* hook = new FileLookHook;
    return *hook;
}

}  // namespace

void SetFileLookHook(std::function<void(const std::wstring& file)> hook)
{
    const std::lock_guard guard(TheHook().lock);
    TheHook().run = std::move(hook);
}

void RunFileLookHook(const std::wstring& file)
{
    std::function<void(const std::wstring&)> run;
    {
        const std::lock_guard guard(TheHook().lock);
        run = TheHook().run;
    }
    if (run) run(file);
}

bool FileExists(const std::wstring& path)
{
    if (path.find(L'\0') != std::wstring::npos) return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    // The attributes are the link's own; opening it reaches the target.
    const HANDLE opened = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const UniqueFileHandle target(opened == INVALID_HANDLE_VALUE ? nullptr : opened);
    BY_HANDLE_FILE_INFORMATION info{};
    return target && GetFileInformationByHandle(target.get(), &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

Win32Error RecycleError(DWORD code)
{
    // Codes the shell kept from before Win32 errors; they mean something else as Win32 errors.
    static constexpr struct {
        DWORD code;
        const wchar_t* what;
    } kLegacy[] = {
        {0x71, L"the source and the destination are the same file"},
        {0x72, L"several sources were given for one destination"},
        {0x73, L"the new name is in another folder"},
        {0x74, L"a root folder cannot be moved"},
        {0x75, L"the operation was cancelled"},
        {0x76, L"the destination is inside the source"},
        {0x78, L"security settings denied access to the file"},
        {0x79, L"a path is too long"},
        {0x7A, L"the operation has several destinations"},
        {0x7C, L"a path is not valid"},
        {0x7D, L"the source and the destination are in the same folder"},
        {0x7E, L"the destination is a file"},
        {0x80, L"the destination is a folder"},
        {0x81, L"the file name is too long"},
        {0x82, L"the destination is a CD-ROM"},
        {0x83, L"the destination is a DVD"},
        {0x84, L"the destination is a writable CD"},
        {0x85, L"the file is too large for the destination"},
        {0x86, L"the file is on a CD-ROM"},
        {0x87, L"the file is on a DVD"},
        {0x88, L"the file is on a writable CD"},
        {0x402, L"an unknown error occurred, typically a path that is not valid"},
        {0x10000, L"an error occurred at the destination"},
    };
    for (const auto& legacy : kLegacy) {
        if (legacy.code != code) continue;
        wchar_t number[16]{};
        wsprintfW(number, L"0x%lX", code);
        return Win32Error(code, std::wstring(L"The file could not be moved to the Recycle Bin: ") + legacy.what +
                                    L" (code " + number + L").");
    }
    return Win32Error(code);
}

void RecycleFile(const std::wstring& path)
{
    // The shell would take a NUL as the end of the name, a wildcard as many files and a folder
    // with all it holds: only the one file at this path is meant.
    if (path.find(L'\0') != std::wstring::npos) throw Win32Error(ERROR_INVALID_NAME);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) throw Win32Error(GetLastError());
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw Win32Error(ERROR_ACCESS_DENIED);  // what DeleteFileW says

    std::wstring names = path;
    names.push_back(L'\0');  // a list of names, ended by an empty one
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = names.c_str();
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    const int result = SHFileOperationW(&operation);
    if (result != 0) throw RecycleError(static_cast<DWORD>(result));
    if (operation.fAnyOperationsAborted) throw Win32Error(ERROR_CANCELLED);
}

namespace {

// Opened for reading; a reader never stands in the way of whoever replaces, moves or removes the
// file meanwhile.
UniqueFileHandle OpenForReading(const std::wstring& path)
{
    const HANDLE opened = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened != INVALID_HANDLE_VALUE) return UniqueFileHandle(opened);
    const DWORD error = GetLastError();
    // Windows answers "access denied" for a folder, which sends the user looking at permissions.
    if (error == ERROR_ACCESS_DENIED) {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            throw Win32Error(error, L"A folder is in the file's place.");
    }
    throw Win32Error(error);
}

std::uint64_t SizeOf(HANDLE file)
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) throw Win32Error(GetLastError());
    return static_cast<std::uint64_t>(size.QuadPart);
}

// Up to `size` bytes from where the file stands; fewer when it became shorter meanwhile.
std::string ReadBytes(HANDLE file, std::size_t size)
{
    std::string bytes(size, '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        if (!ReadFile(file, bytes.data() + done, chunk, &read, nullptr)) throw Win32Error(GetLastError());
        if (read == 0) break;
        done += read;
    }
    bytes.resize(done);
    return bytes;
}

void WriteBytes(HANDLE file, std::string_view bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 30));
        DWORD done = 0;
        if (!WriteFile(file, bytes.data() + written, chunk, &done, nullptr)) throw Win32Error(GetLastError());
        written += done;
    }
}

UniqueFileHandle CreateForWriting(const std::wstring& path, DWORD flags)
{
    const HANDLE created = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, flags, nullptr);
    if (created == INVALID_HANDLE_VALUE) throw Win32Error(GetLastError());
    return UniqueFileHandle(created);
}

}  // namespace

std::string ReadFileBytes(const std::wstring& path, std::size_t maxSize)
{
    const UniqueFileHandle file = OpenForReading(path);
    const std::uint64_t size = SizeOf(file.get());
    if (size > maxSize) throw Win32Error(ERROR_FILE_TOO_LARGE);
    return ReadBytes(file.get(), static_cast<std::size_t>(size));
}

std::string ReadFileTail(const std::wstring& path, std::size_t maxSize)
{
    const UniqueFileHandle file = OpenForReading(path);
    const std::uint64_t size = SizeOf(file.get());
    LARGE_INTEGER start{};
    start.QuadPart = static_cast<LONGLONG>(size > maxSize ? size - maxSize : 0);
    if (!SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN)) throw Win32Error(GetLastError());
    return ReadBytes(file.get(), static_cast<std::size_t>(size - static_cast<std::uint64_t>(start.QuadPart)));
}

void WriteFileBytes(const std::wstring& path, std::string_view bytes)
{
    WriteBytes(CreateForWriting(path, FILE_ATTRIBUTE_NORMAL).get(), bytes);
}

namespace {

constexpr int kHeldAttempts = 20;
constexpr DWORD kHeldRetryMs = 25;

// A file that anyone holds open cannot be moved over, nor under Wine deleted, even when they share
// it; readers (another instance starting, a scanner, the other program's load) hold it for
// moments, so such a refusal is waited out briefly. False, with the last error, when it stays.
template <class Step>
bool WaitingOutReaders(Step step)
{
    for (int attempt = 1;; ++attempt) {
        if (step()) return true;
        const DWORD error = GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == kHeldAttempts)
            return false;
        Sleep(kHeldRetryMs);
    }
}

}  // namespace

bool DeleteHeldFile(const std::wstring& path)
{
    return WaitingOutReaders([&] { return DeleteFileW(path.c_str()) != FALSE; });
}

void ReplaceFileBytes(const std::wstring& path, std::string_view bytes)
{
    const std::size_t cut = path.find_last_of(L"\\/");
    const std::wstring folder = cut == std::wstring::npos ? L"." : path.substr(0, cut);
    wchar_t temporary[MAX_PATH]{};
    if (!GetTempFileNameW(folder.c_str(), L"vor", 0, temporary)) throw Win32Error(GetLastError());
    try {
        {
            // On the disk before the move: a move that reached it ahead of the bytes would leave
            // an empty or zeroed file in the old one's place after a power loss.
            const UniqueFileHandle file = CreateForWriting(temporary, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH);
            WriteBytes(file.get(), bytes);
            if (!FlushFileBuffers(file.get())) throw Win32Error(GetLastError());
        }
        if (!WaitingOutReaders([&] {
                return MoveFileExW(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
            }))
            throw Win32Error(GetLastError());
    } catch (...) {
        DeleteFileW(temporary);
        throw;
    }
}

}  // namespace vornetta
