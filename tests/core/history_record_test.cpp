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

HistoryRecord DelaySample(std::uint32_t before, std::uint32_t asked, std::uint32_t after)
{
    HistoryRecord record = Sample(L"Tool");
    record.Asked = record.After = record.Before;  // a delay leaves the entry on
    record.Delay = DelayChange{before, asked, after};
    return record;
}

// A delay change adds its seconds after the fields every reader knows, and its undo names it
// apart from a switch; a switch's line has no such field.
TEST(HistoryRecordTest, ADelayChangeAddsItsSecondsAndItsUndoNamesIt)
{
    const HistoryRecord delayed = DelaySample(0, 120, 120);
    const std::string line = FormatHistoryLine(delayed);
    EXPECT_TRUE(line.ends_with(",\"before\":true,\"asked\":true,\"after\":true,"
                               "\"delay\":{\"before\":0,\"asked\":120,\"after\":120}}\n"))
        << line;
    EXPECT_EQ(ParseHistoryLine(line), delayed);
    EXPECT_EQ(ReferenceTo(delayed).DelayAsked, 120u);
    EXPECT_EQ(ReferenceTo(Sample()).DelayAsked, std::nullopt);
    EXPECT_EQ(FormatHistoryLine(Sample()).find("delay"), std::string::npos);

    HistoryRecord undo = DelaySample(120, 0, 0);
    undo.Undo = true;
    undo.Undoes = ReferenceTo(delayed);
    const std::string named = FormatHistoryLine(undo);
    EXPECT_TRUE(named.ends_with(",\"undo\":true,\"undoes\":{\"time\":\"2026-12-14T05:20:07Z\",\"from\":\"HKCU\",\"target\":"
                                "\"HKCU\\\\Software\\\\Run\\\\a\\\\b\",\"asked\":true,\"delay\":120},"
                                "\"delay\":{\"before\":120,\"asked\":0,\"after\":0}}\n"))
        << named;
    EXPECT_EQ(ParseHistoryLine(named), undo);
}

// A delay that is not three whole numbers of seconds makes no record; a damaged delay in an undo's
// name makes the name damaged, as any damaged name does.
TEST(HistoryRecordTest, ADamagedDelayIsNoRecordAndADamagedNamedDelayNamesNothing)
{
    const std::string line = FormatHistoryLine(DelaySample(0, 120, 120));
    const auto changed = [](std::string text, std::string_view from, std::string_view to) {
        return text.replace(text.find(from), from.size(), to);
    };
    const std::string_view delay = "{\"before\":0,\"asked\":120,\"after\":120}";
    for (const std::string_view damaged : {"120", "null", "{\"before\":0,\"asked\":120}",
                                           "{\"before\":-1,\"asked\":120,\"after\":120}",
                                           "{\"before\":0,\"asked\":1.5,\"after\":120}",
                                           "{\"before\":0,\"asked\":\"120\",\"after\":120}",
                                           "{\"before\":0,\"asked\":4294967296,\"after\":120}"}) {
        SCOPED_TRACE(damaged);
        EXPECT_EQ(ParseHistoryLine(changed(line, delay, damaged)), std::nullopt);
    }
    EXPECT_EQ(ParseHistoryLine(changed(line, delay, "{\"before\":0,\"asked\":4294967295,\"after\":7}"))->Delay,
              (DelayChange{0, 4294967295u, 7}));

    HistoryRecord undo = DelaySample(120, 0, 0);
    undo.Undo = true;
    undo.Undoes = ReferenceTo(DelaySample(0, 120, 120));
    const std::string named = FormatHistoryLine(undo);
    undo.Undoes.reset();
    EXPECT_EQ(ParseHistoryLine(changed(named, "\"delay\":120}", "\"delay\":-120}")), undo);
    EXPECT_EQ(ParseHistoryLine(changed(named, "\"delay\":120}", "\"delay\":\"120\"}")), undo);
}

// Each case: the history of one entry, oldest first, each record at its own second: a switch
// that changed the state (s), a delay change that changed the delay (d) or kept it (k), an undo
// naming the newest switch (S) or delay change that changed the delay (D) before it, its undo Windows
// refused (x), an undo that names nothing of a switch (u) or of a delay change (v); and the index
// the next undo takes back, -1 for none.
TEST(HistoryRecordTest, ADelayChangeIsUndoneLikeASwitchAndPairsOnlyWithUndosOfDelays)
{
    const struct {
        const char* history;
        int next;
    } cases[] = {
        {"d", 0},
        {"k", -1},     // a delay change that changed nothing
        {"sd", 1},
        {"sdD", 0},    // the delay set back, the switch is next
        {"sdDS", -1},
        {"sdx", 1},    // a refused undo leaves the delay change standing
        {"ddD", 0},
        {"sdS", 1},    // another program undid the switch first
        {"dsu", 0},    // an undo naming nothing is a switch's: it pairs with s, never with d
        {"sdu", 1},
        {"sdv", 0},    // a delay change's undo whose name was damaged pairs with d
        {"dkD", -1},
    };
    for (const auto& c : cases) {
        std::vector<HistoryRecord> records;
        for (const char* letter = c.history; *letter; ++letter) {
            const bool delay = std::string_view("dkDxv").find(*letter) != std::string_view::npos;
            HistoryRecord record = delay ? DelaySample(0, 60, *letter == 'k' ? 0 : 60) : Sample();
            record.Time.Second = static_cast<int>(records.size());
            record.Undo = std::string_view("SDxuv").find(*letter) != std::string_view::npos;
            if (record.Undo && delay) record.Delay = DelayChange{60, 0, *letter == 'x' ? 60u : 0u};
            if (record.Undo && !delay) {
                record.Before = false;
                record.Asked = record.After = true;
            }
            if (*letter == 'S' || *letter == 'D' || *letter == 'x') {
                const auto undone = std::find_if(records.rbegin(), records.rend(), [&](const HistoryRecord& earlier) {
                    // As the undo chose it: a delay change that kept the delay is passed over.
                    return !earlier.Undo && earlier.Delay.has_value() == delay &&
                           (!delay || earlier.Delay->Before != earlier.Delay->After);
                });
                if (undone != records.rend()) record.Undoes = ReferenceTo(*undone);
            }
            records.push_back(record);
        }
        const auto next = NextUndo(records);
        EXPECT_EQ(next ? static_cast<int>(*next) : -1, c.next) << c.history;
    }
}

// A switch and a delay change of one entry in the same second, asking the same state: the undo of
// the delay change names it, not the switch, which still waits for its undo.
TEST(HistoryRecordTest, AnUndoOfADelayChangeTellsItFromASwitchOfTheSameSecond)
{
    HistoryRecord switched = Sample();
    switched.Before = false;
    switched.Asked = switched.After = true;
    const HistoryRecord delayed = DelaySample(0, 60, 60);
    ASSERT_EQ(switched.Time, delayed.Time);
    ASSERT_EQ(switched.Asked, delayed.Asked);
    HistoryRecord undo = DelaySample(60, 0, 0);
    undo.Undo = true;
    undo.Undoes = ReferenceTo(delayed);

    const std::vector<HistoryRecord> records{switched, delayed, undo};
    EXPECT_EQ(NextUndo(records), 0u);
    EXPECT_TRUE(WaitsForUndo(records, ReferenceTo(switched)));
    EXPECT_FALSE(WaitsForUndo(records, ReferenceTo(delayed)));
    EXPECT_TRUE(WaitsForUndo({switched, delayed}, ReferenceTo(delayed)));

    // An undo of the other kind than what it names set nothing back: a switch naming the delay
    // change, a delay change naming the switch.
    HistoryRecord wrongSwitch = switched;
    wrongSwitch.Undo = true;
    wrongSwitch.Undoes = ReferenceTo(delayed);
    EXPECT_EQ(NextUndo({switched, delayed, wrongSwitch}), 1u);
    HistoryRecord wrongDelay = undo;
    wrongDelay.Undoes = ReferenceTo(switched);
    EXPECT_EQ(NextUndo({delayed, switched, wrongDelay}), 1u);
}

// A reader that knows no delays ignores the field: to it a delay change is a switch that changed
// nothing, which its undo passes over, and the undo of one names no switch it holds. Read so, the
// history's undo goes to the switch before them.
TEST(HistoryRecordTest, AReaderThatKnowsNoDelaysPassesOverDelayChanges)
{
    HistoryRecord switched = Sample();
    switched.Time.Second = 1;
    HistoryRecord delayed = DelaySample(0, 60, 60);
    delayed.Time.Second = 2;
    HistoryRecord undo = DelaySample(60, 0, 0);
    undo.Time.Second = 3;
    undo.Undo = true;
    undo.Undoes = ReferenceTo(delayed);
    std::string file;
    for (const auto& record : {switched, delayed, undo, delayed}) file += FormatHistoryLine(record);

    auto records = ParseHistory(file);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(NextUndo(records), 3u);
    // What such a reader keeps of each line.
    for (auto& record : records) {
        record.Delay.reset();
        if (record.Undoes) record.Undoes->DelayAsked.reset();
        EXPECT_EQ(record.Before != record.After, !record.Undo && record.Caption != L"Tool") << FormatHistoryLine(record);
    }
    EXPECT_EQ(NextUndo(records), 0u);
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
