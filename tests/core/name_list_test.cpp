/*
 * Exercises a sorted list of text lines, from filling it to matching against it. Lines come in
 * through Add, as the bytes of a text, or from an array in a JSON answer, and each way leaves out
 * a line that differs only in case from one already held. MatchesList then tests a value against
 * the lines, which mean different things in Name and File mode. Folder placeholders are shared
 * state outside the list, applied when a value is matched.
 */
#include "core/name_list.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/folder_placeholders.h"
#include "core/name_list_json.h"

namespace vornetta {
namespace {

std::vector<std::wstring> LinesOf(const NameList& list)
{
    return {list.begin(), list.end()};
}

NameList ListOf(std::initializer_list<std::wstring_view> lines)
{
    NameList list;
    for (auto line : lines) list.Add(line);
    return list;
}

TEST(NameListTest, KeepsLinesSortedWithoutDuplicatesIgnoringCase)
{
    NameList list;
    EXPECT_TRUE(list.Add(L"Foo"));
    EXPECT_FALSE(list.Add(L"foo"));
    EXPECT_TRUE(list.Add(L"Bar"));
    EXPECT_TRUE(list.Add(L""));
    EXPECT_FALSE(list.Add(L"BAR"));
    // The first spelling stays: foo and BAR were refused, so Foo and Bar remain. The empty line
    // counts as a line and sorts first.
    EXPECT_EQ(LinesOf(list), (std::vector<std::wstring>{L"", L"Bar", L"Foo"}));
    EXPECT_TRUE(list.Contains(L"fOO"));
    EXPECT_FALSE(list.Contains(L"Fo"));
    // Letters beyond ASCII are folded by the locale as well.
    EXPECT_TRUE(list.Add(L"\u0421\u043b\u0443\u0436\u0431\u0430"));
    EXPECT_FALSE(list.Add(L"\u0421\u041b\u0423\u0416\u0411\u0410"));
}

// The name becomes part of the test's name, so googletest needs it unique and made of letters,
// digits or underscores.
struct LoadCase {
    const char* name;
    std::string bytes;
    std::vector<std::wstring> lines;
};

class LoadListTextTest : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadListTextTest, ReplacesTheListWithTheTextsLines)
{
    NameList list;
    // This line must be gone afterwards, even when the loaded text is empty.
    list.Add(L"held before");
    LoadListText(list, GetParam().bytes);
    EXPECT_EQ(LinesOf(list), GetParam().lines);
}

// A line break at the end adds no empty line. Bytes that are not UTF-8 become U+FFFD without
// taking their neighbours along: the parenthesis between C3 and FF survives, and the cut-off pair
// EC 9A gives one replacement, not two. The first literal is split after the byte order mark
// because the F of Foo would otherwise be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, LoadListTextTest,
    testing::Values(
        LoadCase{"SortedWithoutDuplicates", "\xEF\xBB\xBF" "Foo\r\nfoo\r\nBar\r\n", {L"Bar", L"Foo"}},
        LoadCase{"EmptyLineSortsFirst", "\xEF\xBB\xBFVornetta\r\n\r\nBFE\r\n", {L"", L"BFE", L"Vornetta"}},
        LoadCase{"EveryKindOfLineBreak", "a\rb\nc\r\nd", {L"a", L"b", L"c", L"d"}},
        LoadCase{"Empty", "", {}},
        LoadCase{"OnlyByteOrderMark", "\xEF\xBB\xBF", {}},
        LoadCase{"WithoutByteOrderMark", "x\r\n", {L"x"}},
        LoadCase{"InvalidUtf8", "ok\r\nbad\xC3(\xFF\r\n", {L"bad\uFFFD(\uFFFD", L"ok"}},
        LoadCase{"TruncatedSequenceAtTheEnd", "\xEC\x9A", {L"\uFFFD"}},
        LoadCase{"Nul", std::string("a\0b\r\n", 5), {std::wstring(L"a\0b", 3)}},
        LoadCase{"Korean", "\xEC\x9A\xB0\xEB\xA6\xAC\xEC\x9D\x80\xED\x96\x89\r\n", {L"\uc6b0\ub9ac\uc740\ud589"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MergeJsonArrayTest, AddsOnlyStringsThatTheListLacks)
{
    auto list = ListOf({L"FOO"});
    const auto answer = nlohmann::json::parse(
        R"({"name_white": ["Foo", "foo", "Baz", 7, true, null, {"a": "b"}, ["c"], "\uc6b0\ub9ac"]})", nullptr, false);
    MergeJsonArray(list, answer, "name_white");
    EXPECT_EQ(LinesOf(list), (std::vector<std::wstring>{L"Baz", L"FOO", L"\uc6b0\ub9ac"}));
}

TEST(MergeJsonArrayTest, IgnoresWhatIsNotAnArrayMember)
{
    const char* answers[] = {
        R"({"name_black": ["x"]})",           // member missing
        R"({"file_white": "x"})",             // a string
        R"({"file_white": {"0": "x"}})",      // an object
        R"({"file_white": null})",
        R"(["x"])",                           // not an object at all
        R"({"file_white": ["x")",             // invalid: the parser gives a discarded value
        "",
    };
    for (const char* text : answers) {
        auto list = ListOf({L"kept"});
        MergeJsonArray(list, nlohmann::json::parse(text, nullptr, false), "file_white");
        EXPECT_EQ(LinesOf(list), std::vector<std::wstring>{L"kept"}) << text;
    }
}

TEST(MergeJsonArrayTest, TakesHugeArrays)
{
    auto answer = nlohmann::json::object();
    auto& lines = answer["file_white"] = nlohmann::json::array();
    constexpr int kCount = 2000;
    for (int i = 0; i < kCount; ++i) {
        lines.push_back("line" + std::to_string(i));
        lines.push_back(i);
        lines.push_back("LINE" + std::to_string(i));
    }
    NameList list;
    MergeJsonArray(list, answer, "file_white");
    // Of 6000 elements 2000 are numbers and 2000 repeat a line in capitals, which leaves 2000.
    EXPECT_EQ(list.Count(), static_cast<std::size_t>(kCount));
}

struct MatchCase {
    std::wstring_view value;
    bool matches;
};

void ExpectMatches(const NameList& list, MatchMode mode, std::initializer_list<MatchCase> cases)
{
    for (const auto& c : cases)
        EXPECT_EQ(MatchesList(list, c.value, mode), c.matches) << testing::PrintToString(std::wstring(c.value));
}

TEST(MatchesListTest, NameModeLinesArePrefixes)
{
    // A value matches when it begins with a line, case aside: BFE takes BFEngine but not MyBFE,
    // and cbdhsvc is too short for cbdhsvc_. The asterisk is an ordinary character in this mode,
    // so Foo* does not take FooBar.
    const auto list = ListOf({L"cbdhsvc_", L"edgeupdate", L"BFE", L"Foo*", L"\u00e9diteur"});
    ExpectMatches(list, MatchMode::Name,
                  {
                      {L"cbdhsvc_4a3f1", true},
                      {L"CBDHSVC_x", true},
                      {L"cbdhsvc_", true},
                      {L"cbdhsvc", false},
                      {L"edgeupdatem", true},
                      {L"BFEngine", true},
                      {L"MyBFE", false},
                      {L"Foo*", true},
                      {L"Foo*Bar", true},
                      {L"FooBar", false},
                      {L"\u00c9DITEUR Service", true},  // the locale folds beyond ASCII
                      {L"", false},
                  });
}

TEST(MatchesListTest, FileModeRulesAndFragments)
{
    // A line ending in an asterisk is compared, without it, with the whole file name after the
    // last backslash or drive colon. The asterisk is no wildcard, so TrustedInstaller.ex* does not
    // take TrustedInstaller.exe. The other lines match anywhere in the path: Startup\Tool is found
    // in STARTUP\toolbox.url.
    const auto list = ListOf({L"Discord.exe*", L"TrustedInstaller.ex*", L"Startup\\Tool", L"\u00c9diteur.exe*",
                              L"\u041f\u0440\u043e\u0433\u0440\u0430\u043c\u043c\u044b\\Tool"});
    ExpectMatches(
        list, MatchMode::File,
        {
            {L"C:\\Users\\u\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup\\discord.exe", true},
            {L"discord.exe", true},
            {L"D:discord.exe", true},
            {L"C:\\Users\\u\\Startup\\Discord.exe.lnk", false},
            {L"C:\\Apps\\MyDiscord.exe", false},
            {L"TrustedInstaller.ex", true},
            {L"C:\\Windows\\servicing\\TrustedInstaller.exe", false},
            {L"C:\\Users\\u\\Startup\\Tool.lnk", true},
            {L"C:\\Users\\u\\STARTUP\\toolbox.url", true},
            {L"C:\\Users\\u\\Tool.lnk", false},
            // File-name rules fold ASCII letters only; fragments follow the locale.
            {L"C:\\x\\\u00e9diteur.exe", false},
            {L"C:\\x\\\u00c9diteur.EXE", true},
            {L"C:\\\u041f\u0420\u041e\u0413\u0420\u0410\u041c\u041c\u042b\\TOOL.exe", true},
        });
}

TEST(MatchesListTest, AsteriskAloneMatchesAnEmptyFileName)
{
    // Without its asterisk the line is an empty file name, which is what a path ending in a
    // backslash or drive colon has. In Name mode it is a plain prefix.
    const auto list = ListOf({L"*"});
    ExpectMatches(list, MatchMode::File, {{L"C:\\Folder\\", true}, {L"C:", true}, {L"", true}, {L"C:\\x", false}});
    ExpectMatches(list, MatchMode::Name, {{L"*x", true}, {L"x", false}});
}

TEST(MatchesListTest, LeadingPlaceholderIsExpandedOnEveryTest)
{
    // The placeholders outlive this test, so they are copied here and put back at the end. A
    // failed expectation does not leave the test, so the last step is still reached.
    const auto saved = FolderPlaceholders();
    SetFolderPlaceholders({{L"%ProgramFiles%", L"C:\\Program Files"}});
    // Blanks around a line are dropped before the placeholder is looked for. In the second line it
    // does not lead, so it stays as written.
    const auto list = ListOf({L"  %ProgramFiles%\\App\\app.exe  ", L"x%ProgramFiles%\\Other"});
    ExpectMatches(list, MatchMode::File,
                  {
                      {L"c:\\program files\\app\\app.exe", true},
                      {L"D:\\Backup\\C:\\PROGRAM FILES\\APP\\APP.EXE.bak", true},
                      {L"C:\\Program Files (x86)\\App\\app.exe", false},
                      {L"x%ProgramFiles%\\Other", true},
                      {L"xC:\\Program Files\\Other", false},
                  });
    // The list is unchanged but must follow the new folder; this would fail if Add stored lines
    // already expanded.
    SetFolderPlaceholders({{L"%ProgramFiles%", L"E:\\Apps"}});
    ExpectMatches(list, MatchMode::File,
                  {{L"E:\\Apps\\App\\app.exe", true}, {L"c:\\program files\\app\\app.exe", false}});
    SetFolderPlaceholders(saved);
}

TEST(MatchesListTest, CommentsAndBlankLinesMatchNothing)
{
    // An empty text is a prefix and a fragment of every value, so a blank line would match
    // everything if it were not skipped.
    const auto list = ListOf({L"// any text", L"   //x", L"", L"   ", L"\t\r\n", L"//"});
    for (auto mode : {MatchMode::File, MatchMode::Name})
        ExpectMatches(list, mode, {{L"// any text", false}, {L"//x", false}, {L"", false}, {L"   ", false}});
    ExpectMatches(NameList{}, MatchMode::File, {{L"", false}, {L"anything", false}});
}

}  // namespace
}  // namespace vornetta
