/*
 * Checks the pair of functions that turn a count of seconds into duration text such as PT1M30S and
 * back. The first test writes a count, compares the text and reads it back, so writer and reader
 * have to agree on one form. The second gives the reader spellings the writer would not choose,
 * then text it has to refuse with nullopt.
 */
#include "core/task_duration.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vornetta {
namespace {

TEST(TaskDurationTest, SecondsAreWrittenInTheLargestWholeUnits)
{
    // 90000 is 86400 + 3600, hence P1DT1H. The largest 32-bit count splits into 49710 days
    // (4294944000) and 23295 seconds over, which are 6 h, 28 min and 15 s.
    const struct {
        std::uint32_t Seconds;
        const wchar_t* Text;
    } cases[] = {
        {0, L""},           {30, L"PT30S"},          {60, L"PT1M"},    {90, L"PT1M30S"},
        {120, L"PT2M"},     {300, L"PT5M"},          {3600, L"PT1H"},  {5400, L"PT1H30M"},
        {3601, L"PT1H1S"},  {86400, L"P1D"},         {90000, L"P1DT1H"},
        {4294967295u, L"P49710DT6H28M15S"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WriteTaskDuration(c.Seconds), c.Text) << c.Seconds;
        // Zero is written as empty text, which the reader refuses, so it cannot make the round
        // trip.
        if (c.Seconds != 0) {
            EXPECT_EQ(ReadTaskDuration(c.Text), c.Seconds) << c.Text;
        }
    }
}

TEST(TaskDurationTest, WhatOthersWriteIsReadAndWhatIsNoDurationIsNot)
{
    // A zero duration yields 0, which differs from nullopt. The limit holds for products and for
    // the running sum: 71582789 minutes are 4294967340 seconds, while P49710DT6H28M16S has parts
    // that each fit but adds up to 4294967296, one too many.
    const struct {
        const wchar_t* Text;
        std::optional<std::uint32_t> Seconds;
    } cases[] = {
        {L"PT30S", 30},
        {L"PT2M", 120},
        {L"PT5M", 300},
        {L"PT1H", 3600},
        {L"P1D", 86400},
        {L"P1W", 604800},
        {L"PT1H30M", 5400},
        {L"PT90S", 90},
        {L"PT0S", 0},
        {L"PT0M", 0},
        {L"P0D", 0},
        {L"PT002M", 120},
        {L"PT4294967295S", 4294967295u},
        // nothing, or no duration
        {L"", std::nullopt},
        {L"P", std::nullopt},
        {L"PT", std::nullopt},
        {L"P1DT", std::nullopt},
        {L"T5M", std::nullopt},
        {L"5M", std::nullopt},
        {L"pt5m", std::nullopt},
        {L"PT5", std::nullopt},
        {L"PTM", std::nullopt},
        {L"PT5M ", std::nullopt},
        {L" PT5M", std::nullopt},
        {L"-PT5M", std::nullopt},
        {L"PT1.5S", std::nullopt},
        {L"PT+5M", std::nullopt},
        {L"PT5X", std::nullopt},
        {L"garbage", std::nullopt},
        // out of order, twice, or in the wrong half
        {L"PT5S1M", std::nullopt},
        {L"PT1M1M", std::nullopt},
        {L"P1DT1D", std::nullopt},
        {L"P1H", std::nullopt},
        {L"PT1D", std::nullopt},
        {L"P1D1W", std::nullopt},
        // years and months have no fixed length
        {L"P1Y", std::nullopt},
        {L"P1M", std::nullopt},
        // more seconds than fit
        {L"PT4294967296S", std::nullopt},
        {L"PT71582789M", std::nullopt},
        {L"P49711D", std::nullopt},
        {L"P49710DT6H28M16S", std::nullopt},
        {L"PT99999999999999999999999S", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadTaskDuration(c.Text), c.Seconds) << c.Text;
}

}  // namespace
}  // namespace vornetta
