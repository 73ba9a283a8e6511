#include "win/app_version.h"

#include <gtest/gtest.h>

#include "core/update_request.h"

namespace vornetta {
namespace {

// This test program's own version resource: file version 3.12.500.65535, product version 9.8.7.6.
TEST(OwnVersionTest, FileVersionOfTheRunningProgram)
{
    EXPECT_EQ(GetAppVersion(kVersionFormat), L"3.12.500.65535");
    EXPECT_EQ(GetAppVersion(L"%d-%d"), L"3-12");
    EXPECT_EQ(GetAppVersion(L"v%d.%d.%d build %d"), L"v3.12.500 build 65535");
}

}  // namespace
}  // namespace vornetta
