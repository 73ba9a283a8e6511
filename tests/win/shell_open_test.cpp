#include "win/shell_open.h"

#include <gtest/gtest.h>

#include "shell_probe.h"

namespace vornetta {
namespace {

using testing_support::ShellProbe;

TEST(ShellOpenTest, HandsTheAddressToItsRegisteredHandler)
{
    const ShellProbe probe(L"shell-open");
    ShellOpen(probe.Scheme() + L"://entry/SERV/BITS");
    const auto line = probe.WaitFor(L"BITS");
    EXPECT_NE(line.find(L"\"" + probe.Scheme() + L"://entry/SERV/BITS\""), std::wstring::npos)
        << testing::PrintToString(line);
}

TEST(ShellOpenTest, TextWithNulIsNotCutShort)
{
    const ShellProbe probe(L"shell-open-nul");
    ShellOpen(probe.Scheme() + std::wstring(L"://a\0b", 6));
    ShellOpen(probe.Scheme() + L"://after");
    const auto line = probe.WaitFor(L"://after");
    EXPECT_EQ(line.find(probe.Scheme() + L"://a\""), std::wstring::npos) << testing::PrintToString(line);
    EXPECT_NE(line.find(probe.Scheme() + L"://after"), std::wstring::npos) << testing::PrintToString(line);
}

}  // namespace
}  // namespace vornetta
