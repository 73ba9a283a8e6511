#include "win/history_file.h"

#include <windows.h>

#include "win/files.h"
#include "win/folders.h"
#include "win/unique_handle.h"
#include "win/win32_error.h"

namespace vornetta {
namespace {

constexpr std::size_t kMaxHistory = 1024 * 1024;
// What a cut keeps, so the file is not cut again at the next few switches.
constexpr std::size_t kKeptHistory = kMaxHistory * 3 / 4;

// Held by whoever appends or cuts the file, in every program of the user's session: a cut reads,
// shortens and replaces the file, and an append in between would be lost.
class HistoryLock {
public:
    HistoryLock() : mutex_(CreateMutexW(nullptr, FALSE, L"Local\\Vornetta.History"))
    {
        // An owner that ended without letting go leaves it abandoned, which still grants it.
        if (mutex_) held_ = WaitForSingleObject(mutex_.get(), 5000) != WAIT_TIMEOUT;
    }
    ~HistoryLock()
    {
        if (held_) ReleaseMutex(mutex_.get());
    }
    HistoryLock(const HistoryLock&) = delete;
    HistoryLock& operator=(const HistoryLock&) = delete;

private:
    UniqueFileHandle mutex_;
    bool held_ = false;
};

}  // namespace

std::wstring UserHistoryFilePath()
{
    const std::wstring folder = GetUserDataFolder();
    return folder.empty() ? std::wstring() : folder + L"\\history.jsonl";
}

bool AppendHistory(const std::wstring& path, const HistoryRecord& record)
{
    if (path.empty()) return false;
    std::string line = FormatHistoryLine(record);
    const HistoryLock lock;
    LARGE_INTEGER size{};
    {
        // Append-only writing: each write lands at the end, whoever else writes.
        const HANDLE opened = CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_READ_DATA,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (opened == INVALID_HANDLE_VALUE) return false;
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
            written != line.size())
            return false;
        FlushFileBuffers(file.get());
        if (!GetFileSizeEx(file.get(), &size)) return true;
    }
    if (static_cast<unsigned long long>(size.QuadPart) <= kMaxHistory) return true;
    try {
        const std::string bytes = ReadFileBytes(path, 4 * kMaxHistory);
        ReplaceFileBytes(path, HistoryTail(bytes, kKeptHistory));
    } catch (const Win32Error&) {
        // The record is in; the file is cut at a later switch.
    }
    return true;
}

std::vector<HistoryRecord> ReadHistory(const std::wstring& path)
{
    try {
        return ParseHistory(ReadFileBytes(path, 4 * kMaxHistory));
    } catch (const Win32Error&) {
        return {};
    }
}

}  // namespace vornetta
