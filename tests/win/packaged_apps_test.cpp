/*
 * Seeds made-up packages for the current user, each a folder with a manifest plus registry
 * entries, and checks how their startup tasks are listed, switched and dated. A fixture test adds
 * its packages first, sets the states Windows would keep, and then takes a fresh listing, in which
 * it looks its tasks up by target. The fixture keeps the packages until the test ends and makes
 * the code under test believe it runs on Windows 10. The tests outside the fixture need no
 * registered package: one reads manifest files directly, the other checks the parsing of full
 * names and the comparison of versions.
 */
#include "win/packaged_apps.h"

#include <gtest/gtest.h>

#include <memory>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "autorun_fixture.h"
#include "hang_guard.h"
#include "seeded_package.h"
#include "win/autorun.h"

namespace vornetta {
namespace {

using namespace test;

// Manifests and test traces take narrow text, while package names are wide.
std::string Narrow(const std::wstring& text)
{
    return EncodeUtf8(text);
}

// Holds what the listing tests share: the pretended Windows version, a name prefix and the
// packages seeded so far.
class PackagedAppTest : public testing::Test {
protected:
    // The tag starts the name of every package the fixture adds, so a test can tell its own
    // entries from those of packages installed on the machine.
    void SetUp() override { tag_ = TestTag(); }

    // A package of this test whose manifest declares these extensions.
    SeededPackage& Add(const std::wstring& suffix, const std::string& extensions, const std::wstring& version = L"1.0.0.0")
    {
        // The same name goes into the registration and the manifest, so the two agree.
        const std::wstring name = tag_ + suffix;
        // Each package sits behind a unique_ptr, so the reference returned here stays valid when a
        // later Add makes the vector grow. Tests hold several such references at once.
        packages_.push_back(std::make_unique<SeededPackage>(name, version, ManifestXml(Narrow(name), extensions)));
        return *packages_.back();
    }

    // Starts from an empty list and reads again on each call, so a switch made between two calls
    // shows in the second.
    static TAutorunList Read()
    {
        TAutorunList list;
        ReadPackagedApps(list);
        return list;
    }

    // The listed task's state; none when it is not listed.
    static std::optional<bool> Listed(const std::wstring& target)
    {
        const auto list = Read();
        const TAutorunInfo* entry = Find(list, L"APPX", target);
        // The entry points into the local list, so its state is copied out before the list goes.
        // Not listed (nullopt) and listed but off (false) stay different answers.
        return entry ? std::optional<bool>(entry->Enabled) : std::nullopt;
    }

    // A test can put another version over this one for a narrower scope, as the switching test
    // does with 6.
    ScopedWindowsVersion version_{10};
    std::wstring tag_;
    std::vector<std::unique_ptr<SeededPackage>> packages_;
};

// The state Windows keeps decides; without one, the manifest's Enabled; a policy's state is
// shown as set by policy.
TEST_F(PackagedAppTest, EachTaskIsListedWithTheStateWindowsKeepsOrElseTheManifests)
{
    // The four kept states are each set against the manifest: 2 (on) over false, 3 (off by policy)
    // over true, 1 (off) over true and 4 (on by policy) over false. Falling back to the manifest
    // would therefore fail each of them.
    const auto& on = Add(L"On", StartupTaskXml("OnTask", false, "Kept On"));
    on.SetState(L"OnTask", 2);
    const auto& fresh = Add(L"Fresh", StartupTaskXml("FreshTask", true, "Fresh Task", "bin\\fresh.exe"));
    const auto& quiet = Add(L"Quiet", StartupTaskXml("QuietTask", false, "Quiet Task"));
    const auto& managed = Add(L"Managed", StartupTaskXml("ManagedTask", true, "Managed Task"));
    managed.SetState(L"ManagedTask", 3);
    const auto& byUser = Add(L"ByUser", StartupTaskXml("UserTask", true, "User Task"));
    byUser.SetState(L"UserTask", 1);
    const auto& pushed = Add(L"Pushed", StartupTaskXml("PushedTask", false, "Pushed Task"));
    pushed.SetState(L"PushedTask", 4);

    struct Case {
        const SeededPackage& package;
        std::wstring taskId, caption, executable;
        bool enabled;
        AutorunPlace place;
    };
    // States 1 and 2 leave the place as PackagedApp; 3 and 4 turn it into PackagedAppPolicy, which
    // also makes the entry unswitchable. Fresh and Quiet have no state, so their manifest's true
    // and false come through.
    const Case cases[] = {
        {on, L"OnTask", L"Kept On", L"app\\main.exe", true, AutorunPlace::PackagedApp},
        {fresh, L"FreshTask", L"Fresh Task", L"bin\\fresh.exe", true, AutorunPlace::PackagedApp},
        {quiet, L"QuietTask", L"Quiet Task", L"app\\main.exe", false, AutorunPlace::PackagedApp},
        {managed, L"ManagedTask", L"Managed Task", L"app\\main.exe", false, AutorunPlace::PackagedAppPolicy},
        {byUser, L"UserTask", L"User Task", L"app\\main.exe", false, AutorunPlace::PackagedApp},
        {pushed, L"PushedTask", L"Pushed Task", L"app\\main.exe", true, AutorunPlace::PackagedAppPolicy},
    };
    const auto list = Read();
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.taskId));
        const TAutorunInfo* entry = Find(list, L"APPX", c.package.Target(c.taskId));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Caption, c.caption);
        EXPECT_EQ(entry->FileName, c.package.Folder() + L"\\" + c.executable);
        // The manifest names an executable and no command line, so the raw data is that same full
        // path.
        EXPECT_EQ(entry->RawData, entry->FileName);
        // XML cannot hold a bare ampersand in text, so this also shows that the publisher arrives
        // unescaped.
        EXPECT_EQ(entry->Publisher, L"Seeded Publisher & Sons");
        EXPECT_EQ(entry->Enabled, c.enabled);
        EXPECT_EQ(entry->Place, c.place);
        EXPECT_EQ(IsSwitchable(entry->Place), c.place == AutorunPlace::PackagedApp);
    }
    // The whole catalogue carries them too, after the other sources.
    TAutorunList catalogue;
    ReadAutorun(catalogue);
    EXPECT_NE(Find(catalogue, L"APPX", fresh.Target(L"FreshTask")), nullptr);
    // The order is checked by the last entry alone: with this test's packages registered, it has
    // to be a packaged app.
    EXPECT_EQ(KindOf(catalogue.back()->From), AutorunKind::PackagedApp);
}

// A package that cannot be read gives nothing and costs the others nothing.
TEST_F(PackagedAppTest, PackagesThatCannotBeReadAreSkipped)
{
    const auto task = StartupTaskXml("Task", true, "Task");
    // The cut and the DTD cases are made from this valid manifest, so what was done to it is the
    // reason for the skip.
    const std::string good = ManifestXml(Narrow(tag_ + L"Good"), task);
    struct Case {
        const wchar_t* suffix;
        std::string manifest;
        // False for the case whose package is registered but has no manifest file in its folder.
        bool written;
    };
    // The last case keeps everything from "<Package" on and puts a document type in front, so a
    // manifest that is otherwise whole is refused for its DTD. OtherCategory has a complete
    // StartupTask, but under an extension category that is not the startup one.
    const Case cases[] = {
        {L"NoManifest", good, false},
        {L"NotXml", "this is not a manifest", true},
        {L"CutShort", good.substr(0, good.size() / 2), true},
        {L"Empty", "", true},
        {L"NoTaskId", ManifestXml("x", "<uap5:Extension Category=\"windows.startupTask\"><uap5:StartupTask Enabled=\"true\" "
                                       "DisplayName=\"No id\"/></uap5:Extension>"), true},
        {L"OtherCategory", ManifestXml("x", "<uap5:Extension Category=\"windows.appExecutionAlias\"><uap5:StartupTask "
                                            "TaskId=\"Alias\" Enabled=\"true\"/></uap5:Extension>"), true},
        {L"Dtd", "<?xml version=\"1.0\"?><!DOCTYPE Package [<!ENTITY x \"y\">]>" + good.substr(good.find("<Package")), true},
    };
    for (const auto& c : cases)
        packages_.push_back(std::make_unique<SeededPackage>(tag_ + c.suffix, L"1.0.0.0", c.manifest, c.written));
    // A package whose folder is gone, and a key whose name is not a package's full name.
    packages_.push_back(std::make_unique<SeededPackage>(tag_ + L"Gone", L"1.0.0.0", good));
    // RemoveDirectoryW removes only an empty folder, so the manifest has to go first.
    DeleteFileW((packages_.back()->Folder() + L"\\AppxManifest.xml").c_str());
    RemoveDirectoryW(packages_.back()->Folder().c_str());
    SetString(HKEY_CURRENT_USER, std::wstring(kAppModelPath) + L"\\Repository\\Packages\\" + tag_ + L"NotAFullName",
              L"PackageRootFolder", packages_.front()->Folder());
    const auto& listed = Add(L"Good", task);

    const auto list = Read();
    // No SeededPackage owns this key, so the test removes it by hand, as soon as the listing is
    // taken.
    DeleteTree(HKEY_CURRENT_USER, std::wstring(kAppModelPath) + L"\\Repository\\Packages\\" + tag_ + L"NotAFullName");
    std::vector<std::wstring> mine;
    for (const auto& entry : list)
        if (entry->Target.starts_with(tag_)) mine.push_back(entry->Target);
    // Comparing the whole vector checks both sides at once: the readable package is listed, and
    // nothing else with this test's tag is.
    EXPECT_EQ(mine, std::vector<std::wstring>{listed.Target(L"Task")});
}

// A manifest cut short at any kind of place is no manifest, and its read ends whatever the reader
// does at the cut; whole, its CDATA is text like any.
TEST(PackageManifestTest, AManifestCutAnywhereIsNoneAndItsReadEnds)
{
    const std::string whole =
        ManifestXml("Cut", StartupTaskXml("Task", true, "Task"), "<![CDATA[Seeded & <App>]]>");
    wchar_t temp[MAX_PATH]{};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"Manifest" + TestTag();
    CreateDirectoryW(folder.c_str(), nullptr);
    std::vector<std::wstring> paths;
    // Writes the bytes to a new file, 0.xml, 1.xml and so on, and reads it under a time limit. The
    // inner lambda copies the path, so a read still running after the wait does not depend on this
    // call's locals.
    const auto read = [&](const std::string& bytes) {
        const std::wstring path = folder + L"\\" + std::to_wstring(paths.size()) + L".xml";
        paths.push_back(path);
        WriteFileBytes(path, bytes);
        return EndedWithin(kGenerousWait, [path] { return ReadPackageManifest(path); });
    };

    const auto manifest = read(whole);
    // There are two layers to the result: the outer one is empty when the read did not end in
    // time, the inner one when the file is no manifest.
    ASSERT_TRUE(manifest && *manifest);
    EXPECT_EQ((*manifest)->DisplayName, L"Seeded & <App>");
    ASSERT_EQ((*manifest)->StartupTasks.size(), 1u);
    EXPECT_EQ((*manifest)->StartupTasks[0].Executable, L"app\\main.exe");
    // Cut right after this text.
    const struct {
        const char* what;
        std::string text;
    } cuts[] = {
        {"inside text", "<PublisherDisplayName>Seeded Pub"},
        {"inside a tag", "<Applic"},
        {"inside an attribute", "Executable=\"app\\ma"},
        {"inside CDATA", "<![CDATA[Seeded"},
    };
    for (const auto& cut : cuts) {
        const std::size_t at = whole.find(cut.text);
        // Without this check a missing text would go unnoticed: npos plus the 7 characters of
        // "<Applic" wraps round to 6, and the cut would fall near the start of the file.
        ASSERT_NE(at, std::string::npos) << cut.what;
        const auto cutShort = read(whole.substr(0, at + cut.text.size()));
        ASSERT_TRUE(cutShort) << cut.what << ": the read did not end";
        EXPECT_FALSE(*cutShort) << cut.what;
    }
    // Files first, since the folder can be removed only when it is empty.
    for (const auto& path : paths) DeleteFileW(path.c_str());
    RemoveDirectoryW(folder.c_str());
}

// Of several versions of one family, each task comes from the highest version that declares it;
// a name kept as a package resource that cannot be loaded gives way to the package's name, then
// to the task's id.
TEST_F(PackagedAppTest, TheHighestVersionDeclaringATaskNamesIt)
{
    const std::wstring name = tag_ + L"App";
    packages_.push_back(std::make_unique<SeededPackage>(
        name, L"1.9.0.0",
        ManifestXml(Narrow(name), StartupTaskXml("Shared", true, "Old") + StartupTaskXml("OnlyOld", true, "Only Old"))));
    packages_.push_back(std::make_unique<SeededPackage>(
        name, L"1.10.0.0",
        ManifestXml(Narrow(name), StartupTaskXml("Shared", true, "New") + StartupTaskXml("Resource", true, "ms-resource:TaskName"),
                    "Package Name")));
    const auto& newest = *packages_.back();
    const auto list = Read();
    // All three targets are asked of the newest package, OnlyOld included: a target is made of the
    // family and the task id, so it is the same for both versions.
    const auto* shared = Find(list, L"APPX", newest.Target(L"Shared"));
    const auto* onlyOld = Find(list, L"APPX", newest.Target(L"OnlyOld"));
    const auto* resource = Find(list, L"APPX", newest.Target(L"Resource"));
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(onlyOld, nullptr);
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(shared->Caption, L"New");
    EXPECT_EQ(shared->FileName, newest.Folder() + L"\\app\\main.exe");
    // The older version is the only one declaring this task, so its executable is looked for in
    // the older folder.
    EXPECT_EQ(onlyOld->FileName, packages_.front()->Folder() + L"\\app\\main.exe");
    EXPECT_EQ(resource->Caption, L"Package Name");
    int listed = 0;
    // Find gives a single entry, so a second one for the older version would stay unseen without
    // this count.
    for (const auto& entry : list) listed += entry->Target == newest.Target(L"Shared");
    EXPECT_EQ(listed, 1);
}

// Off and on as Settings writes them, read back; a state a policy set is left alone; before
// Windows 10 nothing is read or written.
TEST_F(PackagedAppTest, SwitchingWritesTheStateAndAPolicysStateStays)
{
    const auto& package = Add(L"Switch", StartupTaskXml("Task", true, "Task"));
    const std::wstring target = package.Target(L"Task");
    // These calls go through the general switch with an APPX entry, which shows that it hands such
    // entries on; the later ones call the packaged app code directly.
    SetAutorunEnabled(Entry(L"APPX", target), false);
    EXPECT_EQ(package.Dword(L"Task", L"State"), 1);
    // An unlisted task would give nullopt, which does not equal false, so this also shows that a
    // switched off task stays listed.
    EXPECT_EQ(Listed(target), false);
    SetAutorunEnabled(Entry(L"APPX", target), true);
    EXPECT_EQ(package.Dword(L"Task", L"State"), 2);
    // Switching on writes this second value beside the state.
    EXPECT_EQ(package.Dword(L"Task", L"UserEnabledStartupOnce"), 1);
    EXPECT_EQ(Listed(target), true);

    for (const DWORD policy : {3u, 4u}) {
        package.SetState(L"Task", policy);
        // Asks for the opposite of what the policy says, on for 3 (off) and off for 4 (on), so
        // that a write would change the number.
        SetPackagedAppEnabled(target, policy == 3);
        EXPECT_EQ(package.Dword(L"Task", L"State"), static_cast<long>(policy));
    }
    // Targets that do not name one task write nothing.
    for (const auto& bad : {std::wstring(L"\\Task"), package.Family() + L"\\", package.Family(),
                            package.Family() + L"\\Task\\Sub"}) {
        SetPackagedAppEnabled(bad, false);
    }
    EXPECT_EQ(package.Dword(L"Task", L"State"), 4);

    // Lies over the fixture's version 10 until the test body ends.
    const ScopedWindowsVersion windows8(6);
    package.SetState(L"Task", 2);
    SetPackagedAppEnabled(target, false);
    EXPECT_EQ(package.Dword(L"Task", L"State"), 2);
    // Before Windows 10 the task is missing from the list, not shown as off.
    EXPECT_EQ(Listed(target), std::nullopt);
}

// Where Windows switched a task off it keeps the time beside the state (a FILETIME as a QWORD);
// zero, a missing value and a task that is on say nothing.
TEST_F(PackagedAppTest, AnOffTasksLastDisabledTimeSaysWhenItWasSwitchedOff)
{
    // A FILETIME counts 100 ns steps from 1601: 13,417,005,600 seconds here, less the
    // 11,644,473,600 up to 1970, is 1,772,532,000 in Unix time.
    constexpr std::uint64_t kMarch2026 = 134'170'056'000'000'000;  // 2026-03-03T10:00:00Z
    struct Case {
        const wchar_t* suffix;
        DWORD state;
        // Empty means the value is not written at all, which is a different case from a written
        // zero.
        std::optional<std::uint64_t> lastDisabled;
        std::optional<UtcTime> time;
    };
    const Case cases[] = {
        {L"Timed", 1, kMarch2026, UtcTime{2026, 3, 3, 10, 0, 0}},
        {L"Zero", 1, 0, std::nullopt},
        {L"Missing", 1, std::nullopt, std::nullopt},
        {L"On", 2, kMarch2026, std::nullopt},
        {L"Policy", 3, kMarch2026, UtcTime{2026, 3, 3, 10, 0, 0}},
    };
    // Runs in step with cases, so index i below is the package of case i. The pointers hold
    // because the fixture keeps each package in its own allocation.
    std::vector<const SeededPackage*> seeded;
    for (const auto& c : cases) {
        const auto& package = Add(c.suffix, StartupTaskXml("Task", true, "Task"));
        package.SetState(L"Task", c.state);
        if (c.lastDisabled)
            SetValue(HKEY_CURRENT_USER, package.StateKey(L"Task"), L"LastDisabledTime", REG_QWORD, &*c.lastDisabled,
                     sizeof *c.lastDisabled);
        seeded.push_back(&package);
    }
    // A time kept in another type is not Windows' own.
    const auto& binary = Add(L"Binary", StartupTaskXml("Task", true, "Task"));
    binary.SetState(L"Task", 1);
    // The same eight bytes as the Timed case, so the type is the only reason to ignore them.
    SetValue(HKEY_CURRENT_USER, binary.StateKey(L"Task"), L"LastDisabledTime", REG_BINARY, &kMarch2026,
             sizeof kMarch2026);

    const auto list = Read();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(Narrow(cases[i].suffix));
        const TAutorunInfo* entry = Find(list, L"APPX", seeded[i]->Target(L"Task"));
        ASSERT_NE(entry, nullptr);
        // Of the states in this table, 2 is the one that means on.
        EXPECT_EQ(entry->Enabled, cases[i].state == 2);
        EXPECT_EQ(entry->DisabledTime, cases[i].time);
    }
    const TAutorunInfo* other = Find(list, L"APPX", binary.Target(L"Task"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->DisabledTime, std::nullopt);
}

// Works on strings alone, so it needs neither the fixture nor a seeded package.
TEST(PackageNameTest, FullNamesAndVersions)
{
    // The parts are name, version, architecture, resource and publisher id. The double underscore
    // is an empty resource part, which is allowed, and the family is the first and last part
    // joined.
    const auto parsed = ParsePackageFullName(L"Microsoft.WindowsTerminal_1.18.3181.0_x64__8wekyb3d8bbwe");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->Name, L"Microsoft.WindowsTerminal");
    EXPECT_EQ(parsed->Version, L"1.18.3181.0");
    EXPECT_EQ(parsed->Family, L"Microsoft.WindowsTerminal_8wekyb3d8bbwe");
    // A resource part that is filled in does not enter the family either.
    EXPECT_EQ(ParsePackageFullName(L"App_1.0.0.0_neutral_split.scale-100_abc")->Family, L"App_abc");
    // In turn: nothing, a name alone, too few parts with an empty last one, an empty name, and one
    // part too many.
    for (const auto* bad : {L"", L"App", L"App_1.0_x64_", L"_1.0_x64__abc", L"App_1.0_x64__abc_more"})
        EXPECT_FALSE(ParsePackageFullName(bad).has_value()) << Narrow(bad);

    // Parts compare as numbers from the left: 10 beats 9, and a first part of 2 decides before any
    // 99 is looked at. A version with a nonzero part more is higher, and equal ones are not higher
    // than each other.
    EXPECT_TRUE(IsHigherVersion(L"1.10.0.0", L"1.9.0.0"));
    EXPECT_TRUE(IsHigherVersion(L"2.0", L"1.99.99.99"));
    EXPECT_TRUE(IsHigherVersion(L"1.0.0.1", L"1.0"));
    EXPECT_FALSE(IsHigherVersion(L"1.0.0.0", L"1.0.0.0"));
    EXPECT_FALSE(IsHigherVersion(L"1.9.0.0", L"1.10.0.0"));
}

}  // namespace
}  // namespace vornetta
