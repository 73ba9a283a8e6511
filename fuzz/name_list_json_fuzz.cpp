// MergeJsonArray over whatever the service might send.
// Input: any bytes, parsed as the program parses the service's answer.

#include <nlohmann/json.hpp>

#include "core/locale.h"
#include "core/name_list_json.h"
#include "core/text_lines.h"
#include "fuzz_input.h"

using namespace vornetta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The final false turns parse exceptions off: broken bytes give a discarded value, which is
    // not an object, so only the three fixed merges run on it.
    const auto answer = nlohmann::json::parse(fuzz::Bytes(data, size), nullptr, false);

    NameList list;
    list.Add(L"FOO");
    std::size_t strings = 0;
    try {
        for (const char* member : {"file_white", "name_white", "name_black"}) MergeJsonArray(list, answer, member);
        if (answer.is_object()) {
            for (const auto& [member, element] : answer.items()) {
                MergeJsonArray(list, answer, member);
                if (!element.is_array()) continue;
                for (const auto& line : element) {
                    if (!line.is_string()) continue;
                    // Counted per element, repeats included, so the total is an upper bound for
                    // what the merges may add.
                    ++strings;
                    FUZZ_CHECK(list.Contains(DecodeUtf8(line.get_ref<const std::string&>())));
                }
            }
        }
    } catch (...) {
        // A failed FUZZ_CHECK aborts instead of throwing, so it never ends up here.
        fuzz::Fail("MergeJsonArray threw", __FILE__, __LINE__);
    }

    // The extra one is FOO. With {"a":["foo","x"]} the bound is 3, while foo and FOO share one
    // line.
    FUZZ_CHECK(list.Count() <= strings + 1);
    const std::wstring* previous = nullptr;
    for (const auto& line : list) {
        if (previous) FUZZ_CHECK(CompareTextIgnoringCase(*previous, line) < 0);
        previous = &line;
    }
    return 0;
}
