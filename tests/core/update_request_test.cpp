/*
 * Checks the parts of an update request: the installation id, the random numbers and the header
 * lists in their fixed order.
 */
#include "core/installation_id.h"
#include "core/update_request.h"

#include <gtest/gtest.h>

#include <set>

namespace vornetta {
namespace {

TEST(InstallationIdTest, FormatsThirtyTwoCharactersInTheirPlaces)
{
    // Number, date, number, time, number take 8 + 6 + 4 + 6 + 8 = 32 characters. The numbers are
    // hex padded with zeros; date and time are decimal, and the year keeps two digits, so 2026 is
    // written 26.
    EXPECT_EQ(FormatInstallationId(0x1A2B3C, {2026, 12, 3}, 0xBEE, {7, 5, 9}, 0x7FFFFFFE),
              L"001A2B3C261203" L"0BEE" L"070509" L"7FFFFFFE");
    EXPECT_EQ(FormatInstallationId(0, {2000, 1, 1}, 0, {0, 0, 0}, 0), L"00000000000101000000000000000000");
    EXPECT_EQ(FormatInstallationId(2147483646, {1999, 10, 31}, 65534, {23, 59, 58}, 1),
              L"7FFFFFFE991031FFFE23595800000001");
}

TEST(InstallationIdTest, RandomNumbersStayBelowTheirBound)
{
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        const auto small = RandomBelow(3);
        EXPECT_LT(small, 3u);
        seen.insert(small);
        EXPECT_LT(RandomBelow(65535), 65535u);
    }
    // With 2000 draws it is practically impossible for one of the three values to be absent.
    EXPECT_EQ(seen.size(), 3u);
    std::set<std::uint32_t> large;
    for (int i = 0; i < 100; ++i) large.insert(RandomBelow(2147483647));
    // Not exactly 100, since random draws may repeat.
    EXPECT_GT(large.size(), 95u);
}

TEST(UpdateRequestTest, HeadersInTheirOrder)
{
    const HeaderList startup = StartupHeaders(L"1.0.6.0", L"ko", false, L"ABC");
    const HeaderList expected{
        {L"User-Version", L"1.0.6.0"}, {L"User-Language", L"ko"}, {L"User-Debug", L"false"}, {L"User-Union", L"ABC"}};
    EXPECT_EQ(startup, expected);
    // Index 2 is the debug header, so this line relies on the order checked above.
    EXPECT_EQ(StartupHeaders(L"", L"", true, L"")[2].second, L"true");
    const HeaderList hold{{L"User-Version", L"0.0.0.0"}, {L"User-Command", L"hold"}};
    EXPECT_EQ(HoldHeaders(L"0.0.0.0"), hold);
}

}  // namespace
}  // namespace vornetta
