/*
 * Checks which autorun entries get a row in a list, what name each shows, and how the list is
 * saved as UTF-8 text. The filter tests share a fixture that holds a file whitelist, a name
 * whitelist and a name blacklist, and they vary only the entry and the whole-list flag. The name,
 * saving and encoding tests need no fixture and call their functions directly on entries or
 * strings built in place.
 */
#include "core/autorun_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/saved_list.h"
#include "core/text_lines.h"

namespace vornetta {
namespace {

// The arguments are taken by value and moved into the entry, so literals and temporaries both
// work. An entry is switched on and has no program file unless a test says otherwise.
TAutorunInfo Entry(std::wstring from, std::wstring caption, std::wstring target, bool enabled = true,
                   std::wstring fileName = L"")
{
    TAutorunInfo entry;
    entry.From = std::move(from);
    entry.Caption = std::move(caption);
    entry.Target = std::move(target);
    entry.Enabled = enabled;
    entry.FileName = std::move(fileName);
    return entry;
}

// GoogleTest builds a new fixture for each test, so the lists are filled afresh and no test sees
// another's changes.
class AutorunFilterTest : public testing::Test {
protected:
    AutorunFilterTest()
    {
        fileWhite_.Add(L"Discord.exe*");
        // The empty line must match nothing: taken as a prefix it would match every name, and the
        // rows expected to be added below would vanish.
        for (auto line : {L"", L"cbdhsvc_", L"SecurityHealth", L"Schedule", L"MyTask"}) nameWhite_.Add(line);
        // The blacklist hides nothing.
        nameBlack_.Add(L"Bad");
    }

    bool Added(const TAutorunInfo& entry, bool allList = false)
    {
        return IsAutorunRowAdded(entry, {fileWhite_, nameWhite_, nameBlack_}, allList);
    }

    NameList fileWhite_, nameWhite_, nameBlack_;
};

TEST_F(AutorunFilterTest, WhitelistsHideEachKindByItsOwnValue)
{
    constexpr wchar_t kStartup[] = L"C:\\Users\\u\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup\\";
    constexpr wchar_t kRun[] = L"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\";
    struct Case {
        TAutorunInfo entry;
        bool added;
    };
    // Kinds and names match without regard to case, and listed names work as prefixes: "cbdhsvc_"
    // hides "cbdhsvc_4a3f1", and "MyTask" also hides "MyTaskUpdater". The star in "Discord.exe*"
    // does not stretch to further text, so "Discord.exe.lnk" still gets its row.
    const Case cases[] = {
        {Entry(L"FILE", L"discord", std::wstring(kStartup) + L"discord.exe"), false},
        {Entry(L"FILE", L"Discord.exe", std::wstring(kStartup) + L"Discord.exe.lnk"), true},
        // A startup file is not judged by NameWhite, nor a Run value by its program path.
        {Entry(L"FILE", L"SecurityHealth", std::wstring(kStartup) + L"SecurityHealth.lnk"), true},
        {Entry(L"HKLM", L"SecurityHealth", std::wstring(kRun) + L"SecurityHealth", true, L"C:\\Discord.exe"), false},
        {Entry(L"HKCU", L"Other", std::wstring(kRun) + L"Other", true, L"C:\\Discord.exe"), true},
        {Entry(L"SERV", L"Clipboard User Service", L"cbdhsvc_4a3f1"), false},
        {Entry(L"serv", L"Clipboard", L"CBDHSVC_x"), false},
        // A service is tested by its whole key name, so a prefix must start it.
        {Entry(L"SERV", L"Mine", L"MySchedule"), true},
        {Entry(L"SCHE", L"MyTask", L"\\MyTask"), false},
        {Entry(L"SCHE", L"MyTaskUpdater", L"\\MyTaskUpdater"), false},
        {Entry(L"SCHE", L"Other", L"\\Other"), true},
        {Entry(L"SCHE", L"Bad", L"\\Bad"), true},
    };
    for (const auto& [entry, added] : cases) {
        // Narrowing character by character is enough here, because these targets are plain ASCII
        // and the result only labels a failure.
        const std::string target(entry.Target.begin(), entry.Target.end());
        EXPECT_EQ(Added(entry), added) << target;
        // Whitelists apply whatever the state of the whole-list box.
        EXPECT_EQ(Added(entry, true), added) << target;
    }
}

TEST_F(AutorunFilterTest, SwitchedOffEntriesOnlyForTheWholeListAndNeverWithoutCaption)
{
    const auto off = Entry(L"SERV", L"Off Service", L"OffSvc", false);
    EXPECT_FALSE(Added(off));
    EXPECT_TRUE(Added(off, true));
    // The second entry is also switched off, so with the whole list on, only its empty caption can
    // keep it out.
    for (bool allList : {false, true}) {
        EXPECT_FALSE(Added(Entry(L"HKCU", L"", L"HKCU\\Software\\Run\\"), allList));
        EXPECT_FALSE(Added(Entry(L"SERV", L"", L"NoName", false), allList));
    }
}

// Tasks in Windows' own folder wait for the whole list; a folder only named like it does not, nor
// a value of another kind whose address runs through a "Microsoft" key.
TEST_F(AutorunFilterTest, WindowsOwnTasksOnlyForTheWholeList)
{
    struct Case {
        TAutorunInfo entry;
        bool addedByDefault;
    };
    // The folder must stand at the start of the address and end with a backslash: "\Microsoft" is
    // a task in the root, and "\Vendor\Microsoft\Sync" lies in another folder, so both are added
    // by default.
    const Case cases[] = {
        {Entry(L"SCHE", L"Defrag", L"\\Microsoft\\Windows\\Defrag\\Optimize"), false},
        {Entry(L"sche", L"Logon", L"\\MICROSOFT\\Office\\Logon"), false},
        {Entry(L"SCHE", L"Microsoft", L"\\Microsoft"), true},
        {Entry(L"SCHE", L"Updater", L"\\MicrosoftEdgeUpdate\\Updater"), true},
        {Entry(L"SCHE", L"Sync", L"\\Vendor\\Microsoft\\Sync"), true},
        {Entry(L"HKCU", L"Tool", L"\\Microsoft\\Tool"), true},
    };
    for (const auto& [entry, addedByDefault] : cases) {
        const std::string target(entry.Target.begin(), entry.Target.end());
        EXPECT_EQ(Added(entry), addedByDefault) << target;
        EXPECT_TRUE(Added(entry, true)) << target;
    }
    // The whitelist still hides a task of Windows' own by its name.
    EXPECT_FALSE(Added(Entry(L"SCHE", L"MyTask", L"\\Microsoft\\Windows\\MyTask"), true));
}

TEST(AutorunShownNameTest, ProductNameStandsForStartupFilesAndRunValuesOnly)
{
    std::vector<std::wstring> asked;
    // Records every path it is asked for, so the test can check the calls as well as the names. An
    // empty answer makes the caption stand, as for "Plain".
    const ProductNameLookup lookup = [&asked](const std::wstring& fileName) {
        asked.push_back(fileName);
        return fileName == L"C:\\has-product.exe" ? std::wstring(L"제품 이름") : std::wstring();
    };
    const std::wstring product = L"C:\\has-product.exe";
    EXPECT_EQ(AutorunShownName(Entry(L"FILE", L"tool", L"C:\\Startup\\tool.lnk", true, product), lookup), L"제품 이름");
    EXPECT_EQ(AutorunShownName(Entry(L"hkcu", L"Tool", L"HKCU\\Run\\Tool", true, product), lookup), L"제품 이름");
    EXPECT_EQ(AutorunShownName(Entry(L"HKCU", L"Plain", L"HKCU\\Run\\Plain", true, L"C:\\plain.exe"), lookup), L"Plain");
    // One lookup per entry, in call order; the repeated path shows that the second entry asked
    // again.
    EXPECT_EQ(asked, (std::vector<std::wstring>{product, product, L"C:\\plain.exe"}));
    // Tasks and services never look at a program file.
    asked.clear();
    EXPECT_EQ(AutorunShownName(Entry(L"SERV", L"Svc", L"Svc", true, product), lookup), L"Svc");
    EXPECT_EQ(AutorunShownName(Entry(L"sche", L"Task", L"\\Task", true, product), lookup), L"Task");
    EXPECT_TRUE(asked.empty());
    // With no lookup supplied, even a startup file that has a product name falls back to its
    // caption.
    EXPECT_EQ(AutorunShownName(Entry(L"FILE", L"tool", L"C:\\Startup\\tool.lnk", true, product), {}), L"tool");
}

TEST(SavedListTest, EmptyCatalogueIsTheByteOrderMarkOnly)
{
    EXPECT_EQ(FormatSavedList({}), "\xEF\xBB\xBF");
}

TEST(SavedListTest, OneLinePerEntryInListOrderWithNothingEscaped)
{
    TAutorunList list;
    // The list holds its entries through unique pointers, so each one is moved into its own
    // allocation.
    auto add = [&list](TAutorunInfo entry) { list.push_back(std::make_unique<TAutorunInfo>(std::move(entry))); };
    add(Entry(L"HKLM", L"SecurityHealth", L"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\SecurityHealth", false));
    add(Entry(L"SERV", L"Windows Update", L"wuauserv"));
    add(Entry(L"FILE", L"a|b 보안", L"C:\\Startup\\a|b 보안.lnk"));
    add(Entry(L"HKCU", L"", L"HKCU\\Software\\Run\\"));
    // The switched-off first entry is written like the others, so its state is not saved. Because
    // "|" is not escaped, the FILE line splits into five parts instead of three, and an empty
    // caption leaves two bars side by side.
    EXPECT_EQ(FormatSavedList(list),
              "\xEF\xBB\xBF"
              "HKLM|SecurityHealth|HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\SecurityHealth\r\n"
              "SERV|Windows Update|wuauserv\r\n"
              "FILE|a|b \xEB\xB3\xB4\xEC\x95\x88|C:\\Startup\\a|b \xEB\xB3\xB4\xEC\x95\x88.lnk\r\n"
              "HKCU||HKCU\\Software\\Run\\\r\n");
}

TEST(EncodeUtf8Test, RoundTripsThroughDecodeAndReplacesLoneSurrogates)
{
    EXPECT_EQ(EncodeUtf8(L"A\u00E9\uD55C"), "A\xC3\xA9\xED\x95\x9C");
    // Covers the edges of the encoded lengths: U+0080 and U+07FF are the first and last two-byte
    // characters, U+0800 the first of three bytes, and U+1F600 takes four.
    const std::wstring text = L"x\u0080\u07FF\u0800\uFFFD\U0001F600z";
    EXPECT_EQ(DecodeUtf8(EncodeUtf8(text)), text);
    EXPECT_EQ(EncodeUtf8(L"\U0001F600"), "\xF0\x9F\x98\x80");
    // Where wchar_t has 16 bits, U+1F600 is stored as a surrogate pair, so half a pair can turn up
    // alone; each such half becomes U+FFFD, the bytes EF BF BD.
    if constexpr (sizeof(wchar_t) == 2) {
        // The expected literal is split before "b" because b is a hex digit and would otherwise be
        // read as part of the \xBD escape.
        EXPECT_EQ(EncodeUtf8(std::wstring{L'a', wchar_t(0xD800), L'b'}), "a\xEF\xBF\xBD" "b");
        EXPECT_EQ(EncodeUtf8(std::wstring{wchar_t(0xDC00)}), "\xEF\xBF\xBD");
    }
}

}  // namespace
}  // namespace vornetta
