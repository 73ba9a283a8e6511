#include "win/history_file.h"

#include <windows.h>

#include "win/files.h"
#include "win/folders.h"
#include "win/removal_keep.h"
#include "win/unique_handle.h"
#include "win/user_lock.h"
#include "win/win32_error.h"

namespace vornetta {
namespace {

constexpr std::size_t kMaxHistory = 1024 * 1024;
// What a cut keeps, so the file is not cut again at the next few switches.
constexpr std::size_t kKeptHistory = kMaxHistory * 3 / 4;
// What a reading takes: a file whose cuts failed for a while keeps growing past kMaxHistory.
constexpr std::size_t kReadHistory = 4 * kMaxHistory;

// Held by whoever appends or cuts the file, in every program of the user: a cut reads, shortens
// and replaces the file, and an append in between would be lost.
constexpr wchar_t kHistoryLock[] = L"Vornetta.History";
constexpr DWORD kHistoryLockWaitMs = 5000;

// The whole lines of the file's end that fit in maxBytes. One byte more is read, to know whether
// the first of them starts a line.
std::string NewestLines(const std::wstring& path, std::size_t maxBytes)
{
    std::string bytes = ReadFileTail(path, maxBytes + 1);
    bytes.erase(0, bytes.size() - HistoryTail(bytes, maxBytes).size());
    return bytes;
}

// AppendHistory's work; `error` says why it failed.
bool Append(const std::wstring& path, const HistoryRecord& record, DWORD& error)
{
    std::string line = FormatHistoryLine(record);
    const UserLock lock(kHistoryLock, kHistoryLockWaitMs);
    if (!lock.Held()) {
        error = ERROR_LOCK_VIOLATION;
        return false;
    }
    LARGE_INTEGER size{};
    {
        // Append-only writing: each write lands at the end, whoever else writes.
        const HANDLE opened = CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_READ_DATA,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (opened == INVALID_HANDLE_VALUE) {
            error = GetLastError();
            return false;
        }
        const UniqueFileHandle file(opened);
        // A last line cut short (a power loss during a write) is ended first, so it cannot take
        // this record down with it.
        char last = '\n';
        DWORD read = 0;
        if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0) {
            LARGE_INTEGER at{};
            at.QuadPart = size.QuadPart - 1;
            if (SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN) && ReadFile(file.get(), &last, 1, &read, nullptr) &&
                read == 1 && last != '\n')
                line.insert(line.begin(), '\n');
        }
        DWORD written = 0;
        if (!WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr) ||
            written != line.size()) {
            error = GetLastError();
            return false;
        }
        FlushFileBuffers(file.get());
        if (!GetFileSizeEx(file.get(), &size)) return true;
    }
    if (static_cast<unsigned long long>(size.QuadPart) <= kMaxHistory) return true;
    try {
        const std::string whole = ReadFileTail(path, kReadHistory);
        const std::string_view kept = HistoryTail(whole, kKeptHistory);
        ReplaceFileBytes(path, kept);
        // What the removals cut off kept to put their entries back goes with them.
        ForgetRemovals(path, ParseHistory(std::string_view(whole).substr(0, whole.size() - kept.size())),
                       ParseHistory(kept));
    } catch (const Win32Error&) {
        // The record is in; the file is cut at a later switch.
    }
    return true;
}

}  // namespace

HistoryLock::HistoryLock() : lock_(kHistoryLock, kHistoryLockWaitMs) {}

std::wstring UserHistoryFilePath()
{
    const std::wstring folder = GetUserDataFolder();
    return folder.empty() ? std::wstring() : folder + L"\\history.jsonl";
}

bool AppendHistory(const std::wstring& path, const HistoryRecord& record)
{
    DWORD error = ERROR_PATH_NOT_FOUND;
    const bool appended = !path.empty() && Append(path, record, error);
    // Set last, after the lock and the file have been let go.
    if (!appended) SetLastError(error);
    return appended;
}

std::vector<HistoryRecord> ReadHistory(const std::wstring& path)
{
    if (path.empty()) return {};
    try {
        return ParseHistory(NewestLines(path, kReadHistory));
    } catch (const Win32Error& error) {
        if (error.Code() == ERROR_FILE_NOT_FOUND || error.Code() == ERROR_PATH_NOT_FOUND) return {};
        throw;
    }
}

}  // namespace vornetta
