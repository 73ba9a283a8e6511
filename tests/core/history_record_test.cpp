#include "core/history_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace vornetta {
namespace {

HistoryRecord Sample(std::wstring caption = L"Tool \"x\"\n\uBCF4\uC548")
{
    return {{2026, 12, 14, 5, 20, 7}, L"window", L"HKCU", L"HKCU\\Software\\Run\\a\\b", std::move(caption), true, false, false};
}

TEST(HistoryRecordTest, ALineHoldsOneRecordAndReadsBackAsIt)
{
    const std::string line = FormatHistoryLine(Sample());
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line, whatever the caption holds";
    EXPECT_TRUE(line.starts_with("{\"time\":\"2026-12-14T05:20:07Z\",\"program\":\"window\",\"from\":\"HKCU\",")) << line;
    EXPECT_TRUE(line.ends_with(",\"before\":true,\"asked\":false,\"after\":false}\n")) << line;
    const auto read = ParseHistoryLine(line.substr(0, line.size() - 1));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, Sample());
}

// A damaged line costs only itself: the records before and after it are read.
TEST(HistoryRecordTest, LinesThatHoldNoRecordArePassedOver)
{
    const std::string good = FormatHistoryLine(Sample(L"first"));
    const std::string later = FormatHistoryLine(Sample(L"later"));
    std::string withUnknown = later;
    withUnknown.insert(1, "\"reason\":\"policy\",");
    const std::string lines[] = {
        good.substr(0, good.size() / 2) + "\n",                          // cut short, then more lines
        std::string("\x00\xff\xfe garbage \x01", 13) + "\n",             // binary
        "{\"time\":\"2026-12-14T05:20:07Z\",\"program\":\"cli\"}\n",      // fields missing
        "{\"time\":\"yesterday\"" + good.substr(good.find(",\"program\"")),  // no time
        good.substr(0, good.find("true")) + "\"yes\"" + good.substr(good.find("true") + 4),  // a state that is no state
        "[1,2,3]\n",
        "\n",
    };
    std::string file = good;
    for (const auto& line : lines) file += line;
    file += withUnknown;  // a field this reader does not know is ignored
    file += good.substr(0, good.size() - 5);  // the last line cut short by a power loss
    const auto records = ParseHistory(file);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Caption, L"first");
    EXPECT_EQ(records[1].Caption, L"later");
}

TEST(HistoryRecordTest, AnUndoSaysSoAndNamesItsSwitchAndAPlainSwitchKeepsItsLine)
{
    HistoryRecord undo = Sample();
    undo.Undo = true;
    const std::string unnamed = FormatHistoryLine(undo);
    EXPECT_TRUE(unnamed.ends_with(",\"after\":false,\"undo\":true}\n")) << unnamed;
    EXPECT_EQ(ParseHistoryLine(unnamed), undo);
    EXPECT_EQ(FormatHistoryLine(Sample()).find("undo"), std::string::npos);

    HistoryRecord undone = Sample();
    undone.Time.Second = 1;
    undone.Target += L"\n\"x\"";
    undo.Undoes = ReferenceTo(undone);
    const std::string named = FormatHistoryLine(undo);
    EXPECT_TRUE(named.ends_with(",\"undo\":true,\"undoes\":{\"time\":\"2026-12-14T05:20:01Z\",\"from\":\"HKCU\",\"target\":"
                                "\"HKCU\\\\Software\\\\Run\\\\a\\\\b\\n\\\"x\\\"\",\"asked\":false}}\n"))
        << named;
    EXPECT_EQ(ParseHistoryLine(named), undo);

    // A damaged name leaves the undo read, naming nothing; a plain switch names nothing whatever
    // its line holds.
    const auto changed = [&](std::string_view from, std::string_view to) {
        std::string line = named;
        return line.replace(line.find(from), from.size(), to);
    };
    undo.Undoes.reset();
    EXPECT_EQ(ParseHistoryLine(changed("\"asked\":false}", "\"asked\":0}")), undo);
    EXPECT_EQ(ParseHistoryLine(changed("\"undoes\":{\"time\":\"2026", "\"undoes\":{\"time\":\"1026")), undo);
    EXPECT_EQ(ParseHistoryLine(changed("\"undo\":true", "\"undo\":false")), Sample());
}

// Each case: the history, oldest first, as letters: a switch that changed the state (s), one
// Windows refused (r), an undo that held (u), an undo Windows refused (x); and the index Ctrl+Z
// switches back next, -1 for none.
TEST(HistoryRecordTest, EachUndoPairsWithTheNewestSwitchNotYetUndone)
{
    const struct {
        const char* history;
        int next;
    } cases[] = {
        {"", -1},
        {"s", 0},
        {"ss", 1},
        {"ssu", 0},        // repeated undo walks further back
        {"ssuu", -1},      // each switch undone once
        {"ssus", 3},       // a switch after an undo is undone first
        {"ssusuu", -1},
        {"sr", 0},         // a refused switch changed nothing to undo
        {"ssx", 1},        // a refused undo leaves its switch standing
        {"sux", -1},
        {"rrr", -1},
        {"u", -1},         // an undo whose switch was cut from the file
    };
    for (const auto& c : cases) {
        std::vector<HistoryRecord> records;
        for (const char* letter = c.history; *letter; ++letter) {
            HistoryRecord record = Sample();
            record.Undo = *letter == 'u' || *letter == 'x';
            record.Before = true;
            record.Asked = false;
            record.After = *letter == 's' || *letter == 'u' ? false : true;
            records.push_back(record);
        }
        const auto next = NextUndo(records);
        EXPECT_EQ(next ? static_cast<int>(*next) : -1, c.next) << c.history;
    }
}

// Each case: the history, oldest first: a switch of entry a to e that changed the state (a-e,
// each at its own second), an undo from before undos named their switch (u), an undo naming the
// newest switch of entry a to e before it (A-E); and the index the next undo switches back, -1
// for none. A named undo switches back its own record whatever was switched in between.
TEST(HistoryRecordTest, AnUndoThatNamesItsSwitchPairsWithIt)
{
    const struct {
        const char* history;
        int next;
    } cases[] = {
        {"abB", 0},
        {"abA", 1},     // another program switched b after the undo of a was chosen
        {"abAB", -1},
        {"abcB", 2},
        {"abcBC", 0},
        {"aaA", 0},     // the newer switch of a
        {"aAA", -1},    // two programs undid the same switch
        {"abuA", -1},   // an old undo pairs with b, the named one with a
        {"abAu", -1},
        {"abcAu", 1},
        {"abcuA", 1},
        {"auaA", -1},
        {"aB", 0},      // a name whose switch was cut from the file
    };
    for (const auto& c : cases) {
        std::vector<HistoryRecord> records;
        for (const char* letter = c.history; *letter; ++letter) {
            HistoryRecord record = Sample();
            record.Time.Second = static_cast<int>(records.size());
            const bool named = *letter >= 'A' && *letter <= 'E';
            record.Undo = named || *letter == 'u';
            record.Target = std::wstring(1, static_cast<wchar_t>(named ? *letter - 'A' + 'a' : *letter));
            record.Before = record.Undo;
            record.Asked = record.After = !record.Undo;
            if (named) {
                const auto undone = std::find_if(records.rbegin(), records.rend(), [&](const HistoryRecord& earlier) {
                    return !earlier.Undo && earlier.Target == record.Target;
                });
                record.Undoes = undone != records.rend() ? ReferenceTo(*undone)
                                                         : HistoryReference{{2026, 1, 1, 0, 0, 0}, L"HKCU", L"b", true};
            }
            records.push_back(record);
        }
        const auto next = NextUndo(records);
        EXPECT_EQ(next ? static_cast<int>(*next) : -1, c.next) << c.history;
    }
}

// An undo chosen earlier still applies to its switch until an undo switched it back; a switch
// that changed nothing, one cut from the file and an undo itself wait for none.
TEST(HistoryRecordTest, ASwitchWaitsForUndoUntilAnUndoNamesIt)
{
    std::vector<HistoryRecord> records;
    for (const wchar_t* target : {L"a", L"b", L"same"}) {
        HistoryRecord record = Sample();
        record.Time.Second = static_cast<int>(records.size());
        record.Target = target;
        record.After = record.Target == L"same";  // Windows kept its state
        records.push_back(record);
    }
    const HistoryReference a = ReferenceTo(records[0]), b = ReferenceTo(records[1]);
    EXPECT_TRUE(WaitsForUndo(records, a));
    EXPECT_TRUE(WaitsForUndo(records, b));
    EXPECT_FALSE(WaitsForUndo(records, ReferenceTo(records[2])));
    HistoryReference otherSecond = a;
    otherSecond.Time.Second = 30;
    HistoryReference otherAsked = a;
    otherAsked.Asked = true;
    EXPECT_FALSE(WaitsForUndo(records, otherSecond));
    EXPECT_FALSE(WaitsForUndo(records, otherAsked));

    HistoryRecord undo = Sample();
    undo.Target = L"a";
    undo.Undo = true;
    undo.Before = false;
    undo.Asked = true;
    undo.After = false;  // refused: the switch stands
    undo.Undoes = a;
    records.push_back(undo);
    EXPECT_TRUE(WaitsForUndo(records, a));
    undo.After = true;
    records.push_back(undo);
    EXPECT_FALSE(WaitsForUndo(records, a));
    EXPECT_TRUE(WaitsForUndo(records, b));
    EXPECT_FALSE(WaitsForUndo(records, ReferenceTo(undo)));
}

TEST(HistoryRecordTest, TheTailKeepsWholeNewestLines)
{
    const std::string a = "{\"a\":1}\n", b = "{\"b\":22}\n", c = "{\"c\":333}\n";
    const std::string file = a + b + c;
    EXPECT_EQ(HistoryTail(file, file.size()), file);
    EXPECT_EQ(HistoryTail(file, b.size() + c.size()), b + c);
    EXPECT_EQ(HistoryTail(file, b.size() + c.size() + 3), b + c);
    EXPECT_EQ(HistoryTail(file, c.size()), c);
    EXPECT_EQ(HistoryTail(file, c.size() - 1), "");
    EXPECT_EQ(HistoryTail("", 10), "");
}

}  // namespace
}  // namespace vornetta
