#include "core/switch_off_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/startup_approved.h"

namespace vornetta {
namespace {

// The moment of a FILETIME, or none where it cannot be a real switch's.
TEST(SwitchOffTimeTest, AFileTimeIsAMomentFrom2000ToTheYear9999)
{
    struct Case {
        std::uint64_t fileTime;
        std::optional<UtcTime> moment;
    };
    const Case cases[] = {
        {0, std::nullopt},                                       // no time written
        {1, std::nullopt},                                       // 1601
        {125'911'583'999'999'999, std::nullopt},                 // the last tick of 1999
        {125'911'584'000'000'000, UtcTime{2000, 1, 1, 0, 0, 0}},
        {134'170'056'000'000'000, UtcTime{2026, 3, 3, 10, 0, 0}},
        {133'537'247'999'999'999, UtcTime{2024, 2, 29, 23, 59, 59}},  // a leap day, to the second
        {2'650'467'743'990'000'000, UtcTime{9999, 12, 31, 23, 59, 59}},
        {2'650'467'744'000'000'000, std::nullopt},               // the year 10000
        {0xFFFF'FFFF'FFFF'FFFF, std::nullopt},                   // the largest FILETIME
    };
    for (const auto& c : cases) EXPECT_EQ(SwitchOffTime(c.fileTime), c.moment) << c.fileTime;
}

TEST(SwitchOffTimeTest, AnApprovalRecordKeepsItsTimeInBytesFourToEleven)
{
    const std::uint64_t time = 134'170'056'000'000'000;
    const StartupApprovedRecord record = MakeApprovedRecord(false, time);
    EXPECT_EQ(ApprovedRecordFileTime(record), time);
    EXPECT_EQ(SwitchOffTime(ApprovedRecordFileTime(record)), (UtcTime{2026, 3, 3, 10, 0, 0}));
    // A record of another size keeps no time, whatever its bytes.
    const std::vector<std::uint8_t> longer(record.begin(), record.end());
    for (const std::size_t size : {0u, 11u, 13u}) {
        std::vector<std::uint8_t> other = longer;
        other.resize(size, 0x55);
        EXPECT_EQ(ApprovedRecordFileTime(other), 0u) << size;
    }
}

HistoryRecord Switch(UtcTime time, std::wstring target, bool before, bool after)
{
    return {time, L"cli", L"SERV", std::move(target), L"Caption", before, after, after};
}

// The history's newest switch from on to off counts for as long as no later record saw the entry on.
TEST(SwitchOffTimeTest, TheHistoryTellsWhenItsNewestSwitchTookAnEntryOff)
{
    const UtcTime first{2026, 3, 1, 8, 0, 0}, second{2026, 3, 2, 8, 0, 0}, third{2026, 3, 3, 8, 0, 0};
    struct Case {
        const char* what;
        std::vector<HistoryRecord> records;
        std::optional<UtcTime> since;
    };
    const Case cases[] = {
        {"switched off", {Switch(first, L"Svc", true, false)}, first},
        {"off, then on", {Switch(first, L"Svc", true, false), Switch(second, L"Svc", false, true)}, std::nullopt},
        {"off, on, off", {Switch(first, L"Svc", true, false), Switch(second, L"Svc", false, true),
                          Switch(third, L"Svc", true, false)}, third},
        {"off, then off again", {Switch(first, L"Svc", true, false), Switch(second, L"Svc", false, false)}, first},
        {"found off", {Switch(first, L"Svc", false, false)}, std::nullopt},
        {"refused", {Switch(first, L"Svc", true, true)}, std::nullopt},
        {"in another case", {Switch(first, L"sVC", true, false)}, first},
        {"another entry", {Switch(first, L"Svc", true, false), Switch(second, L"Other", false, true)}, first},
        {"another entry only", {Switch(first, L"Other", true, false)}, std::nullopt},
    };
    TAutorunInfo entry;
    entry.From = L"SERV";
    entry.Target = L"Svc";
    entry.Place = AutorunPlace::Service;
    entry.Enabled = false;
    for (const auto& c : cases) EXPECT_EQ(OffSince(entry, HistorySwitchOffs(c.records)), c.since) << c.what;

    // An undo that switched the entry off is a switch too.
    HistoryRecord undo = Switch(second, L"Svc", true, false);
    undo.Undo = true;
    EXPECT_EQ(OffSince(entry, HistorySwitchOffs({Switch(first, L"Svc", false, true), undo})), second);
}

// A packaged app's time and the history's: the later switch off is the one that holds, since our
// switch writes no time there. A Run value's record tells alone: our switch writes it too, a
// moment before the history's record.
TEST(SwitchOffTimeTest, AnEntryIsOffSinceTheLaterOfWindowsTimeAndTheHistorysWhereOurSwitchWritesNone)
{
    const UtcTime older{2026, 1, 5, 12, 0, 0}, newer{2026, 2, 5, 12, 0, 0};
    TAutorunInfo entry;
    entry.From = L"APPX";
    entry.Target = L"Family_x\\Task";
    entry.Place = AutorunPlace::PackagedApp;
    entry.Enabled = false;
    const auto history = [&](UtcTime time) {
        return HistorySwitchOffs({{time, L"window", L"appx", L"family_X\\task", L"", true, false, false}});
    };

    EXPECT_EQ(OffSince(entry, {}), std::nullopt);
    EXPECT_EQ(OffSince(entry, history(older)), older);
    entry.DisabledTime = newer;
    EXPECT_EQ(OffSince(entry, {}), newer);
    EXPECT_EQ(OffSince(entry, history(older)), newer);
    entry.DisabledTime = older;
    EXPECT_EQ(OffSince(entry, history(newer)), newer);
    // An entry that is on has no such time, whatever was kept.
    entry.Enabled = true;
    EXPECT_EQ(OffSince(entry, history(newer)), std::nullopt);

    for (const AutorunPlace place : {AutorunPlace::Run, AutorunPlace::StartupFolder}) {
        TAutorunInfo value;
        value.From = L"APPX";  // the history below names it
        value.Target = L"Family_x\\Task";
        value.Place = place;
        value.Enabled = false;
        EXPECT_EQ(OffSince(value, history(newer)), std::nullopt) << "a record without a time";
        value.DisabledTime = older;
        EXPECT_EQ(OffSince(value, history(newer)), older);
    }
}

}  // namespace
}  // namespace vornetta
