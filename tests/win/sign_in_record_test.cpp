// The record of the last sign-in as Windows writes it, and every way such a file can be wrong.
#include "win/sign_in_record.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "win/autorun_fixture.h"
#include "win/hang_guard.h"
#include "win/sign_in_fixture.h"

namespace vornetta {
namespace {

using test::RecordedProcess;

class SignInRecordTest : public testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH]{};
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"SignIn" + test::TestTag();
        CreateDirectoryW(folder_.c_str(), nullptr);
    }
    void TearDown() override
    {
        for (const auto& path : files_) DeleteFileW(path.c_str());
        RemoveDirectoryW(folder_.c_str());
    }
    std::wstring Write(const std::wstring& name, const std::string& bytes, int ageSeconds = 0)
    {
        const std::wstring path = folder_ + L"\\" + name;
        test::WriteRecordFile(path, bytes, ageSeconds);
        files_.push_back(path);
        return path;
    }

    std::wstring folder_;
    std::vector<std::wstring> files_;
};

TEST_F(SignInRecordTest, ReadsEachProcessWithItsFiguresInTheirUnits)
{
    const std::wstring trayCommand = L"\"C:\\Tools\\Tray & Co.exe\" /tray <quiet> ";
    const std::wstring path = Write(L"a.xml", test::Utf16Bytes(test::SignInXml({
        {L"C:\\Tools\\Tray & Co.exe", 10, 4, L"1200000", L"4096", L"us", L"bytes", trayCommand,
         L"2026/12/14:08:00:02.5", L"2026/12/14:07:59:58.1234567"},
        {L"C:\\Tools\\helper.exe", 11, 10, L"12", L"3", L"ms", L"KB"},
        {L"C:\\Odd.exe", 12, 4, L"5", L"-1", L"hours", L"bytes"},
    })));
    const auto record = ReadSignInRecord(path);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->Processes.size(), 3u);
    const SignInProcess& tray = record->Processes[0];
    EXPECT_EQ(tray.Image, L"C:\\Tools\\Tray & Co.exe");
    EXPECT_EQ(tray.Pid, 10u);
    EXPECT_EQ(tray.ParentPid, 4u);
    EXPECT_EQ(tray.CpuUs, 1200000u);
    EXPECT_EQ(tray.DiskBytes, 4096u);
    EXPECT_EQ(record->Processes[1].CpuUs, 12000u);
    EXPECT_EQ(record->Processes[1].DiskBytes, 3072u);
    EXPECT_FALSE(record->Processes[2].CpuUs) << "unknown units";
    EXPECT_FALSE(record->Processes[2].DiskBytes) << "a negative number";
    // The command line and the start times that tell a reused process number's holders apart.
    EXPECT_EQ(tray.CommandLine, trayCommand);
    EXPECT_EQ(tray.StartTime, RecordTime(L"2026/12/14:08:00:02.5"));
    ASSERT_TRUE(tray.ParentStartTime);
    EXPECT_EQ(tray.ParentStartTime, RecordTime(L"2026/12/14:07:59:58.1234567"));
    EXPECT_EQ(record->Processes[1].CommandLine, L"\"C:\\Tools\\helper.exe\" ");
    ASSERT_TRUE(record->Processes[1].StartTime);
    EXPECT_EQ(record->Processes[1].StartTime, RecordTime(test::RecordedStartTime(1)));
    EXPECT_FALSE(record->Processes[1].ParentStartTime);
    EXPECT_GE(record->When.Year, 2024);
}

// Whatever the file holds, the read ends, and keeps no more than the processes read whole.
TEST_F(SignInRecordTest, ABrokenFileGivesWhatIsWholeInItAndNeverMore)
{
    const std::string whole = test::Utf16Bytes(test::SignInXml({{L"C:\\a.exe", 1, 0, L"5", L"5"},
                                                                {L"C:\\b.exe", 2, 0, L"5", L"5"}}));
    const std::string second = test::Utf16Bytes(L" <Process Name=\"C:\\b.exe\"");
    const std::size_t cut = whole.find(second.substr(2));
    ASSERT_NE(cut, std::string::npos);
    // Wine's XmlLite reads UTF-8 text that claims to be UTF-16; Windows' may refuse it. Either
    // way no more than its one process.
    const struct {
        const char* what;
        std::string bytes;
        std::size_t processes;
        bool atMost = false;
    } cases[] = {
        {"empty", "", 0},
        {"not XML", "this is not XML at all", 0},
        {"binary", std::string("\xFF\xFE\x00\xD8\x00\x00\x01", 7), 0},
        {"cut in the second process", whole.substr(0, cut + 40), 0},
        {"UTF-8 that says UTF-16", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><StartupData><Process Name=\"x\"/></StartupData>", 1, true},
        {"another root", test::Utf16Bytes(L"<Other><Process Name=\"C:\\a.exe\" PID=\"1\"/></Other>"), 0},
        {"a document type", test::Utf16Bytes(L"<!DOCTYPE StartupData [<!ENTITY e \"x\">]><StartupData/>"), 0},
    };
    for (const auto& c : cases) {
        const auto record = ReadSignInRecord(Write(std::wstring(c.what, c.what + strlen(c.what)) + L".xml", c.bytes));
        ASSERT_TRUE(record) << c.what;
        if (c.atMost) {
            EXPECT_LE(record->Processes.size(), c.processes) << c.what;
        } else {
            EXPECT_EQ(record->Processes.size(), c.processes) << c.what;
        }
    }
    EXPECT_FALSE(ReadSignInRecord(folder_ + L"\\missing.xml"));
}

// A record cut short where a crash or a full disk left it, at any kind of place, or whose end was
// never written (zeros), is damaged: it gives no process, and its read ends, since the reader is
// never given a document that does not end with its root.
TEST_F(SignInRecordTest, ARecordCutAnywhereIsDamagedAndItsReadEnds)
{
    const std::wstring whole = test::SignInXml({{L"C:\\a.exe", 1, 0, L"5", L"5"}, {L"C:\\b.exe", 2, 1, L"7", L"7"}});
    const std::size_t second = whole.find(L"<Process Name=\"C:\\b.exe\"");
    ASSERT_NE(second, std::wstring::npos);
    const std::size_t secondEnd = whole.find(L"</Process>", second);
    // Cut right after this text, in the second process.
    const struct {
        const wchar_t* what;
        std::wstring text;
    } cuts[] = {
        {L"inside text", L"<StartTime>2"},
        {L"inside a tag", L"<DiskUsage Un"},
        {L"inside an attribute", L"Name=\"C:\\b"},
        {L"inside CDATA", L"<![CDATA[\"C:\\b"},
    };
    std::vector<std::pair<std::wstring, std::string>> files;
    for (const auto& cut : cuts) {
        const std::size_t at = whole.find(cut.text, second);
        ASSERT_LT(at, secondEnd) << testing::PrintToString(std::wstring(cut.what));
        files.push_back({cut.what, test::Utf16Bytes(whole.substr(0, at + cut.text.size()))});
    }
    std::wstring zeroed = whole;
    std::fill(zeroed.begin() + static_cast<std::ptrdiff_t>(second), zeroed.end(), L'\0');
    files.push_back({L"zeros where the end was never written", test::Utf16Bytes(zeroed)});

    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(testing::PrintToString(what));
        const std::wstring path = Write(what + L".xml", bytes);
        const auto read = test::EndedWithin(test::kGenerousWait, [path] { return ReadSignInRecord(path); });
        ASSERT_TRUE(read) << "the read did not end";
        ASSERT_TRUE(*read);
        EXPECT_TRUE((*read)->Processes.empty());
    }
}

TEST_F(SignInRecordTest, TheNewestFileOfTheUserIsTheLastSignIn)
{
    const auto file = [](const wchar_t* image) {
        return test::Utf16Bytes(test::SignInXml({{image, 1, 0, L"1", L"1"}}));
    };
    Write(L"S-1-5-21-1_StartupInfo1.xml", file(L"C:\\old.exe"), 3600);
    Write(L"S-1-5-21-1_StartupInfo2.xml", file(L"C:\\newest.exe"), 60);
    Write(L"S-1-5-21-1_StartupInfo3.xml", file(L"C:\\older.exe"), 7200);
    Write(L"S-1-5-21-2_StartupInfo1.xml", file(L"C:\\someone-else.exe"), 0);
    const auto record = ReadLastSignIn(folder_, L"S-1-5-21-1");
    ASSERT_TRUE(record);
    ASSERT_EQ(record->Processes.size(), 1u);
    EXPECT_EQ(record->Processes[0].Image, L"C:\\newest.exe");
    EXPECT_FALSE(ReadLastSignIn(folder_, L"S-1-5-21-3"));
    EXPECT_FALSE(CurrentUserSid().empty());
}

UtcTime LastWriteOf(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    EXPECT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes));
    SYSTEMTIME utc{};
    FileTimeToSystemTime(&attributes.ftLastWriteTime, &utc);
    return {utc.wYear, utc.wMonth, utc.wDay, utc.wHour, utc.wMinute, utc.wSecond};
}

// Windows writes a slot's file again for a later sign-in, keeping its creation time. Wine keeps no
// creation time of its own (it reports the last write), so there only Windows tells the two apart.
void SetCreated(const std::wstring& path, int ageSeconds)
{
    const FILETIME then = test::SecondsAgo(ageSeconds);
    const HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(SetFileTime(file, &then, nullptr, nullptr));
    CloseHandle(file);
}

// Every record of the user, oldest first, each at its file's last write: the files were created
// in the other order, the newest sign-in's file first.
TEST_F(SignInRecordTest, EveryRecordOfTheUserIsASignInAtItsFilesLastWrite)
{
    const auto file = [](const wchar_t* image) {
        return test::Utf16Bytes(test::SignInXml({{image, 1, 0, L"1", L"1"}}));
    };
    const std::wstring sid = L"S-1-5-21-1";
    const struct {
        const wchar_t* Image;  // none: a damaged file, passed over
        int Age;
    } files[] = {{L"C:\\fifth.exe", 3600},
                 {L"C:\\newest.exe", 60},
                 {L"C:\\first.exe", 5 * 3600},
                 {nullptr, 2 * 3600},
                 {L"C:\\second.exe", 4 * 3600},
                 {L"C:\\rotated-out.exe", 6 * 3600}};  // older than the newest five
    std::wstring newest;
    for (std::size_t i = 0; i < std::size(files); ++i) {
        const std::wstring path = Write(sid + L"_StartupInfo" + std::to_wstring(i + 1) + L".xml",
                                        files[i].Image ? file(files[i].Image) : "not a record", files[i].Age);
        SetCreated(path, 8 * 3600 - files[i].Age);
        if (files[i].Age == 60) newest = path;
    }
    Write(L"S-1-5-21-10_StartupInfo1.xml", file(L"C:\\someone-else.exe"), 30);
    DWORD error = ERROR_GEN_FAILURE;
    const std::vector<SignInRecord> records = ReadSignIns(folder_, sid, error);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_SUCCESS));
    std::vector<std::wstring> images;
    for (const auto& record : records) images.push_back(record.Processes.at(0).Image);
    EXPECT_EQ(images, (std::vector<std::wstring>{L"C:\\first.exe", L"C:\\second.exe", L"C:\\fifth.exe", L"C:\\newest.exe"}));
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records.back().When, LastWriteOf(newest));

    // Where none comes, why: the window and the console say which.
    Write(L"S-1-5-21-4_StartupInfo1.xml", "not a record", 60);
    const struct {
        std::wstring Folder;
        const wchar_t* Sid;
        DWORD Error;
    } none[] = {{folder_, L"S-1-5-21-3", ERROR_FILE_NOT_FOUND},
                {folder_ + L"\\missing", sid.c_str(), ERROR_PATH_NOT_FOUND},
                {folder_, L"S-1-5-21-4", ERROR_INVALID_DATA}};
    for (const auto& c : none) {
        SCOPED_TRACE(testing::PrintToString(c.Sid));
        error = ERROR_SUCCESS;
        EXPECT_TRUE(ReadSignIns(c.Folder, c.Sid, error).empty());
        EXPECT_EQ(error, c.Error);
    }
}

// A long record is read in a bounded time; the figure goes to the test's output.
TEST_F(SignInRecordTest, TenThousandProcessesAreReadAndMatched)
{
    std::vector<RecordedProcess> processes;
    for (std::uint32_t i = 0; i < 10000; ++i)
        processes.push_back({L"C:\\Apps\\app" + std::to_wstring(i % 500) + L".exe", 100 + i, i == 0 ? 4 : 99 + i,
                             L"1000", L"100"});
    const std::wstring path = Write(L"many.xml", test::Utf16Bytes(test::SignInXml(processes)));
    const auto start = std::chrono::steady_clock::now();
    const auto record = ReadSignInRecord(path);
    const auto read = std::chrono::steady_clock::now();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Processes.size(), 10000u);
    // Read whole, each process with its own command line.
    std::size_t whole = 0;
    for (const auto& process : record->Processes) whole += process.CommandLine == L"\"" + process.Image + L"\" ";
    EXPECT_EQ(whole, 10000u);
    // Each process started the next: every one descends from app0's first.
    const EntryImpact first = MeasureEntry(&*record, {L"C:\\Apps\\app0.exe"}, true);
    const auto matched = std::chrono::steady_clock::now();
    EXPECT_EQ(first.CpuUs, 10000u * 1000u);
    std::printf("read 10000 processes in %lld ms, one entry matched in %lld ms\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(read - start).count()),
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(matched - read).count()));
}

}  // namespace
}  // namespace vornetta
