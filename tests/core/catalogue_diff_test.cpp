/*
 * Exercises reading autorun lists from JSON, comparing a baseline with a current list, and
 * planning and reporting how the baseline is put back. JSON lists become records through
 * ReadCatalogueJson, DiffCatalogues or PlanApply pairs those records, and the format functions
 * turn the resulting indexes into tab-separated lines or JSON. Diffs and plans hold positions in
 * the two lists rather than copies, so the same lists in the same order must be handed to the
 * formatting step. Delays are a separate pass: ReadBaselineDelays fills them into records already
 * read from that list. Outcomes are likewise matched to planned switches and delays by position.
 */
#include "core/catalogue_diff.h"
#include "core/baseline_apply.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/catalogue_json.h"
#include "core/text_lines.h"

namespace vornetta {
namespace {

using Json = nlohmann::ordered_json;

// The argument order is From, Target, RawData, state, name. The name goes into both "Caption" and
// "Name", so a test that needs the two to differ must edit the object afterwards.
Json Object(const char* from, const char* target, const char* rawData, bool enabled, const char* name = "N")
{
    // nlohmann turns a braced list of pairs that start with a string into an object, and
    // ordered_json keeps the fields in this order, which the comparisons of dumped text rely on.
    return {{"FileName", ""}, {"Caption", name}, {"RawData", rawData}, {"Target", target},
            {"From", from},   {"Enabled", enabled}, {"Name", name}};
}

// A list that fails to read is reported as a non-fatal failure with the reader's message and
// yields an empty vector, so the caller runs on. Tests that index the result check its size first
// or use at().
std::vector<CatalogueRecord> Records(const Json& list)
{
    std::wstring error;
    auto records = ReadCatalogueJson(list, error);
    EXPECT_TRUE(records) << testing::PrintToString(error);
    return records.value_or(std::vector<CatalogueRecord>{});
}

TEST(CatalogueJsonTest, AnEntryPrintsItsSixFieldsAndShownNameAndReadsBack)
{
    TAutorunInfo entry;
    entry.FileName = L"C:\\Tools\\a.exe";
    entry.Caption = L"\uBCF4\uC548 \"q\"";
    entry.RawData = L"\"C:\\Tools\\a.exe\" /tray";
    entry.Target = L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\A";
    entry.From = L"HKCU";
    entry.Enabled = false;
    const Json object = AutorunEntryJson(entry, L"Product");
    EXPECT_EQ(object.dump(), "{\"FileName\":\"C:\\\\Tools\\\\a.exe\",\"Caption\":\"\xEB\xB3\xB4\xEC\x95\x88 \\\"q\\\"\","
                             "\"RawData\":\"\\\"C:\\\\Tools\\\\a.exe\\\" /tray\",\"Target\":"
                             "\"HKCU\\\\Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Run\\\\A\","
                             "\"From\":\"HKCU\",\"Enabled\":false,\"Name\":\"Product\"}");

    const auto records = Records(Json::array({object}));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].From, entry.From);
    EXPECT_EQ(records[0].Target, entry.Target);
    EXPECT_EQ(records[0].RawData, entry.RawData);
    EXPECT_EQ(records[0].Name, L"Product");
    EXPECT_FALSE(records[0].Enabled);

    // Without "Name" the caption stands for it.
    Json captionOnly = object;
    // A copy is edited because the caption differs from "Product", which shows which of the two
    // fields the name was read from.
    captionOnly.erase("Name");
    EXPECT_EQ(Records(Json::array({captionOnly})).at(0).Name, entry.Caption);
}

TEST(CatalogueJsonTest, ADocumentThatIsNotJsonSaysWhereAndWhy)
{
    std::wstring error;
    const std::string whole = "\xEF\xBB\xBF[\n {\"From\": \"SERV\"}\n]\n";
    const auto parsed = ParseJsonDocument(whole, error);
    ASSERT_TRUE(parsed) << "a byte order mark is skipped";
    EXPECT_TRUE(parsed->is_array());

    struct Case {
        std::string bytes;
        std::wstring says;
    };
    const Case cases[] = {
        {whole.substr(0, 20), L"line 2, column "},
        {"", L"line 1, column 1"},
        {"[1,]", L"line 1, column 4"},
        {"[] x", L"line 1, column 4"},
        {"[1, 1e999]", L"byte 9: number overflow parsing '1e999'"},
    };
    for (const auto& [bytes, says] : cases) {
        // Clearing keeps the message of the previous case from satisfying the checks of this one.
        error.clear();
        EXPECT_FALSE(ParseJsonDocument(bytes, error)) << bytes;
        // Only the start is compared, since the parser library's own wording follows the position.
        EXPECT_TRUE(error.starts_with(says)) << testing::PrintToString(error);
        EXPECT_TRUE(error.find(L"syntax error") != std::wstring::npos || error.find(L"overflow") != std::wstring::npos)
            << testing::PrintToString(error);
    }
}

TEST(CatalogueJsonTest, AListWithoutWhatTheComparisonNeedsNamesTheEntry)
{
    const Json good = Object("SERV", "a", "a.exe", true);
    struct Case {
        Json list;
        std::wstring error;
    };
    // Each variant spoils one field of a valid entry, by removing it or giving it the wrong type,
    // so the message can come from that field alone.
    Json noTarget = good;
    noTarget.erase("Target");
    Json numericRaw = good;
    numericRaw["RawData"] = 5;
    Json textState = good;
    textState["Enabled"] = "on";
    Json noState = good;
    noState.erase("Enabled");
    // Entries are counted from 1 in the messages: in {good, good, numericRaw} the number 5 stands
    // in the third entry, hence "entry 3". Values of another type are not converted, so the text
    // "on" is no state and 5 is no command.
    const Case cases[] = {
        {Json::object({{"entries", Json::array()}}), L"not a JSON array of entries"},
        {Json("text"), L"not a JSON array of entries"},
        {Json::array({good, 3}), L"entry 2 is not an object"},
        {Json::array({noTarget}), L"entry 1 has no text \"Target\""},
        {Json::array({good, good, numericRaw}), L"entry 3 has no text \"RawData\""},
        {Json::array({textState}), L"entry 1 has no \"Enabled\" true or false"},
        {Json::array({noState}), L"entry 1 has no \"Enabled\" true or false"},
    };
    for (const auto& [list, expected] : cases) {
        std::wstring error;
        EXPECT_FALSE(ReadCatalogueJson(list, error)) << list.dump();
        EXPECT_EQ(error, expected) << list.dump();
    }
    // An empty array is a valid list with no entries. It must give an engaged optional holding an
    // empty vector, not the nullopt that stands for failure.
    std::wstring error;
    const auto empty = ReadCatalogueJson(Json::array(), error);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

// A baseline and a current list with one of each kind of difference, and entries that only
// differ in ASCII case or not at all.
class CatalogueDiffTest : public testing::Test {
protected:
    // Tests refer to these entries by position, so new ones belong at the end: 0 Same, 1 gone, 2
    // Case, 3 Service, 4 Both. GoogleTest builds a new fixture for each test, so what one test
    // appends is not seen by the next.
    Json baseline = Json::array({
        Object("HKCU", "HKCU\\Run\\Same", "same.exe", true, "Same"),
        Object("FILE", "C:\\Startup\\gone.lnk", "", true, "gone"),
        Object("hklm", "HKLM\\RUN\\Case", "case.exe", false, "Case"),
        Object("SERV", "svc", "svc.exe", true, "Service"),
        Object("HKCU", "HKCU\\Run\\Both", "old.exe", true, "Both"),
    });
    // The order differs from the baseline on purpose, so pairing by position would fail. Both has
    // another command, state and name here; the service has another state and a target in
    // capitals; Case differs in letter case alone.
    Json current = Json::array({
        Object("HKCU", "HKCU\\Run\\Added", "added.exe", true, "Added"),
        Object("HKCU", "HKCU\\Run\\Both", "new.exe", false, "Both now"),
        Object("SERV", "SVC", "svc.exe", false, "Service"),
        Object("HKLM", "HKLM\\Run\\case", "case.exe", false, "Case"),
        Object("HKCU", "HKCU\\Run\\Same", "same.exe", true, "Same"),
        Object("SERV", "\u00C9", "e.exe", true, "E"),
    });
};

TEST_F(CatalogueDiffTest, MatchesByFromAndTargetIgnoringAsciiCaseAndFindsEachDifference)
{
    // The baseline knows "\u00e9" (lower case): beyond ASCII, case counts.
    baseline.push_back(Object("SERV", "\u00E9", "e.exe", true, "E"));
    const auto before = Records(baseline);
    const auto after = Records(current);
    const CatalogueDiff diff = DiffCatalogues(before, after);
    EXPECT_EQ(diff.Added, (std::vector<std::size_t>{0, 5}));
    // These are positions in the baseline: 1 is the startup link and 5 is the entry appended
    // above.
    EXPECT_EQ(diff.Removed, (std::vector<std::size_t>{1, 5}));
    // There is one change per differing field, in the order of the current list, with the command
    // before the state. Both therefore gives two changes and the service one. The new name of Both
    // is no change of its own. The assertion stops the test here, since the next lines index the
    // vector.
    ASSERT_EQ(diff.Changed.size(), 3u);
    EXPECT_EQ(diff.Changed[0].Before, 4u);
    EXPECT_EQ(diff.Changed[0].After, 1u);
    EXPECT_EQ(diff.Changed[0].Field, ChangedField::Command);
    EXPECT_EQ(diff.Changed[1].Field, ChangedField::State);
    EXPECT_EQ(diff.Changed[2].Before, 3u);
    EXPECT_EQ(diff.Changed[2].After, 2u);
    EXPECT_EQ(diff.Changed[2].Field, ChangedField::State);

    // A changed entry is shown with the current list's name and target, hence "Both now" and
    // "SVC". Added and removed entries end with their state, changed ones with the field and its
    // old and new value.
    EXPECT_EQ(FormatDiffLines(diff, before, after),
              L"+\tHKCU\tAdded\tHKCU\\Run\\Added\ton\r\n"
              L"+\tSERV\tE\t\u00C9\ton\r\n"
              L"-\tFILE\tgone\tC:\\Startup\\gone.lnk\ton\r\n"
              L"-\tSERV\tE\t\u00E9\ton\r\n"
              L"~\tHKCU\tBoth now\tHKCU\\Run\\Both\tcommand\told.exe\tnew.exe\r\n"
              L"~\tHKCU\tBoth now\tHKCU\\Run\\Both\tstate\ton\toff\r\n"
              L"~\tSERV\tService\tSVC\tstate\ton\toff\r\n");
}

TEST_F(CatalogueDiffTest, JsonCarriesTheListsOwnObjectsAndTheOldAndNewValues)
{
    const CatalogueDiff diff = DiffCatalogues(Records(baseline), Records(current));
    // The JSON lists themselves are passed in, not the records, because added and removed entries
    // are given back as the objects they were read from. This works because a record has the same
    // position as its object.
    const Json json = DiffJson(diff, baseline, current);
    EXPECT_EQ(json.dump().substr(0, 11), "{\"added\":[{");
    EXPECT_EQ(json.at("added"), Json::array({current[0], current[5]}));
    EXPECT_EQ(json.at("removed"), Json::array({baseline[1]}));
    // Old and new values keep their JSON type: text for "RawData", true or false for "Enabled".
    EXPECT_EQ(json.at("changed"),
              Json::parse(R"([
                {"From":"HKCU","Target":"HKCU\\Run\\Both","Name":"Both now","Field":"RawData","Old":"old.exe","New":"new.exe"},
                {"From":"HKCU","Target":"HKCU\\Run\\Both","Name":"Both now","Field":"Enabled","Old":true,"New":false},
                {"From":"SERV","Target":"SVC","Name":"Service","Field":"Enabled","Old":true,"New":false}])"));
}

TEST_F(CatalogueDiffTest, ASecondEntryUnderTheSameKeyCountsOnce)
{
    // Listed twice in the baseline (the later one would be a change) and twice now.
    baseline.push_back(Object("HKCU", "hkcu\\run\\same", "other.exe", false, "Same"));
    current.push_back(Object("HKCU", "HKCU\\Run\\Added", "again.exe", true, "Added"));
    // The first entry under a key counts. The appended baseline entry matches Same apart from
    // letter case and would add a command and a state change; the appended current one would add
    // position 6 to Added. Neither shows up.
    const CatalogueDiff diff = DiffCatalogues(Records(baseline), Records(current));
    EXPECT_EQ(diff.Added, (std::vector<std::size_t>{0, 5}));
    EXPECT_EQ(diff.Removed, (std::vector<std::size_t>{1}));
    EXPECT_EQ(diff.Changed.size(), 3u);

    // The current list still holds its duplicate, so comparing it with itself also shows that a
    // repeated key is no difference.
    const auto same = Records(current);
    const CatalogueDiff none = DiffCatalogues(same, same);
    EXPECT_TRUE(none.Added.empty() && none.Removed.empty() && none.Changed.empty());
    EXPECT_EQ(FormatDiffLines(none, same, same), L"");
    // The three lists are present even when empty, so a reader of the JSON need not test for
    // missing keys.
    EXPECT_EQ(DiffJson(none, current, current).dump(), "{\"added\":[],\"removed\":[],\"changed\":[]}");
}

// Apply switches exactly the entries both lists hold whose state differs, to the baseline's
// state; a changed command alone is no reason to switch.
TEST_F(CatalogueDiffTest, ApplySwitchesOnlyWhatBothHoldInAnotherState)
{
    const auto before = Records(baseline);
    const auto after = Records(current);
    const ApplyPlan plan = PlanApply(before, after);
    // Switches follow the current list: Both at 1, then the service at 2. Case and Same hold the
    // same state in both lists and go to Unchanged.
    ASSERT_EQ(plan.Switches.size(), 2u);
    EXPECT_EQ(plan.Switches[0].After, 1u);  // Both: off here, on in the baseline
    EXPECT_EQ(plan.Switches[1].After, 2u);  // the service
    EXPECT_EQ(plan.Unchanged, (std::vector<std::size_t>{3, 4}));
    // This one holds positions in the baseline, while Unchanged and OnlyHere hold positions in the
    // current list.
    EXPECT_EQ(plan.OnlyInBaseline, (std::vector<std::size_t>{1}));
    EXPECT_EQ(plan.OnlyHere, (std::vector<std::size_t>{0, 5}));

    // These lines are the same for a real and a dry run, as they concern entries that no switch
    // touches. The first column is the entry's state, taken from the baseline where the entry
    // exists only there.
    const std::wstring rest = L"off\tHKLM\tHKLM\\Run\\case\tunchanged\r\n"
                              L"on\tHKCU\tHKCU\\Run\\Same\tunchanged\r\n"
                              L"on\tFILE\tC:\\Startup\\gone.lnk\tonly in baseline\r\n"
                              L"on\tHKCU\tHKCU\\Run\\Added\tonly here\r\n"
                              L"on\tSERV\t\u00C9\tonly here\r\n";
    // Results pair with plan.Switches by position: Both succeeded and the service failed. The
    // empty text is the reason for a refusal, so the second reads "failed" and not "refused".
    const ApplyResults ran{false, {{L"", true}, {L"", false}}};
    const ApplyResults dryRun{true, {{}, {}}};
    EXPECT_EQ(FormatApplyLines(plan, before, after, ran),
              L"on\tHKCU\tHKCU\\Run\\Both\tswitched\r\non\tSERV\tSVC\tfailed\r\n" + rest);
    EXPECT_EQ(FormatApplyLines(plan, before, after, dryRun),
              L"on\tHKCU\tHKCU\\Run\\Both\twould switch\r\non\tSERV\tSVC\twould switch\r\n" + rest);
    // A dry run counts as having switched all when nothing was refused, although nothing was done.
    EXPECT_FALSE(AllSwitched(ran));
    EXPECT_TRUE(AllSwitched(dryRun));

    const Json json = ApplyJson(plan, before, after, ran);
    EXPECT_EQ(json.dump().substr(0, 29), "{\"dryRun\":false,\"switched\":[{");
    // "Enabled" is the state asked for, which is the baseline's: the current list holds Both as
    // off, yet true is written.
    EXPECT_EQ(json.at("switched"), Json::parse(R"([{"From":"HKCU","Target":"HKCU\\Run\\Both","Name":"Both now","Enabled":true}])"));
    EXPECT_EQ(json.at("failed"), Json::parse(R"([{"From":"SERV","Target":"SVC","Name":"Service","Enabled":true}])"));
    EXPECT_EQ(json.at("unchanged").size(), 2u);
    EXPECT_EQ(json.at("onlyInBaseline").at(0).at("Target"), "C:\\Startup\\gone.lnk");
    EXPECT_EQ(json.at("onlyHere").size(), 2u);
    const Json dry = ApplyJson(plan, before, after, dryRun);
    EXPECT_EQ(dry.at("dryRun"), true);
    // In a dry run, switches that would be made are listed under "switched", so "dryRun" must be
    // read to tell a plan from a result.
    EXPECT_EQ(dry.at("switched").size(), 2u);
    EXPECT_TRUE(dry.at("failed").empty());

    // Against itself nothing is switched and everything is unchanged, each key once.
    current.push_back(Object("HKCU", "hkcu\\run\\same", "x.exe", false, "Same"));
    const auto same = Records(current);
    const ApplyPlan none = PlanApply(same, same);
    EXPECT_TRUE(none.Switches.empty() && none.OnlyInBaseline.empty() && none.OnlyHere.empty());
    EXPECT_EQ(none.Unchanged, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
}

// A switch refused before Windows is asked shows alike in a dry run and in the real run: the
// line says "refused" and why, the JSON lists it as failed with its reason, and neither run has
// switched all it planned.
TEST_F(CatalogueDiffTest, ARefusedSwitchShowsAlikeInADryRunAndTheRealRun)
{
    const auto before = Records(baseline);
    const auto after = Records(current);
    const ApplyPlan plan = PlanApply(before, after);
    ASSERT_EQ(plan.Switches.size(), 2u);
    const std::wstring line = L"on\tSERV\tSVC\trefused\tSet by policy\r\n";
    const Json refused = Json::parse(R"([{"From":"SERV","Target":"SVC","Name":"Service","Enabled":true,"Reason":"Set by policy"}])");
    for (const bool dryRun : {true, false}) {
        SCOPED_TRACE(dryRun);
        // The first switch is marked done just in the real run. The second carries a reason, and
        // that makes it a refusal in both.
        const ApplyResults results{dryRun, {{L"", !dryRun}, {L"Set by policy", false}}};
        const std::wstring lines = FormatApplyLines(plan, before, after, results);
        // Adding 2 keeps the line break in the part that is compared; the first line belongs to
        // the first planned switch.
        EXPECT_EQ(lines.substr(0, lines.find(L"\r\n") + 2),
                  dryRun ? L"on\tHKCU\tHKCU\\Run\\Both\twould switch\r\n" : L"on\tHKCU\tHKCU\\Run\\Both\tswitched\r\n");
        EXPECT_NE(lines.find(line), std::wstring::npos) << EncodeUtf8(lines);
        const Json json = ApplyJson(plan, before, after, results);
        EXPECT_EQ(json.at("failed"), refused);
        EXPECT_EQ(json.at("switched").size(), 1u);
        EXPECT_FALSE(AllSwitched(results));
    }
}

// A delay comes from "DelaySeconds", or from a service's "DelayedStart", which counts the two
// minutes Windows waits; a service is delayed or not, whatever number it names. A list that names
// no delay at all (written before delays were kept) leaves every record without one.
TEST(BaselineDelaysTest, AListThatNamesDelaysGivesEveryEntryOneAndOneThatNamesNoneGivesNone)
{
    // The object is taken by value, so task and service stay without a delay and can be used again
    // for the later lists.
    const auto with = [](Json object, const char* field, Json value) {
        object[field] = std::move(value);
        return object;
    };
    const Json task = Object("SCHE", "\\Tray", "tray.exe", true);
    const Json service = Object("SERV", "svc", "svc.exe", true);
    const Json list = Json::array({with(task, "DelaySeconds", 60), with(service, "DelayedStart", true),
                                   with(service, "DelaySeconds", 30), Object("HKCU", "HKCU\\Run\\A", "a.exe", true),
                                   with(service, "DelayedStart", false), with(task, "DelaySeconds", 86400)});
    auto records = Records(list);
    std::wstring error;
    ASSERT_TRUE(ReadBaselineDelays(list, records, error)) << EncodeUtf8(error);
    std::vector<std::optional<std::uint32_t>> delays;
    for (const auto& record : records) delays.push_back(record.Delay);
    // In list order: the task's own 60, 120 for a delayed service, 120 again although that service
    // names 30, 0 for the Run entry that names nothing, 0 for a service marked not delayed, and
    // 86400, the largest number accepted.
    EXPECT_EQ(delays, (std::vector<std::optional<std::uint32_t>>{60, 120, 120, 0, 0, 86400}));

    // Neither entry names a delay, so both stay nullopt, meaning unknown. That is kept apart from
    // 0, which means known to start without delay.
    const Json old = Json::array({task, service});
    auto oldRecords = Records(old);
    ASSERT_TRUE(ReadBaselineDelays(old, oldRecords, error));
    EXPECT_EQ(oldRecords[0].Delay, std::nullopt);
    EXPECT_EQ(oldRecords[1].Delay, std::nullopt);
    // One delay of 0 is enough to say the list knows delays.
    const Json zero = Json::array({with(task, "DelaySeconds", 0), service});
    auto zeroRecords = Records(zero);
    ASSERT_TRUE(ReadBaselineDelays(zero, zeroRecords, error));
    EXPECT_EQ(zeroRecords[0].Delay, 0u);
    EXPECT_EQ(zeroRecords[1].Delay, 0u);

    // Text, negative numbers, fractions, null and one second above the limit are all refused. A
    // field that is present but null is an error and not the same as a missing one.
    const struct {
        Json entry;
        std::wstring says;
    } cases[] = {
        {with(task, "DelaySeconds", "60"), L"entry 2 has no whole number of seconds up to 86400 as \"DelaySeconds\""},
        {with(task, "DelaySeconds", -1), L"entry 2 has no whole number of seconds up to 86400 as \"DelaySeconds\""},
        {with(task, "DelaySeconds", 1.5), L"entry 2 has no whole number of seconds up to 86400 as \"DelaySeconds\""},
        {with(task, "DelaySeconds", 86401), L"entry 2 has no whole number of seconds up to 86400 as \"DelaySeconds\""},
        {with(task, "DelaySeconds", nullptr), L"entry 2 has no whole number of seconds up to 86400 as \"DelaySeconds\""},
        {with(service, "DelayedStart", 1), L"entry 2 has no \"DelayedStart\" true or false"},
    };
    for (const auto& [entry, says] : cases) {
        // A valid task comes first, so the message has to name entry 2 and not simply the start of
        // the list.
        const Json damaged = Json::array({task, entry});
        auto damagedRecords = Records(damaged);
        std::wstring wrong;
        EXPECT_FALSE(ReadBaselineDelays(damaged, damagedRecords, wrong)) << entry.dump();
        EXPECT_EQ(wrong, says) << entry.dump();
    }
}

// Each entry both lists hold that the baseline holds on gets the baseline's delay when its own
// differs, after any switch; one the baseline holds off keeps its delay, and lists that do not
// know their delays change none.
TEST(BaselineDelaysTest, ApplyPutsBackTheDelaysOfWhatTheBaselineHoldsOn)
{
    // The target is passed twice and serves as the name too, which is why "Name" equals "Target"
    // in the JSON below.
    const auto record = [](const wchar_t* target, bool enabled, std::optional<std::uint32_t> delay) {
        return CatalogueRecord{L"SCHE", target, target, L"x.exe", enabled, delay};
    };
    // Each entry is named for its case, and the current list holds them in another order.
    // "\\Sooner" also differs there in letter case, so delays are paired by the same key as
    // states.
    const std::vector<CatalogueRecord> baseline{
        record(L"\\Later", true, 60),   record(L"\\Same", true, 30),   record(L"\\Off", false, 60),
        record(L"\\Sooner", true, 0),   record(L"\\SwitchedOff", true, 300), record(L"\\Gone", true, 60),
    };
    const std::vector<CatalogueRecord> current{
        record(L"\\New", true, 0),      record(L"\\sooner", true, 120), record(L"\\SwitchedOff", false, 0),
        record(L"\\Off", false, 0),     record(L"\\Same", true, 30),   record(L"\\Later", true, 0),
    };
    const ApplyPlan plan = PlanApply(baseline, current);
    ASSERT_EQ(plan.Switches.size(), 1u);
    EXPECT_EQ(plan.Switches[0].After, 2u);
    std::vector<std::tuple<std::size_t, std::size_t, std::uint32_t>> delays;
    for (const auto& delay : plan.Delays) delays.emplace_back(delay.Before, delay.After, delay.Seconds);
    // Each tuple is baseline position, current position and seconds, in the order of the current
    // list. Sooner goes from 120 to 0, SwitchedOff from 0 to 300 and Later from 0 to 60. Off
    // differs too, 60 against 0, but the baseline holds it off, and Same has 30 on both sides.
    EXPECT_EQ(delays, (std::vector<std::tuple<std::size_t, std::size_t, std::uint32_t>>{{3, 1, 0}, {4, 2, 300}, {0, 5, 60}}));
    EXPECT_EQ(plan.Unchanged, (std::vector<std::size_t>{1, 3, 4, 5})) << "a delay is no state";

    // First the baseline's delays are taken away, then the current list's. Either side being
    // unknown is enough to plan no delay.
    for (const bool knownHere : {true, false}) {
        auto unknown = knownHere ? baseline : current;
        for (auto& entry : unknown) entry.Delay.reset();
        EXPECT_TRUE((knownHere ? PlanApply(unknown, current) : PlanApply(baseline, unknown)).Delays.empty());
    }
    // Its lists are there without a delay to set, as the others are.
    const Json none = ApplyJson(PlanApply(baseline, baseline), baseline, baseline, {false, {}});
    EXPECT_EQ(none.at("delayed"), Json::array());
    EXPECT_EQ(none.at("delayFailed"), Json::array());

    // Set after the switch, failed, refused; a dry run would set them, and the refusal stands.
    const ApplyResults ran{false, {{L"", true}}, {{L"", true}, {L"", false}, {L"Windows keeps no delay", false}}};
    // An entry can have more than one line: SwitchedOff is switched on and then fails to get its
    // delay, while sooner has its delay set and is still listed as unchanged, because that word
    // speaks of the state.
    EXPECT_EQ(FormatApplyLines(plan, baseline, current, ran),
              L"on\tSCHE\t\\SwitchedOff\tswitched\r\n"
              L"delay 0\tSCHE\t\\sooner\tset\r\n"
              L"delay 300\tSCHE\t\\SwitchedOff\tfailed\r\n"
              L"delay 60\tSCHE\t\\Later\trefused\tWindows keeps no delay\r\n"
              L"on\tSCHE\t\\sooner\tunchanged\r\n"
              L"off\tSCHE\t\\Off\tunchanged\r\n"
              L"on\tSCHE\t\\Same\tunchanged\r\n"
              L"on\tSCHE\t\\Later\tunchanged\r\n"
              L"on\tSCHE\t\\Gone\tonly in baseline\r\n"
              L"on\tSCHE\t\\New\tonly here\r\n");
    EXPECT_FALSE(AllSwitched(ran));
    const Json json = ApplyJson(plan, baseline, current, ran);
    EXPECT_EQ(json.at("delayed"), Json::parse(R"([{"From":"SCHE","Target":"\\sooner","Name":"\\sooner","DelaySeconds":0}])"));
    // "Reason" is written for the refused delay alone; the one that failed has none.
    EXPECT_EQ(json.at("delayFailed"),
              Json::parse(R"([{"From":"SCHE","Target":"\\SwitchedOff","Name":"\\SwitchedOff","DelaySeconds":300},
                              {"From":"SCHE","Target":"\\Later","Name":"\\Later","DelaySeconds":60,"Reason":"Windows keeps no delay"}])"));
    // A failed delay leaves the switch of the same entry under "switched".
    EXPECT_EQ(json.at("switched").size(), 1u);
    EXPECT_TRUE(json.at("failed").empty());

    const ApplyResults dryRun{true, {{}}, {{}, {}, {L"Windows keeps no delay", false}}};
    const std::wstring dryLines = FormatApplyLines(plan, baseline, current, dryRun);
    EXPECT_NE(dryLines.find(L"delay 0\tSCHE\t\\sooner\twould set\r\ndelay 300\tSCHE\t\\SwitchedOff\twould set\r\n"
                            L"delay 60\tSCHE\t\\Later\trefused\tWindows keeps no delay\r\n"),
              std::wstring::npos)
        << EncodeUtf8(dryLines);
    // Two of the three delays would be set. The refused one is left out and also makes AllSwitched
    // false below, even in a dry run.
    EXPECT_EQ(ApplyJson(plan, baseline, current, dryRun).at("delayed").size(), 2u);
    EXPECT_FALSE(AllSwitched(dryRun));
    EXPECT_TRUE(AllSwitched({true, {{}}, {{}, {}, {}}}));
    EXPECT_TRUE(AllSwitched({false, {{L"", true}}, {{L"", true}, {L"", true}, {L"", true}}}));
}

}  // namespace
}  // namespace vornetta
