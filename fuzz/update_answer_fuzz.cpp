// The tag scanner and the unescaping of the service's answer.
// Input: the start tag, a line feed, the end tag, a line feed, then the answer (all UTF-8).

#include "core/text.h"
#include "core/text_lines.h"
#include "core/update_answer.h"
#include "fuzz_input.h"

using namespace vornetta;

namespace {

void CheckUnescape(const std::wstring& text)
{
    try {
        const std::wstring plain = JsonUnescape(text);
        // Every escape takes at least two characters and gives at most one.
        FUZZ_CHECK(plain.size() <= text.size());
        if (text.find(L'\\') == std::wstring::npos) FUZZ_CHECK(plain == text);
    } catch (const ConversionError&) {
        FUZZ_CHECK(text.find(L"\\u") != std::wstring::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto fields = fuzz::Fields(fuzz::Bytes(data, size), '\n', 3);
    const std::wstring startTag = DecodeUtf8(fields[0]);
    const std::wstring endTag = DecodeUtf8(fields[1]);
    const std::wstring source = DecodeUtf8(fields[2]);

    const std::wstring value = GetBetween(source, startTag, endTag);
    FUZZ_CHECK(value.empty() || source.find(value) != std::wstring::npos);
    // Without the quote rule the value stands between the two tags and holds no end tag itself.
    if (!value.empty() && endTag != L"\"") {
        FUZZ_CHECK(FindIgnoringAsciiCase(value, endTag) == std::wstring_view::npos);
        FUZZ_CHECK(FindIgnoringAsciiCase(source, startTag + value + endTag) != std::wstring_view::npos);
    }
    CheckUnescape(value);
    CheckUnescape(source);

    // The reads of the update client, as it makes them.
    try {
        (void)AnswerString(source, L"update");
        (void)AnswerString(GetBetween(source, L"\"info\":{", L"}"), L"text");
    } catch (const ConversionError&) {
    }
    return 0;
}
