// The name-list loader and MatchesList in both modes.
// Input: the value to test, a line feed, then the list's text (UTF-8).

#include "core/name_list.h"
#include "core/text.h"
#include "core/text_lines.h"
#include "fuzz_input.h"

using namespace vornetta;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetFolderPlaceholders(fuzz::ExampleFolderPlaceholders());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto fields = fuzz::Fields(fuzz::Bytes(data, size), '\n', 2);
    const std::wstring value = DecodeUtf8(fields[0]);

    NameList list;
    list.Add(L"\u00a0line the load must drop");
    LoadListText(list, fields[1]);
    const auto lines = ReadTextLines(fields[1]);

    // Every line is held, once, in ascending order ignoring case.
    FUZZ_CHECK(list.Count() <= lines.size());
    for (const auto& line : lines) FUZZ_CHECK(list.Contains(line));
    const std::wstring* previous = nullptr;
    for (const auto& line : list) {
        if (previous) FUZZ_CHECK(CompareTextIgnoringCase(*previous, line) < 0);
        previous = &line;
    }

    const bool fileMatch = MatchesList(list, value, MatchMode::File);
    const bool nameMatch = MatchesList(list, value, MatchMode::Name);
    // Name lines are prefixes: what a value matches, every longer value beginning with it does.
    if (nameMatch) FUZZ_CHECK(MatchesList(list, value + L"~", MatchMode::Name));

    // Blank and comment lines match nothing.
    bool onlyBlankOrComments = true;
    for (const auto& line : lines) {
        const auto s = Trim(line);
        if (!s.empty() && !s.starts_with(L"//")) onlyBlankOrComments = false;
    }
    if (onlyBlankOrComments) FUZZ_CHECK(!fileMatch && !nameMatch);
    return 0;
}
