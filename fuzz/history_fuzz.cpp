// The user's history file as the program reads it back.
// Input: any bytes, read as the file.

#include "core/history_record.h"
#include "fuzz_input.h"

using namespace vornetta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::Bytes(data, size);
    // Every record read writes back as one line that reads as the same record.
    for (const auto& record : ParseHistory(bytes)) {
        const std::string line = FormatHistoryLine(record);
        FUZZ_CHECK(line.find('\n') == line.size() - 1);
        const auto again = ParseHistoryLine(std::string_view(line).substr(0, line.size() - 1));
        FUZZ_CHECK(again && *again == record);
    }
    // The tail is the file's end, begins a line and fits.
    const std::string_view tail = HistoryTail(bytes, size / 2);
    FUZZ_CHECK(tail.size() <= size / 2 || tail.size() == size);
    FUZZ_CHECK(bytes.ends_with(tail));
    FUZZ_CHECK(tail.empty() || tail.size() == size || bytes[size - tail.size() - 1] == '\n');
    return 0;
}
