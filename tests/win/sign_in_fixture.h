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
    std::wstring CommandLine{};  // empty: the image quoted, as Windows records a program started alone
    // As the record writes them ("2026/12/14:08:00:01.0000000"); an empty start time is one a
    // moment after the process before, an empty parent's start time is left out.
    std::wstring StartTime{};
    std::wstring ParentStartTime{};
};

// The start time SignInXml gives the process at this place of the record.
inline std::wstring RecordedStartTime(std::size_t index)
{
    const std::wstring fraction = std::to_wstring(index);
    return L"2026/12/14:08:00:01." + std::wstring(7 - fraction.size(), L'0') + fraction;
}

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
    for (std::size_t i = 0; i < processes.size(); ++i) {
        const RecordedProcess& process = processes[i];
        const std::wstring commandLine =
            process.CommandLine.empty() ? L"\"" + process.Image + L"\" " : process.CommandLine;
        xml += L" <Process Name=\"" + XmlEscaped(process.Image) + L"\" PID=\"" + std::to_wstring(process.Pid) +
               L"\" StartedInTraceSec=\"1.5\">\r\n  <StartTime>" +
               (process.StartTime.empty() ? RecordedStartTime(i) : process.StartTime) +
               L"</StartTime>\r\n  <CommandLine><![CDATA[" + commandLine + L"]]></CommandLine>\r\n  <DiskUsage Units=\"" +
               process.DiskUnits + L"\">" + process.DiskBytes + L"</DiskUsage>\r\n  <CpuUsage Units=\"" +
               process.CpuUnits + L"\">" + process.CpuUs + L"</CpuUsage>\r\n  <ParentPID>" +
               std::to_wstring(process.ParentPid) + L"</ParentPID>\r\n";
        if (!process.ParentStartTime.empty())
            xml += L"  <ParentStartTime>" + process.ParentStartTime + L"</ParentStartTime>\r\n";
        xml += L"  <ParentName>explorer.exe</ParentName>\r\n </Process>\r\n";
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

// The time that many seconds ago.
inline FILETIME SecondsAgo(int seconds)
{
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER time{{now.dwLowDateTime, now.dwHighDateTime}};
    time.QuadPart -= static_cast<ULONGLONG>(seconds) * 10000000ULL;
    return {time.LowPart, time.HighPart};
}

// Writes the file and gives it this age in seconds, for the newest-file rule.
inline void WriteRecordFile(const std::wstring& path, const std::string& bytes, int ageSeconds)
{
    WriteFileBytes(path, bytes);
    const FILETIME then = SecondsAgo(ageSeconds);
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
        WriteBytes(number, Utf16Bytes(SignInXml(processes)), ageSeconds);
    }
    // A file of any content, a damaged one too.
    void WriteBytes(int number, const std::string& bytes, int ageSeconds = 0)
    {
        const std::wstring path = folder_ + L"\\" + sid_ + L"_StartupInfo" + std::to_wstring(number) + L".xml";
        WriteRecordFile(path, bytes, ageSeconds);
        written_.push_back(path);
    }

private:
    std::wstring folder_;
    std::wstring sid_;
    std::vector<std::wstring> written_;
};

}  // namespace vornetta::test
