// The two JSON files the program reads back: a baseline list that `list --all --json` wrote (with
// the delays apply puts back), and the user's seen file.
// Input: any bytes, read as each of the two.

#include <nlohmann/json.hpp>

#include <memory>

#include "core/baseline_apply.h"
#include "core/catalogue_diff.h"
#include "core/catalogue_json.h"
#include "core/seen_catalogue.h"
#include "core/start_delay.h"
#include "core/text_lines.h"
#include "fuzz_input.h"

using namespace vornetta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::Bytes(data, size);

    std::wstring error;
    const auto document = ParseJsonDocument(bytes, error);
    // A document that does not parse says where.
    FUZZ_CHECK(document.has_value() == error.empty());
    if (!document) FUZZ_CHECK(error.starts_with(L"line ") || error.starts_with(L"byte "));
    if (document) {
        const auto records = ReadCatalogueJson(*document, error);
        if (records) {
            // A list compared with itself has no differences; with nothing, every first place is removed.
            const CatalogueDiff same = DiffCatalogues(*records, *records);
            FUZZ_CHECK(same.Added.empty() && same.Removed.empty() && same.Changed.empty());
            const CatalogueDiff gone = DiffCatalogues(*records, {});
            FUZZ_CHECK(gone.Added.empty() && gone.Changed.empty() && gone.Removed.size() <= records->size());
            FUZZ_CHECK(DiffJson(gone, *document, nlohmann::ordered_json::array()).at("removed").size() ==
                       gone.Removed.size());
            FormatDiffLines(gone, *records, {});
            // Its delays, when it names any, are each within a day, and a list put back on itself
            // has no delay to set.
            auto delayed = *records;
            std::wstring wrong;
            if (ReadBaselineDelays(*document, delayed, wrong)) {
                for (const auto& record : delayed) FUZZ_CHECK(record.Delay.value_or(0) <= kMaxDelaySeconds);
                FUZZ_CHECK(PlanApply(delayed, delayed).Delays.empty());
            } else {
                FUZZ_CHECK(!wrong.empty());
            }
        } else {
            FUZZ_CHECK(!error.empty());
        }
    }

    // A seen file that reads writes back as itself.
    if (const auto seen = ParseSeenCatalogue(bytes)) {
        TAutorunList catalogue;
        for (const auto& entry : seen->Entries) {
            auto info = std::make_unique<TAutorunInfo>();
            info->From = entry.From;
            info->Target = entry.Target;
            info->RawData = entry.RawData;
            catalogue.push_back(std::move(info));
        }
        const auto again = ParseSeenCatalogue(FormatSeenCatalogue(catalogue, seen->Time));
        FUZZ_CHECK(again && again->Time == seen->Time && again->Entries == seen->Entries);
        const NewEntries marks(*seen);
        for (const auto& entry : seen->Entries) FUZZ_CHECK(!marks.IsNew(entry.From, entry.Target));
    }
    return 0;
}
