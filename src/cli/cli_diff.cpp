/*
 * Compares the machine's current startup entries with a saved JSON list and prints the
 * differences. The baseline passes three gates, reading, JSON syntax and list shape, and each has
 * its own message and ends with a usage error before the catalogue is read. The current entries
 * are then turned into the same JSON and read back before the two sides are compared.
 */
#include "cli/cli_diff.h"

#include <windows.h>

#include <nlohmann/json.hpp>

#include "cli/cli_commands.h"
#include "core/autorun_filter.h"
#include "core/catalogue_diff.h"
#include "core/catalogue_json.h"
#include "core/text_lines.h"
#include "win/autorun.h"
#include "win/file_version.h"
#include "win/files.h"
#include "win/win32_error.h"

namespace vornetta::cli {
namespace {

// Far above what `list --all --json` writes for a machine.
constexpr std::size_t kMaxBaseline = 64 * 1024 * 1024;

}  // namespace

int Diff(const Arguments& args, ConsoleStream& out, ConsoleStream& err)
{
    const std::wstring& file = args.BaselineFile;
    std::string bytes;
    try {
        bytes = ReadFileBytes(file, kMaxBaseline);
    } catch (const Win32Error& error) {
        Fail(err, L"cannot read the baseline " + file + L": " + error.Message());
        return kExitUsage;
    }
    std::wstring wrong;
    // wrong receives the reason from whichever of the two parsing steps fails, and is printed at
    // once.
    const auto baseline = ParseJsonDocument(bytes, wrong);
    if (!baseline) {
        Fail(err, L"the baseline " + file + L" is not valid JSON: " + wrong);
        return kExitUsage;
    }
    const auto before = ReadCatalogueJson(*baseline, wrong);
    if (!before) {
        Fail(err, L"the baseline " + file + L" is not a list from \"list --all --json\": " + wrong);
        return kExitUsage;
    }

    TAutorunList catalogue;
    ReadAutorun(catalogue);
    auto current = nlohmann::ordered_json::array();
    for (const auto& entry : catalogue)
        current.push_back(AutorunEntryJson(*entry, AutorunShownName(*entry, GetProductName)));
    // Both sides go through the same reader, so they are compared field for field alike.
    const auto after = ReadCatalogueJson(current, wrong);

    const CatalogueDiff diff = DiffCatalogues(*before, *after);
    // The JSON form takes its objects from the two raw documents, the line form from the
    // catalogues read out of them.
    const std::wstring text = args.Json ? DecodeUtf8(DiffJson(diff, *baseline, current).dump(2) + "\n")
                                        : FormatDiffLines(diff, *before, *after);
    if (!out.Write(text)) {
        Fail(err, L"cannot write the differences: " + SystemErrorMessage(GetLastError()));
        return kExitFailed;
    }
    // Only additions change the exit code: two removed entries and one changed still end with 0,
    // one added ends with 3.
    return diff.Added.empty() ? kExitDone : kExitAdded;
}

}  // namespace vornetta::cli
