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
