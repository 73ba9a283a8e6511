#include "win/sign_in_record.h"

#include <windows.h>
#include <sddl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/text_lines.h"
#include "win/files.h"
#include "win/unique_handle.h"
#include "win/win32_error.h"
#include "win/xml_reader.h"

namespace vornetta {
namespace {

constexpr std::size_t kMaxProcesses = 100000;
constexpr std::size_t kMaxRecords = 5;
// Far above the few hundred kilobytes a record of five minutes holds.
constexpr std::size_t kMaxRecordBytes = 64 * 1024 * 1024;

// The record's text for the reader: a UTF-16 file (as Windows writes it) is handed on as UTF-8,
// its declaration made to say so. Wine's XmlLite stops part-way through UTF-16 text of more than
// some 16 KB; UTF-8 it reads whole.
std::string ReaderText(std::string bytes)
{
    // FF FE is the byte order mark of little-endian UTF-16; bytes without it go on unchanged.
    if (!bytes.starts_with("\xFF\xFE")) return bytes;
    // The mark's two bytes are left out and an odd last byte is dropped: 7 bytes give (7 - 2) / 2
    // = 2 characters.
    std::wstring text((bytes.size() - 2) / 2, L'\0');
    std::memcpy(text.data(), bytes.data() + 2, text.size() * sizeof(wchar_t));
    if (text.starts_with(L"<?xml")) {
        const std::size_t end = text.find(L"?>");
        // A declaration that never closes leaves no text at all, so the reader gets only the new
        // declaration.
        text.erase(0, end == std::wstring::npos ? text.size() : end + 2);
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + EncodeUtf8(text);
}

// A number above 32 bits gives none: 4294967296 is refused here, where the cast alone would turn
// it into 0.
std::optional<std::uint32_t> Pid(std::wstring_view text)
{
    const auto number = RecordNumber(text);
    if (!number || *number > 0xFFFFFFFFu) return std::nullopt;
    return static_cast<std::uint32_t>(*number);
}

// One element's text of a process.
void TakeValue(SignInProcess& process, std::wstring_view element, const std::wstring& value, std::wstring_view units)
{
    // Units matter to the two usage figures only. Elements with other names are ignored, and a
    // repeated element overwrites the earlier value.
    if (element == L"CpuUsage") process.CpuUs = CpuMicroseconds(value, units);
    else if (element == L"DiskUsage") process.DiskBytes = DiskBytes(value, units);
    else if (element == L"ParentPID") process.ParentPid = Pid(value);
    else if (element == L"StartTime") process.StartTime = RecordTime(value);
    else if (element == L"ParentStartTime") process.ParentStartTime = RecordTime(value);
    else if (element == L"CommandLine") process.CommandLine = value;
}

struct RecordFile {
    std::wstring Name;
    FILETIME Written;
};

bool Newer(const RecordFile& a, const RecordFile& b)
{
    return CompareFileTime(&a.Written, &b.Written) > 0;
}

// The user's record files in the folder, in the order the folder lists them.
// error: why none is listed (ERROR_FILE_NOT_FOUND for none of the user's, ERROR_PATH_NOT_FOUND
// for no folder, ERROR_ACCESS_DENIED without the rights to look).
std::vector<RecordFile> RecordFiles(const std::wstring& folder, const std::wstring& sid, DWORD& error)
{
    std::vector<RecordFile> files;
    error = ERROR_FILE_NOT_FOUND;
    if (folder.empty() || sid.empty()) return files;
    WIN32_FIND_DATAW found{};
    const UniqueFindHandle search(FindFirstFileW((folder + L"\\" + sid + L"_StartupInfo*.xml").c_str(), &found));
    if (!search) {
        error = GetLastError();
        return files;
    }
    error = ERROR_SUCCESS;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back({found.cFileName, found.ftLastWriteTime});
    } while (FindNextFileW(search.get(), &found));
    return files;
}

UtcTime TimeOf(const FILETIME& time)
{
    SYSTEMTIME utc{};
    FileTimeToSystemTime(&time, &utc);
    return {utc.wYear, utc.wMonth, utc.wDay, utc.wHour, utc.wMinute, utc.wSecond};
}

}  // namespace

std::wstring SignInRecordFolder()
{
    wchar_t system[MAX_PATH]{};
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    // When the buffer is too small the call returns the size it needs, so a length of MAX_PATH or
    // more means no path was written.
    if (length == 0 || length >= MAX_PATH) return {};
    return std::wstring(system, length) + L"\\WDI\\LogFiles\\StartupInfo";
}

std::wstring CurrentUserSid()
{
    HANDLE opened = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) return {};
    const UniqueFileHandle token(opened);  // closed like a file
    DWORD size = 0;
    // This call is expected to fail; it only reports how many bytes the token's user takes.
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    std::vector<std::uint8_t> buffer(size);
    if (size == 0 || !GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
    wchar_t* text = nullptr;
    // The SID pointer leads into buffer, which must live until the text is made. The text is
    // allocated by Windows, hence the copy before LocalFree.
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) return {};
    std::wstring sid(text);
    LocalFree(text);
    return sid;
}

std::optional<SignInRecord> ReadSignInRecord(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes)) return std::nullopt;
    std::string text;
    try {
        text = ReaderText(ReadFileBytes(path, kMaxRecordBytes));
    } catch (const Win32Error&) {
        return std::nullopt;
    }
    XmlReader reader = OpenXmlBytes(std::move(text));
    if (!reader) return std::nullopt;
    SignInRecord record{TimeOf(attributes.ftLastWriteTime), {}};

    std::vector<std::wstring> open;  // local names of the elements around the reader
    std::optional<SignInProcess> process;
    std::wstring units;  // of the figure being read
    std::wstring value;  // its text so far: the reader may give it in several pieces
    XmlNodeType type{};
    // The end of the file and damaged XML both end the loop, since neither returns S_OK; a process
    // still open then is not added.
    while (record.Processes.size() < kMaxProcesses && reader.Read(type) == S_OK) {
        if (type == XmlNodeType_EndElement) {
            // The closing element is still on the stack here: StartupData, Process, CpuUsage is
            // depth 3, so a figure is complete, while depth 2 completes the process. Popping first
            // would shift both tests by one.
            if (open.size() == 3 && process) TakeValue(*process, open[2], value, units);
            if (open.size() == 2 && process) record.Processes.push_back(std::move(*process));
            if (open.size() == 2) process.reset();
            if (!open.empty()) open.pop_back();
            continue;
        }
        if ((type == XmlNodeType_Text || type == XmlNodeType_CDATA) && process && open.size() == 3) {
            const wchar_t* text = nullptr;
            UINT length = 0;
            if (SUCCEEDED(reader->GetValue(&text, &length))) value.append(text, length);
            continue;
        }
        if (type != XmlNodeType_Element) continue;
        const wchar_t* rawName = nullptr;
        UINT nameLength = 0;
        if (FAILED(reader->GetLocalName(&rawName, &nameLength))) break;
        const std::wstring name(rawName, nameLength);
        const bool empty = reader->IsEmptyElement();
        if (open.size() == 1 && open[0] == L"StartupData" && name == L"Process") {
            process.emplace();
            process->Image = XmlAttribute(*reader, L"Name");
            process->Pid = Pid(XmlAttribute(*reader, L"PID")).value_or(0);
            // An element that closes at once holds no figures, but is still a process.
            if (empty) {
                record.Processes.push_back(std::move(*process));
                process.reset();
            }
        } else if (open.size() == 2 && process) {
            // Clearing at each start keeps one figure's text out of the next. A self-closing
            // figure never reaches TakeValue, so its field stays as it was.
            units = XmlAttribute(*reader, L"Units");
            value.clear();
        }
        // The reader reports no end element for a self-closing one; pushing it would leave the
        // stack one too deep for the rest of the file.
        if (!empty) open.push_back(name);
    }
    return record;
}

std::vector<SignInRecord> ReadSignIns(const std::wstring& folder, const std::wstring& sid, DWORD& error)
{
    std::vector<RecordFile> files = RecordFiles(folder, sid, error);
    const std::size_t kept = std::min<std::size_t>(files.size(), kMaxRecords);
    std::partial_sort(files.begin(), files.begin() + static_cast<std::ptrdiff_t>(kept), files.end(), Newer);
    files.resize(kept);
    std::vector<SignInRecord> records;
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        auto record = ReadSignInRecord(folder + L"\\" + file->Name);
        if (record && !record->Processes.empty()) records.push_back(std::move(*record));
    }
    if (records.empty() && error == ERROR_SUCCESS) error = ERROR_INVALID_DATA;
    return records;
}

std::optional<SignInRecord> ReadLastSignIn(const std::wstring& folder, const std::wstring& sid)
{
    DWORD error = ERROR_SUCCESS;
    const std::vector<RecordFile> files = RecordFiles(folder, sid, error);
    const auto newest = std::min_element(files.begin(), files.end(), Newer);
    if (newest == files.end()) return std::nullopt;
    return ReadSignInRecord(folder + L"\\" + newest->Name);
}

std::optional<SignInRecord> ReadLastSignIn()
{
    return ReadLastSignIn(SignInRecordFolder(), CurrentUserSid());
}

}  // namespace vornetta
