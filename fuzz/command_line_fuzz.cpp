// Command lines of autorun entries, their program paths and placeholder expansion.
// Input: one command text in UTF-8.

#include "core/command_line.h"
#include "core/text.h"
#include "core/text_lines.h"
#include "fuzz_input.h"

using namespace vornetta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const FolderPlaceholderTable placeholders = fuzz::ExampleFolderPlaceholders();
    static const FolderPlaceholderTable reversed(placeholders.rbegin(), placeholders.rend());
    const std::wstring command = DecodeUtf8(fuzz::Bytes(data, size));

    const auto split = SplitCommandLine(command);
    FUZZ_CHECK(command.find(split.Program) != std::wstring::npos);
    FUZZ_CHECK(command.find(split.Arguments) != std::wstring::npos);
    FUZZ_CHECK(split.Program.size() + split.Arguments.size() <= command.size());
    FUZZ_CHECK(Trim(split.Arguments) == split.Arguments);
    const auto trimmed = Trim(command);
    if (!trimmed.empty() && trimmed.front() != L'"') FUZZ_CHECK(!split.Program.empty());

    // Only a folder placeholder can make the path longer than the command.
    const std::wstring target = GetCommandTarget(command, placeholders);
    if (command.find(L'%') == std::wstring::npos) FUZZ_CHECK(target.size() <= command.size());

    // No placeholder followed by a backslash begins another, so the order of the rows is free.
    const std::wstring expanded = ExpandFolderPlaceholder(command, placeholders);
    FUZZ_CHECK(ExpandFolderPlaceholder(command, reversed) == expanded);
    // An expansion replaces what stands before the first backslash and nothing else.
    if (expanded != command) {
        FUZZ_CHECK(command.starts_with(L'%'));
        FUZZ_CHECK(expanded.ends_with(command.substr(command.find(L'\\'))));
    }
    return 0;
}
