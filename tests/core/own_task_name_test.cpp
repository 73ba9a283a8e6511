#include "core/own_task_name.h"

#include <gtest/gtest.h>

#include <string>

#include "core/autorun_info.h"

namespace vornetta {
namespace {

constexpr std::size_t kHashLength = 16;

std::wstring CaptionPart(const std::wstring& name)
{
    return name.size() > kHashLength ? name.substr(0, name.size() - kHashLength - 1) : std::wstring();
}

TEST(OwnTaskNameTest, TheCaptionIsMadeFitForATaskName)
{
    const struct {
        std::wstring_view Caption;
        std::wstring_view Shown;
    } cases[] = {
        {L"Tool", L"Tool"},
        {L"Vendor Updater 2.1", L"Vendor Updater 2.1"},
        {L"a\\b/c:d*e?f\"g<h>i|j", L"a_b_c_d_e_f_g_h_i_j"},
        {L"tab\there\x7F", L"tab_here_"},
        {L"  .dotted.  ", L"dotted"},
        {L"\uD55C\uAE00 \uB3C4\uAD6C", L"\uD55C\uAE00 \uB3C4\uAD6C"},
        {L"", L""},
        {L"...", L""},
    };
    for (const auto& c : cases) {
        const std::wstring name = OwnTaskName(c.Caption, L"hkcu|key");
        EXPECT_EQ(CaptionPart(name), c.Shown);
        ASSERT_GE(name.size(), kHashLength);
        EXPECT_EQ(name.find_first_not_of(L"0123456789abcdef", name.size() - kHashLength), std::wstring::npos);
        if (!c.Shown.empty()) {
            EXPECT_EQ(name[name.size() - kHashLength - 1], L' ');
        }
    }
}

TEST(OwnTaskNameTest, ALongCaptionIsCutWithoutSplittingACharacter)
{
    const std::wstring longCaption(100, L'x');
    EXPECT_EQ(CaptionPart(OwnTaskName(longCaption, L"k")), std::wstring(kOwnTaskCaptionLength, L'x'));
    // Cut at a blank: no blank is left before the hash's own.
    std::wstring blank(kOwnTaskCaptionLength - 1, L'x');
    blank += L"  tail";
    EXPECT_EQ(CaptionPart(OwnTaskName(blank, L"k")), std::wstring(kOwnTaskCaptionLength - 1, L'x'));
    if constexpr (sizeof(wchar_t) == 2) {
        // A character outside the basic plane is two units: the cut keeps both or neither.
        std::wstring emoji(kOwnTaskCaptionLength - 1, L'x');
        emoji += L"\U0001F600";
        EXPECT_EQ(CaptionPart(OwnTaskName(emoji, L"k")), std::wstring(kOwnTaskCaptionLength - 1, L'x'));
    }
}

// The same entry gives the same name on every load; any other entry, also one of the same caption
// or of another user, another name.
TEST(OwnTaskNameTest, TheHashFollowsTheKeyAlone)
{
    const std::wstring key = AutorunIdentity(L"HKCU", L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Tool");
    const std::wstring name = OwnTaskName(L"Tool", key);
    EXPECT_EQ(name, OwnTaskName(L"Tool", key));
    // Identity ignores ASCII case, as the list does.
    EXPECT_EQ(name, OwnTaskName(L"Tool", AutorunIdentity(L"hkcu", L"HKCU\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\TOOL")));
    for (const std::wstring& other :
         {AutorunIdentity(L"HKLM", L"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Tool"),
          key + L"\nS-1-5-21-1-2-3-1001", key + L"\nS-1-5-21-1-2-3-1002", std::wstring()})
        EXPECT_NE(OwnTaskName(L"Tool", other), name);
    // Fixed: a load of another version finds the tasks of this one.
    EXPECT_EQ(OwnTaskName(L"Tool", L""), L"Tool cbf29ce484222325");
}

}  // namespace
}  // namespace vornetta
