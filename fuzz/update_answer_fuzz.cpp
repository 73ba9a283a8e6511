// The tag scanner and the unescaping of the service's answer.
// Input: the start tag, a line feed, the end tag, a line feed, then the answer (all UTF-8).

#include <nlohmann/json.hpp>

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
    // An escaped quote never ends a value.
    if (endTag == L"\"") FUZZ_CHECK(!value.ends_with(L'\\'));
    CheckUnescape(value);
    CheckUnescape(source);

    // What a JSON writer escapes, JsonUnescape restores: quotes, backslashes, control characters
    // and (all non-ASCII written as \u escapes) surrogate pairs.
    const std::string written = nlohmann::json(EncodeUtf8(source)).dump(-1, ' ', true);
    const std::wstring escaped = DecodeUtf8(std::string_view(written).substr(1, written.size() - 2));
    FUZZ_CHECK(JsonUnescape(escaped) == source);
    // The scanner finds such a value where the service writes it, unless it ends in a backslash:
    // the escaped backslash before the closing quote then reads as an escaped quote.
    if (!source.ends_with(L'\\'))
        FUZZ_CHECK(AnswerString(L"{\"x\":1,\"Update\":\"" + escaped + L"\"}", L"update") == source);

    // The reads of the update client, as it makes them: a broken escape gives an empty value, never
    // an exception.
    (void)AnswerString(source, L"update");
    (void)AnswerString(GetBetween(source, L"\"info\":{", L"}"), L"text");
    return 0;
}
