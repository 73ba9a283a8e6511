/*
 * Checks how a catalogue of autorun entries becomes a list of rows, and how entries become saved
 * text and web addresses. The merge tests share one fixture: a test fills the catalogue and name
 * lists, calls Merge, then changes the catalogue and calls Merge again to act as a later load over
 * the same rows and index. Results are read straight from the row vector, and index lookups are
 * compared with a plain scan. The remaining tests need no fixture, as they compare the output of
 * formatting functions with exact expected strings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/autorun_rows.h"

#include "core/saved_list.h"
#include "core/start_delay.h"
#include "core/text.h"
#include "core/text_lines.h"

namespace vornetta {
namespace {

// Keeps the rows in a plain vector that tests can read and edit directly. Row throws on an index
// out of range, while DeleteRow does no check and moves each later row up by one. A reference from
// Row may dangle after an append or delete.
class VectorRows : public AutorunRowStore {
public:
    int RowCount() const override { return static_cast<int>(rows.size()); }
    TAutorunItem& Row(int row) override { return rows.at(static_cast<std::size_t>(row)); }
    void AppendRow(TAutorunItem item) override { rows.push_back(std::move(item)); }
    void DeleteRow(int row) override { rows.erase(rows.begin() + row); }

    std::vector<std::wstring> Targets() const
    {
        std::vector<std::wstring> targets;
        for (const auto& row : rows) targets.push_back(row.Target);
        return targets;
    }

    std::vector<TAutorunItem> rows;
};

// FileName is the same for each entry and differs from the default caption, so a test can tell
// which of the two a row took. Place, RawData and the delay fields keep their defaults until a
// test sets them.
std::unique_ptr<TAutorunInfo> Entry(std::wstring from, std::wstring target, bool enabled = true,
                                    std::wstring caption = L"caption")
{
    auto entry = std::make_unique<TAutorunInfo>();
    entry->From = std::move(from);
    entry->Target = std::move(target);
    entry->Caption = std::move(caption);
    entry->FileName = L"C:\\p.exe";
    entry->Enabled = enabled;
    return entry;
}

class MergeTest : public ::testing::Test {
protected:
    // Rows and index live on between calls within a test, so a second call is a reload and not a
    // fresh start. The look callback gives a product name only when the target's last part is
    // "named"; otherwise it returns an empty one. It also counts its calls, which shows how many
    // entries were described.
    void Merge()
    {
        MergeAutorunRows(rows, index, catalogue, filter, [this](const TAutorunInfo& entry) {
            ++described;
            return RowLook{FileNamePart(entry.Target) == L"named" ? L"Product" : L"", 7};
        });
    }
    // What a scan from the first row finds.
    std::optional<int> Scan(std::wstring_view from, std::wstring_view target)
    {
        // The first match wins, so this linear search is the reference answer for the index,
        // including after rows have moved.
        for (int row = 0; row < rows.RowCount(); ++row) {
            const auto& item = rows.Row(row);
            if (EqualsIgnoringAsciiCase(item.From, from) && EqualsIgnoringAsciiCase(item.Target, target)) return row;
        }
        return std::nullopt;
    }

    VectorRows rows;
    AutorunRowIndex index;
    TAutorunList catalogue;
    NameList fileWhite;
    NameList nameWhite;
    // The filter holds pointers to the two lists, so names a test adds later count at the next
    // Merge. Both lists must be declared before it and outlive it.
    AutorunFilter filter{false, &fileWhite, &nameWhite};
    int described = 0;
};

TEST_F(MergeTest, FirstLoadShowsSwitchedOnEntriesNoListNamesInCatalogueOrder)
{
    fileWhite.Add(L"hidden.lnk");
    nameWhite.Add(L"SecurityHealth");
    // This also has to hide CDPUserSvc_4a3f1 below: Windows adds a changing suffix to the names of
    // per-user services, so the list holds the bare name.
    nameWhite.Add(L"CDPUserSvc");
    catalogue.push_back(Entry(L"FILE", L"C:\\Startup\\tool.lnk"));
    catalogue.push_back(Entry(L"FILE", L"C:\\Startup\\hidden.lnk"));
    catalogue.push_back(Entry(L"HKLM", L"HKLM\\Software\\Run\\SecurityHealth"));
    catalogue.push_back(Entry(L"HKCU", L"HKCU\\Software\\Run\\off", false));
    catalogue.push_back(Entry(L"HKCU", L"HKCU\\Software\\Run\\named"));
    catalogue.push_back(Entry(L"SERV", L"CDPUserSvc_4a3f1"));
    catalogue.push_back(Entry(L"SCHE", L"\\My Task"));
    catalogue.push_back(Entry(L"SERV", L"nocaption", true, L""));
    catalogue.push_back(Entry(L"SERV", L"wuauserv"));
    Merge();

    // Five of the nine entries drop out: one by the file list, two by the name list, one switched
    // off and one with an empty caption.
    EXPECT_EQ(rows.Targets(), (std::vector<std::wstring>{L"C:\\Startup\\tool.lnk", L"HKCU\\Software\\Run\\named",
                                                         L"\\My Task", L"wuauserv"}));
    // The callback returned no product name here, so the row falls back to the caption, not to the
    // entry's own FileName.
    EXPECT_EQ(rows.rows[0].FileName, L"caption");
    EXPECT_EQ(rows.rows[1].FileName, L"Product");
    EXPECT_EQ(rows.rows[1].Icon, 7);
    // One call for each row shown: entries that are filtered out are not described.
    EXPECT_EQ(described, 4);
}

TEST_F(MergeTest, SwitchedOffEntriesOnlyWithTheWholeListAndWhitelistsStillApply)
{
    nameWhite.Add(L"CDPUserSvc");
    catalogue.push_back(Entry(L"HKCU", L"HKCU\\Run\\off", false));
    catalogue.push_back(Entry(L"SERV", L"CDPUserSvc_4a3f1", false));
    filter.ShowSwitchedOff = true;
    Merge();
    ASSERT_EQ(rows.Targets(), (std::vector<std::wstring>{L"HKCU\\Run\\off"}));
    EXPECT_FALSE(rows.rows[0].Enabled);
}

TEST_F(MergeTest, ExistingRowsKeepPlaceAndLookTakeOnlyTheStateAndLeaveWithTheirEntry)
{
    catalogue.push_back(Entry(L"HKCU", L"HKCU\\Run\\a"));
    catalogue.push_back(Entry(L"HKCU", L"HKCU\\Run\\b"));
    catalogue.push_back(Entry(L"HKCU", L"HKCU\\Run\\c"));
    Merge();
    // A value no merge would produce, so finding it after the reload proves the row's look was not
    // rebuilt.
    rows.rows[1].FileName = L"kept";

    // b is switched off, a leaves, d arrives, and b is now whitelisted: it keeps its row.
    nameWhite.Add(L"b");
    catalogue.clear();
    catalogue.push_back(Entry(L"HKCU", L"HKCU\\Run\\d"));
    catalogue.push_back(Entry(L"HKCU", L"HKCU\\Run\\c"));
    catalogue.push_back(Entry(L"HKCU", L"HKCU\\Run\\b", false));
    Merge();

    // The catalogue order is now d, c, b, yet the surviving rows keep their old order and d is
    // appended. Row b stays although ShowSwitchedOff is false, since the filter decides on new
    // rows only.
    EXPECT_EQ(rows.Targets(), (std::vector<std::wstring>{L"HKCU\\Run\\b", L"HKCU\\Run\\c", L"HKCU\\Run\\d"}));
    EXPECT_EQ(rows.rows[0].FileName, L"kept");
    EXPECT_FALSE(rows.rows[0].Enabled);
    // Deleting a moved b from row 1 to 0 and c from 2 to 1, so the index must have followed.
    for (const auto& row : rows.rows) EXPECT_EQ(index.Find(row.From, row.Target), Scan(row.From, row.Target));
}

// A kept row takes each load's place and command: a policy may take a packaged app's state over
// or give it back, and what the row tells of its program must be of the command it runs now.
TEST_F(MergeTest, AKeptRowTakesThePlaceAndCommandOfEachLoad)
{
    catalogue.push_back(Entry(L"APPX", L"Pkg_1.0\\Tray"));
    catalogue[0]->Place = AutorunPlace::PackagedApp;
    catalogue[0]->RawData = L"C:\\old.exe";
    Merge();
    ASSERT_EQ(rows.RowCount(), 1);
    EXPECT_EQ(rows.rows[0].Command, L"C:\\old.exe");
    // Two reloads, to the policy and back again, so a place that could change in one direction
    // only would fail.
    for (const auto place : {AutorunPlace::PackagedAppPolicy, AutorunPlace::PackagedApp}) {
        catalogue[0]->Place = place;
        catalogue[0]->RawData = L"C:\\new.exe";
        Merge();
        ASSERT_EQ(rows.RowCount(), 1);
        EXPECT_EQ(rows.rows[0].Place, place);
        EXPECT_EQ(rows.rows[0].Command, L"C:\\new.exe");
    }
}

// A row shows the delay of each load: a task's trigger delay, a delayed service's count, and a Run
// value started twice (at sign-in and by a task of ours).
TEST_F(MergeTest, ARowTakesTheDelayOfEachLoad)
{
    catalogue.push_back(Entry(L"SCHE", L"\\Tray"));
    catalogue.push_back(Entry(L"SERV", L"Spooler"));
    catalogue.push_back(Entry(L"HKCU", L"HKCU\\Run\\Tool"));
    catalogue[0]->Place = AutorunPlace::Task;
    catalogue[0]->DelaySeconds = 60;
    // A service's delay comes from its DelayedStart flag: DelaySeconds is not set here, yet the
    // row must show kDelayedServiceSeconds.
    catalogue[1]->Place = AutorunPlace::Service;
    catalogue[1]->DelayedStart = true;
    catalogue[2]->DelaySeconds = 300;
    catalogue[2]->StartsTwice = true;
    Merge();
    ASSERT_EQ(rows.RowCount(), 3);
    EXPECT_EQ(rows.rows[0].Delay, 60u);
    EXPECT_EQ(rows.rows[1].Delay, kDelayedServiceSeconds);
    EXPECT_EQ(rows.rows[2].Delay, 300u);
    EXPECT_FALSE(rows.rows[1].StartsTwice);
    EXPECT_TRUE(rows.rows[2].StartsTwice);

    catalogue[0]->DelaySeconds = 0;
    catalogue[1]->DelayedStart = false;
    // DelaySeconds stays at 300, which shows that the flag and the delay are taken over
    // separately.
    catalogue[2]->StartsTwice = false;
    Merge();
    EXPECT_EQ(rows.rows[0].Delay, 0u);
    EXPECT_EQ(rows.rows[1].Delay, 0u);
    EXPECT_EQ(rows.rows[2].Delay, 300u);
    EXPECT_FALSE(rows.rows[2].StartsTwice);
}

TEST_F(MergeTest, SameKindAndTargetIgnoringAsciiCaseShareOneRowAndTheLaterStateWins)
{
    catalogue.push_back(Entry(L"HKLM", L"HKLM\\Run\\Tool"));
    // On its own this switched-off entry would get no row, but it matches the row of the entry
    // before it and so sets that row's state.
    catalogue.push_back(Entry(L"hklm", L"hklm\\run\\TOOL", false));
    Merge();
    ASSERT_EQ(rows.RowCount(), 1);
    EXPECT_FALSE(rows.rows[0].Enabled);
    EXPECT_EQ(index.Find(L"HkLm", L"HKLM\\RUN\\tool"), 0);
    // Only A-Z fold: a non-ASCII capital is another key.
    EXPECT_EQ(index.Find(L"HKLM", L"HKLM\\Run\\Tool\u00C9"), std::nullopt);
}

TEST_F(MergeTest, ARowWhoseExactKeyLeftGoesEvenWhenAnEntryDifferingInAsciiCaseLendsItItsState)
{
    catalogue.push_back(Entry(L"HKLM", L"HKLM\\Run\\Tool"));
    catalogue.push_back(Entry(L"HKLM", L"HKLM\\Run\\Other"));
    Merge();
    catalogue.clear();
    catalogue.push_back(Entry(L"HKLM", L"HKLM\\Run\\Other"));
    // TOOL matches the existing Tool row when case is ignored, so it gets no row of its own. The
    // Tool row still goes, because no entry has its exact spelling, and Other moves from row 1 to
    // 0.
    catalogue.push_back(Entry(L"HKLM", L"HKLM\\Run\\TOOL"));
    Merge();
    EXPECT_EQ(rows.Targets(), (std::vector<std::wstring>{L"HKLM\\Run\\Other"}));
    EXPECT_EQ(index.Find(L"HKLM", L"HKLM\\Run\\Other"), 0);
    EXPECT_EQ(index.Find(L"HKLM", L"HKLM\\Run\\Tool"), std::nullopt);
}

TEST_F(MergeTest, IndexAnswersAsAScanFromTheFirstRowThroughTenThousandRows)
{
    for (int i = 0; i < 10000; ++i) catalogue.push_back(Entry(L"SERV", L"svc" + std::to_wstring(i)));
    Merge();
    ASSERT_EQ(rows.RowCount(), 10000);
    // Rows leaving at the front move every later row up.
    catalogue.erase(catalogue.begin(), catalogue.begin() + 3);
    // A second entry with a key already present must not add a row: 10000 less the 3 erased leaves
    // 9997.
    catalogue.push_back(Entry(L"SERV", L"svc5000"));
    Merge();
    ASSERT_EQ(rows.RowCount(), 9997);
    // svc3 is now row 0, svc5000 row 4997 and svc9999 row 9996. The keys are asked for in the
    // other case, so folding is tested along with the shifted positions.
    for (int i : {3, 5000, 7777, 9999}) {
        const std::wstring target = L"SVC" + std::to_wstring(i);
        EXPECT_EQ(index.Find(L"serv", target), Scan(L"serv", target));
    }
    EXPECT_EQ(index.Find(L"SERV", L"svc1"), std::nullopt);
}

TEST(SavedListTest, WritesEveryEntryInCatalogueOrderWithMarkAndCrLf)
{
    TAutorunList catalogue;
    // An empty catalogue still yields the UTF-8 byte order mark.
    EXPECT_EQ(FormatSavedList(catalogue), "\xEF\xBB\xBF");
    catalogue.push_back(Entry(L"HKLM", L"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\SecurityHealth", true,
                              L"SecurityHealth"));
    catalogue.push_back(Entry(L"SERV", L"wuauserv", false, L"Windows Update"));
    // The bar in the target is written as it is. Target is the last field, so splitting at the
    // first two bars recovers it as long as the caption holds none.
    catalogue.push_back(Entry(L"FILE", L"C:\\a|b.lnk", true, L"\uD504\uB85C\uADF8\uB7A8"));
    EXPECT_EQ(FormatSavedList(catalogue),
              "\xEF\xBB\xBF"
              "HKLM|SecurityHealth|HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\SecurityHealth\r\n"
              "SERV|Windows Update|wuauserv\r\n"
              "FILE|\xED\x94\x84\xEB\xA1\x9C\xEA\xB7\xB8\xEB\x9E\xA8|C:\\a|b.lnk\r\n");
}

TEST(EntryPageAddressTest, LowerCasesAndEncodesTheKey)
{
    struct Case {
        const wchar_t* from;
        const wchar_t* target;
        const wchar_t* address;
    };
    const Case cases[] = {
        {L"SERV", L"BITS", L"https://h.example/entry/serv/bits"},
        {L"HKLM", L"HKLM\\Software\\Run\\SecurityHealth", L"https://h.example/entry/hklm/securityhealth"},
        {L"SCHE", L"\\My Task", L"https://h.example/entry/sche/my%20task"},
        {L"FILE", L"C:\\x\\a\" --kiosk \"b.lnk", L"https://h.example/entry/file/a%22%20--kiosk%20%22b.lnk"},
        {L"HKCU", L"HKCU\\Run\\a/b&c?d#e%", L"https://h.example/entry/hkcu/a%2Fb%26c%3Fd%23e%25"},
        {L"SERV", L"\u00C9t\u00E9", L"https://h.example/entry/serv/%C3%89t%C3%A9"},
        {L"FILE", L"D:tool.lnk", L"https://h.example/entry/file/tool.lnk"},
    };
    for (const auto& c : cases) EXPECT_EQ(EntryPageAddress(L"h.example", c.from, c.target), c.address) << c.target;
}

// The program's file name with its description, else its publisher; the row's name when no program
// is known; the whole query encoded into the one place the pattern keeps for it.
TEST(SearchAddressTest, TheQueryNamesTheProgramAndStaysOneQuery)
{
    struct Case {
        const wchar_t *file, *description, *publisher, *shown;
        const wchar_t* address;
    };
    // A description of blanks counts as none, so the second case uses the publisher. With neither,
    // the query is the file name alone, without a trailing %20. In the last case the file is
    // empty, so description and publisher are ignored too.
    const Case cases[] = {
        {L"C:\\Users\\u\\AppData\\Local\\Microsoft\\OneDrive\\OneDrive.exe", L"Microsoft OneDrive", L"Microsoft Corporation",
         L"OneDrive", L"https://s.example/?q=OneDrive.exe%20Microsoft%20OneDrive&ia=web"},
        {L"C:\\Tools\\tool.exe", L"  ", L"Maker & Co", L"Tool", L"https://s.example/?q=tool.exe%20Maker%20%26%20Co&ia=web"},
        {L"C:\\Tools\\a#b+c d \uBCF4\uC548.exe", L"", L"", L"x",
         L"https://s.example/?q=a%23b%2Bc%20d%20%EB%B3%B4%EC%95%88.exe&ia=web"},
        {L"", L"ignored", L"ignored", L"My Task & more", L"https://s.example/?q=My%20Task%20%26%20more&ia=web"},
    };
    // The pattern's own &ia=web must survive unencoded after the query, while an & inside the
    // query becomes %26 and so cannot start a new parameter.
    for (const auto& c : cases) {
        EXPECT_EQ(SearchAddress(L"https://s.example/?q=%s&ia=web", EntrySearchQuery(c.file, c.description, c.publisher, c.shown)),
                  c.address)
            << EncodeUtf8(c.file);
    }
}

}  // namespace
}  // namespace vornetta
