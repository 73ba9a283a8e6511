#pragma once
// Sign-in record files as Windows writes them (UTF-16 XML, StartupData of Process elements), in a
// folder of the test's choosing or where Windows keeps them for the test's user.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "win/files.h"
#include "win/sign_in_record.h"

namespace vornetta::test {

struct RecordedProcess {
    std::wstring Image;
    std::uint32_t Pid = 0;
    std::uint32_t ParentPid = 0;
    std::wstring CpuUs;  // as the element's text, so a test can write any
    std::wstring DiskBytes;
    std::wstring CpuUnits = L"us";
    std::wstring DiskUnits = L"bytes";
};

inline std::wstring XmlEscaped(const std::wstring& text)
{
    std::wstring escaped;
    for (const wchar_t c : text) {
        if (c == L'&') escaped += L"&amp;";
        else if (c == L'<') escaped += L"&lt;";
        else if (c == L'>') escaped += L"&gt;";
        else if (c == L'"') escaped += L"&quot;";
        else escaped += c;
    }
    return escaped;
}

inline std::wstring SignInXml(const std::vector<RecordedProcess>& processes)
{
    std::wstring xml = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<StartupData Version=\"1\">\r\n";
    for (const auto& process : processes) {
        xml += L" <Process Name=\"" + XmlEscaped(process.Image) + L"\" PID=\"" + std::to_wstring(process.Pid) +
               L"\" StartedInTraceSec=\"1.5\">\r\n  <StartTime>2026-12-14T08:00:01Z</StartTime>\r\n  <CommandLine>\"" +
               XmlEscaped(process.Image) + L"\"</CommandLine>\r\n  <DiskUsage Units=\"" + process.DiskUnits + L"\">" +
               process.DiskBytes + L"</DiskUsage>\r\n  <CpuUsage Units=\"" + process.CpuUnits + L"\">" + process.CpuUs +
               L"</CpuUsage>\r\n  <ParentPID>" + std::to_wstring(process.ParentPid) +
               L"</ParentPID>\r\n  <ParentName>explorer.exe</ParentName>\r\n </Process>\r\n";
    }
    return xml + L"</StartupData>\r\n";
}

// UTF-16 little-endian with its byte order mark, as Windows writes the record.
inline std::string Utf16Bytes(const std::wstring& text)
{
    std::string bytes = "\xFF\xFE";
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    return bytes;
}

// Writes the file and gives it this age in seconds, for the newest-file rule.
inline void WriteRecordFile(const std::wstring& path, const std::string& bytes, int ageSeconds)
{
    WriteFileBytes(path, bytes);
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER time{{now.dwLowDateTime, now.dwHighDateTime}};
    time.QuadPart -= static_cast<ULONGLONG>(ageSeconds) * 10000000ULL;
    const FILETIME then{time.LowPart, time.HighPart};
    const HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    SetFileTime(file, nullptr, nullptr, &then);
    CloseHandle(file);
}

// Record files of the user running the test where Windows keeps them; removed again.
class SignInRecords {
public:
    SignInRecords() : folder_(SignInRecordFolder()), sid_(CurrentUserSid())
    {
        // WDI, LogFiles, StartupInfo: a prefix may have none of them.
        const std::size_t wdi = folder_.rfind(L"\\WDI\\");
        for (std::size_t end = folder_.find(L'\\', wdi + 1); end != std::wstring::npos; end = folder_.find(L'\\', end + 1))
            CreateDirectoryW(folder_.substr(0, end).c_str(), nullptr);
        CreateDirectoryW(folder_.c_str(), nullptr);
    }
    ~SignInRecords()
    {
        for (const auto& path : written_) DeleteFileW(path.c_str());
    }
    SignInRecords(const SignInRecords&) = delete;
    SignInRecords& operator=(const SignInRecords&) = delete;

    void Write(int number, const std::vector<RecordedProcess>& processes, int ageSeconds = 0)
    {
        const std::wstring path = folder_ + L"\\" + sid_ + L"_StartupInfo" + std::to_wstring(number) + L".xml";
        WriteRecordFile(path, Utf16Bytes(SignInXml(processes)), ageSeconds);
        written_.push_back(path);
    }

private:
    std::wstring folder_;
    std::wstring sid_;
    std::vector<std::wstring> written_;
};

}  // namespace vornetta::test
