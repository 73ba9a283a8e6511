/*
 * Pins down the small rules that autorun entries rest on: the kind a code stands for, how targets
 * are joined, how an entry is found by its target, and how startup approval records are read and
 * made. The last tests cover which file names count as startup files and how names and folders are
 * cut. The functions are tested directly with fixed input, so the tests share no state and can run
 * in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/autorun_info.h"
#include "core/startup_approved.h"
#include "core/startup_file.h"
#include "core/text.h"
#include "core/text_lines.h"

namespace vornetta {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(KindOfTest, LooksUpTheThreeCodesIgnoringCaseAndTakesAnythingElseAsRegistry)
{
    EXPECT_EQ(KindOf(L"FILE"), AutorunKind::File);
    EXPECT_EQ(KindOf(L"file"), AutorunKind::File);
    EXPECT_EQ(KindOf(L"Sche"), AutorunKind::Task);
    EXPECT_EQ(KindOf(L"serv"), AutorunKind::Service);
    // The whole code has to match: one letter more, one less or a leading blank already falls back
    // to Registry. The real registry codes take the same path as unknown text.
    for (const auto code : {L"HKCU", L"HKLM", L"", L"FILES", L"FIL", L" FILE", L"SERVICE", L"hkcu"})
        EXPECT_EQ(KindOf(code), AutorunKind::Registry) << code;
}

TEST(TargetTest, FormsRunValueAndTaskAddresses)
{
    EXPECT_EQ(RunValueTarget(L"HKLM", L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"App"),
              L"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\App");
    // The default value: an address ending in a backslash.
    EXPECT_EQ(RunValueTarget(L"HKCU", L"\\Software\\Run", L""), L"HKCU\\Software\\Run\\");
    // The root folder already ends in a backslash and an empty folder has none; either way exactly
    // one stands before the task name. The same holds for a folder given with or without its
    // closing backslash.
    EXPECT_EQ(TaskTarget(L"\\", L"Updater"), L"\\Updater");
    EXPECT_EQ(TaskTarget(L"\\Vendor", L"Updater"), L"\\Vendor\\Updater");
    EXPECT_EQ(TaskTarget(L"\\Vendor\\", L"Updater"), L"\\Vendor\\Updater");
    EXPECT_EQ(TaskTarget(L"", L"T"), L"\\T");
}

// A Run value's name may hold a lone surrogate, which the JSON list and the history write as
// U+FFFD: their Target finds the entry again, and an entry named with U+FFFD itself stays its own.
TEST(FindAutorunEntryTest, FindsAnEntryByItsTargetAsTheJsonWroteIt)
{
    const std::wstring run = L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\";
    const std::wstring lone = run + L"Tool" + wchar_t(0xD800) + L"Tray";
    TAutorunList list;
    // The same target stands under FILE and HKCU, so the cases can show that From decides between
    // positions 1 and 2.
    for (const auto& [from, target] : {std::pair{L"HKCU", run + L"Tool"}, std::pair{L"FILE", lone},
                                       std::pair{L"HKCU", lone}, std::pair{L"HKCU", run + L"Real\uFFFD"}}) {
        list.push_back(std::make_unique<TAutorunInfo>());
        list.back()->From = from;
        list.back()->Target = target;
    }
    // Encoding turns the lone surrogate into U+FFFD for good, so the written form can't be turned
    // back. A search has to accept the written form of an entry's target as well as the target
    // itself.
    const std::wstring written = DecodeUtf8(EncodeUtf8(lone));
    ASSERT_EQ(written, run + L"Tool\uFFFDTray");
    const struct {
        std::wstring from, target;
        int found;  // index into the list, -1 for none
    } cases[] = {
        {L"hkcu", AsciiLower(run) + L"tool", 0},
        {L"HKCU", lone, 2},
        {L"HKCU", written, 2},
        {L"hkcu", AsciiLower(written), 2},
        {L"FILE", written, 1},
        {L"HKLM", written, -1},
        {L"HKCU", run + L"Tool?Tray", -1},
        {L"HKCU", run + L"Tool\uFFFD", -1},
        {L"HKCU", run + L"Real\uFFFD", 3},
    };
    for (const auto& c : cases) {
        const TAutorunInfo* found = FindAutorunEntry(list, c.from, c.target);
        // Compares addresses, not contents, so an entry that merely looks the same would not pass.
        EXPECT_EQ(found, c.found < 0 ? nullptr : list[static_cast<std::size_t>(c.found)].get()) << EncodeUtf8(c.target);
    }
}

struct RecordCase {
    Bytes record;
    bool approved;
};

TEST(StartupApprovedTest, OnlyTwelveBytesNotStartingWithTwoMeanOff)
{
    // The time bytes are filler: reading the state must not depend on them.
    const Bytes time(8, 0xAB);
    // Four bytes of state and eight of time make the twelve a record needs.
    const auto twelve = [&](std::uint8_t first) {
        Bytes record{first, 0, 0, 0};
        record.insert(record.end(), time.begin(), time.end());
        return record;
    };
    // A record of another length counts as approved even when it starts with 3, and so does an
    // empty one. Among twelve-byte records, first bytes 0, 3, 6 and 7 mean off and 2 means on.
    const std::vector<RecordCase> cases{
        {twelve(2), true},
        {twelve(3), false},
        {twelve(6), false},
        {twelve(7), false},
        {twelve(0), false},
        {Bytes(8, 3), true},
        {Bytes(13, 3), true},
        {Bytes(11, 3), true},
        {Bytes{}, true},
        {Bytes{3}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsApprovedRecord(c.record), c.approved)
            << "size " << c.record.size() << " first " << (c.record.empty() ? -1 : c.record[0]);
}

TEST(StartupApprovedTest, MakesStateThreeZerosAndTimeLeastSignificantFirst)
{
    // Eight different bytes, so a wrong byte order shows: the lowest, F6, must come right after
    // the four state bytes.
    const std::uint64_t time = 0x01D9'A1B2'C3D4'E5F6;
    EXPECT_EQ(MakeApprovedRecord(true, time),
              (StartupApprovedRecord{2, 0, 0, 0, 0xF6, 0xE5, 0xD4, 0xC3, 0xB2, 0xA1, 0xD9, 0x01}));
    EXPECT_EQ(MakeApprovedRecord(false, time),
              (StartupApprovedRecord{3, 0, 0, 0, 0xF6, 0xE5, 0xD4, 0xC3, 0xB2, 0xA1, 0xD9, 0x01}));
    EXPECT_TRUE(IsApprovedRecord(MakeApprovedRecord(true, time)));
    EXPECT_FALSE(IsApprovedRecord(MakeApprovedRecord(false, time)));
}

TEST(StartupApprovedTest, Wow6432NodeKeysKeepTheirStateUnderRun32)
{
    EXPECT_EQ(ApprovedKeyForRunKey(L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"), kApprovedRunKey);
    EXPECT_EQ(ApprovedKeyForRunKey(L"\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run"),
              kApprovedRun32Key);
    // The node is found in any case and without a leading backslash. The next line shows that
    // `Wow6432` without `Node` is not enough.
    EXPECT_EQ(ApprovedKeyForRunKey(L"Software\\WOW6432NODE\\Run"), kApprovedRun32Key);
    EXPECT_EQ(ApprovedKeyForRunKey(L"Software\\Wow6432\\Run"), kApprovedRunKey);
    EXPECT_EQ(ApprovedKeyForRunKey(L""), kApprovedRunKey);
}

TEST(StartupFileTest, TakesSixExtensionsInAnyCaseAndNothingElse)
{
    // `.lnk` counts although nothing stands before the dot.
    for (const auto name : {L"a.lnk", L"a.LNK", L"Tool.Exe", L"x.url", L"run.bat", L"run.CMD", L"old.com",
                            L"a.b.lnk", L".lnk"})
        EXPECT_TRUE(IsStartupFileName(name)) << name;
    // Only the last extension is looked at, so `a.lnk.txt` is a text file, and a trailing blank
    // makes the extension a different one.
    for (const auto name : {L"desktop.ini", L"readme", L"a.lnk.txt", L"a.lnk ", L"a.ln", L"a.lnkx", L"", L".",
                            L"lnk", L"a.exe.bak"})
        EXPECT_FALSE(IsStartupFileName(name)) << name;
}

TEST(StartupFileTest, CutsOnlyTheLastExtension)
{
    EXPECT_EQ(FileNameWithoutExtension(L"App Tray.lnk"), L"App Tray");
    EXPECT_EQ(FileNameWithoutExtension(L"a.b.lnk"), L"a.b");
    EXPECT_EQ(FileNameWithoutExtension(L"readme"), L"readme");
    // A leading dot starts an extension here, which leaves an empty name.
    // std::filesystem::path::stem would return `.lnk` instead.
    EXPECT_EQ(FileNameWithoutExtension(L".lnk"), L"");
    // The extension keeps its dot and its case, so callers must compare it ignoring case.
    EXPECT_EQ(FileExtension(L"a.b.LNK"), L".LNK");
    EXPECT_EQ(FileExtension(L"noext"), L"");
}

TEST(StartupFileTest, FolderPartIsEverythingBeforeTheLastBackslash)
{
    EXPECT_EQ(FolderPart(L"C:\\ProgramData\\StartUp\\a.lnk"), L"C:\\ProgramData\\StartUp");
    // The backslash is dropped even at a drive's root. Windows reads a bare `C:` as the current
    // folder of that drive, so a backslash must follow before a name is added.
    EXPECT_EQ(FolderPart(L"C:\\a.lnk"), L"C:");
    EXPECT_EQ(FolderPart(L"a.lnk"), L"");
    EXPECT_EQ(FolderPart(L""), L"");
}

}  // namespace
}  // namespace vornetta
