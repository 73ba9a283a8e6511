/*
 * Pins down the saved list of entries that one run leaves for the next. FormatSeenCatalogue turns
 * a list and a time into JSON bytes, and ParseSeenCatalogue must give the same time and entries
 * back or reject the input as a whole. NewEntries then takes a parsed catalogue and tells which
 * entries of the current run it did not hold. The helpers build the sample list shared by the
 * format and parse tests, while the NewEntries test writes its catalogue by hand and so does not
 * depend on the format.
 */
#include "core/seen_catalogue.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "core/text_lines.h"

namespace vornetta {
namespace {

// Caption, file name and state are filled in as well, so that the tests can show they do not reach
// the file.
std::unique_ptr<TAutorunInfo> Entry(std::wstring from, std::wstring target, std::wstring rawData, bool enabled = true)
{
    auto entry = std::make_unique<TAutorunInfo>();
    entry->From = std::move(from);
    entry->Target = std::move(target);
    entry->RawData = std::move(rawData);
    entry->Caption = L"caption";
    entry->FileName = L"C:\\p.exe";
    entry->Enabled = enabled;
    return entry;
}

// The order counts: the round trip compares the entries as a sequence. The samples cover a target
// beyond ASCII, an empty command, and a quoted command on a switched-off entry.
TAutorunList Catalogue()
{
    TAutorunList catalogue;
    catalogue.push_back(Entry(L"FILE", L"C:\\Startup\\\uBCF4\uC548.lnk", L""));
    catalogue.push_back(Entry(L"HKCU", L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Q",
                              L"\"C:\\Program Files\\q.exe\" /tray", false));
    catalogue.push_back(Entry(L"SERV", L"svc", L"C:\\svc.exe"));
    return catalogue;
}

TEST(SeenCatalogueTest, EveryEntryAndTheTimeGoThroughTheFileAndBack)
{
    const UtcTime time{2024, 2, 29, 23, 5, 9};
    const std::string bytes = FormatSeenCatalogue(Catalogue(), time);
    // Also fixes that Time comes before Entries and that single digits are padded: month 2 is
    // written as 02, second 9 as 09.
    EXPECT_TRUE(bytes.starts_with("{\n \"Time\": \"2024-02-29T23:05:09Z\",\n \"Entries\": [")) << bytes;
    EXPECT_NE(bytes.find("\"RawData\": \"\\\"C:\\\\Program Files\\\\q.exe\\\" /tray\""), std::string::npos) << bytes;
    // Nothing but kind code, target and command: names and states stay out.
    EXPECT_EQ(bytes.find("caption"), std::string::npos);
    EXPECT_EQ(bytes.find("Enabled"), std::string::npos);

    const auto seen = ParseSeenCatalogue(bytes);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->Time, time);
    // The switched-off entry is expected too: being off does not keep an entry out of the
    // catalogue.
    EXPECT_EQ(seen->Entries,
              (std::vector<SeenEntry>{
                  {L"FILE", L"C:\\Startup\\\uBCF4\uC548.lnk", L""},
                  {L"HKCU", L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Q", L"\"C:\\Program Files\\q.exe\" /tray"},
                  {L"SERV", L"svc", L"C:\\svc.exe"},
              }));

    // An empty list is still a previous run, with a time and no entries, unlike a failed parse,
    // which gives no value.
    const auto empty = ParseSeenCatalogue(FormatSeenCatalogue({}, time));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->Entries.empty());
    EXPECT_TRUE(ParseSeenCatalogue("\xEF\xBB\xBF" + bytes)) << "a byte order mark is skipped";
}

// The file keeps its bytes: what the JSON library writes for the same document, indented by one
// space, with every character that needs escaping.
TEST(SeenCatalogueTest, TheFileIsWhatTheJsonLibraryWritesForTheSameDocument)
{
    std::wstring controls;
    // Appended one by one because the first is NUL, which would end a string literal read as a C
    // string.
    for (wchar_t c = 0; c < 0x20; ++c) controls += c;
    TAutorunList catalogue = Catalogue();
    catalogue.push_back(Entry(L"HKCU", L"HKCU\\Run\\\"quoted\" \\\\ slash/", controls + L"\x7F end"));
    // The target starts with a surrogate pair; the command starts with a high surrogate that has
    // no partner. The library's dump throws on invalid UTF-8, so EncodeUtf8 has to turn even that
    // into valid bytes.
    catalogue.push_back(
        Entry(L"SERV", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00), L' ', L'\u00E9', L'\u4E2D'}, {wchar_t(0xD800), L'x'}));
    catalogue.push_back(Entry(L"", L"", L""));
    const TAutorunList empty;
    const UtcTime time{2024, 2, 29, 23, 5, 9};
    // The empty list has its own layout: the library writes its array as [] on one line, even when
    // indenting.
    for (const TAutorunList* list : {static_cast<const TAutorunList*>(&catalogue), &empty}) {
        // The ordered kind keeps the keys as inserted; the plain one would sort them and put
        // Entries before Time.
        auto objects = nlohmann::ordered_json::array();
        for (const auto& entry : *list) {
            objects.push_back({{"From", EncodeUtf8(entry->From)},
                               {"Target", EncodeUtf8(entry->Target)},
                               {"RawData", EncodeUtf8(entry->RawData)}});
        }
        const nlohmann::ordered_json file{{"Time", FormatUtcTime(time)}, {"Entries", std::move(objects)}};
        // dump ends without a line break, the file with one.
        EXPECT_EQ(FormatSeenCatalogue(*list, time), file.dump(1) + "\n");
    }
}

TEST(SeenCatalogueTest, AnythingElseIsNoPreviousRun)
{
    const std::string good = FormatSeenCatalogue(Catalogue(), {2024, 5, 1, 10, 20, 30});
    // Everything but the time is valid here, so a rejection can only come from the time.
    const auto withTime = [](const std::string& time) {
        return "{\"Time\":\"" + time + "\",\"Entries\":[]}";
    };
    // Proves that the frame itself parses, without which the rejections below would show nothing.
    // 2000 is a leap year because 400 divides it; 1900, among the rejected, is not.
    ASSERT_TRUE(ParseSeenCatalogue(withTime("2000-02-29T00:00:00Z")));
    // One bad entry rejects the whole catalogue rather than being skipped. The binary case gives
    // its length, 9, since it begins with NUL.
    const std::string cases[] = {
        "",
        good.substr(0, good.size() / 2),
        std::string("\x00\x01garbage", 9),
        "[]",
        "{\"Entries\":[]}",
        "{\"Time\":\"2024-05-01T10:20:30Z\"}",
        "{\"Time\":\"2024-05-01T10:20:30Z\",\"Entries\":{}}",
        "{\"Time\":\"2024-05-01T10:20:30Z\",\"Entries\":[\"FILE\"]}",
        "{\"Time\":\"2024-05-01T10:20:30Z\",\"Entries\":[{\"From\":\"FILE\",\"Target\":\"x\"}]}",
        "{\"Time\":\"2024-05-01T10:20:30Z\",\"Entries\":[{\"From\":\"FILE\",\"Target\":1,\"RawData\":\"\"}]}",
        "{\"Time\":20240501,\"Entries\":[]}",
        withTime("2024-05-01 10:20:30Z"),
        withTime("2024-05-01T10:20:30"),
        withTime("2024-5-01T10:20:30Z"),
        withTime("2024-13-01T10:20:30Z"),
        withTime("2023-02-29T10:20:30Z"),
        withTime("1900-02-29T10:20:30Z"),
        withTime("2024-04-31T10:20:30Z"),
        withTime("2024-05-01T24:00:00Z"),
        withTime("2024-05-01T10:60:30Z"),
        withTime("1600-12-31T10:20:30Z"),
        withTime("+024-05-01T10:20:30Z"),
    };
    for (const auto& bytes : cases) EXPECT_FALSE(ParseSeenCatalogue(bytes)) << testing::PrintToString(bytes);
}

TEST(SeenCatalogueTest, NewEntriesAreThoseThePreviousRunDidNotHoldByFromAndTargetIgnoringAsciiCase)
{
    // With no previous run there is nothing to compare with, so nothing is new; the empty
    // catalogue at the end gives the opposite answer.
    const NewEntries firstRun;
    EXPECT_FALSE(firstRun.Since());
    EXPECT_FALSE(firstRun.IsNew(L"HKCU", L"anything"));

    // The commands play no part below: IsNew is asked by kind and target only, so an entry whose
    // command changed is not new.
    const SeenCatalogue previous{{2024, 5, 1, 10, 20, 30},
                                 {{L"HKCU", L"HKCU\\Software\\Run\\Tool", L"old.exe"},
                                  {L"SERV", L"Svc\u00E9", L"svc.exe"},
                                  {L"FILE", L"C:\\Startup\\a.lnk", L""}}};
    const NewEntries marks(previous);
    ASSERT_TRUE(marks.Since());
    EXPECT_EQ(*marks.Since(), previous.Time);
    struct Case {
        std::wstring from, target;
        bool isNew;
    };
    // Kind and target must match within one entry: the last case joins the kind of one held entry
    // with the target of another and is new.
    const Case cases[] = {
        {L"HKCU", L"HKCU\\Software\\Run\\Tool", false},
        {L"hkcu", L"hkcu\\SOFTWARE\\run\\tool", false},
        {L"HKLM", L"HKCU\\Software\\Run\\Tool", true},
        {L"HKCU", L"HKCU\\Software\\Run\\Tool2", true},
        {L"SERV", L"SVC\u00E9", false},
        {L"SERV", L"Svc\u00C9", true},  // case beyond ASCII counts
        {L"FILE", L"C:\\Startup\\b.lnk", true},
        {L"SERV", L"C:\\Startup\\a.lnk", true},
    };
    for (const auto& [from, target, isNew] : cases)
        EXPECT_EQ(marks.IsNew(from, target), isNew) << testing::PrintToString(from + L" " + target);

    // An empty previous catalogue makes everything new.
    EXPECT_TRUE(NewEntries(SeenCatalogue{{2024, 1, 1, 0, 0, 0}, {}}).IsNew(L"SERV", L"svc"));
}

}  // namespace
}  // namespace vornetta
