/*
 * Covers removing autorun entries whose file is gone: which ones may go, what a history line keeps
 * of them, and how a removal is undone. Sample entries are wrapped in history records, formatted
 * to a line and parsed back, and the result must equal what went in. Undoing is worked out from
 * the order of the records and the references between them, so the position of a record in the
 * list matters. A last test covers the text that identifies a removal.
 */
#include "core/entry_removal.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/history_record.h"

namespace vornetta {
namespace {

TAutorunInfo EntryAt(AutorunPlace place)
{
    TAutorunInfo entry;
    entry.Place = place;
    return entry;
}

TEST(RemovalRecordTest, OnlyRunValuesStartupFilesAndTasksWhoseFileIsGoneMayBeRemoved)
{
    // Two questions decide: does the place allow removal, and is the file known to be gone.
    // Services, packaged apps and Winlogon entries are refused even with the file gone. An unknown
    // file state is refused with its own reason and is not taken as gone.
    const struct {
        AutorunPlace Place;
        std::optional<bool> Gone;
        NoRemoval Expected;
    } cases[] = {
        {AutorunPlace::Run, true, NoRemoval::Possible},
        {AutorunPlace::RunOnce, true, NoRemoval::Possible},
        {AutorunPlace::PolicyRun, true, NoRemoval::Possible},
        {AutorunPlace::StartupFolder, true, NoRemoval::Possible},
        {AutorunPlace::Task, true, NoRemoval::Possible},
        {AutorunPlace::Run, false, NoRemoval::FileThere},
        {AutorunPlace::Task, false, NoRemoval::FileThere},
        {AutorunPlace::StartupFolder, std::nullopt, NoRemoval::FileUnknown},
        {AutorunPlace::Service, true, NoRemoval::Service},
        {AutorunPlace::PackagedApp, true, NoRemoval::PackagedApp},
        {AutorunPlace::PackagedAppPolicy, true, NoRemoval::PackagedApp},
        {AutorunPlace::Winlogon, true, NoRemoval::SignInShell},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.Place) << " " << c.Gone.value_or(-1));
        EXPECT_EQ(RemovalRefusal(EntryAt(c.Place), c.Gone), c.Expected);
    }
    // A Run entry with its file gone would be removable, but one that has a delay task is refused
    // as starting later.
    TAutorunInfo later = EntryAt(AutorunPlace::Run);
    later.DelayTask = L"\\Vornetta\\Tool";
    EXPECT_EQ(RemovalRefusal(later, true), NoRemoval::StartsLater);
}

// Every byte a kind keeps, the odd ones too: a value's data with its terminating NUL and what
// follows it, a name with a backslash and Hangul, bytes above 0x7F, a definition with line breaks
// and quotes.
std::vector<RemovedEntry> EachKind()
{
    const std::vector<std::uint8_t> data{'C', 0, ':', 0, 0xAC, 0xBC, 0, 0, 0xFF, 0x10};
    // Tests pick these by position, so the order matters: 0 and 1 are values, 2 and 3 files, 4 a
    // task. An approval of no bytes and no approval at all are different things, as entries 2 and
    // 3 show, and both must survive the round trip.
    return {
        {RemovedValue{L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"a\\b \uBCF4\uC548", 1, data},
         std::vector<std::uint8_t>{3, 0, 0, 0, 0x80, 0xFF, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}},
        {RemovedValue{L"\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", L"", 2, {}}, std::nullopt},
        {RemovedFile{1234, std::string(64, 'a')}, std::vector<std::uint8_t>{}},
        {RemovedFile{0, "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"}, std::nullopt},
        {RemovedTask{L"\\Vendor \uBCF4\uC548", L"Update", 5,
                     L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Task>\r\n\t<Exec>\"C:\\x.exe\"</Exec>\r\n</Task>"}},
    };
}

// The states before, asked and after are all true, so code that looks at the switch fields alone
// sees no change. What happened is told by the RemovalChange, which also carries the kept content.
HistoryRecord RemovalOf(const RemovedEntry& kept)
{
    return {{2026, 12, 14, 5, 20, 7}, L"window", L"HKCU", L"HKCU\\Software\\Run\\a\\b", L"Tool", true, true, true,
            false, std::nullopt, std::nullopt, RemovalChange{true, kept}};
}

TEST(RemovalRecordTest, WhatEachKindKeepsReadsBackByteForByteFromItsLine)
{
    for (const auto& kept : EachKind()) {
        const HistoryRecord removal = RemovalOf(kept);
        const std::string line = FormatHistoryLine(removal);
        SCOPED_TRACE(line);
        // The only line break is the last character. The task's definition contains line breaks of
        // its own, which have to be escaped, since the history holds one record per line.
        EXPECT_EQ(line.find('\n'), line.size() - 1);
        const auto read = ParseHistoryLine(line);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, removal);
        ASSERT_TRUE(read->Removal && read->Removal->Kept);
        EXPECT_EQ(read->Removal->Kept->What, kept.What);
        EXPECT_EQ(read->Removal->Kept->Approval, kept.Approval);
    }
    const std::string value = FormatHistoryLine(RemovalOf(EachKind()[0]));
    // Bytes are written as two lower-case hex digits each, so 'C' becomes 43, and bytes after the
    // terminating NUL are kept as well.
    EXPECT_TRUE(value.ends_with(",\"before\":true,\"asked\":true,\"after\":true,\"removal\":{\"gone\":true,\"value\":{"
                                "\"key\":\"\\\\Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Run\",\"name\":"
                                "\"a\\\\b \xEB\xB3\xB4\xEC\x95\x88\",\"type\":1,\"data\":\"43003a00acbc0000ff10\"},"
                                "\"approval\":\"0300000080ff010203040506\"}}\n"))
        << value;
    // A value without an approval record says null, while a task has no such field at all.
    EXPECT_NE(FormatHistoryLine(RemovalOf(EachKind()[1])).find("\"approval\":null"), std::string::npos);
    EXPECT_EQ(FormatHistoryLine(RemovalOf(EachKind()[4])).find("approval"), std::string::npos);
}

// A removal that is not whole is no record: read as a switch, it would offer to turn on what is gone.
TEST(RemovalRecordTest, ADamagedRemovalIsNoRecord)
{
    const std::string line = FormatHistoryLine(RemovalOf(EachKind()[0]));
    // If the text to replace is not in the line, find gives npos and replace throws, so a change
    // of format cannot quietly turn a case into the undamaged line.
    const auto changed = [&](std::string_view from, std::string_view to) {
        std::string text = line;
        return text.replace(text.find(from), from.size(), to);
    };
    // Beyond missing fields and wrong types, this refuses hex with an odd number of digits or in
    // capitals, a record that keeps both a file and a value, and one that is both a delay change
    // and a removal.
    const std::string damaged[] = {
        changed("\"gone\":true", "\"gone\":1"),
        changed("\"gone\":true,", ""),
        changed("\"data\":\"43003a00acbc0000ff10\"", "\"data\":\"43003a00acbc0000ff1\""),
        changed("\"data\":\"43003a00acbc0000ff10\"", "\"data\":\"43003A00ACBC0000FF10\""),
        changed("\"type\":1", "\"type\":-1"),
        changed("\"type\":1", "\"type\":1.5"),
        changed(",\"name\":\"a\\\\b \xEB\xB3\xB4\xEC\x95\x88\"", ""),
        changed("\"approval\":\"0300000080ff010203040506\"", "\"approval\":12"),
        changed("\"value\":{", "\"file\":{\"size\":1,\"sha256\":\"\"},\"value\":{"),
        changed("\"removal\":{\"gone\":true,\"value\":{\"key\"", "\"removal\":{\"gone\":true,\"value\":[{\"key\""),
        changed("\"removal\":{", "\"delay\":{\"before\":0,\"asked\":0,\"after\":0},\"removal\":{"),
        changed("\"removal\":{\"gone\":true,", "\"removal\":[true,"),
    };
    for (const auto& text : damaged) EXPECT_EQ(ParseHistoryLine(text), std::nullopt) << text;
    const std::string file = FormatHistoryLine(RemovalOf(EachKind()[2]));
    // The length of 64 stays right, so it is the letter g, which is no hex digit, that makes the
    // hash invalid.
    EXPECT_EQ(ParseHistoryLine(std::string(file).replace(file.find(std::string(64, 'a')), 64, std::string(64, 'g'))),
              std::nullopt);
    const std::string task = FormatHistoryLine(RemovalOf(EachKind()[4]));
    // The first of the closing braces ends the task object. Putting the field right after it keeps
    // the JSON well formed, so the refusal is due to the approval itself.
    EXPECT_EQ(ParseHistoryLine(std::string(task).replace(task.find("}}"), 1, "},\"approval\":\"00\"")), std::nullopt)
        << "a task keeps no approval record";
}

// Builds the undo record from a copy of the removal, so both name the same entry. With held true
// the entry is back and "gone" is false; with held false it is still gone. The second sets the
// record's time apart from the removal's.
HistoryRecord PutBack(const HistoryRecord& removal, bool held, std::uint8_t second)
{
    HistoryRecord undo = removal;
    undo.Time.Second = second;
    undo.Undo = true;
    undo.Undoes = ReferenceTo(removal);
    undo.Removal = RemovalChange{!held};
    return undo;
}

TEST(RemovalRecordTest, ARemovalThatHeldIsUndoneByPuttingItBackOnce)
{
    HistoryRecord switched{{2026, 12, 14, 5, 20, 1}, L"cli", L"HKCU", L"HKCU\\Run\\Other", L"Other", true, false, false};
    const HistoryRecord removal = RemovalOf(EachKind()[0]);
    HistoryRecord refused = RemovalOf(EachKind()[2]);
    refused.Time.Second = 8;
    refused.Removal = RemovalChange{false};  // Windows refused: the entry stands
    const std::vector<HistoryRecord> records{switched, removal, refused};
    // Looking from the end, the refused removal at 2 changed nothing and is passed over, which
    // leaves the removal at 1.
    EXPECT_EQ(NextUndo(records), 1u);
    EXPECT_TRUE(WaitsForUndo(records, ReferenceTo(removal)));
    EXPECT_FALSE(WaitsForUndo(records, ReferenceTo(refused)));

    const std::string undoLine = FormatHistoryLine(PutBack(removal, true, 9));
    // The reference inside the undo says that it means a removal, which tells it apart from a
    // switch of the same entry in the same second.
    EXPECT_NE(undoLine.find(",\"asked\":true,\"removal\":true},\"removal\":{\"gone\":false}}\n"), std::string::npos)
        << undoLine;
    EXPECT_EQ(ParseHistoryLine(undoLine), PutBack(removal, true, 9));

    // A putting back that was refused (the place taken again) leaves the removal to undo.
    auto more = records;
    more.push_back(PutBack(removal, false, 9));
    EXPECT_EQ(NextUndo(more), 1u);
    more.push_back(PutBack(removal, true, 10));
    // With the removal undone, the switch at 0 is next.
    EXPECT_EQ(NextUndo(more), 0u);
    EXPECT_FALSE(WaitsForUndo(more, ReferenceTo(removal)));

    // An undo of a switch of the same second that names the removal's entry puts nothing back, nor
    // does a putting back switch anything back.
    HistoryRecord switchUndo = switched;
    switchUndo.Undo = true;
    switchUndo.Undoes = ReferenceTo(removal);
    switchUndo.Undoes->Removal = false;
    EXPECT_EQ(NextUndo({switched, removal, switchUndo}), 1u);
    HistoryRecord unnamed = PutBack(removal, true, 11);
    // Without a reference, the undo is paired by kind with a removal before it. In the first order
    // that leaves the switch at 0; in the second the switch stands between them at 1 and must
    // remain to be undone.
    unnamed.Undoes.reset();
    EXPECT_EQ(NextUndo({switched, removal, unnamed}), 0u);
    EXPECT_EQ(NextUndo({removal, switched, unnamed}), 1u) << "pairs with the removal before it, not the switch";
}

TEST(RemovalRecordTest, AReaderThatKnowsNoRemovalsPassesOverThemAndTheirUndos)
{
    HistoryRecord switched{{2026, 12, 14, 5, 20, 1}, L"cli", L"HKCU", L"HKCU\\Run\\Other", L"Other", true, false, false};
    const HistoryRecord removal = RemovalOf(EachKind()[4]);
    std::string file;
    // The same entry is removed, put back and removed again. The undo at 2 settles the removal at
    // 1, so the one at 3 is still open.
    for (const auto& record : {switched, removal, PutBack(removal, true, 9), removal}) file += FormatHistoryLine(record);
    auto records = ParseHistory(file);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(NextUndo(records), 3u);
    // Dropping the removal parts leaves what a reader without them would see. The removals and the
    // undo then have equal states before and after, so the switch at 0 is the one thing left to
    // undo.
    for (auto& record : records) {
        record.Removal.reset();
        if (record.Undoes) record.Undoes->Removal = false;
        EXPECT_EQ(record.Before != record.After, record.Caption == L"Other") << FormatHistoryLine(record);
    }
    EXPECT_EQ(NextUndo(records), 0u);
}

TEST(RemovalRecordTest, TheIdentityOfARemovalChangesWithEachByteAndPlace)
{
    const RemovedEntry kept = EachKind()[0];
    const std::string identity = RemovalIdentityText(L"HKLM", L"HKLM\\Run\\a", kept);
    EXPECT_EQ(identity, RemovalIdentityText(L"HKLM", L"HKLM\\Run\\a", kept));
    // The outcome is no part of the identity, so the text can be worked out for an entry that has
    // not been removed yet.
    EXPECT_EQ(identity.find("gone"), std::string::npos);
    RemovedEntry other = kept;
    // Flips one bit in the last byte, 0x10 to 0x11, which lies after the terminating NUL. Reading
    // the data as text would miss the difference.
    std::get<RemovedValue>(other.What).Data.back() ^= 1;
    EXPECT_NE(RemovalIdentityText(L"HKLM", L"HKLM\\Run\\a", other), identity);
    other = kept;
    other.Approval.reset();
    EXPECT_NE(RemovalIdentityText(L"HKLM", L"HKLM\\Run\\a", other), identity);
    EXPECT_NE(RemovalIdentityText(L"HKCU", L"HKLM\\Run\\a", kept), identity);
    EXPECT_NE(RemovalIdentityText(L"HKLM", L"HKLM\\Run\\b", kept), identity);
}

}  // namespace
}  // namespace vornetta
