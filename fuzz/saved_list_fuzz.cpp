// The saved list file of arbitrary entries.
// Input: UTF-8 text cut at every tab into fields; each three fields make one entry (From,
// Caption, Target), a short last entry has empty fields.

#include "core/saved_list.h"
#include "core/text_lines.h"
#include "fuzz_input.h"

using namespace vornetta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::wstring text = DecodeUtf8(fuzz::Bytes(data, size));
    std::vector<std::wstring> fields;
    if (!text.empty()) {
        std::size_t start = 0;
        for (auto tab = text.find(L'\t'); tab != std::wstring::npos; tab = text.find(L'\t', start)) {
            fields.emplace_back(text.substr(start, tab - start));
            start = tab + 1;
        }
        fields.emplace_back(text.substr(start));
    }
    fields.resize((fields.size() + 2) / 3 * 3);

    TAutorunList list;
    std::wstring expected;
    bool breaksInFields = false;
    for (std::size_t i = 0; i < fields.size(); i += 3) {
        auto entry = std::make_unique<TAutorunInfo>();
        entry->From = fields[i];
        entry->Caption = fields[i + 1];
        entry->Target = fields[i + 2];
        entry->RawData = L"not written";
        expected += fields[i] + L'|' + fields[i + 1] + L'|' + fields[i + 2] + L"\r\n";
        for (std::size_t f = i; f < i + 3; ++f) breaksInFields |= fields[f].find_first_of(L"\r\n") != std::wstring::npos;
        list.push_back(std::move(entry));
    }

    const std::string saved = FormatSavedList(list);
    FUZZ_CHECK(saved.starts_with("\xEF\xBB\xBF"));
    const std::string_view body = std::string_view(saved).substr(3);
    // The file reads back as exactly the entries' text.
    FUZZ_CHECK(DecodeUtf8(body) == expected);
    if (!breaksInFields) {
        const auto lines = SplitLines(DecodeUtf8(body));
        FUZZ_CHECK(lines.size() == list.size());
        std::size_t crlf = 0;
        for (auto at = body.find("\r\n"); at != std::string_view::npos; at = body.find("\r\n", at + 2)) ++crlf;
        FUZZ_CHECK(crlf == list.size());
        FUZZ_CHECK(body.empty() || body.ends_with("\r\n"));
    }
    return 0;
}
