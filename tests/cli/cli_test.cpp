// The real vornetta-cli.exe against Run values, startup files and services made for each test.
#include <windows.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/autorun_info.h"
#include "core/folder_placeholders.h"
#include "core/saved_list.h"
#include "core/switch_off_time.h"
#include "core/text_lines.h"
#include "win/autorun.h"
#include "win/autorun_fixture.h"
#include "win/child_process.h"
#include "win/files.h"
#include "win/folders.h"
#include "win/history_file.h"
#include "win/own_history.h"
#include "win/registry.h"
#include "win/seen_file.h"
#include "win/seeded_package.h"
#include "win/shortcut_fixture.h"
#include "win/sign_in_fixture.h"
#include "win/startup_folders.h"
#include "win/signed_fixtures.h"
#include "win/test_program_folder.h"

namespace vornetta {
namespace {

using namespace test;

// What one run of the console program left behind. Out and Err hold the raw bytes of the two
// redirected streams, so CR LF ends and UTF-8 sequences reach the comparisons unconverted.
struct CliRun {
    // Keeps this value when the process could not be started, so a failed start cannot be taken
    // for one of the codes 0 to 3 that the tests expect.
    DWORD ExitCode = 0xFFFFFFFF;
    std::string Out;
    std::string Err;
};

// Reads a whole file as bytes, with no text conversion, because callers check byte order marks and
// CR LF ends. A file that cannot be opened gives an empty string, the same as an empty file, so a
// caller that must tell them apart has to check the exit code or the content.
std::string ReadFileBytes(const std::wstring& path)
{
    std::string bytes;
    // Sharing for writing as well lets the file be opened while some other handle to it is still
    // open for writing; without it such an open would fail and the content would look empty.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    // The file is gathered in pieces of this size until a read brings nothing more. A file of 5000
    // bytes takes a read of 4096, one of 904 and a last one of 0 that ends the loop.
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

// The lines of a program's output that carry the tag, CR LF ends checked on the way.
std::vector<std::string> TaggedLines(const std::string& text, const std::string& tag)
{
    // Collects in output order, so a test that compares the whole result also checks the order of
    // the entries. Text without any line gives an empty result and no failure here.
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Walks from one LF to the next. For "a\r\nb\r\n" the first LF is at 2, the line is the one
    // character from 0, and the next search starts at 3.
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        EXPECT_NE(end, std::string::npos) << "unterminated last line";
        // Ends the walk after the failure is noted, since the steps below compute positions from
        // the LF and there is none to compute from.
        if (end == std::string::npos) break;
        EXPECT_GT(end, start);
        EXPECT_EQ(text[end - 1], '\r');
        // The length leaves out the CR in front of the LF, so expected lines in the tests are
        // written without an end of line.
        std::string line = text.substr(start, end - 1 - start);
        // The tag may stand anywhere in the line. Some tests pass "\t" or a status such as
        // "\tswitched" instead of their own tag, to pick lines by shape or result rather than by
        // owner.
        if (line.find(tag) != std::string::npos) lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The objects of a JSON array whose target carries the tag, in their order.
template <class Json>
std::vector<Json> TaggedObjects(const Json& array, const std::string& tag)
{
    // Holds copies, so the result outlives the parsed array and may be edited, which the apply
    // tests do to make a changed baseline. Works for the plain and the ordered JSON type alike;
    // only the ordered one keeps the members in the order written.
    std::vector<Json> objects;
    // An object without a "Target", or with one that is no string, throws here, which the test
    // framework reports as a failure of the running test. The listing is shared with whatever else
    // is on the machine, so this filter is what limits a test to its own entries.
    for (const auto& object : array)
        if (object.at("Target").template get<std::string>().find(tag) != std::string::npos) objects.push_back(object);
    return objects;
}

// Fixture that seeds the real registry, startup folder and service manager, runs the console
// program as a separate process and removes the seeds afterwards. Whatever a test or the program
// it runs creates has to be noted in files_, values_ or services_, or it stays behind and shows up
// in later listings.
class CliTest : public testing::Test {
protected:
    // Works out the tag and the folders before the test body runs. The helpers below depend on
    // these members, so none of them can be used before this has finished.
    void SetUp() override
    {
        // The test's own name makes its entries recognisable among those of other tests that run
        // at the same time. Matching is by substring, so a new test's name should not contain the
        // whole name of another one.
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        // Not "Vornetta...": the default name whitelist hides the maker's own names.
        tag_ = "Cli" + name;
        // Widens character by character, which is right because a test name is a C++ identifier
        // here and so plain ASCII.
        wtag_ = std::wstring(tag_.begin(), tag_.end());
        userStartup_ = GetKnownFolder(kCsidlStartup);
        // With an empty folder the startup files would be written to a path that begins with a
        // backslash, in the root of the drive, so the test ends here instead.
        ASSERT_FALSE(userStartup_.empty());
        // The path that GetTempPathW returns ends with a backslash, which is why file names are
        // appended to temp_ without a separator.
        wchar_t temp[MAX_PATH]{};
        GetTempPathW(MAX_PATH, temp);
        temp_ = temp;
    }

    // Runs after a failed assertion too, so seeds are removed however the test ended. Results are
    // not checked: many noted files and values are already gone by then, because the test or the
    // program removed them, and some are noted twice.
    void TearDown() override
    {
        for (const auto& path : files_) DeleteFileW(path.c_str());
        for (const auto& [root, key, name] : values_) DeleteValue(root, key, name);
        // The service manager is opened just for tests that made a service, since the full access
        // asked for here is not needed by the others.
        if (!services_.empty()) {
            const SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
            for (const auto& name : services_) {
                // A service that is already gone cannot be opened and is passed over.
                // DeleteService only marks the service; it disappears once the last handle to it
                // is closed, hence the close right after.
                if (const SC_HANDLE service = OpenServiceW(manager, name.c_str(), DELETE)) {
                    DeleteService(service);
                    CloseServiceHandle(service);
                }
            }
            CloseServiceHandle(manager);
        }
    }

    // The usual form: the program as built, found relative to the folder of the test program. The
    // form with a program path exists for the test that runs a renamed copy.
    CliRun RunCli(const std::wstring& arguments) { return RunCli(TestProgramFolder() + L"\\" + VORNETTA_CLI_FROM_TESTS, arguments); }

    // Starts a program with both output streams sent to files, waits for it and returns its code
    // and output. Files are used instead of pipes because a child that writes much to a pipe
    // nobody reads would block, while this process waits for it to end.
    CliRun RunCli(const std::wstring& program, const std::wstring& arguments)
    {
        const std::wstring outPath = TempFile(L".out"), errPath = TempFile(L".err");
        // The TRUE makes the two file handles inheritable; without it the child could not write
        // through them.
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        const HANDLE out = CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
        const HANDLE err = CreateFileW(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
        // Filled in after the process has ended; if it never starts, the code keeps its default
        // and both texts are read from empty files.
        CliRun run;
        {
            // The block ends the life of the child object before the output files are read below.
            const ChildProcess child(program, arguments, CREATE_NO_WINDOW, out, err);
            // The parent's copies can go as soon as the child was started, because the child
            // writes through its own inherited ones. They are closed on a failed start as well, so
            // neither file stays open in this process.
            CloseHandle(out);
            CloseHandle(err);
            EXPECT_TRUE(child.Started()) << child.StartError();
            if (child.Started()) {
                // Waits up to two minutes, so a program that hangs becomes a failed expectation
                // instead of a test run that does not end.
                EXPECT_TRUE(child.WaitForExit(120000)) << "vornetta-cli did not end";
                run.ExitCode = child.ExitCode();
            }
        }
        run.Out = ReadFileBytes(outPath);
        run.Err = ReadFileBytes(errPath);
        return run;
    }

    // Gives a fresh path and notes it for removal, without creating the file; tests use that to
    // get a path where nothing exists. The number is the count of files noted so far, and as
    // files_ only grows a path is not handed out twice: the first run of a test that noted none
    // gets 0 for its .out and 1 for its .err.
    std::wstring TempFile(const std::wstring& suffix)
    {
        const std::wstring path = temp_ + wtag_ + std::to_wstring(files_.size()) + suffix;
        files_.push_back(path);
        return path;
    }

    // Writes a Run or RunOnce value and returns its name. Only the value itself is noted for
    // removal: a test that lets the program switch the entry must add the approval record to
    // values_ too, since the program is what writes it.
    std::wstring AddRun(HKEY root, const wchar_t* key, const std::wstring& name, const std::wstring& command)
    {
        // Noted before the write, so the value is removed at the end even if something after this
        // line fails.
        values_.push_back({root, key, name});
        SetString(root, key, name, command);
        return name;
    }

    // Two of the user's Run values, "First" and "Second", for the undo tests: their targets.
    std::pair<std::wstring, std::wstring> AddFirstAndSecond()
    {
        // The approval records do not exist yet; they are noted now because the disable and undo
        // commands of these tests will write them.
        for (const wchar_t* name : {L"First", L"Second"}) {
            AddRun(HKEY_CURRENT_USER, kRunPath, wtag_ + name, L"C:\\Tools\\x.exe");
            values_.push_back({HKEY_CURRENT_USER, kApprovedRunPath, wtag_ + name});
        }
        // A target is the root, the key path and the value name joined by backslashes, which is
        // the form the commands take and the history stores. The tag is already part of the
        // prefix, so only "First" or "Second" is left to append.
        const std::wstring run = L"HKCU\\" + std::wstring(kRunPath) + L"\\" + wtag_;
        return {run + L"First", run + L"Second"};
    }

    // Writes the approval record Windows keeps beside a Run value or startup file, as another tool
    // would, without going through the console program. The first byte carries the state: the
    // tests write and expect 2 for on and 3 for off.
    void Approve(HKEY root, const wchar_t* key, const std::wstring& name, std::uint8_t state)
    {
        values_.push_back({root, key, name});
        SetBinary(root, key, name, Record(state));
    }

    // Puts a file of one byte in the user's startup folder. It is no real shortcut even when named
    // .lnk, which is enough for tests that look at name, path and state; tests that need the
    // target program use SaveShortcut.
    std::wstring AddStartupFile(const std::wstring& name)
    {
        const std::wstring path = userStartup_ + L"\\" + name;
        WriteFileBytes(path, "x");
        files_.push_back(path);
        return path;
    }

    // Creates a service that is registered but not started, so the image path need not exist. A
    // failed assertion in here returns from this helper and not from the calling test, which goes
    // on without the service.
    void AddService(const std::wstring& name, const std::wstring& display, DWORD start,
                    const std::wstring& imagePath = L"C:\\Vornetta\\svc.exe")
    {
        const SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        ASSERT_NE(manager, nullptr);
        // A run that was killed before its clean-up left its services behind.
        if (const SC_HANDLE leftover = OpenServiceW(manager, name.c_str(), DELETE)) {
            // The leftover would make CreateServiceW fail because the name is taken. Closing the
            // handle straight after the deletion matters, as the service lives on while a handle
            // to it is open.
            DeleteService(leftover);
            CloseServiceHandle(leftover);
        }
        const SC_HANDLE service =
            CreateServiceW(manager, name.c_str(), display.c_str(), SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                           start, SERVICE_ERROR_IGNORE, imagePath.c_str(), nullptr, nullptr, nullptr,
                           nullptr, nullptr);
        ASSERT_NE(service, nullptr) << GetLastError();
        // Noted only once the service was created, so the clean-up does not try to delete a
        // service this test did not make.
        services_.push_back(name);
        CloseServiceHandle(service);
        CloseServiceHandle(manager);
    }

    // Changes the start type directly at the service manager, standing for a change made by
    // another tool. Nothing of it reaches the history, which the diff and apply tests rely on.
    void SetServiceStart(const std::wstring& name, DWORD start)
    {
        const SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        ASSERT_NE(manager, nullptr);
        const SC_HANDLE service = OpenServiceW(manager, name.c_str(), SERVICE_CHANGE_CONFIG);
        EXPECT_NE(service, nullptr);
        // SERVICE_NO_CHANGE and the null pointers leave the other settings as they are, so a later
        // comparison sees a change of state and nothing else.
        EXPECT_TRUE(service && ChangeServiceConfigW(service, SERVICE_NO_CHANGE, start, SERVICE_NO_CHANGE, nullptr,
                                                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
        if (service) CloseServiceHandle(service);
        CloseServiceHandle(manager);
    }

    // What `list --all --json` prints now, kept in a file of this test.
    std::wstring TakeBaseline()
    {
        // Expectations are used in place of assertions because an assertion can only return from a
        // function without a result, and this one returns the path. A failed run therefore still
        // leaves a file, with whatever was printed.
        const CliRun list = RunCli(L"list --all --json");
        EXPECT_EQ(list.ExitCode, 0u) << list.Err;
        const std::wstring path = TempFile(L".json");
        // The output is stored byte for byte, so diff and apply read just what list wrote. It
        // covers the whole machine, which is why the apply tests cut it down to their own entries
        // before using it.
        WriteFileBytes(path, list.Out);
        return path;
    }

    // One of each kind and state: what the first load shows, what it hides and why.
    void SeedCatalogue()
    {
        // A program with a version resource, so its product name and maker can be told apart from
        // the name of the value that starts it.
        const std::wstring korean = TestProgramFolder() + L"\\version_korean.exe";
        // The letters after the tag fix the order within a kind. Listed with --all the six seeds
        // come out as file, AOn, BOff, the one with the maker's name, Auto and Demand, and the
        // JSON test addresses them by those positions, 0 to 5.
        AddRun(HKEY_CURRENT_USER, kRunPath, wtag_ + L"AOn", L"\"" + korean + L"\" /tray");
        // Off through its approval record below, so the plain list leaves it out and --all shows
        // it with the state off.
        AddRun(HKEY_CURRENT_USER, kRunPath, wtag_ + L"BOff", L"C:\\Tools\\off.exe");
        Approve(HKEY_CURRENT_USER, kApprovedRunPath, wtag_ + L"BOff", 3);
        // The tag comes after the maker's name here, so the default whitelist hides this entry
        // from the plain list while the tag still finds it under --all.
        AddRun(HKEY_CURRENT_USER, kRunPath, L"Vornetta" + wtag_, L"C:\\Tools\\own.exe");
        AddStartupFile(wtag_ + L".lnk");
        // Quotes and letters beyond ASCII in the display name exercise both the JSON escaping and
        // the UTF-8 output.
        AddService(wtag_ + L"Auto", L"보안 \"따옴표\" " + wtag_, SERVICE_AUTO_START);
        // A service that starts on demand counts as off, which gives the seeds a second entry in
        // that state and of another kind.
        AddService(wtag_ + L"Demand", L"Demand " + wtag_, SERVICE_DEMAND_START);
    }

    std::string Utf8(const std::wstring& text) const { return EncodeUtf8(text); }

    // Marks everything this test creates; wtag_ holds the same text for the wide Windows calls.
    std::string tag_;
    std::wstring wtag_;
    std::wstring userStartup_;
    // Ends with a backslash, as GetTempPathW delivers it.
    std::wstring temp_;
    // Files to delete at the end, and also the counter that keeps the names from TempFile apart,
    // so nothing may be taken out of it during a test.
    std::vector<std::wstring> files_;
    // Root, key path and name of the registry values to delete. Only values are covered; a test
    // that creates a whole key has to remove that itself.
    std::vector<std::tuple<HKEY, std::wstring, std::wstring>> values_;
    // Names of the services this test created, deleted at the end.
    std::vector<std::wstring> services_;
};

// Beginning of the target of each of the user's Run values, separator included, so a value's name
// can be appended directly.
const std::string kHkcuRun = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\";
constexpr wchar_t kRunOncePath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// Compares complete lines in order, once for each form of the list. The plain form gives the three
// entries that are on and not whitelisted; --all gives all six seeds and one more column, the
// state.
TEST_F(CliTest, ListShowsWhatTheFirstLoadShowsAndAllAddsTheRestWithStates)
{
    SeedCatalogue();
    const std::string file = Utf8(userStartup_) + "\\" + tag_ + ".lnk";
    const CliRun list = RunCli(L"list");
    EXPECT_EQ(list.ExitCode, 0u) << list.Err;
    // A successful listing writes nothing to the error stream, so scripts may treat any text there
    // as a message.
    EXPECT_EQ(list.Err, "");
    EXPECT_EQ(TaggedLines(list.Out, tag_),
              (std::vector<std::string>{
                  "FILE\t" + tag_ + "\t" + file,
                  // The product name of the program stands for the value's name.
                  "HKCU\t\xEB\xB3\xB4\xEC\x95\x88 \xEB\x8F\x84\xEA\xB5\xAC\t" + kHkcuRun + tag_ + "AOn",
                  "SERV\t\xEB\xB3\xB4\xEC\x95\x88 \"\xEB\x94\xB0\xEC\x98\xB4\xED\x91\x9C\" " + tag_ + "\t" + tag_ + "Auto",
              }));

    // The three lines added over the plain list show the three reasons for hiding: switched off,
    // whitelisted by name, and started on demand.
    const CliRun all = RunCli(L"list --all");
    EXPECT_EQ(all.ExitCode, 0u) << all.Err;
    EXPECT_EQ(TaggedLines(all.Out, tag_),
              (std::vector<std::string>{
                  "FILE\t" + tag_ + "\t" + file + "\ton",
                  "HKCU\t\xEB\xB3\xB4\xEC\x95\x88 \xEB\x8F\x84\xEA\xB5\xAC\t" + kHkcuRun + tag_ + "AOn\ton",
                  "HKCU\t" + tag_ + "BOff\t" + kHkcuRun + tag_ + "BOff\toff",
                  "HKCU\tVornetta" + tag_ + "\t" + kHkcuRun + "Vornetta" + tag_ + "\ton",
                  "SERV\t\xEB\xB3\xB4\xEC\x95\x88 \"\xEB\x94\xB0\xEC\x98\xB4\xED\x91\x9C\" " + tag_ + "\t" + tag_ + "Auto\ton",
                  "SERV\tDemand " + tag_ + "\t" + tag_ + "Demand\toff",
              }));
}

// Checks the shape of the JSON list: names, order and types of the members for each seed, then
// exact values for one service and one program with a version resource.
TEST_F(CliTest, JsonCarriesTheSixFieldsTheShownNameAndTheFileFacts)
{
    SeedCatalogue();
    const CliRun run = RunCli(L"list --all --json");
    ASSERT_EQ(run.ExitCode, 0u) << run.Err;
    // Parsing with exceptions turned off gives a discarded value for damaged text, which the array
    // check below turns into a failure that shows the start of the output. The ordered type is
    // needed because the order of the members is compared.
    const auto parsed = nlohmann::ordered_json::parse(run.Out, nullptr, false);
    ASSERT_TRUE(parsed.is_array()) << run.Out.substr(0, 200);
    const auto mine = TaggedObjects(parsed, tag_);
    // Fatal, because the checks below index up to position 4 of this array.
    ASSERT_EQ(mine.size(), 6u);
    // The entry's own fields first, in their order, then what its file says; nothing was verified.
    const std::vector<std::string> keys{"FileName", "Caption",   "RawData",     "Target",     "From", "Enabled",
                                        "Name",     "Command",   "File",        "Publisher",  "Description",
                                        "FileExists", "Switchable", "Place",     "Impact",      "CpuMs",
                                        "DiskBytes"};
    for (const auto& object : mine) {
        std::vector<std::string> names;
        for (const auto& member : object.items()) names.push_back(member.key());
        EXPECT_EQ(names, keys);
        for (const char* key : {"FileName", "Caption", "RawData", "Target", "From", "Name", "Command", "File",
                                "Publisher", "Description"})
            EXPECT_TRUE(object.at(key).is_string()) << key;
        EXPECT_TRUE(object.at("Enabled").is_boolean());
        EXPECT_TRUE(object.at("FileExists").is_boolean());
    }
    const std::string display = Utf8(L"보안 \"따옴표\" " + wtag_);
    // Compares the whole object, so a member that is added, dropped, renamed or moved fails here
    // as well. Position 4 is the automatic service.
    EXPECT_EQ(mine[4], (nlohmann::ordered_json{{"FileName", "C:\\Vornetta\\svc.exe"},
                                               {"Caption", display},
                                               {"RawData", "C:\\Vornetta\\svc.exe"},
                                               {"Target", tag_ + "Auto"},
                                               {"From", "SERV"},
                                               {"Enabled", true},
                                               {"Name", display},
                                               {"Command", "C:\\Vornetta\\svc.exe"},
                                               {"File", "C:\\Vornetta\\svc.exe"},
                                               {"Publisher", ""},
                                               {"Description", ""},
                                               {"FileExists", false},
                                               {"Switchable", true},
                                               {"Place", "Service"},
                                               // No record of the last sign-in in this prefix.
                                               {"Impact", "not measured"},
                                               {"CpuMs", nullptr},
                                               {"DiskBytes", nullptr}}));
    // A program that is there, with its maker from its version resource.
    EXPECT_EQ(mine[1].at("Command"), mine[1].at("RawData"));
    // Expected from the version resource of the program named between the quotes of the command,
    // which shows that the "/tray" after it was not taken as part of the path.
    EXPECT_EQ(mine[1].at("Publisher"), "Tessarin");
    EXPECT_EQ(mine[1].at("FileExists"), true);
    // The quotes are escaped and the Korean letters go out as UTF-8, not as \u escapes.
    EXPECT_NE(run.Out.find("\"Caption\": \"" + Utf8(L"보안 \\\"따옴표\\\" ") + tag_ + "\""), std::string::npos);
    const std::wstring korean = TestProgramFolder() + L"\\version_korean.exe";
    EXPECT_EQ(mine[1].at("FileName"), Utf8(korean));
    EXPECT_EQ(mine[1].at("RawData"), Utf8(L"\"" + korean + L"\" /tray"));
    EXPECT_EQ(mine[1].at("Caption"), tag_ + "AOn");
    // The shown name is the product name, while "Caption" above keeps the name of the registry
    // value. Scripts that match entries have to use the target, not either of these.
    EXPECT_EQ(mine[1].at("Name"), "\xEB\xB3\xB4\xEC\x95\x88 \xEB\x8F\x84\xEA\xB5\xAC");
    EXPECT_EQ(mine[2].at("Enabled"), false);

    // Without --all the array holds only what the list shows.
    const CliRun shown = RunCli(L"list --json");
    // Only the kind codes are collected, as the order file, Run value, service is enough to
    // identify the three seeds that the plain list shows.
    const auto shownParsed = nlohmann::ordered_json::parse(shown.Out, nullptr, false);
    ASSERT_TRUE(shownParsed.is_array());
    std::vector<std::string> targets;
    for (const auto& object : TaggedObjects(shownParsed, tag_)) targets.push_back(object.at("From").get<std::string>());
    EXPECT_EQ(targets, (std::vector<std::string>{"FILE", "HKCU", "SERV"}));
}

// Covers four files, signed, altered after signing, unsigned and absent, in JSON and in text.
// Position i of the listing has to be case i, which holds because the suffixes begin with A to D.
TEST_F(CliTest, VerifyAddsEachFilesSignatureAndSigner)
{
    // A fatal failure in a called function ends only that function; this macro ends the test too,
    // before any verdict that rests on the test root is compared.
    ASSERT_NO_FATAL_FAILURE(TrustTestRoot());
    // One Run value and what the list should say about its file. The name is the shown one: the
    // product name where the file exists, the value's own name where it does not.
    struct Case {
        std::wstring suffix, command;
        std::string name, signature, signer;
        bool exists;
    };
    const std::string signer = Utf8(kTestSigner);
    const std::wstring missing = L"C:\\Vornetta\\gone\\" + wtag_ + L".exe";
    const Case cases[] = {
        {L"ASigned", L"\"" + SignedProgram() + L"\" /tray", "Fixture", "signed", signer, true},
        {L"BAltered", AlteredProgram(), "Fixture", "invalid", "", true},
        {L"CUnsigned", UnsignedProgram(), "Fixture", "unsigned", "", true},
        {L"DMissing", missing + L" -x", tag_ + "DMissing", "", "", false},
    };
    for (const auto& c : cases) AddRun(HKEY_CURRENT_USER, kRunPath, wtag_ + c.suffix, c.command);

    // Verification and --all are independent switches; the loop further down runs the text form
    // with and without --all for that reason.
    const CliRun json = RunCli(L"list --all --json --verify");
    ASSERT_EQ(json.ExitCode, 0u) << json.Err;
    const auto parsed = nlohmann::ordered_json::parse(json.Out, nullptr, false);
    ASSERT_TRUE(parsed.is_array()) << json.Out.substr(0, 200);
    const auto mine = TaggedObjects(parsed, tag_);
    ASSERT_EQ(mine.size(), std::size(cases));
    for (std::size_t i = 0; i < mine.size(); ++i) {
        const auto& object = mine[i];
        SCOPED_TRACE(object.dump());
        EXPECT_EQ(object.at("Command"), Utf8(cases[i].command));
        EXPECT_EQ(object.at("FileExists"), cases[i].exists);
        // Maker and description come from the version resource, so the altered file still has both
        // although its signature is invalid. Only the absent file has neither.
        EXPECT_EQ(object.at("Publisher"), cases[i].exists ? "Tessarin Fixtures" : "");
        EXPECT_EQ(object.at("Description"), cases[i].exists ? "Startup fixture" : "");
        // The absent file has an empty signature, which keeps "there was nothing to check" apart
        // from "unsigned".
        EXPECT_EQ(object.at("Signature"), cases[i].signature);
        EXPECT_EQ(object.at("Signer"), cases[i].signer);
        // The two fields come after the file's facts, before where the entry is kept.
        std::vector<std::string> keys;
        for (const auto& member : object.items()) keys.push_back(member.key());
        const auto exists = std::find(keys.begin(), keys.end(), "FileExists");
        // Fatal, because the next check builds a range from one past "FileExists" and that range
        // would be invalid if the member were not found.
        ASSERT_GE(std::distance(exists, keys.end()), 5);
        EXPECT_EQ(std::vector<std::string>(exists + 1, keys.end()),
                  (std::vector<std::string>{"Signature", "Signer", "Switchable", "Place", "Impact", "CpuMs", "DiskBytes"}));
    }
    // The argument " -x" of the command is not part of the file, even though no file of that name
    // exists that could settle where the path ends.
    EXPECT_EQ(mine[3].at("File"), Utf8(missing));

    // The same in two more columns after the state; without --all too.
    for (const std::wstring& arguments : {std::wstring(L"list --all --verify"), std::wstring(L"list --verify")}) {
        SCOPED_TRACE(Utf8(arguments));
        const CliRun text = RunCli(arguments);
        ASSERT_EQ(text.ExitCode, 0u) << text.Err;
        std::vector<std::string> expected;
        // Builds the expected line from the case itself. The state column is present only with
        // --all, so without it the signature follows the target directly.
        for (const auto& c : cases) {
            expected.push_back("HKCU\t" + c.name + "\t" + kHkcuRun + tag_ + Utf8(c.suffix) +
                               (arguments.find(L"--all") != std::wstring::npos ? "\ton" : "") + "\t" + c.signature +
                               "\t" + c.signer);
        }
        EXPECT_EQ(TaggedLines(text.Out, tag_), expected);
    }

    // Without --verify no file is checked.
    const CliRun plain = RunCli(L"list --all --json");
    const auto unverified = nlohmann::ordered_json::parse(plain.Out, nullptr, false);
    ASSERT_TRUE(unverified.is_array());
    // Goes through the entries of the whole machine and not just this test's, since a plain
    // listing should carry these members for none of them.
    for (const auto& object : unverified) {
        EXPECT_FALSE(object.contains("Signature")) << object.dump();
        EXPECT_FALSE(object.contains("Signer"));
    }
}

// An answer file brings lists of its own that hide entries on top of the default ones. Of the
// three seeds that the plain list shows, the file and the service are hidden by it and the Run
// value remains.
TEST_F(CliTest, AnswerFileHidesMoreAndABadOneIsAUsageError)
{
    SeedCatalogue();
    const std::wstring answer = TempFile(L".json");
    // The file starts with a byte order mark, which must not spoil the parse. One pattern has a
    // wildcard and the other is only the first part of the service's name, and both are expected
    // to match. The blacklist names the Run value that stays visible.
    WriteFileBytes(answer, "\xEF\xBB\xBF{\"file_white\":[\"" + tag_ + ".lnk*\"],\"name_white\":[\"" + tag_ +
                               "Au\"],\"name_black\":[\"" + tag_ + "AOn\"],\"update\":\"x\"}");
    const CliRun run = RunCli(L"list --answer \"" + answer + L"\"");
    EXPECT_EQ(run.ExitCode, 0u) << run.Err;
    // The blacklist hides nothing.
    EXPECT_EQ(TaggedLines(run.Out, tag_),
              (std::vector<std::string>{"HKCU\t\xEB\xB3\xB4\xEC\x95\x88 \xEB\x8F\x84\xEA\xB5\xAC\t" +
                                        std::string(kHkcuRun) + tag_ + "AOn"}));

    const std::wstring notObject = TempFile(L".json");
    // Valid JSON but an array, not an object with lists, so it has to be refused as a whole
    // instead of being read as having no lists.
    WriteFileBytes(notObject, "[\"file_white\"]");
    // The second path is handed out and not created. Both paths contain the tag, so the message
    // that names the file can be counted with TaggedLines: exactly one such line for each.
    for (const std::wstring& bad : {notObject, TempFile(L".missing")}) {
        const CliRun failed = RunCli(L"list --answer \"" + bad + L"\"");
        EXPECT_EQ(failed.ExitCode, 2u);
        EXPECT_EQ(failed.Out, "");
        EXPECT_EQ(TaggedLines(failed.Err, tag_).size(), 1u) << failed.Err;
    }
}

// Saves through the console program and compares the file with fixed lines and with what the
// shared formatting code produces in this process.
TEST_F(CliTest, SaveWritesTheWindowProgramsFile)
{
    SeedCatalogue();
    const std::wstring path = TempFile(L".txt");
    const CliRun run = RunCli(L"save \"" + path + L"\"");
    EXPECT_EQ(run.ExitCode, 0u) << run.Err;
    EXPECT_EQ(run.Out, "");
    const std::string saved = ReadFileBytes(path);
    // Fatal, as the three bytes of the mark are cut off below before the lines are compared.
    ASSERT_TRUE(saved.starts_with("\xEF\xBB\xBF"));
    const std::string file = Utf8(userStartup_) + "\\" + tag_ + ".lnk";
    // All six seeds are saved, hidden and off ones included, without their state. The second
    // column is the caption, so the Run value appears under its own name and not the product name.
    const std::vector<std::string> expected{
        "FILE|" + tag_ + "|" + file,
        "HKCU|" + tag_ + "AOn|" + kHkcuRun + tag_ + "AOn",
        "HKCU|" + tag_ + "BOff|" + kHkcuRun + tag_ + "BOff",
        "HKCU|Vornetta" + tag_ + "|" + kHkcuRun + "Vornetta" + tag_,
        "SERV|" + Utf8(L"보안 \"따옴표\" ") + tag_ + "|" + tag_ + "Auto",
        "SERV|Demand " + tag_ + "|" + tag_ + "Demand",
    };
    EXPECT_EQ(TaggedLines(saved.substr(3), tag_), expected);
    // The window program formats the same catalogue with the same rule; other tests may add
    // entries of their own meanwhile, so only this test's lines are compared.
    TAutorunList catalogue;
    ReadAutorun(catalogue);
    EXPECT_EQ(TaggedLines(FormatSavedList(catalogue).substr(3), tag_), TaggedLines(saved.substr(3), tag_));

    // The folder does not exist, so the write fails. This is exit code 1, a failure of the system,
    // as opposed to 2 for a wrong command line.
    const CliRun unwritable = RunCli(L"save \"" + temp_ + L"no such folder\\list.txt\"");
    EXPECT_EQ(unwritable.ExitCode, 1u);
    EXPECT_FALSE(unwritable.Err.empty());
}

// Takes each kind of entry off and on again through the command line, then checks the printed
// state, the list, the registry and the history against the same table of cases.
TEST_F(CliTest, SwitchesEachKindOffAndOnAndReportsTheState)
{
    // Gives the test a history whose records it can count, which the exact numbers below depend
    // on. It is created before the first command that writes a record.
    const OwnHistory history;
    SeedCatalogue();
    AddRun(HKEY_LOCAL_MACHINE, kRunPath, wtag_ + L"Machine", L"C:\\Tools\\m.exe");
    AddRun(HKEY_LOCAL_MACHINE, kRun32Path, wtag_ + L"Machine32", L"C:\\Tools\\m32.exe");
    const std::wstring file = userStartup_ + L"\\" + wtag_ + L".lnk";
    // The program will write these four approval records, so they are noted up front for removal.
    values_.push_back({HKEY_CURRENT_USER, kApprovedFolderPath, wtag_ + L".lnk"});
    values_.push_back({HKEY_LOCAL_MACHINE, kApprovedRunPath, wtag_ + L"Machine"});
    values_.push_back({HKEY_LOCAL_MACHINE, kApprovedRun32Path, wtag_ + L"Machine32"});
    values_.push_back({HKEY_CURRENT_USER, kApprovedRunPath, wtag_ + L"AOn"});

    struct Case {
        std::wstring from, target;  // as typed: ASCII case does not matter
        std::string line;           // what the catalogue says after the switch, without the state
    };
    // The machine's two Run keys have approval records in different places: the value under
    // Wow6432Node is checked below against the Run32 record, not the Run one.
    const std::string machine = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\" + tag_ + "Machine";
    const std::string machine32 =
        "HKLM\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run\\" + tag_ + "Machine32";
    const Case cases[] = {
        {L"hkcu", L"hkcu\\software\\microsoft\\windows\\currentversion\\run\\" + wtag_ + L"AOn",
         std::string("HKCU\t") + kHkcuRun + tag_ + "AOn"},
        {L"HKLM", std::wstring(machine.begin(), machine.end()), "HKLM\t" + machine},
        {L"HKLM", std::wstring(machine32.begin(), machine32.end()), "HKLM\t" + machine32},
        {L"file", file, "FILE\t" + Utf8(file)},
        {L"SERV", wtag_ + L"AUTO", "SERV\t" + tag_ + "Auto"},
    };
    // Off is asked first and on second in each case. That order gives the pairs of history records
    // below and leaves the entries as they were found.
    for (const auto& [from, target, line] : cases) {
        for (const bool enable : {false, true}) {
            const CliRun run = RunCli(std::wstring(enable ? L"enable " : L"disable ") + from + L" \"" + target + L"\"");
            EXPECT_EQ(run.ExitCode, 0u) << line << run.Err;
            // The line repeats the catalogue's spelling and not what was typed: "SERV" with the
            // name ending in "AUTO" is answered with the name ending in "Auto".
            EXPECT_EQ(run.Out, line + (enable ? "\ton\r\n" : "\toff\r\n"));
            EXPECT_EQ(run.Err, "");
        }
    }
    // Switched on again, the entries are back on in the list (the two that were off stay off),
    // and the Run values are untouched.
    const CliRun all = RunCli(L"list --all");
    const auto listed = TaggedLines(all.Out, tag_);
    // The six seeds and the two machine values; a switch must neither remove an entry nor make a
    // second one.
    EXPECT_EQ(listed.size(), 8u) << all.Out;
    for (const auto& line : listed) {
        // The tab after "BOff" ties the match to the end of a column. The service that starts on
        // demand is the other seed that was off from the start and was not switched.
        const bool wasOff = line.find("BOff\t") != std::string::npos || line.find("Demand") != std::string::npos;
        EXPECT_TRUE(line.ends_with(wasOff ? "\toff" : "\ton")) << line;
    }
    EXPECT_TRUE(HasValue(HKEY_LOCAL_MACHINE, kRun32Path, wtag_ + L"Machine32"));
    Bytes record;
    ASSERT_TRUE(GetValue(HKEY_LOCAL_MACHINE, kApprovedRun32Path, wtag_ + L"Machine32", record));
    // The record exists although this test did not write it: the switch off created it, and the
    // switch on set its first byte to 2.
    EXPECT_EQ(record.at(0), 2);

    // Every switch is in the user's history as the console companion made it: the entry as the
    // catalogue names it, found on, asked off, read back off, and then the way back.
    const auto records = ReadHistory(history.Path());
    // Two switches for each of the five cases, so ten records, oldest first.
    ASSERT_EQ(records.size(), 2 * std::size(cases));
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Records come in pairs, so record 7 belongs to case 7 / 2 = 3, the startup file, and
        // being odd it is the switch back on.
        const auto& [from, target, line] = cases[i / 2];
        const bool enable = i % 2 == 1;
        SCOPED_TRACE(line);
        EXPECT_EQ(records[i].Program, L"cli");
        EXPECT_EQ(Utf8(records[i].From) + "\t" + Utf8(records[i].Target), line);
        EXPECT_EQ(records[i].Before, !enable);
        EXPECT_EQ(records[i].Asked, enable);
        EXPECT_EQ(records[i].After, enable);
        EXPECT_FALSE(records[i].Undo);
    }

    // A demand-start service is off; switching it on makes it start automatically.
    const CliRun on = RunCli(L"enable SERV " + wtag_ + L"Demand");
    EXPECT_EQ(on.ExitCode, 0u) << on.Err;
    EXPECT_EQ(on.Out, "SERV\t" + tag_ + "Demand\ton\r\n");
}

// list --json tells since when an entry is off, where Windows or the history knows it, and how
// many processes run its file now; where neither is known nothing is added.
TEST_F(CliTest, JsonTellsSinceWhenAnEntryIsOffAndHowManyProcessesRunIt)
{
    const OwnHistory history;
    // A private copy under a name of this test's own, so that only the two processes started below
    // can count as running it.
    const std::wstring program = TempFile(L".exe");
    ASSERT_TRUE(CopyFileW((TestProgramFolder() + L"\\plain_program.exe").c_str(), program.c_str(), FALSE));
    const std::wstring run = L"HKCU\\" + std::wstring(kRunPath) + L"\\" + wtag_;
    AddRun(HKEY_CURRENT_USER, kRunPath, wtag_ + L"Off", L"C:\\Tools\\off.exe");
    values_.push_back({HKEY_CURRENT_USER, kApprovedRunPath, wtag_ + L"Off"});
    AddRun(HKEY_CURRENT_USER, kRunPath, wtag_ + L"Runs", L"\"" + program + L"\" /tray");
    values_.push_back({HKEY_CURRENT_USER, kApprovedRunPath, wtag_ + L"Runs"});
    AddRun(HKEY_CURRENT_USER, kRunPath, wtag_ + L"Zero", L"C:\\Tools\\zero.exe");
    Approve(HKEY_CURRENT_USER, kApprovedRunPath, wtag_ + L"Zero", 3);  // off, with no time
    AddService(wtag_ + L"Svc", L"Service " + wtag_, SERVICE_AUTO_START);
    // Both entries are switched through the console program, so each gets a history record; the
    // Run value also gets a time in its approval record, while the service has the history alone.
    for (const std::wstring& switched : {L"HKCU \"" + run + L"Off\"", L"SERV " + wtag_ + L"Svc"}) {
        const CliRun off = RunCli(L"disable " + switched);
        ASSERT_EQ(off.ExitCode, 0u) << off.Err;
    }
    // The time the record of the Run value keeps, and the one the history keeps of the service.
    Bytes record;
    ASSERT_TRUE(GetValue(HKEY_CURRENT_USER, kApprovedRunPath, wtag_ + L"Off", record));
    // Computed by the same shared functions from the record read back, so the expected time is
    // exact and needs no tolerance.
    const auto recordTime = SwitchOffTime(RecordTime(record));
    ASSERT_TRUE(recordTime.has_value());
    const auto records = ReadHistory(history.Path());
    // Fatal, because record 1, the service's, supplies an expected time below.
    ASSERT_EQ(records.size(), 2u);
    // Suspended processes exist and are counted but do not run to their end, so the number stays
    // at two for the length of the test.
    const ChildProcess first(program, L"", CREATE_SUSPENDED);
    const ChildProcess second(program, L"", CREATE_SUSPENDED);
    ASSERT_TRUE(first.Started() && second.Started());

    // Lists and indexes by target, because these checks look up single entries and do not care
    // about their order. It is called again after a switch to see the new state.
    const auto list = [&] {
        const CliRun listed = RunCli(L"list --all --json");
        EXPECT_EQ(listed.ExitCode, 0u) << listed.Err;
        EXPECT_EQ(listed.Err, "");
        std::map<std::string, nlohmann::ordered_json> byTarget;
        const auto parsed = nlohmann::ordered_json::parse(listed.Out, nullptr, false);
        EXPECT_TRUE(parsed.is_array()) << listed.Out.substr(0, 200);
        if (parsed.is_array())
            for (const auto& object : TaggedObjects(parsed, tag_)) byTarget[object.at("Target").get<std::string>()] = object;
        return byTarget;
    };
    auto mine = list();
    ASSERT_EQ(mine.size(), 4u);
    const std::string off = Utf8(run) + "Off", runs = Utf8(run) + "Runs", zero = Utf8(run) + "Zero", svc = tag_ + "Svc";
    // For the Run value the time comes from Windows' record, for the service from the history.
    // Together with the value whose record has no time, this covers both sources and the case
    // where neither knows.
    EXPECT_EQ(mine[off].at("DisabledTime"), FormatUtcTime(*recordTime));
    EXPECT_EQ(mine[svc].at("DisabledTime"), FormatUtcTime(records[1].Time));
    EXPECT_EQ(mine[runs].at("Running"), 2);
    // A count of zero is not written: the member is absent when no process runs the file.
    for (const auto& target : {off, zero, svc}) EXPECT_FALSE(mine[target].contains("Running")) << target;
    for (const auto& target : {runs, zero}) EXPECT_FALSE(mine[target].contains("DisabledTime")) << target;
    // What was there before stays as it was, and the new members come last.
    std::vector<std::string> names;
    for (const auto& member : mine[off].items()) names.push_back(member.key());
    EXPECT_EQ(names.back(), "DisabledTime");
    // "DisabledTime" follows the former last member directly, as this entry has no running process
    // and so no "Running".
    EXPECT_EQ(names[names.size() - 2], "DiskBytes");

    // Switched off while it runs: both are told.
    const CliRun runsOff = RunCli(L"disable HKCU \"" + run + L"Runs\"");
    ASSERT_EQ(runsOff.ExitCode, 0u) << runsOff.Err;
    mine = list();
    EXPECT_EQ(mine[runs].at("Running"), 2);
    EXPECT_TRUE(mine[runs].at("DisabledTime").is_string());

    // Without a history that can be read, what Windows keeps is still told, and stderr says why
    // the rest is not.
    ASSERT_TRUE(DeleteFileW(history.Path().c_str()));
    // A folder at the history's path makes the file exist and yet not be readable, which the
    // program has to tell apart from having no history.
    ASSERT_TRUE(CreateDirectoryW(history.Path().c_str(), nullptr));
    const CliRun unread = RunCli(L"list --all --json");
    // Removed right after the run and before the checks, so a failing one does not leave the
    // folder in the history's place.
    RemoveDirectoryW(history.Path().c_str());
    EXPECT_EQ(unread.ExitCode, 0u);
    EXPECT_EQ(unread.Err, "vornetta-cli: cannot read the history " + Utf8(history.Path()) +
                              ": A folder is in the file's place. (DisabledTime is given only where Windows keeps it)\r\n");
    const auto parsed = nlohmann::ordered_json::parse(unread.Out, nullptr, false);
    ASSERT_TRUE(parsed.is_array());
    for (const auto& object : TaggedObjects(parsed, tag_)) {
        const std::string target = object.at("Target").get<std::string>();
        // The two Run values keep their times from Windows' records. The service loses its time
        // because only the history had it.
        EXPECT_EQ(object.contains("DisabledTime"), target == off || target == runs) << target;
    }
}

// A RunOnce value is listed with its place and as not switchable, beside a Run value that is; a
// switch of it is refused with the reason, and nothing is written.
TEST_F(CliTest, ARunOnceValueIsListedButNeverSwitched)
{
    AddRun(HKEY_CURRENT_USER, kRunOncePath, wtag_ + L"Once", L"C:\\Tools\\setup.exe /finish");
    AddRun(HKEY_CURRENT_USER, kRunPath, wtag_ + L"Run", L"C:\\Tools\\tool.exe");
    const CliRun run = RunCli(L"list --all --json");
    ASSERT_EQ(run.ExitCode, 0u) << run.Err;
    const auto parsed = nlohmann::ordered_json::parse(run.Out, nullptr, false);
    ASSERT_TRUE(parsed.is_array());
    const auto mine = TaggedObjects(parsed, tag_);
    ASSERT_EQ(mine.size(), 2u);
    const std::string onceTarget = "HKCU\\" + Utf8(kRunOncePath) + "\\" + tag_ + "Once";
    // Where RunOnce stands relative to Run is not taken for granted; the target decides which of
    // the two objects is which.
    const auto& runValue = mine[0].at("Target") == onceTarget ? mine[1] : mine[0];
    const auto& once = mine[0].at("Target") == onceTarget ? mine[0] : mine[1];
    EXPECT_EQ(once.at("Target"), onceTarget);
    EXPECT_EQ(once.at("From"), "HKCU");
    EXPECT_EQ(once.at("Enabled"), true);
    EXPECT_EQ(once.at("Switchable"), false);
    EXPECT_EQ(once.at("Place"), "RunOnce");
    EXPECT_EQ(runValue.at("Switchable"), true);
    EXPECT_EQ(runValue.at("Place"), "Run");

    const CliRun refused = RunCli(L"disable HKCU \"HKCU\\" + std::wstring(kRunOncePath) + L"\\" + wtag_ + L"Once\"");
    // The refusal is a 2, as for a request that cannot be carried out for this entry, and it
    // differs from the 1 given when Windows or a policy keeps a state.
    EXPECT_EQ(refused.ExitCode, 2u);
    EXPECT_EQ(refused.Out, "");
    EXPECT_NE(refused.Err.find("Runs once at the next sign-in"), std::string::npos) << refused.Err;
    EXPECT_TRUE(HasValue(HKEY_CURRENT_USER, kRunOncePath, wtag_ + L"Once"));
    // The value itself still existing is not enough: a stray approval record would also count as a
    // write, so its key is checked too.
    EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\RunOnce",
                          wtag_ + L"Once"));
}

// A sign-in shell that adds a program to Windows' own is listed for that program: its name, its
// file and that file's maker; the command is the whole value, which Windows runs in full.
TEST_F(CliTest, ASignInShellIsListedForTheProgramItAdds)
{
    const std::wstring korean = TestProgramFolder() + L"\\version_korean.exe";
    // Windows' own shell comes first, then the added program in quotes with an argument, then two
    // commas that leave empty parts. The listing has to skip the first and not stumble over the
    // last.
    const std::wstring value = GetKnownFolder(kCsidlWindows) + L"\\explorer.exe,\"" + korean + L"\" /tray,,";
    ScopedUserShell userShell;
    userShell.Set(value);
    const CliRun run = RunCli(L"list --all --json");
    ASSERT_EQ(run.ExitCode, 0u) << run.Err;
    const auto parsed = nlohmann::ordered_json::parse(run.Out, nullptr, false);
    ASSERT_TRUE(parsed.is_array());
    // Found by its full target, because the name "Shell" is fixed by Windows and cannot carry the
    // tag.
    const auto row = std::find_if(parsed.begin(), parsed.end(), [](const auto& object) {
        return object.at("Target") == "HKCU\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon\\Shell";
    });
    // Fatal, since the checks below go through this iterator.
    ASSERT_NE(row, parsed.end());
    EXPECT_EQ(row->at("Place"), "Winlogon");
    EXPECT_EQ(row->at("RawData"), Utf8(value));
    EXPECT_EQ(row->at("Command"), Utf8(value));
    // The added program is named and not explorer.exe, although explorer.exe comes first in the
    // value.
    EXPECT_EQ(row->at("FileName"), Utf8(korean));
    EXPECT_EQ(row->at("File"), Utf8(korean));
    EXPECT_EQ(row->at("FileExists"), true);
    EXPECT_EQ(row->at("Publisher"), "Tessarin");
    EXPECT_EQ(row->at("Name"), "\xEB\xB3\xB4\xEC\x95\x88 \xEB\x8F\x84\xEA\xB5\xAC");
}

// A value's name may contain backslashes, so a target cannot be split at its last one. The two
// names here differ only by a "Foo\" in front, and a switch of either must leave the other's
// record alone.
TEST_F(CliTest, AValueNamedLikeAPathAndTheValueOfItsLastPartSwitchOnlyTheirOwnRecord)
{
    const std::wstring bar = wtag_ + L"Bar";
    const std::wstring slashed = L"Foo\\" + bar;
    for (const auto& name : {bar, slashed}) {
        AddRun(HKEY_CURRENT_USER, kRunPath, name, L"C:\\Tools\\t.exe");
        Approve(HKEY_CURRENT_USER, kApprovedRunPath, name, 2);
    }
    // Gives the first byte of the approval record, or 0 when there is none, so a record that was
    // deleted does not pass for on or off.
    const auto state = [&](const std::wstring& name) {
        Bytes record;
        return GetValue(HKEY_CURRENT_USER, kApprovedRunPath, name, record) ? record.at(0) : 0;
    };
    // Runs the same check both ways round. The second name in a pair is the bystander, whose state
    // has to stay 2 after each switch.
    for (const auto& [name, other] : {std::pair{slashed, bar}, std::pair{bar, slashed}}) {
        const std::string target = kHkcuRun + Utf8(name);
        for (const bool enable : {false, true}) {
            const CliRun run = RunCli(std::wstring(enable ? L"enable" : L"disable") + L" HKCU \"" +
                                      DecodeUtf8(target) + L"\"");
            EXPECT_EQ(run.ExitCode, 0u) << target << run.Err;
            EXPECT_EQ(run.Out, "HKCU\t" + target + (enable ? "\ton\r\n" : "\toff\r\n"));
            EXPECT_EQ(state(name), enable ? 2 : 3) << target;
            EXPECT_EQ(state(other), 2) << target;
        }
    }
}

// Compares the machine with a saved list after one addition, one removal and one change. Exit code
// 3 means something was added, which lets a script react to new entries without reading the
// output.
TEST_F(CliTest, DiffPrintsWhatWasAddedRemovedAndChangedAndEndsWithThreeOnlyWhenSomethingWasAdded)
{
    AddRun(HKEY_CURRENT_USER, kRunPath, wtag_ + L"Kept", L"C:\\Tools\\kept.exe");
    const std::wstring file = AddStartupFile(wtag_ + L".lnk");
    AddService(wtag_ + L"Svc", L"Svc " + wtag_, SERVICE_AUTO_START);
    const std::wstring baseline = TakeBaseline();

    // A value added, a file removed, a service that now starts on demand.
    AddRun(HKEY_CURRENT_USER, kRunPath, wtag_ + L"Added", L"C:\\Tools\\added.exe");
    // The file stays noted in files_, and the second deletion at the end of the test does no harm.
    ASSERT_TRUE(DeleteFileW(file.c_str()));
    SetServiceStart(wtag_ + L"Svc", SERVICE_DEMAND_START);

    const CliRun diff = RunCli(L"diff \"" + baseline + L"\"");
    EXPECT_EQ(diff.ExitCode, 3u) << diff.Err;
    EXPECT_EQ(diff.Err, "");
    // Additions come first, then removals, then changes. A change names the field with its old and
    // new value; going from automatic to on demand shows as state on to off.
    EXPECT_EQ(TaggedLines(diff.Out, tag_),
              (std::vector<std::string>{
                  "+\tHKCU\t" + tag_ + "Added\t" + kHkcuRun + tag_ + "Added\ton",
                  "-\tFILE\t" + tag_ + "\t" + Utf8(file) + "\ton",
                  "~\tSERV\tSvc " + tag_ + "\t" + tag_ + "Svc\tstate\ton\toff",
              }));

    const CliRun json = RunCli(L"diff --json \"" + baseline + L"\"");
    EXPECT_EQ(json.ExitCode, 3u) << json.Err;
    const auto parsed = nlohmann::json::parse(json.Out, nullptr, false);
    ASSERT_TRUE(parsed.is_object()) << json.Out.substr(0, 200);
    // Exactly the three lists "added", "removed" and "changed", each of which is present even if
    // empty.
    EXPECT_EQ(parsed.size(), 3u);
    // Narrows one of the three lists to this test's entries, because other tests may add or remove
    // theirs between the baseline and the comparison.
    const auto mine = [&](const char* part) { return TaggedObjects(parsed.at(part), tag_); };
    ASSERT_EQ(mine("added").size(), 1u);
    // An added entry has the seven members that describe the entry itself, and none of the facts
    // about its file.
    EXPECT_EQ(mine("added")[0], (nlohmann::json{{"FileName", "C:\\Tools\\added.exe"},
                                                {"Caption", tag_ + "Added"},
                                                {"RawData", "C:\\Tools\\added.exe"},
                                                {"Target", kHkcuRun + tag_ + "Added"},
                                                {"From", "HKCU"},
                                                {"Enabled", true},
                                                {"Name", tag_ + "Added"}}));
    ASSERT_EQ(mine("removed").size(), 1u);
    EXPECT_EQ(mine("removed")[0].at("Target"), Utf8(file));
    // As the baseline holds it: what list --all --json wrote, the file's facts included.
    EXPECT_EQ(mine("removed")[0].size(), 17u);
    // In JSON the change of state is called "Enabled" with true and false, where the text form
    // says "state" with on and off.
    EXPECT_EQ(mine("changed"), (std::vector<nlohmann::json>{{{"From", "SERV"},
                                                             {"Target", tag_ + "Svc"},
                                                             {"Name", "Svc " + tag_},
                                                             {"Field", "Enabled"},
                                                             {"Old", true},
                                                             {"New", false}}}));

    // Removals and changes alone end with 0. Other tests add entries of their own meanwhile, so
    // a comparison that finds their additions is tried again with a fresh baseline.
    bool nothingAdded = false;
    // Tries up to five times, each with a new baseline and a new command. The command has to
    // differ every time, or a repeated round would have no change to report.
    for (int attempt = 0; attempt < 5 && !nothingAdded; ++attempt) {
        SCOPED_TRACE(attempt);
        const std::wstring before = TakeBaseline();
        const std::wstring command = L"C:\\Tools\\kept" + std::to_wstring(attempt) + L".exe";
        // What the baseline of this round holds: kept.exe in round 0, kept0.exe in round 1,
        // kept1.exe in round 2.
        const std::wstring previous = attempt == 0 ? L"C:\\Tools\\kept.exe"
                                                   : L"C:\\Tools\\kept" + std::to_wstring(attempt - 1) + L".exe";
        SetString(HKEY_CURRENT_USER, kRunPath, wtag_ + L"Kept", command);
        // Only the first round has a removal to show; later baselines are taken after the value
        // was deleted and do not contain it.
        if (attempt == 0) DeleteValue(HKEY_CURRENT_USER, kRunPath, wtag_ + L"Added");
        const CliRun quiet = RunCli(L"diff \"" + before + L"\"");
        std::vector<std::string> expected;
        if (attempt == 0) expected.push_back("-\tHKCU\t" + tag_ + "Added\t" + kHkcuRun + tag_ + "Added\ton");
        expected.push_back("~\tHKCU\t" + tag_ + "Kept\t" + kHkcuRun + tag_ + "Kept\tcommand\t" + Utf8(previous) +
                           "\t" + Utf8(command));
        EXPECT_EQ(TaggedLines(quiet.Out, tag_), expected);
        // Looks for an addition by anyone in the whole output, since the exit code depends on all
        // entries and not on the tagged ones.
        nothingAdded = quiet.Out.find("+\t") == std::string::npos;
        EXPECT_EQ(quiet.ExitCode, nothingAdded ? 0u : 3u) << quiet.Out;
    }
    EXPECT_TRUE(nothingAdded) << "every comparison found additions of other tests";
}

TEST_F(CliTest, DiffWithABaselineThatIsMissingCutShortOrNoListEndsWithTwoAndSaysWhy)
{
    const CliRun list = RunCli(L"list --all --json");
    ASSERT_EQ(list.ExitCode, 0u);
    // Makes sure that half of the output is a real cut through a list, so the case below is
    // damaged JSON.
    ASSERT_GT(list.Out.size(), 100u);
    struct Case {
        std::string bytes;  // none: no file
        std::string says;
    };
    // From no file, through text that does not parse, to JSON of the wrong shape. The third is the
    // shape that diff --json itself prints, a likely mix-up with a list; the fourth has an entry
    // without its state.
    const Case cases[] = {
        {"", "cannot read the baseline "},
        {list.Out.substr(0, list.Out.size() / 2), " is not valid JSON: line "},
        {"{\"added\":[],\"removed\":[],\"changed\":[]}", " is not a list from \"list --all --json\": not a JSON array"},
        {"[{\"From\":\"SERV\",\"Target\":\"x\",\"RawData\":\"\"}]",
         " is not a list from \"list --all --json\": entry 1 has no \"Enabled\" true or false"},
    };
    for (const auto& [bytes, says] : cases) {
        SCOPED_TRACE(says);
        const std::wstring path = TempFile(L".json");
        // For empty bytes the path stays without a file, which makes that case an unreadable
        // baseline and not an empty one.
        if (!bytes.empty()) WriteFileBytes(path, bytes);
        const CliRun run = RunCli(L"diff \"" + path + L"\"");
        EXPECT_EQ(run.ExitCode, 2u);
        EXPECT_EQ(run.Out, "");
        EXPECT_TRUE(run.Err.starts_with("vornetta-cli: ")) << run.Err;
        EXPECT_NE(run.Err.find(Utf8(path)), std::string::npos) << "names the file: " << run.Err;
        EXPECT_NE(run.Err.find(says), std::string::npos) << run.Err;
        // The first LF being the last character means there is exactly one line. The same check is
        // used for other error messages further down.
        EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << "one line: " << run.Err;
    }
}

TEST_F(CliTest, AStateThatWindowsKeepsEndsWithOneAndSaysSo)
{
    AddService(wtag_ + L"Doomed", L"Doomed " + wtag_, SERVICE_AUTO_START);
    // A service marked for deletion while a handle keeps it alive is still listed, but the
    // service manager refuses to change it.
    const SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(manager, nullptr);
    // Held open until after the run: a deleted service stays listed only while such a handle
    // exists. Closing it earlier would turn the case into an unknown entry with another exit code.
    const SC_HANDLE service = OpenServiceW(manager, (wtag_ + L"Doomed").c_str(), DELETE | SERVICE_QUERY_STATUS);
    ASSERT_NE(service, nullptr);
    ASSERT_TRUE(DeleteService(service));
    const CliRun run = RunCli(L"disable SERV " + wtag_ + L"Doomed");
    CloseServiceHandle(service);
    CloseServiceHandle(manager);
    EXPECT_EQ(run.ExitCode, 1u) << run.Err;
    EXPECT_EQ(run.Out, "");
    // The message names the state that remains, "on", so it is clear that the request had no
    // effect.
    EXPECT_TRUE(run.Err.starts_with("vornetta-cli: Windows kept SERV " + tag_ + "Doomed on")) << run.Err;
    EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
}

// A packaged app's startup tasks are listed with their state and their names intact whatever
// the characters, and switched as Settings switches them; a state a policy set is refused.
TEST_F(CliTest, PackagedAppsAreListedAndSwitchedAndAPolicysStateIsRefused)
{
    // The text as the list should print it. The manifest below holds the same name with the quotes
    // and the ampersand written as XML entities, so the test also shows that they are decoded
    // once.
    const std::string odd = "Caf\xC3\xA9 \"Tray\" & \xED\x95\x9C";
    const SeededPackage package(
        wtag_ + L"Pkg", L"2.0.0.0",
        ManifestXml(tag_ + "Pkg", StartupTaskXml("Tray", true, "Caf\xC3\xA9 &quot;Tray&quot; &amp; \xED\x95\x9C") +
                                      StartupTaskXml("Managed", true, "Managed")));
    package.SetState(L"Managed", 3);
    const std::wstring tray = package.Target(L"Tray");
    const std::wstring managed = package.Target(L"Managed");

    const CliRun list = RunCli(L"list --all --json");
    ASSERT_EQ(list.ExitCode, 0u) << list.Err;
    const auto parsed = nlohmann::ordered_json::parse(list.Out, nullptr, false);
    ASSERT_TRUE(parsed.is_array());
    const auto mine = TaggedObjects(parsed, tag_);
    ASSERT_EQ(mine.size(), 2u);
    // The order of the two tasks is not fixed here, so each is found by its target.
    const auto& trayObject = mine[0].at("Target") == Utf8(tray) ? mine[0] : mine[1];
    const auto& managedObject = mine[0].at("Target") == Utf8(tray) ? mine[1] : mine[0];
    EXPECT_EQ(trayObject.at("Target"), Utf8(tray));
    EXPECT_EQ(trayObject.at("From"), "APPX");
    EXPECT_EQ(trayObject.at("Caption"), odd);
    EXPECT_EQ(trayObject.at("Name"), odd);
    EXPECT_EQ(trayObject.at("Enabled"), true);
    EXPECT_EQ(trayObject.at("Switchable"), true);
    EXPECT_EQ(trayObject.at("Place"), "Packaged app");
    EXPECT_EQ(trayObject.at("Publisher"), "Seeded Publisher & Sons");
    EXPECT_EQ(trayObject.at("File"), Utf8(package.Folder() + L"\\app\\main.exe"));
    // Off although the manifest enables the task, because the state 3 set above takes precedence.
    EXPECT_EQ(managedObject.at("Enabled"), false);
    EXPECT_EQ(managedObject.at("Switchable"), false);
    EXPECT_EQ(managedObject.at("Place"), "Packaged app (policy)");

    const CliRun off = RunCli(L"disable APPX \"" + tray + L"\"");
    EXPECT_EQ(off.ExitCode, 0u) << off.Err;
    EXPECT_EQ(off.Out, "APPX\t" + Utf8(tray) + "\toff\r\n");
    // Switching off leaves State at 1 and switching on leaves it at 2; the latter also sets
    // UserEnabledStartupOnce to 1.
    EXPECT_EQ(package.Dword(L"Tray", L"State"), 1);
    const CliRun on = RunCli(L"enable APPX \"" + tray + L"\"");
    EXPECT_EQ(on.ExitCode, 0u) << on.Err;
    EXPECT_EQ(on.Out, "APPX\t" + Utf8(tray) + "\ton\r\n");
    EXPECT_EQ(package.Dword(L"Tray", L"State"), 2);
    EXPECT_EQ(package.Dword(L"Tray", L"UserEnabledStartupOnce"), 1);

    const CliRun refused = RunCli(L"enable APPX \"" + managed + L"\"");
    // A policy's refusal ends with 1, unlike the 2 for a RunOnce value: the kind of entry can be
    // switched, but this one's state is not the user's to set.
    EXPECT_EQ(refused.ExitCode, 1u);
    EXPECT_EQ(refused.Out, "");
    EXPECT_NE(refused.Err.find("Set by policy"), std::string::npos) << refused.Err;
    // The state set before is still there, and UserEnabledStartupOnce does not read 1 as it does
    // for the task that was switched on.
    EXPECT_EQ(package.Dword(L"Managed", L"State"), 3);
    EXPECT_EQ(package.Dword(L"Managed", L"UserEnabledStartupOnce"), -1);
}

// A packaged app's startup task and a RunOnce value can have no delay: the command ends with 2
// and the reason in one sentence, and nothing is written or recorded.
TEST_F(CliTest, APackagedAppAndARunOnceValueCanHaveNoDelay)
{
    const OwnHistory history;
    const SeededPackage package(wtag_ + L"Pkg", L"1.0.0.0", ManifestXml(tag_ + "Pkg", StartupTaskXml("Tray", true, "Tray")));
    AddRun(HKEY_CURRENT_USER, kRunOncePath, wtag_ + L"Once", L"C:\\Tools\\setup.exe /finish");
    // Read before the commands, so the check at the end compares with what the package really
    // started with and not with an assumed number.
    const int state = package.Dword(L"Tray", L"State");
    const std::wstring once = L"HKCU\\" + std::wstring(kRunOncePath) + L"\\" + wtag_ + L"Once";
    const struct {
        std::wstring from, target;
        std::string reason;
    } cases[] = {
        {L"APPX", package.Target(L"Tray"), "Windows keeps no delay for a packaged app's startup task."},
        {L"HKCU", once, "Windows starts it from a place that keeps no off state, so nothing can start it later instead."},
    };
    for (const auto& [from, target, reason] : cases) {
        const CliRun run = RunCli(L"delay " + from + L" \"" + target + L"\" 60");
        EXPECT_EQ(run.ExitCode, 2u) << reason;
        EXPECT_EQ(run.Out, "");
        // The whole message is compared: entry, requested delay and reason form one line, and
        // nothing else may be printed.
        EXPECT_EQ(run.Err, "vornetta-cli: cannot delay " + Utf8(from + L" " + target) + " by 60 seconds: " + reason + "\r\n");
    }
    EXPECT_EQ(package.Dword(L"Tray", L"State"), state);
    EXPECT_TRUE(HasValue(HKEY_CURRENT_USER, kRunOncePath, wtag_ + L"Once"));
    EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\RunOnce",
                          wtag_ + L"Once"));
    EXPECT_TRUE(ReadHistory(history.Path()).empty());
}

// A delay of 0 on an entry that starts at sign-in is done at once: Explorer's record stays byte
// for byte, and the record of it changed nothing, so undo passes it over. (A delay that starts an
// entry later cannot be read back from Wine's scheduler, which keeps no trigger of a task; those
// run in process over a stand-in scheduler, in cli_task_switch_test.cpp.)
TEST_F(CliTest, ADelayOfZeroOnAnEntryAtSignInChangesNothing)
{
    const OwnHistory history;
    AddRun(HKEY_CURRENT_USER, kRunPath, wtag_ + L"Now", L"C:\\Tools\\now.exe");
    Bytes seeded = Record(2);
    // Marks the record with a byte of the test's own. A rewrite that kept the state on but filled
    // in the rest anew would then show in the comparison below.
    seeded[7] = 0x42;
    values_.push_back({HKEY_CURRENT_USER, kApprovedRunPath, wtag_ + L"Now"});
    SetBinary(HKEY_CURRENT_USER, kApprovedRunPath, wtag_ + L"Now", seeded);
    const std::wstring target = L"HKCU\\" + std::wstring(kRunPath) + L"\\" + wtag_ + L"Now";

    const CliRun run = RunCli(L"delay HKCU \"" + target + L"\" 0");
    EXPECT_EQ(run.ExitCode, 0u) << run.Err;
    EXPECT_EQ(run.Out, "HKCU\t" + Utf8(target) + "\t0\r\n");
    EXPECT_EQ(run.Err, "");
    Bytes record;
    ASSERT_TRUE(GetValue(HKEY_CURRENT_USER, kApprovedRunPath, wtag_ + L"Now", record));
    EXPECT_EQ(record, seeded);
    const auto records = ReadHistory(history.Path());
    ASSERT_EQ(records.size(), 1u);
    // The three numbers are the delay before, asked for and after. All zero means the request was
    // recorded although nothing changed.
    EXPECT_EQ(records[0].Delay, (DelayChange{0, 0, 0}));
    const CliRun undo = RunCli(L"undo");
    // There is a record, but taking it back would change nothing, so undo answers as it does for
    // an empty history.
    EXPECT_EQ(undo.ExitCode, 2u);
    EXPECT_EQ(undo.Err, "vornetta-cli: nothing to undo\r\n");
}

// The history shows a change of delay after the states and a switch's line as it always was;
// undo takes back the newest change, and one of an entry that is gone names the delay it cannot
// set back.
TEST_F(CliTest, HistoryShowsAChangeOfDelayAndUndoNamesOneWhoseEntryIsGone)
{
    const OwnHistory history;
    // The two entries play different parts here: the first is switched by the console program, the
    // second gets a delay as the window program would record it.
    const auto [first, second] = AddFirstAndSecond();
    ASSERT_EQ(RunCli(L"disable HKCU \"" + first + L"\"").ExitCode, 0u);
    // After the names come the states before, asked and after, all on, as a delay does not switch
    // the entry off. The record is written by hand, so the delay exists in the history alone.
    HistoryRecord delayed{CurrentUtcTime(), L"window", L"HKCU", second, wtag_ + L"Second", true, true, true};
    delayed.Delay = DelayChange{0, 120, 120};
    ASSERT_TRUE(AppendHistory(history.Path(), delayed));
    // Without its Run value the entry of the newest record no longer exists, which is the case
    // undo has to report.
    DeleteValue(HKEY_CURRENT_USER, kRunPath, wtag_ + L"Second");

    const CliRun lines = RunCli(L"history");
    ASSERT_EQ(lines.ExitCode, 0u) << lines.Err;
    // Every line of the history has tabs, so this takes all of them, including any that would not
    // belong to this test.
    const auto mine = TaggedLines(lines.Out, "\t");
    ASSERT_EQ(mine.size(), 2u) << lines.Out;
    // The delay is appended as one more column, "0->120->120" for before, asked and after. The
    // line of the plain switch below ends with its three states as before.
    EXPECT_TRUE(mine[0].ends_with("\twindow\tHKCU\t" + Utf8(second) + "\ton\ton\ton\tdelay 0->120->120")) << mine[0];
    EXPECT_TRUE(mine[1].ends_with("\tcli\tHKCU\t" + Utf8(first) + "\ton\toff\toff")) << mine[1];
    const CliRun json = RunCli(L"history --json --limit 1");
    ASSERT_EQ(json.ExitCode, 0u) << json.Err;
    const auto parsed = nlohmann::ordered_json::parse(json.Out, nullptr, false);
    ASSERT_TRUE(parsed.is_array() && parsed.size() == 1u) << json.Out;
    EXPECT_EQ(parsed[0].at("delay"), (nlohmann::ordered_json{{"before", 0}, {"asked", 120}, {"after", 120}}));

    const CliRun gone = RunCli(L"undo");
    EXPECT_EQ(gone.ExitCode, 2u);
    EXPECT_EQ(gone.Err, "vornetta-cli: cannot undo the delay of HKCU " + Utf8(second) + ": the entry is gone\r\n");
    // Still two: the undo that failed was not recorded. It also did not move on to the older
    // switch, whose entry still exists.
    EXPECT_EQ(ReadHistory(history.Path()).size(), 2u);
}

// Apply refuses a delay an entry cannot have, in the dry run and the real run alike, and says
// why; the states are still put back.
TEST_F(CliTest, ApplyRefusesADelayAnEntryCannotHave)
{
    const OwnHistory history;
    AddRun(HKEY_CURRENT_USER, kRunOncePath, wtag_ + L"Once", L"C:\\Tools\\setup.exe /finish");
    AddRun(HKEY_CURRENT_USER, kRunPath, wtag_ + L"Run", L"C:\\Tools\\run.exe");
    values_.push_back({HKEY_CURRENT_USER, kApprovedRunPath, wtag_ + L"Run"});
    const std::wstring baseline = TakeBaseline();
    // Cut down to this test's entries, because apply would otherwise act on the states of
    // everything else in the baseline.
    auto json = TaggedObjects(nlohmann::ordered_json::parse(ReadFileBytes(baseline)), tag_);
    ASSERT_EQ(json.size(), 2u);
    // Two wishes in one file: a delay that RunOnce cannot have and a switch that can be made. The
    // refusal of the first must not stop the second.
    for (auto& object : json) {
        if (object.at("Place") == "RunOnce") object["DelaySeconds"] = 60;
        if (object.at("Place") == "Run") object["Enabled"] = false;
    }
    WriteFileBytes(baseline, nlohmann::ordered_json(json).dump(2));

    const std::string once = "HKCU\\" + Utf8(kRunOncePath) + "\\" + tag_ + "Once";
    const std::string reason = "Windows starts it from a place that keeps no off state, so nothing can start it later instead.";
    // The dry run comes first, while nothing has been switched yet, so both runs start from the
    // same state and have to give the same answer.
    for (const wchar_t* options : {L"--dry-run ", L""}) {
        const CliRun run = RunCli(L"apply " + std::wstring(options) + L"\"" + baseline + L"\"");
        EXPECT_EQ(run.ExitCode, 1u) << EncodeUtf8(options) << run.Err;
        const auto lines = TaggedLines(run.Out, tag_);
        EXPECT_NE(std::find(lines.begin(), lines.end(), "delay 60\tHKCU\t" + once + "\trefused\t" + reason), lines.end())
            << run.Out;
        EXPECT_NE(run.Err.find("cannot delay HKCU " + once + " by 60 seconds: " + reason), std::string::npos) << run.Err;
    }
    Bytes record;
    ASSERT_TRUE(GetValue(HKEY_CURRENT_USER, kApprovedRunPath, wtag_ + L"Run", record));
    EXPECT_EQ(record.at(0), 3) << "switched off all the same";
    const auto records = ReadHistory(history.Path());
    // One record for two real requests and a dry run: the dry run records nothing, and a refused
    // delay is not asked of Windows.
    ASSERT_EQ(records.size(), 1u) << "the switch; the refused delay was never asked for";
    EXPECT_FALSE(records[0].Delay.has_value());

    // A delay that is no number of seconds makes the file no such list.
    json[0]["DelaySeconds"] = "60";
    WriteFileBytes(baseline, nlohmann::ordered_json(json).dump(2));
    const CliRun damaged = RunCli(L"apply \"" + baseline + L"\"");
    EXPECT_EQ(damaged.ExitCode, 2u);
    EXPECT_EQ(damaged.Err, "vornetta-cli: the baseline " + Utf8(baseline) +
                               " is not a list from \"list --all --json\": entry 1 has no whole number of seconds up "
                               "to 86400 as \"DelaySeconds\"\r\n");
    // The damaged baseline was refused before anything was switched, so the history has not grown.
    EXPECT_EQ(ReadHistory(history.Path()).size(), 1u);
}

// The history command reads back what the switches wrote, newest first, as lines or as the
// file's own objects; a limit keeps the newest.
TEST_F(CliTest, HistoryListsTheSwitchesNewestFirst)
{
    const OwnHistory history;
    AddRun(HKEY_CURRENT_USER, kRunPath, wtag_ + L"Logged", L"C:\\Tools\\logged.exe");
    values_.push_back({HKEY_CURRENT_USER, kApprovedRunPath, wtag_ + L"Logged"});
    const std::wstring target = L"HKCU\\" + std::wstring(kRunPath) + L"\\" + wtag_ + L"Logged";
    // Off first and then on, so the newest record is the one that switched the entry on.
    for (const wchar_t* command : {L"disable", L"enable"}) {
        const CliRun run = RunCli(std::wstring(command) + L" HKCU \"" + target + L"\"");
        ASSERT_EQ(run.ExitCode, 0u) << run.Err;
    }
    const CliRun lines = RunCli(L"history");
    ASSERT_EQ(lines.ExitCode, 0u) << lines.Err;
    const auto mine = TaggedLines(lines.Out, "\t");
    ASSERT_EQ(mine.size(), 2u) << lines.Out;
    // Newest first: the switch on, then the switch off.
    EXPECT_TRUE(mine[0].ends_with("\tcli\tHKCU\t" + Utf8(target) + "\toff\ton\ton")) << mine[0];
    EXPECT_TRUE(mine[1].ends_with("\tcli\tHKCU\t" + Utf8(target) + "\ton\toff\toff")) << mine[1];

    const CliRun json = RunCli(L"history --json --limit 1");
    ASSERT_EQ(json.ExitCode, 0u) << json.Err;
    const auto parsed = nlohmann::ordered_json::parse(json.Out, nullptr, false);
    ASSERT_TRUE(parsed.is_array());
    // The limit counts from the newest end, so the single object is the switch on: "before" is
    // false and "after" is true.
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0].at("target"), Utf8(target));
    EXPECT_EQ(parsed[0].at("program"), "cli");
    EXPECT_EQ(parsed[0].at("caption"), tag_ + "Logged");
    EXPECT_EQ(parsed[0].at("before"), false);
    EXPECT_EQ(parsed[0].at("after"), true);
}

// Undo switches back the newest switch not yet undone and records that it did; the next undo
// goes further back, until there is nothing left, and an entry that is gone is not undone.
TEST_F(CliTest, UndoWalksBackThroughTheSwitchesOnceEach)
{
    const OwnHistory history;
    const auto [first, second] = AddFirstAndSecond();
    // Run while the history is still empty, which has to be an ordinary answer with code 2 and not
    // a failure to read.
    const CliRun none = RunCli(L"undo");
    EXPECT_EQ(none.ExitCode, 2u);
    EXPECT_EQ(none.Err, "vornetta-cli: nothing to undo\r\n");

    ASSERT_EQ(RunCli(L"disable HKCU \"" + first + L"\"").ExitCode, 0u);
    ASSERT_EQ(RunCli(L"disable HKCU \"" + second + L"\"").ExitCode, 0u);
    // Gives the first byte of the approval record, or -1 when no record exists, so that absence
    // differs from both states.
    const auto state = [&](const wchar_t* name) {
        Bytes record;
        return GetValue(HKEY_CURRENT_USER, kApprovedRunPath, wtag_ + name, record) ? record.at(0) : -1;
    };
    ASSERT_EQ(state(L"First"), 3);
    ASSERT_EQ(state(L"Second"), 3);

    const CliRun undoSecond = RunCli(L"undo");
    EXPECT_EQ(undoSecond.ExitCode, 0u) << undoSecond.Err;
    EXPECT_EQ(undoSecond.Out, "HKCU\t" + Utf8(second) + "\ton\r\n");
    EXPECT_EQ(state(L"Second"), 2);
    // The older switch is still in force after one undo; each command takes back a single switch.
    EXPECT_EQ(state(L"First"), 3);
    const CliRun undoFirst = RunCli(L"undo");
    EXPECT_EQ(undoFirst.ExitCode, 0u) << undoFirst.Err;
    EXPECT_EQ(undoFirst.Out, "HKCU\t" + Utf8(first) + "\ton\r\n");
    EXPECT_EQ(state(L"First"), 2);
    const CliRun nothing = RunCli(L"undo");
    EXPECT_EQ(nothing.ExitCode, 2u) << nothing.Out;

    const auto records = ReadHistory(UserHistoryFilePath());
    // Two switches and two undos, each undo recorded as a switch of its own. Position 2 is the
    // first undo, which concerns the second entry.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_FALSE(records[1].Undo);
    EXPECT_TRUE(records[2].Undo);
    EXPECT_EQ(records[2].Target, second);
    EXPECT_EQ(records[2].Program, L"cli");
    EXPECT_FALSE(records[2].Before);
    EXPECT_TRUE(records[2].Asked);
    EXPECT_TRUE(records[2].After);
    const CliRun lines = RunCli(L"history --limit 1");
    // An undo's line has "undo" as one more column. The last one took back the first switch, from
    // off to on.
    EXPECT_TRUE(lines.Out.ends_with("\tcli\tHKCU\t" + Utf8(first) + "\toff\ton\ton\tundo\r\n")) << lines.Out;

    // Switched again, then its value removed: the undo finds no entry and leaves the history be.
    ASSERT_EQ(RunCli(L"disable HKCU \"" + first + L"\"").ExitCode, 0u);
    // The approval record is left in place and only the Run value goes, so the entry is gone
    // although traces of it remain.
    DeleteValue(HKEY_CURRENT_USER, kRunPath, wtag_ + L"First");
    const CliRun gone = RunCli(L"undo");
    EXPECT_EQ(gone.ExitCode, 2u);
    EXPECT_NE(gone.Err.find("the entry is gone"), std::string::npos) << gone.Err;
    // The four records from before and the new switch. The undo that found no entry added none, so
    // the history does not claim something that did not happen.
    EXPECT_EQ(ReadHistory(UserHistoryFilePath()).size(), 5u);
}

// An undo names the switch it undid. Another program's undo of an older switch, recorded after a
// newer switch, leaves the newer one to this undo, and this undo names what it switched back.
TEST_F(CliTest, UndoLeavesASwitchAnotherProgramUndidByName)
{
    const OwnHistory history;
    const auto [first, second] = AddFirstAndSecond();
    ASSERT_EQ(RunCli(L"disable HKCU \"" + first + L"\"").ExitCode, 0u);
    ASSERT_EQ(RunCli(L"disable HKCU \"" + second + L"\"").ExitCode, 0u);
    const auto switches = ReadHistory(history.Path());
    // Fatal, since references to both records are taken below.
    ASSERT_EQ(switches.size(), 2u);
    // The window showed the undo of the first switch and made it after the second was recorded.
    Approve(HKEY_CURRENT_USER, kApprovedRunPath, wtag_ + L"First", 2);
    // The record says it is an undo and refers to switch 0, although it comes after switch 1. An
    // undo that merely paired itself with the latest switch would wrongly take switch 1 as undone.
    ASSERT_TRUE(AppendHistory(history.Path(), {CurrentUtcTime(), L"window", L"HKCU", first, wtag_ + L"First", false,
                                               true, true, true, ReferenceTo(switches[0])}));

    const CliRun undo = RunCli(L"undo");
    EXPECT_EQ(undo.ExitCode, 0u) << undo.Err;
    EXPECT_EQ(undo.Out, "HKCU\t" + Utf8(second) + "\ton\r\n");
    const auto records = ReadHistory(history.Path());
    ASSERT_EQ(records.size(), 4u);
    EXPECT_TRUE(records[3].Undo);
    // The new record refers to switch 1, and with that both switches are accounted for, which is
    // why the next undo finds nothing.
    EXPECT_EQ(records[3].Undoes, ReferenceTo(switches[1]));
    const CliRun nothing = RunCli(L"undo");
    EXPECT_EQ(nothing.ExitCode, 2u) << nothing.Out;
    EXPECT_EQ(nothing.Err, "vornetta-cli: nothing to undo\r\n");
}

// A history that is there but cannot be read is no empty history: both commands that read it end
// with 1 and say what failed.
TEST_F(CliTest, AHistoryThatCannotBeReadEndsWithOneAndSaysWhy)
{
    const OwnHistory history;
    // A folder in the file's place cannot be opened as a file, so the read fails for a reason
    // other than the file not being there.
    ASSERT_TRUE(CreateDirectoryW(history.Path().c_str(), nullptr));
    for (const wchar_t* command : {L"history", L"undo"}) {
        const CliRun run = RunCli(command);
        EXPECT_EQ(run.ExitCode, 1u) << EncodeUtf8(command);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, "vornetta-cli: cannot read the history " + Utf8(history.Path()) +
                               ": A folder is in the file's place.\r\n");
    }
    // Removes the folder this test put at the history's path, which nothing in the fixture's
    // clean-up covers.
    RemoveDirectoryW(history.Path().c_str());
}

// A Run value's name may hold a UTF-16 surrogate without its partner, which the JSON list and
// the history write as U+FFFD: apply still finds the value the baseline means, and undo the value
// the history names.
TEST_F(CliTest, AValueNamedWithALoneSurrogateIsAppliedAndUndone)
{
    const OwnHistory history;
    // The lone unit sits between ordinary characters, so the name as a whole cannot be turned into
    // UTF-8 and back without a loss.
    const std::wstring name = wtag_ + L"Lone" + wchar_t(0xD800) + L"x";
    AddRun(HKEY_CURRENT_USER, kRunPath, name, L"C:\\Tools\\lone.exe");
    values_.push_back({HKEY_CURRENT_USER, kApprovedRunPath, name});
    const std::wstring baseline = TakeBaseline();
    auto json = TaggedObjects(nlohmann::ordered_json::parse(ReadFileBytes(baseline)), tag_);
    ASSERT_EQ(json.size(), 1u);
    // The baseline now wants the value off, while its target holds the replacement character and
    // not the real name.
    json[0]["Enabled"] = false;
    WriteFileBytes(baseline, nlohmann::ordered_json(json).dump(2));
    const auto state = [&] {
        Bytes record;
        return GetValue(HKEY_CURRENT_USER, kApprovedRunPath, name, record) ? record.at(0) : -1;
    };
    const std::string written = kHkcuRun + Utf8(name);
    // The three bytes are U+FFFD in UTF-8. Checking this first proves that the written target
    // really differs from the registry's name, without which the rest would show nothing.
    ASSERT_NE(written.find("Lone\xEF\xBF\xBDx"), std::string::npos);

    const CliRun applied = RunCli(L"apply \"" + baseline + L"\"");
    EXPECT_EQ(applied.ExitCode, 0u) << applied.Err;
    EXPECT_EQ(applied.Err, "");
    EXPECT_EQ(TaggedLines(applied.Out, tag_), (std::vector<std::string>{"off\tHKCU\t" + written + "\tswitched"}));
    // The record is read under the real name with the lone unit, so a switch that used the written
    // form as a name would not be seen here.
    EXPECT_EQ(state(), 3);

    const CliRun undone = RunCli(L"undo");
    EXPECT_EQ(undone.ExitCode, 0u) << undone.Err;
    EXPECT_EQ(undone.Out, "HKCU\t" + written + "\ton\r\n");
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(RunCli(L"undo").ExitCode, 2u) << "the one switch is undone";
}

// Before Windows 10 switching a Run value or a startup file off removes it, which the history
// cannot give back: apply and undo refuse that, saying why and ending with 1, and a dry run says
// the same. A copy of the program that Wine tells it runs on Windows 7 stands in for such a system.
TEST_F(CliTest, BeforeWindows10ApplyAndUndoRefuseToRemoveWhatTheySwitchOff)
{
    const OwnHistory history;
    const std::wstring value = AddRun(HKEY_CURRENT_USER, kRunPath, wtag_ + L"Run", L"C:\\Tools\\run.exe");
    const std::wstring file = AddStartupFile(wtag_ + L".lnk");
    const std::wstring baseline = TakeBaseline();
    auto json = TaggedObjects(nlohmann::ordered_json::parse(ReadFileBytes(baseline)), tag_);
    ASSERT_EQ(json.size(), 2u);
    // Both entries are asked to go off, which on such a system would delete the Run value and the
    // startup file.
    for (auto& object : json) object["Enabled"] = false;
    WriteFileBytes(baseline, nlohmann::ordered_json(json).dump(2));

    const std::wstring windows7 = TempFile(L".exe");
    ASSERT_TRUE(CopyFileW((TestProgramFolder() + L"\\" + VORNETTA_CLI_FROM_TESTS).c_str(), windows7.c_str(), FALSE));
    // Wine looks the setting up by the program's file name, here the part after the last
    // backslash. The copy's name is unique to this test, so the real program keeps its usual
    // version.
    const std::wstring defaults = L"Software\\Wine\\AppDefaults\\" + windows7.substr(windows7.rfind(L'\\') + 1);
    SetString(HKEY_CURRENT_USER, defaults, L"Version", L"win7");
    // Removes the whole key when the test is left, also by a failed assertion. The fixture's list
    // cannot do it, since it deletes single values and not keys.
    struct Forget {
        std::wstring key;
        ~Forget() { DeleteTree(HKEY_CURRENT_USER, key); }
    } forget{defaults};

    const std::string target = kHkcuRun + tag_ + "Run";
    const std::string reason = "before Windows 10, switching it off removes it, and the history cannot bring it back";
    for (const wchar_t* options : {L"--dry-run ", L""}) {
        const CliRun run = RunCli(windows7, L"apply " + std::wstring(options) + L"\"" + baseline + L"\"");
        EXPECT_EQ(run.ExitCode, 1u) << EncodeUtf8(options) << run.Err;
        auto lines = TaggedLines(run.Out, tag_);
        // Sorted because the test is about which lines appear and not about the order in which
        // apply reports them.
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines, (std::vector<std::string>{"off\tFILE\t" + Utf8(file) + "\trefused\t" + reason + " (\"disable\" still does)",
                                                   "off\tHKCU\t" + target + "\trefused\t" + reason + " (\"disable\" still does)"}));
        EXPECT_NE(run.Err.find("cannot switch HKCU " + target + " off: " + reason), std::string::npos) << run.Err;
    }
    // Both runs are over by now, the dry one and the real one, and neither may have removed
    // anything or left a record.
    EXPECT_TRUE(HasValue(HKEY_CURRENT_USER, kRunPath, value));
    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(ReadHistory(history.Path()).empty());

    // Switched on by an earlier switch: its undo would switch the value off.
    const std::wstring wideTarget = DecodeUtf8(target);
    // States before, asked and after are off, on, on. Taking this back means switching off, which
    // is the direction that removes the value on this system.
    ASSERT_TRUE(AppendHistory(history.Path(), {CurrentUtcTime(), L"cli", L"HKCU", wideTarget, value, false, true, true}));
    const CliRun undo = RunCli(windows7, L"undo");
    EXPECT_EQ(undo.ExitCode, 1u) << undo.Err;
    EXPECT_EQ(undo.Out, "");
    EXPECT_NE(undo.Err.find("cannot switch HKCU " + target + " off: " + reason), std::string::npos) << undo.Err;
    EXPECT_TRUE(HasValue(HKEY_CURRENT_USER, kRunPath, value));
    // Only the record written above; a refused undo is not recorded, so it can still be undone on
    // a system that keeps the value.
    EXPECT_EQ(ReadHistory(history.Path()).size(), 1u);

    // Switching off one entry by hand still does what that Windows does.
    const CliRun disabled = RunCli(windows7, L"disable HKCU \"" + wideTarget + L"\"");
    // The direct command is the one way to switch off here: the user asked for this entry by name,
    // and the value is gone afterwards.
    EXPECT_EQ(disabled.ExitCode, 0u) << disabled.Err;
    EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, kRunPath, value));
}

// Apply switches exactly the entries the baseline also holds in another state; a state a policy
// keeps, or a place that keeps none, is refused with its reason while the others are still
// switched; a dry run writes nothing and says what the real run does, refusals and exit code too.
TEST_F(CliTest, ApplyPutsTheBaselinesStatesBackAndNothingElse)
{
    const OwnHistory history;
    // Four Run values for the four things that can happen after a baseline: switched off, switched
    // on, left alone and removed. "Added" comes later, so the baseline does not know it.
    for (const wchar_t* name : {L"TurnedOff", L"TurnedOn", L"Kept", L"Removed"}) {
        AddRun(HKEY_CURRENT_USER, kRunPath, wtag_ + name, L"C:\\Tools\\x.exe");
        values_.push_back({HKEY_CURRENT_USER, kApprovedRunPath, wtag_ + name});
    }
    Approve(HKEY_CURRENT_USER, kApprovedRunPath, wtag_ + L"TurnedOn", 3);
    AddRun(HKEY_CURRENT_USER, kRunOncePath, wtag_ + L"Once", L"C:\\Tools\\setup.exe /finish");
    const SeededPackage package(wtag_ + L"Pkg", L"1.0.0.0", ManifestXml(tag_ + "Pkg", StartupTaskXml("Managed", true, "Managed")));
    package.SetState(L"Managed", 3);
    const std::wstring baseline = TakeBaseline();
    // Only this test's entries, so the other tests' are left alone; edited by hand to want the
    // policy's entry on and the RunOnce value off.
    auto json = TaggedObjects(nlohmann::ordered_json::parse(ReadFileBytes(baseline)), tag_);
    // The edits ask for two things that cannot be done, the policy's task on and the RunOnce value
    // off, so refusals and real switches occur in the same run.
    for (auto& object : json) {
        if (object.at("Target") == Utf8(package.Target(L"Managed"))) object["Enabled"] = true;
        if (object.at("Place") == "RunOnce") object["Enabled"] = false;
    }
    WriteFileBytes(baseline, nlohmann::ordered_json(json).dump(2));

    // Since then: one switched off, one on, one removed, one added.
    Approve(HKEY_CURRENT_USER, kApprovedRunPath, wtag_ + L"TurnedOff", 3);
    Approve(HKEY_CURRENT_USER, kApprovedRunPath, wtag_ + L"TurnedOn", 2);
    DeleteValue(HKEY_CURRENT_USER, kRunPath, wtag_ + L"Removed");
    AddRun(HKEY_CURRENT_USER, kRunPath, wtag_ + L"Added", L"C:\\Tools\\added.exe");
    // Takes the approval record and the Run value of each name and the state of the task, so one
    // comparison shows whether the dry run wrote anything.
    const auto snapshot = [&] {
        std::vector<Bytes> values;
        for (const wchar_t* name : {L"TurnedOff", L"TurnedOn", L"Kept", L"Added"}) {
            Bytes bytes;
            GetValue(HKEY_CURRENT_USER, kApprovedRunPath, wtag_ + name, bytes);
            values.push_back(bytes);
            GetValue(HKEY_CURRENT_USER, kRunPath, wtag_ + name, bytes);
            values.push_back(bytes);
        }
        values.push_back({static_cast<std::uint8_t>(package.Dword(L"Managed", L"State"))});
        return values;
    };
    const auto before = snapshot();

    const std::string run = kHkcuRun + tag_;
    const std::string once = "HKCU\\" + Utf8(kRunOncePath) + "\\" + tag_ + "Once";
    const CliRun dry = RunCli(L"apply --dry-run --json \"" + baseline + L"\"");
    // The exit code already announces the two refusals, so a script can learn from the dry run how
    // the real one would end.
    EXPECT_EQ(dry.ExitCode, 1u) << "as the real run: " << dry.Err;
    EXPECT_NE(dry.Err.find("Set by policy"), std::string::npos) << dry.Err;
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(ReadHistory(UserHistoryFilePath()).empty());
    const auto plan = nlohmann::ordered_json::parse(dry.Out, nullptr, false);
    ASSERT_TRUE(plan.is_object()) << dry.Out;
    EXPECT_EQ(plan.at("dryRun"), true);
    // Turns one list of the plan into sorted strings of target and state, which makes the
    // comparisons independent of the order in the plan.
    const auto targets = [&](const char* list) {
        std::vector<std::string> found;
        for (const auto& object : TaggedObjects(plan.at(list), tag_))
            found.push_back(object.at("Target").get<std::string>() + (object.at("Enabled") == true ? " on" : " off"));
        std::sort(found.begin(), found.end());
        return found;
    };
    // The state is the one wanted by the baseline. The value called TurnedOff was switched off
    // since, so it goes back on, and TurnedOn goes off.
    EXPECT_EQ(targets("switched"), (std::vector<std::string>{run + "TurnedOff on", run + "TurnedOn off"}));
    EXPECT_EQ(targets("unchanged"), (std::vector<std::string>{run + "Kept on"}));
    EXPECT_EQ(targets("onlyInBaseline"), (std::vector<std::string>{run + "Removed on"}));
    EXPECT_EQ(targets("onlyHere"), (std::vector<std::string>{run + "Added on"}));
    // What the real run refuses, with the reason it gives.
    EXPECT_EQ(targets("failed"), (std::vector<std::string>{Utf8(package.Target(L"Managed")) + " on", once + " off"}));
    for (const auto& object : TaggedObjects(plan.at("failed"), tag_))
        EXPECT_EQ(object.at("Reason"), object.at("Target") == once ? "Runs once at the next sign-in" : "Set by policy");
    const CliRun dryLines = RunCli(L"apply --dry-run \"" + baseline + L"\"");
    EXPECT_EQ(dryLines.ExitCode, 1u);

    const CliRun applied = RunCli(L"apply \"" + baseline + L"\"");
    EXPECT_EQ(applied.ExitCode, 1u) << applied.Err;
    auto lines = TaggedLines(applied.Out, tag_);
    std::sort(lines.begin(), lines.end());
    // The same seven entries as in the plan, now with what happened. The entry only here and the
    // one only in the baseline are reported but not touched.
    EXPECT_EQ(lines, (std::vector<std::string>{"off\tHKCU\t" + once + "\trefused\tRuns once at the next sign-in",
                                               "off\tHKCU\t" + run + "TurnedOn\tswitched",
                                               "on\tAPPX\t" + Utf8(package.Target(L"Managed")) + "\trefused\tSet by policy",
                                               "on\tHKCU\t" + run + "Added\tonly here",
                                               "on\tHKCU\t" + run + "Kept\tunchanged",
                                               "on\tHKCU\t" + run + "Removed\tonly in baseline",
                                               "on\tHKCU\t" + run + "TurnedOff\tswitched"}));
    EXPECT_NE(applied.Err.find("Set by policy"), std::string::npos) << applied.Err;
    // The dry run said the same of every entry, but for what it would switch.
    auto dryLinesMine = TaggedLines(dryLines.Out, tag_);
    // Replaces the 13 characters of "\twould switch" by "\tswitched"; with that the lines of the
    // dry run have to equal those of the real one.
    for (auto& line : dryLinesMine) {
        if (const auto at = line.find("\twould switch"); at != std::string::npos) line.replace(at, 13, "\tswitched");
    }
    std::sort(dryLinesMine.begin(), dryLinesMine.end());
    EXPECT_EQ(dryLinesMine, lines);
    EXPECT_TRUE(HasValue(HKEY_CURRENT_USER, kRunOncePath, wtag_ + L"Once"));
    Bytes record;
    ASSERT_TRUE(GetValue(HKEY_CURRENT_USER, kApprovedRunPath, wtag_ + L"TurnedOff", record));
    EXPECT_EQ(record.at(0), 2);
    ASSERT_TRUE(GetValue(HKEY_CURRENT_USER, kApprovedRunPath, wtag_ + L"TurnedOn", record));
    EXPECT_EQ(record.at(0), 3);
    EXPECT_EQ(package.Dword(L"Managed", L"State"), 3);
    EXPECT_TRUE(HasValue(HKEY_CURRENT_USER, kRunPath, wtag_ + L"Added"));
    EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, kRunPath, wtag_ + L"Removed"));
    // Refused, unchanged and unmatched entries leave no record, nor do the two dry runs.
    EXPECT_EQ(ReadHistory(UserHistoryFilePath()).size(), 2u) << "the two switches Windows was asked for";

    // Now the same: nothing left to switch but what the policy keeps.
    const CliRun again = RunCli(L"apply \"" + baseline + L"\"");
    EXPECT_EQ(again.ExitCode, 1u);
    EXPECT_EQ(TaggedLines(again.Out, "\tswitched").size(), 0u) << again.Out;

    // An empty file, an object where a list is due, and an entry whose kind code is a number. All
    // are refused with 2 before any switch.
    for (const std::string bad : {"", "{}", "[{\"From\":1}]"}) {
        const std::wstring path = TempFile(L".json");
        WriteFileBytes(path, bad);
        EXPECT_EQ(RunCli(L"apply \"" + path + L"\"").ExitCode, 2u) << bad;
    }
}

// Apply puts startup files and services back as it puts Run values back: a file through its
// approval record, a service through its start type, each way, and each switch is in the history.
TEST_F(CliTest, ApplyPutsStartupFilesAndServicesBack)
{
    const OwnHistory history;
    const std::wstring fileOn = AddStartupFile(wtag_ + L"On.lnk");
    const std::wstring fileOff = AddStartupFile(wtag_ + L"Off.lnk");
    Approve(HKEY_CURRENT_USER, kApprovedFolderPath, wtag_ + L"On.lnk", 2);
    Approve(HKEY_CURRENT_USER, kApprovedFolderPath, wtag_ + L"Off.lnk", 3);
    AddService(wtag_ + L"SvcOn", L"On " + wtag_, SERVICE_AUTO_START);
    AddService(wtag_ + L"SvcOff", L"Off " + wtag_, SERVICE_DEMAND_START);
    const std::wstring baseline = TakeBaseline();
    const auto mine = TaggedObjects(nlohmann::ordered_json::parse(ReadFileBytes(baseline)), tag_);
    ASSERT_EQ(mine.size(), 4u);
    // The baseline is reduced to the four seeds, so the following apply cannot switch services or
    // files of others.
    WriteFileBytes(baseline, nlohmann::ordered_json(mine).dump(2));

    // Since then each was switched the other way, as another tool would.
    Approve(HKEY_CURRENT_USER, kApprovedFolderPath, wtag_ + L"On.lnk", 3);
    Approve(HKEY_CURRENT_USER, kApprovedFolderPath, wtag_ + L"Off.lnk", 2);
    SetServiceStart(wtag_ + L"SvcOn", SERVICE_DEMAND_START);
    SetServiceStart(wtag_ + L"SvcOff", SERVICE_AUTO_START);
    const auto approval = [&](const std::wstring& name) {
        Bytes record;
        return GetValue(HKEY_CURRENT_USER, kApprovedFolderPath, name, record) ? record.at(0) : -1;
    };
    // Reads the start type from the service manager itself and returns 0 when that fails, which is
    // neither of the two types expected below.
    const auto start = [&](const std::wstring& name) {
        const SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
        const SC_HANDLE service = manager ? OpenServiceW(manager, name.c_str(), SERVICE_QUERY_CONFIG) : nullptr;
        DWORD type = 0;
        // The configuration is a structure followed by its strings, so it needs a larger buffer
        // than the structure alone; 8192 bytes is the most the call asks for.
        std::vector<BYTE> buffer(8192);
        DWORD needed = 0;
        if (service && QueryServiceConfigW(service, reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data()),
                                           static_cast<DWORD>(buffer.size()), &needed))
            type = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data())->dwStartType;
        if (service) CloseServiceHandle(service);
        if (manager) CloseServiceHandle(manager);
        return type;
    };

    const CliRun applied = RunCli(L"apply \"" + baseline + L"\"");
    EXPECT_EQ(applied.ExitCode, 0u) << applied.Err;
    EXPECT_EQ(applied.Err, "");
    auto lines = TaggedLines(applied.Out, tag_);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"off\tFILE\t" + Utf8(fileOff) + "\tswitched",
                                               "off\tSERV\t" + tag_ + "SvcOff\tswitched",
                                               "on\tFILE\t" + Utf8(fileOn) + "\tswitched",
                                               "on\tSERV\t" + tag_ + "SvcOn\tswitched"}));
    EXPECT_EQ(approval(wtag_ + L"On.lnk"), 2);
    EXPECT_EQ(approval(wtag_ + L"Off.lnk"), 3);
    EXPECT_TRUE(FileExists(fileOn));
    EXPECT_TRUE(FileExists(fileOff));
    EXPECT_EQ(start(wtag_ + L"SvcOn"), static_cast<DWORD>(SERVICE_AUTO_START));
    // Off as the switch writes it, which the baseline's "off" does not tell apart.
    EXPECT_EQ(start(wtag_ + L"SvcOff"), static_cast<DWORD>(SERVICE_DISABLED));

    std::vector<std::string> recorded;
    // A record whose state afterwards differs from the one asked for would get "\tkept" appended,
    // so the comparison below also shows that Windows took every switch.
    for (const auto& record : ReadHistory(history.Path()))
        recorded.push_back(Utf8(record.From + L"\t" + record.Target) + (record.Asked ? "\ton" : "\toff") +
                           (record.After == record.Asked ? "" : "\tkept"));
    std::sort(recorded.begin(), recorded.end());
    EXPECT_EQ(recorded, (std::vector<std::string>{"FILE\t" + Utf8(fileOff) + "\toff", "FILE\t" + Utf8(fileOn) + "\ton",
                                                  "SERV\t" + tag_ + "SvcOff\toff", "SERV\t" + tag_ + "SvcOn\ton"}));

    // Put back, nothing is left to switch.
    const CliRun again = RunCli(L"apply \"" + baseline + L"\"");
    // The service that was on demand in the baseline is disabled now, and still counts as
    // unchanged, because both read as off.
    EXPECT_EQ(again.ExitCode, 0u) << again.Err;
    EXPECT_EQ(TaggedLines(again.Out, "\tunchanged").size(), 4u) << again.Out;
    EXPECT_EQ(ReadHistory(history.Path()).size(), 4u);
}

// Each entry is graded from the newest record of the last sign-in: its file's processes and their
// children add up; an entry that is off has none, one the record does not know is not measured.
TEST_F(CliTest, ImpactGradesEachEntryFromTheLastSignIn)
{
    // The file names carry the tag too, so the processes in the sign-in records below can be
    // matched to these entries and to no others.
    AddRun(HKEY_CURRENT_USER, kRunPath, wtag_ + L"Tray", L"\"C:\\Tools\\" + wtag_ + L"Tray.exe\" /background");
    AddRun(HKEY_CURRENT_USER, kRunPath, wtag_ + L"Off", L"C:\\Tools\\" + wtag_ + L"Off.exe");
    Approve(HKEY_CURRENT_USER, kApprovedRunPath, wtag_ + L"Off", 3);
    AddRun(HKEY_CURRENT_USER, kRunPath, wtag_ + L"New", L"C:\\Tools\\" + wtag_ + L"New.exe");
    const std::wstring link = userStartup_ + L"\\" + wtag_ + L".lnk";
    // Noted by hand, as the shortcut is written by SaveShortcut and not by AddStartupFile. It has
    // to be a real shortcut, because the program it points to is what gets measured.
    files_.push_back(link);
    ASSERT_TRUE(test::SaveShortcut(link, TestProgramFolder() + L"\\version_korean.exe", L"/quiet"));
    AddService(wtag_ + L"Svc", L"Svc " + wtag_, SERVICE_AUTO_START);

    // The files the entries run, as the companion finds them.
    const auto files = [&] {
        // The paths are taken from the list itself, so the records below name the files in the
        // form the program resolves them to, the shortcut's target included.
        std::map<std::string, std::wstring> found;
        const CliRun list = RunCli(L"list --all --json");
        for (const auto& object : TaggedObjects(nlohmann::ordered_json::parse(list.Out), tag_))
            found[object.at("Target").get<std::string>()] = DecodeUtf8(object.at("File").get<std::string>());
        return found;
    }();
    const std::string run = kHkcuRun + tag_;
    const std::wstring tray = files.at(run + "Tray"), shortcut = files.at(Utf8(link)), service = files.at(tag_ + "Svc");
    // Confirms that quotes and argument were removed before the path is used in a record.
    ASSERT_EQ(tray, L"C:\\Tools\\" + wtag_ + L"Tray.exe");

    test::SignInRecords records;
    // An older sign-in where everything was costly, and the last one.
    records.Write(1, {{tray, 10, 4, L"9000000", L"0"}, {shortcut, 11, 4, L"9000000", L"0"}}, 3600);
    // The columns are file, process id, parent id, processor time and disk use, with units that
    // default to microseconds and bytes. The last argument is the age in seconds, so this record,
    // at 60, is newer than the one at 3600.
    records.Write(2, {
                         {tray, 20, 4, L"1200000", L"1000"},
                         {L"C:\\Tools\\helper.exe", 21, 20, L"100000", L"24"},  // started by the tray program
                         {shortcut, 22, 4, L"400", L"0", L"ms"},
                         {service, 23, 600, L"0", L"2", L"us", L"MB"},
                         {L"C:\\Tools\\" + wtag_ + L"Off.exe", 24, 4, L"5000000", L"0"},
                         {L"C:\\Windows\\unrelated.exe", 25, 4, L"7000000", L"0"},
                     }, 60);

    const CliRun json = RunCli(L"list --all --json");
    ASSERT_EQ(json.ExitCode, 0u) << json.Err;
    std::map<std::string, std::string> seen;
    for (const auto& object : TaggedObjects(nlohmann::ordered_json::parse(json.Out), tag_))
        seen[object.at("Target").get<std::string>()] =
            object.at("Impact").get<std::string>() + " " + object.at("CpuMs").dump() + " " + object.at("DiskBytes").dump();
    // The tray program and the helper it started count together: 1200000 + 100000 microseconds are
    // 1300 ms, and 1000 + 24 bytes are 1024. The figures of the older sign-in do not come in.
    EXPECT_EQ(seen.at(run + "Tray"), "high 1300 1024");
    EXPECT_EQ(seen.at(Utf8(link)), "medium 400 0");
    EXPECT_EQ(seen.at(tag_ + "Svc"), "medium 0 2097152");
    // The record has five seconds for this file, but the entry is off, so the process is not held
    // to be its doing.
    EXPECT_EQ(seen.at(run + "Off"), "none null null");
    EXPECT_EQ(seen.at(run + "New"), "not measured null null");

    const CliRun text = RunCli(L"list --all --impact");
    // Filters by one entry's name, as only the place of the impact column, after the state, is of
    // interest here.
    const auto lines = TaggedLines(text.Out, tag_ + "Tray");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with("\ton\thigh")) << lines[0];

    const CliRun impact = RunCli(L"impact");
    ASSERT_EQ(impact.ExitCode, 0u) << impact.Err;
    EXPECT_TRUE(impact.Out.starts_with("sign-in\t20")) << impact.Out.substr(0, 80);
    // The total covers all six processes, the unrelated one too: 1200 + 100 + 400 + 0 + 5000 +
    // 7000 ms are 13700 ms, shown as 14 s.
    EXPECT_NE(impact.Out.find("\r\ntotal\tCPU 14 s\tdisk 2.0 MB\t6 processes\r\n"), std::string::npos) << impact.Out.substr(0, 200);
    const auto ranked = TaggedLines(impact.Out, tag_);
    ASSERT_EQ(ranked.size(), 5u);
    // Costliest first. The two medium entries follow, the one with processor time before the one
    // with disk use, then what was not measured and last the entry that is off.
    EXPECT_EQ(ranked[0], "high\tHKCU\t" + tag_ + "Tray\t" + run + "Tray\tCPU 1.3 s\tdisk 1 KB");
    EXPECT_TRUE(ranked[1].starts_with("medium\tFILE\t")) << ranked[1];
    EXPECT_TRUE(ranked[1].ends_with("\tCPU 400 ms\tdisk 0 bytes")) << ranked[1];
    EXPECT_TRUE(ranked[2].starts_with("medium\tSERV\t")) << ranked[2];
    EXPECT_TRUE(ranked[3].starts_with("not measured\tHKCU\t")) << ranked[3];
    EXPECT_TRUE(ranked[4].starts_with("none\tHKCU\t")) << ranked[4];
    const CliRun impactJson = RunCli(L"impact --json");
    const auto parsed = nlohmann::ordered_json::parse(impactJson.Out, nullptr, false);
    ASSERT_TRUE(parsed.is_object()) << impactJson.Out;
    EXPECT_EQ(parsed.at("Processes"), 6);
    EXPECT_EQ(parsed.at("CpuMs"), 13700);
    const auto entries = TaggedObjects(parsed.at("Entries"), tag_);
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].at("Impact"), "high");
    EXPECT_EQ(entries[4].at("Impact"), "none");
}

// Host programs are told apart by their command lines: a rundll32 Run value by its arguments, a
// service in svchost by its name; one that shares its svchost with others is not measured.
TEST_F(CliTest, HostProgramsAreMeasuredByTheirCommandLines)
{
    AddRun(HKEY_CURRENT_USER, kRunPath, wtag_ + L"Dll", L"rundll32.exe " + wtag_ + L".dll,Start");
    // Both services have the same command line, so it alone cannot tell which of them a svchost
    // process belongs to.
    const std::wstring group = L"%SystemRoot%\\system32\\svchost.exe -k " + wtag_;
    AddService(wtag_ + L"Own", L"Own " + wtag_, SERVICE_AUTO_START, group);
    AddService(wtag_ + L"Shared", L"Shared " + wtag_, SERVICE_AUTO_START, group);
    const std::wstring rundll = L"C:\\windows\\system32\\rundll32.exe", svchost = L"C:\\windows\\system32\\svchost.exe";
    test::SignInRecords records;
    // Two rundll32 processes differ only in their arguments. Of the two svchost processes, the
    // first names its service after -s and the second names only the group.
    records.Write(1, {
                         {rundll, 10, 4, L"400000", L"0", L"us", L"bytes", L"\"" + rundll + L"\" " + wtag_ + L".dll,Start"},
                         {rundll, 11, 4, L"5000000", L"0", L"us", L"bytes", L"\"" + rundll + L"\" other.dll,Start"},
                         {svchost, 12, 600, L"0", L"2", L"us", L"MB", svchost + L" -k " + wtag_ + L" -s " + wtag_ + L"Own"},
                         {svchost, 13, 600, L"5000000", L"0", L"us", L"bytes", svchost + L" -k " + wtag_},
                     });

    const CliRun json = RunCli(L"list --all --json");
    ASSERT_EQ(json.ExitCode, 0u) << json.Err;
    std::map<std::string, std::string> seen;
    for (const auto& object : TaggedObjects(nlohmann::ordered_json::parse(json.Out), tag_))
        seen[object.at("Target").get<std::string>()] =
            object.at("Impact").get<std::string>() + " " + object.at("CpuMs").dump() + " " + object.at("DiskBytes").dump();
    // 400000 microseconds are 400 ms; the five seconds of the other rundll32 process must not be
    // added although the file is the same.
    EXPECT_EQ(seen.at(kHkcuRun + tag_ + "Dll"), "medium 400 0");
    EXPECT_EQ(seen.at(tag_ + "Own"), "medium 0 2097152");
    // The process that names no service used five seconds, but these could be any member's of the
    // group, so none is blamed for them.
    EXPECT_EQ(seen.at(tag_ + "Shared"), "not measured null null");
}

// A record of the last sign-in or a package manifest cut short, as a crash leaves them, never
// holds up a listing: it ends, and the damaged record measures nothing.
TEST_F(CliTest, ADamagedSignInRecordOrManifestNeverHoldsUpTheList)
{
    const std::wstring tray = L"C:\\Tools\\" + wtag_ + L"Tray.exe";
    AddRun(HKEY_CURRENT_USER, kRunPath, wtag_ + L"Tray", tray);
    const std::wstring record = SignInXml({{tray, 10, 4, L"400000", L"0"}, {L"C:\\Tools\\other.exe", 11, 4, L"1", L"1"}});
    // Cuts right after the first digit of the second process's start time: the text searched for
    // is 12 characters long. The first process is still complete, and yet the record as a whole
    // counts for nothing.
    const std::size_t cut = record.find(L"<StartTime>2", record.find(L"other.exe")) + 12;
    test::SignInRecords records;
    records.WriteBytes(1, Utf16Bytes(record.substr(0, cut)));
    const std::string manifest = ManifestXml(tag_ + "Cut", StartupTaskXml("Task", true, "Task"));
    // The manifest ends after "Seed", inside the text of an element; the 17 is the length of the
    // text searched for.
    const SeededPackage package(wtag_ + L"Cut", L"1.0.0.0", manifest.substr(0, manifest.find("<DisplayName>Seed") + 17));

    const CliRun list = RunCli(L"list --all --json");
    ASSERT_EQ(list.ExitCode, 0u) << list.Err;
    // A crash of the program would leave such a message in the error stream, so its absence is
    // checked beside the exit code.
    EXPECT_EQ(list.Err.find("Unhandled"), std::string::npos) << list.Err;
    const auto mine = TaggedObjects(nlohmann::ordered_json::parse(list.Out), tag_);
    ASSERT_EQ(mine.size(), 1u) << "the package whose manifest was cut is not listed";
    EXPECT_EQ(mine[0].at("Target"), kHkcuRun + tag_ + "Tray");
    EXPECT_EQ(mine[0].at("Impact"), "not measured");
}

// The dead entries listed, removed, put back by undo, and the list as it was before, to the byte
// of each entry's object; what is there, or is a service, is not removed.
TEST_F(CliTest, MissingEntriesAreListedRemovedAndPutBackAsTheyWere)
{
    const OwnHistory history;
    const std::string run = kHkcuRun + tag_;
    // The folder name holds the tag and does not exist, so the file is surely absent. Quotes and
    // argument have to come back unchanged after the undo.
    AddRun(HKEY_CURRENT_USER, kRunPath, wtag_ + L"Gone", L"\"C:\\Gone" + wtag_ + L"\\tool.exe\" /tray");
    // One removed entry is off and the other on, so putting back has to restore the state and not
    // just the value or file.
    Approve(HKEY_CURRENT_USER, kApprovedRunPath, wtag_ + L"Gone", 3);
    AddRun(HKEY_CURRENT_USER, kRunPath, wtag_ + L"Here", L"\"" + TestProgramFolder() + L"\\plain_program.exe\"");
    const std::wstring shortcut = userStartup_ + L"\\" + wtag_ + L".lnk";
    ASSERT_TRUE(SaveShortcut(shortcut, L"C:\\Gone" + wtag_ + L"\\app.exe", L"/min"));
    files_.push_back(shortcut);
    Approve(HKEY_CURRENT_USER, kApprovedFolderPath, wtag_ + L".lnk", 2);
    AddService(wtag_ + L"Svc", L"Service " + wtag_, SERVICE_DEMAND_START, L"C:\\Gone" + wtag_ + L"\\svc.exe");
    const CliRun before = RunCli(L"list --all --json");
    ASSERT_EQ(before.ExitCode, 0u) << before.Err;
    // Kept as whole objects, for the comparison after both removals were undone.
    const auto baseline = TaggedObjects(nlohmann::ordered_json::parse(before.Out), tag_);
    ASSERT_EQ(baseline.size(), 4u);

    const CliRun missing = RunCli(L"list --missing");
    EXPECT_EQ(missing.ExitCode, 0u) << missing.Err;
    // Dead entries are listed with their state whether on or off, so --missing reaches beyond the
    // entries that the plain list shows.
    EXPECT_EQ(TaggedLines(missing.Out, tag_), (std::vector<std::string>{
                                                  "FILE\t" + tag_ + "\t" + Utf8(shortcut) + "\ton",
                                                  "HKCU\t" + tag_ + "Gone\t" + run + "Gone\toff",
                                                  "SERV\tService " + tag_ + "\t" + tag_ + "Svc\toff",
                                              }));
    const CliRun missingJson = RunCli(L"list --json --missing");
    EXPECT_EQ(missingJson.ExitCode, 0u) << missingJson.Err;
    const auto dead = TaggedObjects(nlohmann::ordered_json::parse(missingJson.Out), tag_);
    ASSERT_EQ(dead.size(), 3u);
    for (const auto& object : dead) EXPECT_EQ(object.at("FileExists"), false) << object.dump();

    const CliRun here = RunCli(L"remove HKCU \"" + DecodeUtf8(run) + L"Here\"");
    EXPECT_EQ(here.ExitCode, 2u);
    EXPECT_EQ(here.Err, "vornetta-cli: cannot remove HKCU " + run + "Here: its program's file is there; switch it off "
                        "instead (\"disable\")\r\n");
    const CliRun service = RunCli(L"remove SERV " + wtag_ + L"Svc");
    EXPECT_EQ(service.ExitCode, 2u);
    EXPECT_NE(service.Err.find("a service is removed by its own uninstaller"), std::string::npos) << service.Err;

    const CliRun value = RunCli(L"remove HKCU \"" + DecodeUtf8(run) + L"Gone\"");
    EXPECT_EQ(value.ExitCode, 0u) << value.Err;
    EXPECT_EQ(value.Out, "HKCU\t" + run + "Gone\tremoved\r\n");
    EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, kRunPath, wtag_ + L"Gone"));
    // The approval record goes together with the value; left behind, it would apply to a later
    // value of the same name.
    EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, kApprovedRunPath, wtag_ + L"Gone"));
    const CliRun file = RunCli(L"remove FILE \"" + shortcut + L"\"");
    EXPECT_EQ(file.ExitCode, 0u) << file.Err;
    EXPECT_FALSE(FileExists(shortcut));
    EXPECT_EQ(TaggedLines(RunCli(L"list --missing").Out, tag_),
              (std::vector<std::string>{"SERV\tService " + tag_ + "\t" + tag_ + "Svc\toff"}));
    const CliRun lines = RunCli(L"history --limit 2");
    // Of the two newest lines the file's removal comes first, so the end of the output is the
    // value's. Its state is off in all three columns, since a removal switches nothing.
    EXPECT_TRUE(lines.Out.ends_with("\tcli\tHKCU\t" + run + "Gone\toff\toff\toff\tremoved\r\n")) << lines.Out;

    // The file was removed last and is therefore put back first, the value by the second undo.
    const CliRun undoFile = RunCli(L"undo");
    EXPECT_EQ(undoFile.ExitCode, 0u) << undoFile.Err;
    EXPECT_EQ(undoFile.Out, "FILE\t" + Utf8(shortcut) + "\tput back\r\n");
    const CliRun undoValue = RunCli(L"undo");
    EXPECT_EQ(undoValue.ExitCode, 0u) << undoValue.Err;
    EXPECT_EQ(undoValue.Out, "HKCU\t" + run + "Gone\tput back\r\n");
    EXPECT_EQ(RunCli(L"undo").ExitCode, 2u) << "each removal put back once";
    const CliRun after = RunCli(L"list --all --json");
    ASSERT_EQ(after.ExitCode, 0u) << after.Err;
    // Equality of the whole objects covers command, state and file facts of all four entries,
    // including the two that were not removed.
    EXPECT_EQ(TaggedObjects(nlohmann::ordered_json::parse(after.Out), tag_), baseline);
    EXPECT_TRUE(RunCli(L"history --limit 1").Out.ends_with("\tput back\tundo\r\n"));

    // Removed again, and a value of that name written meanwhile: the undo leaves it be.
    ASSERT_EQ(RunCli(L"remove HKCU \"" + DecodeUtf8(run) + L"Gone\"").ExitCode, 0u);
    // Someone else's value under the old name. Putting the removed one back would overwrite it, so
    // the undo has to refuse and the new command must still be there at the end.
    SetString(HKEY_CURRENT_USER, kRunPath, wtag_ + L"Gone", L"C:\\New\\tool.exe");
    const CliRun taken = RunCli(L"undo");
    EXPECT_EQ(taken.ExitCode, 2u);
    EXPECT_EQ(taken.Err, "vornetta-cli: cannot undo the removal of HKCU " + run +
                             "Gone: a value of that name stands there again\r\n");
    EXPECT_EQ(TReg::ReadString(HKEY_CURRENT_USER, L"\\" + std::wstring(kRunPath), wtag_ + L"Gone", L""),
              L"C:\\New\\tool.exe");
}

// The moment that many seconds ago, to the second, as the record files' times read.
UtcTime SecondsAgo(int seconds)
{
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    // A FILETIME is two halves of one 64-bit count of 100 ns steps; joined like this it can be
    // calculated with as a single number.
    ULARGE_INTEGER time{{now.dwLowDateTime, now.dwHighDateTime}};
    // One second is 10000000 steps, so 60 seconds take away 600000000.
    time.QuadPart -= static_cast<ULONGLONG>(seconds) * 10000000ULL;
    const FILETIME then{time.LowPart, time.HighPart};
    SYSTEMTIME utc{};
    FileTimeToSystemTime(&then, &utc);
    // Milliseconds are dropped, which gives the precision of whole seconds.
    return {utc.wYear, utc.wMonth, utc.wDay, utc.wHour, utc.wMinute, utc.wSecond};
}

// Every record of the user is a sign-in, oldest first, with the switches the history holds
// between it and the one before. Wine keeps no log of Windows' starts: no durations, and stderr
// says why in one line.
TEST_F(CliTest, ImpactHistoryShowsEverySignInWithTheSwitchesBetween)
{
    const OwnHistory history;
    test::SignInRecords records;
    // The records stand at 180, 120, 90 and 60 minutes ago, the one at 90 being damaged. The
    // switches below are placed by the same clock, so which span each falls into can be read off
    // the numbers.
    records.Write(1, {{L"C:\\Tools\\a.exe", 10, 4, L"2000000", L"1048576"}, {L"C:\\Tools\\b.exe", 11, 4, L"500", L"0"}},
                  3 * 3600);
    records.Write(2, {{L"C:\\Tools\\a.exe", 10, 4, L"900000", L"1024"}}, 2 * 3600);
    records.WriteBytes(3, "damaged", 90 * 60);
    records.Write(4, {{L"C:\\Tools\\a.exe", 10, 4, L"300", L"0", L"ms"}, {L"C:\\Tools\\c.exe", 12, 4, L"0", L"0"}}, 3600);
    // Appends a record directly with a chosen time, because a switch made by the program would
    // carry the present one. The state asked for is set equal to the state after.
    const auto switched = [&](int ago, bool before, bool after, const wchar_t* name) {
        const std::wstring target = L"HKCU\\" + std::wstring(kRunPath) + L"\\" + wtag_ + name;
        ASSERT_TRUE(AppendHistory(history.Path(), {SecondsAgo(ago), L"cli", L"HKCU", target, wtag_ + name, before,
                                                  after, after}));
    };
    switched(4 * 3600, true, false, L"BeforeAll");  // before the oldest record: no span of it is known
    // 150 and 140 minutes ago lie between the records at 180 and 120, so these two belong to the
    // second sign-in. 100 and 95 belong to the one at 60, as the damaged record at 90 does not
    // divide the span.
    switched(150 * 60, true, false, L"A");
    switched(140 * 60, true, false, L"B");
    switched(100 * 60, false, true, L"C");
    switched(95 * 60, true, true, L"Kept");  // Windows kept it on: nothing changed

    const CliRun json = RunCli(L"impact --history --json");
    ASSERT_EQ(json.ExitCode, 0u) << json.Err;
    EXPECT_EQ(json.Err, "vornetta-cli: no start durations: Windows keeps no log of its starts here\r\n");
    const auto parsed = nlohmann::ordered_json::parse(json.Out, nullptr, false);
    ASSERT_TRUE(parsed.is_array()) << json.Out;
    // Four records were written and one cannot be read, so three sign-ins remain.
    ASSERT_EQ(parsed.size(), 3u) << json.Out;
    // The file's time, give or take the seconds the test took; the times' text orders as they do.
    const std::string oldest = parsed[0].at("SignIn").get<std::string>();
    // A minute of tolerance either way, while the sign-ins are an hour or more apart, so the right
    // record is still certain.
    EXPECT_GE(oldest, FormatUtcTime(SecondsAgo(3 * 3600 + 60)));
    EXPECT_LE(oldest, FormatUtcTime(SecondsAgo(3 * 3600 - 60)));
    // 2000000 and 500 microseconds are 2000.5 ms, which is rounded up to 2001 after adding.
    EXPECT_EQ(parsed[0].at("CpuMs"), 2001);
    EXPECT_EQ(parsed[0].at("DiskBytes"), 1048576);
    EXPECT_EQ(parsed[0].at("Processes"), 2);
    EXPECT_TRUE(parsed[0].at("DurationMs").is_null());
    // Null and not an empty list: nothing precedes the oldest record, so the switches before it
    // are unknown rather than none.
    EXPECT_TRUE(parsed[0].at("Switches").is_null());
    EXPECT_EQ(parsed[1].at("CpuMs"), 900);
    ASSERT_EQ(parsed[1].at("Switches").size(), 2u);
    EXPECT_EQ(parsed[1].at("Switches")[0].at("caption"), tag_ + "A");
    EXPECT_EQ(parsed[1].at("Switches")[1].at("after"), false);
    EXPECT_EQ(parsed[2].at("CpuMs"), 300);
    // The value that stayed on is left out, as its state before and after is the same.
    ASSERT_EQ(parsed[2].at("Switches").size(), 1u);
    EXPECT_EQ(parsed[2].at("Switches")[0].at("caption"), tag_ + "C");
    EXPECT_EQ(parsed[2].at("Switches")[0].at("target"), Utf8(L"HKCU\\" + std::wstring(kRunPath) + L"\\" + wtag_ + L"C"));

    const CliRun lines = RunCli(L"impact --history");
    ASSERT_EQ(lines.ExitCode, 0u) << lines.Err;
    const auto split = TaggedLines(lines.Out, "\t");
    ASSERT_EQ(split.size(), 3u) << lines.Out;
    // The duration and the switches of the oldest sign-in are shown as "-", where JSON has null.
    EXPECT_TRUE(split[0].ends_with("Z\tCPU 2.0 s\tdisk 1.0 MB\tstart -\t2 processes\t-")) << split[0];
    EXPECT_TRUE(split[1].ends_with("Z\tCPU 900 ms\tdisk 1 KB\tstart -\t1 processes\t2 switched off")) << split[1];
    EXPECT_TRUE(split[2].ends_with("Z\tCPU 300 ms\tdisk 0 bytes\tstart -\t2 processes\t1 switched on")) << split[2];
}

// Each sign-in's five costliest processes, as its impact grades them: a listed entry's own by the
// entry's name, any other by its file's.
TEST_F(CliTest, ImpactHistoryJsonGivesEachSignInsCostliestProcesses)
{
    const std::wstring program = L"C:\\nowhere\\" + wtag_ + L".exe";
    AddRun(HKEY_CURRENT_USER, kRunPath, wtag_ + L"Listed", L"\"" + program + L"\" /tray");
    test::SignInRecords records;
    records.Write(1, {{L"C:\\Tools\\old.exe", 10, 4, L"100", L"0"}}, 2 * 3600);
    // Seven processes, so two have to be left out. Their costs are in no order, which makes the
    // ranking visible.
    records.Write(2, {{L"C:\\Tools\\p1.exe", 10, 4, L"1000", L"0"}, {program, 11, 4, L"2000000", L"4194304"},
                      {L"C:\\Tools\\p2.exe", 12, 4, L"400000", L"0"}, {L"C:\\Tools\\p3.exe", 13, 4, L"3000", L"0"},
                      {L"C:\\Tools\\p4.exe", 14, 4, L"0", L"0"}, {L"C:\\Tools\\p5.exe", 15, 4, L"4000", L"0"},
                      {L"C:\\Tools\\p6.exe", 16, 4, L"2000", L"0"}},
                  3600);
    const CliRun json = RunCli(L"impact --history --json");
    ASSERT_EQ(json.ExitCode, 0u) << json.Err;
    const auto parsed = nlohmann::ordered_json::parse(json.Out, nullptr, false);
    ASSERT_TRUE(parsed.is_array()) << json.Out;
    ASSERT_EQ(parsed.size(), 2u) << json.Out;
    // 100 microseconds come out as 0 ms, and the process is still listed, with the impact "low".
    EXPECT_EQ(parsed[0].at("Top"), nlohmann::ordered_json::parse(R"([{"Name":"old.exe","Impact":"low","CpuMs":0,"DiskBytes":0}])"));
    const auto& top = parsed[1].at("Top");
    ASSERT_EQ(top.size(), 5u) << top.dump();
    // Its file belongs to a Run value, so it appears under that value's name. The others have no
    // entry and go by their file names.
    EXPECT_EQ(top[0], nlohmann::ordered_json::parse(R"({"Name":")" + tag_ + R"(Listed","Impact":"high","CpuMs":2000,"DiskBytes":4194304})"));
    EXPECT_EQ(top[1].at("Name"), "p2.exe");
    EXPECT_EQ(top[1].at("Impact"), "medium");
    std::vector<std::string> rest;
    for (std::size_t i = 2; i < top.size(); ++i) rest.push_back(top[i].at("Name").get<std::string>());
    // 4, 3 and 2 ms; the processes with 1 ms and with 0 do not make the five.
    EXPECT_EQ(rest, (std::vector<std::string>{"p5.exe", "p3.exe", "p6.exe"})) << top.dump();
    // The existing fields first, as they were.
    std::vector<std::string> keys;
    for (const auto& [key, value] : parsed[1].items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"SignIn", "CpuMs", "DiskBytes", "DurationMs", "Processes", "Switches", "Top"}));
}

TEST_F(CliTest, ImpactHistoryWithoutARecordEndsWithOne)
{
    test::SignInRecords records;
    // The only record is damaged, so there is a file but no sign-in to show, which has to be an
    // error and not an empty list.
    records.WriteBytes(1, "damaged");
    const CliRun run = RunCli(L"impact --history --json");
    EXPECT_EQ(run.ExitCode, 1u);
    EXPECT_TRUE(run.Out.empty()) << run.Out;
    EXPECT_NE(run.Err.find("no record of the last sign-in can be read"), std::string::npos) << run.Err;
}

// What each command line is read as, and every usage error's message, is tested in process
// (cli_arguments_test.cpp); here the program itself ends with 2 and one line for a few.
TEST_F(CliTest, UsageErrorsAndUnknownEntriesEndWithTwoAndOneLine)
{
    struct Case {
        std::wstring arguments;
        std::string says;
    };
    // Mixes mistakes in the command line with entries that do not exist. The delay of 86401 is one
    // above the largest allowed, and "enable" gets the path of a Run value that was not created.
    const Case cases[] = {
        {L"", "no command given (see vornetta-cli --help)"},
        {L"frobnicate", "unknown command 'frobnicate' (see vornetta-cli --help)"},
        {L"history --limit 0", "--limit needs a number above 0 (see vornetta-cli --help)"},
        {L"delay SERV " + wtag_ + L" 86401",
         "the delay must be a whole number of seconds from 0 to 86400, not '86401' (see vornetta-cli --help)"},
        {L"delay SERV " + wtag_ + L"Missing 60", "no entry SERV " + tag_ + "Missing"},
        {L"disable SERV " + wtag_ + L"Missing", "no entry SERV " + tag_ + "Missing"},
        {L"enable HKCU HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\" + wtag_,
         "no entry HKCU HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\" + tag_},
        {L"remove FILE C:\\" + wtag_ + L".lnk", "no entry FILE C:\\" + tag_ + ".lnk"},
        {L"remove FILE", "remove needs a kind code and a target (see vornetta-cli --help)"},
    };
    // Nothing goes to the output stream in any of these cases, so a script that reads it gets no
    // half result.
    for (const auto& [arguments, says] : cases) {
        SCOPED_TRACE(says);
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(run.ExitCode, 2u) << says;
        EXPECT_EQ(run.Out, "");
        EXPECT_TRUE(run.Err.starts_with("vornetta-cli: ")) << run.Err;
        EXPECT_NE(run.Err.find(says), std::string::npos) << run.Err;
        EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << "one line: " << run.Err;
    }

    const CliRun help = RunCli(L"--help");
    EXPECT_EQ(help.ExitCode, 0u);
    EXPECT_NE(help.Out.find("vornetta-cli list [--all] [--json] [--verify] [--impact] [--answer FILE]"), std::string::npos);
    EXPECT_NE(help.Out.find("vornetta-cli diff BASELINE.json [--json]"), std::string::npos);
    EXPECT_NE(help.Out.find("vornetta-cli delay FROM TARGET SECONDS"), std::string::npos);
    EXPECT_NE(help.Out.find("vornetta-cli remove FROM TARGET"), std::string::npos);
    EXPECT_NE(help.Out.find("[--answer FILE] [--missing]"), std::string::npos);
    // Every kind code a switch takes, and the end of a switch that a policy refuses.
    const std::size_t kinds = help.Out.find("kind code FROM (");
    ASSERT_NE(kinds, std::string::npos) << help.Out;
    // Only the text between the brackets is searched, because a kind code found elsewhere in the
    // help would not show that the list is complete.
    const std::string codes = help.Out.substr(kinds, help.Out.find(')', kinds) - kinds);
    // Taken from the shared constants where there are any, so a code that is renamed there has to
    // be changed in the help text as well.
    for (const std::wstring_view code : {kFromFile, kFromTask, kFromService, std::wstring_view(L"HKLM"),
                                         std::wstring_view(L"HKCU"), kFromPackagedApp})
        EXPECT_NE(codes.find(Utf8(std::wstring(code))), std::string::npos) << codes;
    EXPECT_NE(help.Out.find("whose state a policy set is refused (exit 1)"), std::string::npos) << help.Out;
    EXPECT_NE(help.Out.find("1 Windows kept an entry's state or a policy set it"), std::string::npos) << help.Out;
    const CliRun version = RunCli(L"--version");
    EXPECT_EQ(version.ExitCode, 0u);
    EXPECT_EQ(version.Out, "vornetta-cli 1.0.0.1\r\n");
}

}  // namespace
}  // namespace vornetta
