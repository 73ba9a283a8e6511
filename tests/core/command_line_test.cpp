/*
 * Checks how a command text from Windows is reduced to the file it starts. SplitCommandLine
 * separates program from arguments, GetCommandTarget adds the handling of rundll32, path prefixes
 * and folder placeholders, and GetServiceImageTarget covers the forms used for services.
 * Placeholders are looked up in a table that MakeFolderPlaceholders builds from an architecture
 * number and a folder callback. The tests pass a fixed callback, so results don't depend on the
 * machine they run on. Most pass their table explicitly; one sets the table shared by the process
 * and must clear it again.
 */
#include "core/command_line.h"

#include <gtest/gtest.h>

#include <map>

#include "core/folder_placeholders.h"

namespace vornetta {
namespace {

// Both differ from kProcessorArchitectureAmd64, the one value for which the table tests expect
// native folders to be worked out.
constexpr std::uint16_t kX86 = 0;
constexpr std::uint16_t kArm64 = 12;

// The folders a 32-bit process is handed on x64 Windows installed in C:\Windows.
std::wstring Wow64Folder(int csidl)
{
    // The plain and the X86 identifiers give the same folder here, so a 32-bit process can't
    // simply ask for the native Program Files; the table has to derive it from the x86 path.
    static const std::map<int, std::wstring> folders{
        {kCsidlAppData, L"C:\\Users\\Ann\\AppData\\Roaming"},
        {kCsidlCommonAppData, L"C:\\ProgramData"},
        {kCsidlWindows, L"C:\\Windows"},
        {kCsidlProgramFiles, L"C:\\Program Files (x86)"},
        {kCsidlProgramFilesX86, L"C:\\Program Files (x86)"},
        {kCsidlProgramFilesCommon, L"C:\\Program Files (x86)\\Common Files"},
        {kCsidlProgramFilesCommonX86, L"C:\\Program Files (x86)\\Common Files"},
        {kCsidlCommonDocuments, L"C:\\Users\\Public\\Documents"},
    };
    // An identifier that isn't listed gives an empty string, the same answer the tests use for a
    // folder that can't be resolved.
    const auto found = folders.find(csidl);
    return found == folders.end() ? L"" : found->second;
}

const FolderPlaceholderTable& X64Table()
{
    // Built once on first use and then only read, so the parameterised cases can share it.
    static const auto table = MakeFolderPlaceholders(kProcessorArchitectureAmd64, Wow64Folder);
    return table;
}

// The views point at string literals, which outlive the test parameters that hold them.
struct SplitCase {
    std::wstring_view command;
    std::wstring_view program;
    std::wstring_view arguments;
};

class SplitCommandLineTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, SplitsProgramFromArguments)
{
    const auto& c = GetParam();
    const auto split = SplitCommandLine(c.command);
    EXPECT_EQ(split.Program, c.program);
    EXPECT_EQ(split.Arguments, c.arguments);
}

// A leading quote ends the program at the next quote, or at the end of the text if none follows.
// Without one, the cut comes right after the earliest known extension, so spaces in a folder name
// survive: "my.exe.config.exe /x" gives "my.exe" and ".config.exe /x". With no such extension, the
// first blank separates the two. Both parts are trimmed.
INSTANTIATE_TEST_SUITE_P(
    Examples, SplitCommandLineTest,
    testing::Values(
        SplitCase{L"\"C:\\Program Files\\App\\app.exe\" --tray", L"C:\\Program Files\\App\\app.exe", L"--tray"},
        SplitCase{L"\"C:\\Program Files\\App\\app.exe", L"C:\\Program Files\\App\\app.exe", L""},
        SplitCase{L"\"  C:\\App\\a.exe  \"   -x  ", L"C:\\App\\a.exe", L"-x"},
        SplitCase{L"\"\"", L"", L""},
        SplitCase{L"C:\\Program Files\\App\\app.exe --tray", L"C:\\Program Files\\App\\app.exe", L"--tray"},
        SplitCase{L"C:\\Tools\\my.exe.config.exe /x", L"C:\\Tools\\my.exe", L".config.exe /x"},
        SplitCase{L"C:\\Setup\\app.msi /quiet", L"C:\\Setup\\app.msi", L"/quiet"},
        SplitCase{L"c:\\tools\\run.cmd now", L"c:\\tools\\run.cmd", L"now"},
        SplitCase{L"C:\\a.BAT", L"C:\\a.BAT", L""},
        SplitCase{L"C:\\x\\tool.Com", L"C:\\x\\tool.Com", L""},
        // The earliest extension wins whichever is listed first; a letter after it does not matter.
        SplitCase{L"C:\\run.cmd\\app.exe go", L"C:\\run.cmd", L"\\app.exe go"},
        SplitCase{L"C:\\app.exec arg", L"C:\\app.exe", L"c arg"},
        SplitCase{L"notepad /p note.txt", L"notepad", L"/p note.txt"},
        SplitCase{L"notepad", L"notepad", L""},
        SplitCase{L"\t notepad \r\n", L"notepad", L""},
        SplitCase{L"", L"", L""},
        SplitCase{L"   \t ", L"", L""}));

// Shared by the command and the service tests, which feed the same kind of text to different
// functions.
struct TargetCase {
    std::wstring_view text;
    std::wstring_view target;
};

class GetCommandTargetTest : public testing::TestWithParam<TargetCase> {};

TEST_P(GetCommandTargetTest, GivesTheProgramPath)
{
    EXPECT_EQ(GetCommandTarget(GetParam().text, X64Table()), GetParam().target);
}

// For rundll32 the target is the library, which ends at the first comma, even one inside quotes;
// the file name must match whole, so myrundll32.exe is an ordinary program. A placeholder is
// expanded once, only at the start, in any case and only with a path after it. Doubled backslashes
// are halved in a single pass: three become two, and four also become two.
INSTANTIATE_TEST_SUITE_P(
    Examples, GetCommandTargetTest,
    testing::Values(
        TargetCase{L"C:\\Windows\\system32\\rundll32.exe shell32.dll,Control_RunDLL", L"shell32.dll"},
        TargetCase{L"rundll32.exe \"C:\\Program Files\\X\\x.dll\",Start", L"C:\\Program Files\\X\\x.dll"},
        TargetCase{L"RUNDLL32.EXE", L"RUNDLL32.EXE"},
        TargetCase{L"rundll32.exe \"C:\\X\\x.dll,Start", L""},
        TargetCase{L"rundll32.exe \"C:\\a,b\\x.dll\",Start", L"C:\\a"},
        TargetCase{L"C:\\Windows\\SysWOW64\\RunDll32.Exe %ProgramFiles%\\P\\p.dll,Go", L"C:\\Program Files\\P\\p.dll"},
        TargetCase{L"\"C:\\Windows\\rundll32.exe\" x.dll", L"x.dll"},
        TargetCase{L"C:\\x\\myrundll32.exe x.dll", L"C:\\x\\myrundll32.exe"},
        TargetCase{L"\\??\\C:\\Windows\\system32\\drv.exe", L"C:\\Windows\\system32\\drv.exe"},
        TargetCase{L"\\??\\\"C:\\x y\\a.exe\" -s", L"C:\\x y\\a.exe"},
        TargetCase{L"\\\\?\\C:\\a.exe", L"\\?\\C:\\a.exe"},
        TargetCase{L"%ProgramFiles%\\App\\app.exe -s", L"C:\\Program Files\\App\\app.exe"},
        TargetCase{L"%programfiles%\\App\\app.exe", L"C:\\Program Files\\App\\app.exe"},
        TargetCase{L"%ProgramFiles(x86)%\\App\\app.exe", L"C:\\Program Files (x86)\\App\\app.exe"},
        TargetCase{L"%CommonProgramFiles%\\S\\s.exe", L"C:\\Program Files\\Common Files\\S\\s.exe"},
        TargetCase{L"\"%SystemRoot%\\system32\\svc.exe\" /k", L"C:\\Windows\\system32\\svc.exe"},
        TargetCase{L"%ProgramFiles%", L"%ProgramFiles%"},
        TargetCase{L"x%ProgramFiles%\\a.exe", L"x%ProgramFiles%\\a.exe"},
        TargetCase{L"%SystemDrive%\\a.exe", L"%SystemDrive%\\a.exe"},
        TargetCase{L"%ProgramFiles%\\%WinDir%\\a.exe", L"C:\\Program Files\\%WinDir%\\a.exe"},
        TargetCase{L"C:\\\\dir\\\\app.exe", L"C:\\dir\\app.exe"},
        TargetCase{L"\\\\server\\share\\a.exe", L"\\server\\share\\a.exe"},
        TargetCase{L"C:\\a\\\\\\b.exe", L"C:\\a\\\\b.exe"},
        TargetCase{L"C:\\a\\\\\\\\b.exe", L"C:\\a\\\\b.exe"},
        TargetCase{L"", L""},
        TargetCase{L"    ", L""}));

class GetServiceImageTargetTest : public testing::TestWithParam<TargetCase> {};

TEST_P(GetServiceImageTargetTest, GivesTheFileTheServiceManagerStarts)
{
    EXPECT_EQ(GetServiceImageTarget(GetParam().text, X64Table()), GetParam().target);
}

// Image paths as Windows and installers write them.
INSTANTIATE_TEST_SUITE_P(
    Examples, GetServiceImageTargetTest,
    testing::Values(
        TargetCase{L"C:\\Windows\\system32\\svchost.exe -k netsvcs -p", L"C:\\Windows\\system32\\svchost.exe"},
        TargetCase{L"\"C:\\Program Files\\App\\svc.exe\" /service", L"C:\\Program Files\\App\\svc.exe"},
        TargetCase{L"C:\\Program Files\\App\\svc.exe /service", L"C:\\Program Files\\App\\svc.exe"},
        TargetCase{L"\\SystemRoot\\System32\\svc.exe", L"C:\\Windows\\System32\\svc.exe"},
        TargetCase{L"\\systemroot\\system32\\drivers\\x.sys", L"C:\\Windows\\system32\\drivers\\x.sys"},
        TargetCase{L"system32\\svc.exe -s", L"C:\\Windows\\system32\\svc.exe"},
        TargetCase{L"System32\\DRIVERS\\x.sys", L"C:\\Windows\\System32\\DRIVERS\\x.sys"},
        TargetCase{L"\\??\\C:\\Tools\\svc.exe", L"C:\\Tools\\svc.exe"},
        TargetCase{L"%SystemRoot%\\system32\\svc.exe -k x", L"C:\\Windows\\system32\\svc.exe"},
        TargetCase{L"%windir%\\svc.exe", L"C:\\Windows\\svc.exe"},
        // Left for the search and the environment: a bare name, another variable, a rooted path.
        TargetCase{L"svchost.exe -k x", L"svchost.exe"},
        TargetCase{L"%SystemDrive%\\svc.exe", L"%SystemDrive%\\svc.exe"},
        TargetCase{L"\\Tools\\svc.exe", L"\\Tools\\svc.exe"},
        TargetCase{L"\\SystemRootX\\svc.exe", L"\\SystemRootX\\svc.exe"},
        TargetCase{L"", L""}));

TEST(GetServiceImageTargetTest, WithoutAWindowsFolderThePathStaysAsGiven)
{
    // Only the Windows folder is missing; the other folders still resolve, so the result depends
    // on that one row.
    const auto table = MakeFolderPlaceholders(kProcessorArchitectureAmd64, [](int csidl) {
        return csidl == kCsidlWindows ? std::wstring() : Wow64Folder(csidl);
    });
    // Putting an empty folder in front would turn this into \svc.exe, a different file, so the
    // text must come back untouched.
    EXPECT_EQ(GetServiceImageTarget(L"\\SystemRoot\\svc.exe", table), L"\\SystemRoot\\svc.exe");
    EXPECT_EQ(GetServiceImageTarget(L"system32\\svc.exe", table), L"system32\\svc.exe");
}

TEST(FolderPlaceholdersTest, X64TableHoldsNineRowsInOrderWithNativeFolders)
{
    // Order matters as well as content, because other tests address rows by index. The two native
    // rows are derived: "C:\Program Files (x86)\Common Files" loses " (x86)" to become "C:\Program
    // Files\Common Files".
    const std::pair<std::wstring_view, std::wstring_view> expected[] = {
        {L"%ProgramData%", L"C:\\ProgramData"},
        {L"%SystemRoot%", L"C:\\Windows"},
        {L"%Public%", L"C:\\Users\\Public\\Documents"},
        {L"%AppData%", L"C:\\Users\\Ann\\AppData\\Roaming"},
        {L"%WinDir%", L"C:\\Windows"},
        {L"%CommonProgramFiles(x86)%", L"C:\\Program Files (x86)\\Common Files"},
        {L"%CommonProgramFiles%", L"C:\\Program Files\\Common Files"},
        {L"%ProgramFiles(x86)%", L"C:\\Program Files (x86)"},
        {L"%ProgramFiles%", L"C:\\Program Files"},
    };
    const auto& table = X64Table();
    // Stops the test on a size mismatch, since the loop would otherwise read past the end of
    // expected.
    ASSERT_EQ(table.size(), std::size(expected));
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].Placeholder, expected[i].first);
        EXPECT_EQ(table[i].Folder, expected[i].second);
    }
}

TEST(FolderPlaceholdersTest, OtherArchitecturesUseThePlainFoldersUnchanged)
{
    for (const auto architecture : {kX86, kArm64}) {
        const auto table = MakeFolderPlaceholders(architecture, Wow64Folder);
        ASSERT_EQ(table.size(), 9u);
        // The (x86) row and the plain row hold the same folder here, and the suffix is not removed
        // from either.
        EXPECT_EQ(table[5].Folder, L"C:\\Program Files (x86)\\Common Files");  // CSIDL_PROGRAM_FILES_COMMON
        EXPECT_EQ(table[6].Folder, L"C:\\Program Files (x86)\\Common Files");
        EXPECT_EQ(table[7].Folder, L"C:\\Program Files (x86)");  // CSIDL_PROGRAM_FILES, not ...X86
        EXPECT_EQ(table[8].Folder, L"C:\\Program Files (x86)");
    }
}

TEST(FolderPlaceholdersTest, AsksForEachFolderByItsCsidl)
{
    // Records each request, so the exact identifiers, their order and their repeats can be
    // compared.
    std::vector<int> asked;
    MakeFolderPlaceholders(kX86, [&](int csidl) {
        asked.push_back(csidl);
        return std::wstring();
    });
    // One request per row: 0x24 appears twice because %SystemRoot% and %WinDir% each ask for it.
    // The (x86) rows use the plain identifiers 0x2B and 0x26.
    EXPECT_EQ(asked, (std::vector<int>{0x23, 0x24, 0x2E, 0x1A, 0x24, 0x2B, 0x2B, 0x26, 0x26}));
    // Without this the second list would be appended to the first nine entries.
    asked.clear();
    MakeFolderPlaceholders(kProcessorArchitectureAmd64, [&](int csidl) {
        asked.push_back(csidl);
        return std::wstring();
    });
    // Only the two (x86) rows change, to 0x2C and 0x2A; the plain rows still ask for 0x2B and
    // 0x26.
    EXPECT_EQ(asked, (std::vector<int>{0x23, 0x24, 0x2E, 0x1A, 0x24, 0x2C, 0x2B, 0x2A, 0x26}));
}

TEST(FolderPlaceholdersTest, UnresolvableFolderKeepsItsRowAndExpandsToNothing)
{
    const auto table = MakeFolderPlaceholders(kProcessorArchitectureAmd64, [](int csidl) {
        return csidl == kCsidlCommonDocuments ? std::wstring() : Wow64Folder(csidl);
    });
    // The row stays although its folder is empty, so the rows after it keep their index.
    ASSERT_EQ(table.size(), 9u);
    EXPECT_EQ(table[2].Placeholder, L"%Public%");
    EXPECT_EQ(table[2].Folder, L"");
    // The placeholder still matches and is replaced by nothing, unlike the service prefixes, which
    // stay when the Windows folder is empty.
    EXPECT_EQ(ExpandFolderPlaceholder(L"%Public%\\x.exe", table), L"\\x.exe");
    EXPECT_EQ(GetCommandTarget(L"%Public%\\x.exe /s", table), L"\\x.exe");
}

TEST(FolderPlaceholdersTest, ProcessTableServesTheOneArgumentForms)
{
    // Sets the table that the overloads without a table argument read.
    SetFolderPlaceholders(X64Table());
    EXPECT_EQ(ExpandFolderPlaceholder(L"%WINDIR%\\x"), L"C:\\Windows\\x");
    EXPECT_EQ(GetCommandTarget(L"%AppData%\\a.exe"), L"C:\\Users\\Ann\\AppData\\Roaming\\a.exe");
    // The table belongs to the whole process, so it is emptied for the tests that run later; this
    // also shows that without rows the text comes back unchanged.
    SetFolderPlaceholders({});
    EXPECT_EQ(ExpandFolderPlaceholder(L"%WINDIR%\\x"), L"%WINDIR%\\x");
}

TEST(RemoveX86SuffixTest, RemovesOnlyTheFirstOccurrenceIgnoringCase)
{
    // The space before the bracket belongs to the suffix and goes with it, which is why "Program
    // Files(x86)" below is not a match.
    EXPECT_EQ(RemoveX86Suffix(L"C:\\Program Files (X86)\\Common Files"), L"C:\\Program Files\\Common Files");
    EXPECT_EQ(RemoveX86Suffix(L"C:\\A (x86)\\B (x86)"), L"C:\\A\\B (x86)");
    EXPECT_EQ(RemoveX86Suffix(L"C:\\Program Files(x86)"), L"C:\\Program Files(x86)");
    EXPECT_EQ(RemoveX86Suffix(L"C:\\Program Files"), L"C:\\Program Files");
    EXPECT_EQ(RemoveX86Suffix(L""), L"");
}

TEST(CommandLineBadInputTest, NulCharactersAndHugeTextsStayData)
{
    // The length is given because construction from a plain pointer would stop at the NUL: ten
    // characters of program, a space and "/x" make 13.
    const std::wstring withNul(L"C:\\a\0b.exe /x", 13);
    const auto split = SplitCommandLine(withNul);
    EXPECT_EQ(split.Program, std::wstring(L"C:\\a\0b.exe", 10));
    EXPECT_EQ(split.Arguments, L"/x");

    // The quoted part holds 200000 backslashes, which are halved to 100000; the long argument is
    // dropped.
    const std::wstring huge = L"\"" + std::wstring(200000, L'\\') + L"\" " + std::wstring(200000, L'a');
    const auto target = GetCommandTarget(huge, X64Table());
    EXPECT_EQ(target, std::wstring(100000, L'\\'));
    // The second quote closes the first at once, so the program is empty, as with a lone pair of
    // quotes.
    EXPECT_EQ(GetCommandTarget(std::wstring(300000, L'\"'), X64Table()), L"");
}

}  // namespace
}  // namespace vornetta
