/*
 * Tests how a logon value, a comma-separated list of command lines, is taken apart and judged.
 * LogonValueCommands does the splitting, IsWindowsOwnLogonValue tells whether the value holds
 * nothing but Windows' own program, and AddedLogonProgram gives the first foreign one. The last
 * two also take the value's name and the Windows folders, because a command that is right under
 * Shell can be foreign under Userinit.
 */
#include "core/logon_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vornetta {
namespace {

// Fixed folders keep the results independent of the machine: explorer.exe belongs in the first,
// userinit.exe in the second.
const WindowsFolders kFolders{L"C:\\Windows", L"C:\\Windows\\system32"};

TEST(LogonValueTest, CommandsAreTheCommaSeparatedPartsOutsideQuotes)
{
    struct Case {
        std::wstring_view value;
        std::vector<std::wstring_view> commands;
    };
    // Blanks around a part go and empty parts are dropped, so " explorer.exe ,, kiosk.exe /full ,"
    // gives two commands. Quotes and arguments stay in the command.
    const Case cases[] = {
        {L"C:\\Windows\\system32\\userinit.exe,C:\\Tools\\agent.exe,",
         {L"C:\\Windows\\system32\\userinit.exe", L"C:\\Tools\\agent.exe"}},
        {L" explorer.exe ,, kiosk.exe /full ,", {L"explorer.exe", L"kiosk.exe /full"}},
        {L"\"C:\\Odd,Folder\\a.exe\" /x,b.exe", {L"\"C:\\Odd,Folder\\a.exe\" /x", L"b.exe"}},
        {L"explorer.exe", {L"explorer.exe"}},
        {L" , ,", {}},
        {L"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogonValueCommands(c.value), c.commands) << testing::PrintToString(std::wstring(c.value));
}

TEST(LogonValueTest, WindowsOwnValuesAreThoseOfItsOwnProgramsOnly)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* value;
        bool own;
    };
    // At least one command is needed and none may be foreign, so an empty value or a lone comma is
    // not Windows' own. Repeats, case and quotes do not matter, but an argument such as /separate
    // does. The bare name is enough for explorer.exe, while userinit.exe needs its full path.
    const Case cases[] = {
        {L"Shell", L"explorer.exe", true},
        {L"shell", L" Explorer.EXE, ", true},
        {L"Shell", L"C:\\Windows\\explorer.exe", true},
        {L"Shell", L"\"c:\\windows\\EXPLORER.EXE\",explorer.exe", true},
        {L"Shell", L"explorer.exe /separate", false},
        {L"Shell", L"C:\\Windows\\system32\\explorer.exe", false},
        {L"Shell", L"cmd.exe", false},
        {L"Shell", L"explorer.exe, C:\\Tools\\kiosk.exe", false},
        {L"Shell", L"", false},
        {L"Shell", L",", false},
        {L"Userinit", L"C:\\Windows\\system32\\userinit.exe,", true},
        {L"Userinit", L"C:\\Windows\\system32\\userinit.exe,,", true},
        {L"USERINIT", L"c:\\windows\\SYSTEM32\\USERINIT.EXE", true},
        {L"Userinit", L"C:\\WINDOWS\\System32\\UserInit.exe", true},
        {L"Userinit", L"C:\\Windows\\system32\\userinit.exe,C:\\Tools\\agent.exe,", false},
        {L"Userinit", L"userinit.exe", false},
        {L"Userinit", L"explorer.exe", false},
        {L"Shell", L"C:\\Windows\\system32\\userinit.exe", false},
        // Another file whose name differs only by a letter that sorting ignores (a soft hyphen)
        // or by its width, as the user's language would compare them.
        {L"Userinit", L"C:\\Windows\\sys\u00adtem32\\userinit.exe,", false},
        {L"Shell", L"explorer.exe\u00ad", false},
        {L"Shell", L"\uff45xplorer.exe", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsWindowsOwnLogonValue(c.name, c.value, kFolders), c.own)
            << testing::PrintToString(std::wstring(c.name) + L"=" + c.value);
}

TEST(LogonValueTest, TheAddedProgramIsTheFirstThatIsNotWindowsOwn)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* value;
        const wchar_t* program;
    };
    // The result is the program without quotes or arguments: "kiosk.exe /full" gives kiosk.exe. It
    // is empty when nothing foreign is there.
    const Case cases[] = {
        {L"Userinit", L"C:\\Windows\\system32\\userinit.exe,C:\\Tools\\agent.exe,", L"C:\\Tools\\agent.exe"},
        {L"Userinit", L"C:\\WINDOWS\\system32\\USERINIT.exe, \"C:\\Program Files\\Agent\\agent.exe\" /start",
         L"C:\\Program Files\\Agent\\agent.exe"},
        {L"Userinit", L"C:\\Tools\\first.exe,C:\\Windows\\system32\\userinit.exe,C:\\Tools\\second.exe",
         L"C:\\Tools\\first.exe"},
        {L"Shell", L"explorer.exe,C:\\Windows\\explorer.exe, kiosk.exe /full", L"kiosk.exe"},
        {L"Shell", L"cmd.exe", L"cmd.exe"},
        {L"Shell", L"explorer.exe,,", L""},
        {L"Shell", L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddedLogonProgram(c.name, c.value, kFolders), c.program)
            << testing::PrintToString(std::wstring(c.name) + L"=" + c.value);
}

}  // namespace
}  // namespace vornetta
