/*
 * Checks the arithmetic that enlarges the update dialog and places a separator and a control in
 * the added area, for several trims and resolutions.
 */
#include "core/update_dialog_layout.h"

#include <gtest/gtest.h>

namespace vornetta {
namespace {

TEST(UpdateDialogLayoutTest, ExtraAreaFollowsTheTrimAndTheDpi)
{
    struct Case {
        int outerHeight, dpi, trim;
        UpdateDialogExtraArea expected;
    };
    // At 96 dpi the growth is 40 less the trim, down to 0 at trim 40. Both tops are measured up
    // from the new bottom, so trim 0 gives 150 + 40 = 190 and a separator at 190 - 76. At 144 dpi
    // lengths grow by half: 30 becomes 45, and the separator height of 1 becomes 2, a whole pixel.
    const Case cases[] = {
        // The start-up value 10: grows by 30, separator 66 and control 56 above the outer bottom.
        {150, 96, 10, {30, 180 - 66, 1, 10, 180 - 56}},
        {150, 96, 0, {40, 190 - 76, 1, 10, 190 - 66}},
        {150, 96, 40, {0, 150 - 36, 1, 10, 150 - 26}},
        {225, 144, 10, {45, 270 - 99, 2, 15, 270 - 84}},
        {300, 192, 10, {60, 360 - 132, 2, 20, 360 - 112}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outerHeight << " at " << c.dpi << " trim " << c.trim);
        const auto area = LayOutUpdateDialogExtraArea(c.outerHeight, c.dpi, c.trim);
        EXPECT_EQ(area.grow, c.expected.grow);
        EXPECT_EQ(area.separatorTop, c.expected.separatorTop);
        EXPECT_EQ(area.separatorHeight, c.expected.separatorHeight);
        EXPECT_EQ(area.controlLeft, c.expected.controlLeft);
        EXPECT_EQ(area.controlTop, c.expected.controlTop);
    }
}

}  // namespace
}  // namespace vornetta
