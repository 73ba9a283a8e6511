#include "win/seen_file.h"

#include <windows.h>

#include "win/files.h"
#include "win/folders.h"
#include "win/win32_error.h"

namespace vornetta {
namespace {

// Far above what a machine's catalogue makes; a larger file is not ours.
constexpr std::size_t kMaxSeenFile = 64 * 1024 * 1024;

}  // namespace

UtcTime CurrentUtcTime()
{
    SYSTEMTIME now{};
    GetSystemTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

std::wstring UserSeenFilePath()
{
    const std::wstring folder = GetUserDataFolder();
    return folder.empty() ? std::wstring() : folder + L"\\seen.json";
}

SeenFile::SeenFile(std::wstring path) : path_(std::move(path))
{
    if (path_.empty()) return;
    previous_ = std::async(std::launch::async, [path = path_] {
        try {
            const auto previous = ParseSeenCatalogue(ReadFileBytes(path, kMaxSeenFile));
            if (previous) return NewEntries(*previous);
        } catch (const Win32Error&) {
            // No previous run to compare with.
        }
        return NewEntries();
    });
}

void SeenFile::Record(const TAutorunList& catalogue)
{
    if (path_.empty()) return;
    if (previous_.valid()) new_ = previous_.get();
    // One write at a time, in the order of the loads.
    if (writing_.valid()) writing_.get();
    // The file's bytes are made here, from the catalogue as it is now, and only written on the
    // thread: fewer bytes than a copy of the catalogue's texts would take.
    auto write = [path = path_, bytes = FormatSeenCatalogue(catalogue, CurrentUtcTime())] {
        try {
            ReplaceFileBytes(path, bytes);
        } catch (const Win32Error&) {
            // The next load tries again; the marks of this run stand either way.
        }
    };
    writing_ = std::async(std::launch::async, std::move(write));
}

namespace {

// The UTC time on the user's local clock.
SYSTEMTIME LocalTime(const UtcTime& time)
{
    const SYSTEMTIME utc{static_cast<WORD>(time.Year), static_cast<WORD>(time.Month), 0, static_cast<WORD>(time.Day),
                         static_cast<WORD>(time.Hour), static_cast<WORD>(time.Minute), static_cast<WORD>(time.Second),
                         0};
    SYSTEMTIME local{};
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) local = utc;
    return local;
}

std::wstring DateText(const SYSTEMTIME& local)
{
    wchar_t text[80]{};
    if (!GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &local, nullptr, text, 80, nullptr)) {
        wsprintfW(text, L"%04u-%02u-%02u", local.wYear, local.wMonth, local.wDay);
    }
    return text;
}

}  // namespace

std::wstring LocalDateText(const UtcTime& time)
{
    return DateText(LocalTime(time));
}

std::wstring LocalDateTimeText(const UtcTime& time)
{
    const SYSTEMTIME local = LocalTime(time);
    wchar_t text[80]{};
    if (!GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &local, nullptr, text, 80)) {
        wsprintfW(text, L"%02u:%02u", local.wHour, local.wMinute);
    }
    return DateText(local) + L" " + text;
}

}  // namespace vornetta
