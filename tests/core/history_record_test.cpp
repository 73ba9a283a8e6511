#include "core/history_record.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(HistoryRecordTest, AnUndoSaysSoAndAPlainSwitchKeepsItsLine)
{
    HistoryRecord undo = Sample();
    undo.Undo = true;
    const std::string line = FormatHistoryLine(undo);
    EXPECT_TRUE(line.ends_with(",\"after\":false,\"undo\":true}\n")) << line;
    EXPECT_EQ(ParseHistoryLine(line), undo);
    EXPECT_EQ(FormatHistoryLine(Sample()).find("undo"), std::string::npos);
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
