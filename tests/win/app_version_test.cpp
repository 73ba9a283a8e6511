#include "win/app_version.h"

#include <gtest/gtest.h>

#include "core/update_request.h"

namespace vornetta {
namespace {

// This test program carries no version resource.
TEST(AppVersionTest, WithoutVersionResourceIsZero)
{
    EXPECT_EQ(GetAppVersion(kVersionFormat), L"0.0.0.0");
    EXPECT_EQ(GetAppVersion(L"%d"), L"0.0.0.0");
}

}  // namespace
}  // namespace vornetta
