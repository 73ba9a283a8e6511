#include "core/autorun_rows.h"

#include "core/autorun_filter.h"
#include "core/start_delay.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "core/text.h"
#include "core/text_lines.h"

namespace vornetta {
namespace {

// The catalogue's own key: exact text, as seen entries are recorded.
std::wstring SeenKey(std::wstring_view from, std::wstring_view target)
{
    // Unlike AutorunIdentity this keeps case, so "App" and "app" are two keys here but one in the
    // row index.
    std::wstring key(from);
    key += L'|';
    key += target;
    return key;
}

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::wstring PercentEncode(std::wstring_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::wstring encoded;
    for (const char byte : EncodeUtf8(text)) {
        // Where char is signed, a byte such as 0xC3 would be negative and the shift below would
        // index outside kHex. As unsigned it gives 12 and 3, hence "%C3".
        const auto c = static_cast<unsigned char>(byte);
        if (IsUnreserved(c)) {
            encoded += static_cast<wchar_t>(c);
        } else {
            encoded += L'%';
            encoded += static_cast<wchar_t>(kHex[c >> 4]);
            encoded += static_cast<wchar_t>(kHex[c & 0x0F]);
        }
    }
    return encoded;
}

}  // namespace

void AutorunRowIndex::Rebuild(AutorunRowStore& rows)
{
    rows_.clear();
    // Going upwards matters: the first row with a key claims it.
    for (int row = 0; row < rows.RowCount(); ++row) Appended(rows.Row(row), row);
}

void AutorunRowIndex::Appended(const TAutorunItem& item, int row)
{
    // try_emplace leaves an existing key alone, whereas assignment would hand it to the later row.
    rows_.try_emplace(AutorunIdentity(item.From, item.Target), row);
}

std::optional<int> AutorunRowIndex::Find(std::wstring_view from, std::wstring_view target) const
{
    return Find(AutorunIdentity(from, target));
}

std::optional<int> AutorunRowIndex::Find(const std::wstring& identity) const
{
    const auto found = rows_.find(identity);
    if (found == rows_.end()) return std::nullopt;
    return found->second;
}

void MergeAutorunRows(AutorunRowStore& rows, AutorunRowIndex& index, const TAutorunList& catalogue,
                      const AutorunFilter& filter, const DescribeEntry& describe)
{
    static const NameList kNoNames;
    const AutorunNameLists lists{filter.FileWhite ? *filter.FileWhite : kNoNames,
                                 filter.NameWhite ? *filter.NameWhite : kNoNames, kNoNames};
    // Rows that an entry with exactly their kind code and target stands for. When that is every
    // row, none can leave, and the search for leavers below is skipped.
    std::vector<bool> kept(static_cast<std::size_t>(rows.RowCount()), false);
    for (const auto& entry : catalogue) {
        if (const auto row = index.Find(entry->From, entry->Target)) {
            TAutorunItem& item = rows.Row(*row);
            item.Enabled = entry->Enabled;
            // A policy may have taken a packaged app's state over since, or given it back.
            item.Place = entry->Place;
            item.Command = entry->RawData;
            item.Delay = CurrentDelay(*entry);
            item.StartsTwice = entry->StartsTwice;
            const auto at = static_cast<std::size_t>(*row);
            if (at < kept.size() && item.From == entry->From && item.Target == entry->Target) kept[at] = true;
            continue;
        }
        if (!IsAutorunRowAdded(*entry, lists, filter.ShowSwitchedOff)) continue;
        RowLook look = describe(*entry);
        TAutorunItem item{look.ProductName.empty() ? entry->Caption : std::move(look.ProductName), entry->Target,
                          entry->From, look.Icon, entry->Enabled, entry->Place, entry->RawData,
                          CurrentDelay(*entry), entry->StartsTwice};
        rows.AppendRow(item);
        index.Appended(item, rows.RowCount() - 1);
        kept.resize(static_cast<std::size_t>(rows.RowCount()), true);
    }
    if (std::find(kept.begin(), kept.end(), false) == kept.end()) return;

    std::unordered_set<std::wstring> seen;
    seen.reserve(catalogue.size());
    for (const auto& entry : catalogue) seen.insert(SeenKey(entry->From, entry->Target));
    bool deleted = false;
    for (int row = rows.RowCount() - 1; row >= 0; --row) {
        const TAutorunItem& item = rows.Row(row);
        if (seen.contains(SeenKey(item.From, item.Target))) continue;
        rows.DeleteRow(row);
        deleted = true;
    }
    if (deleted) index.Rebuild(rows);
}

std::wstring EntryPageAddress(std::wstring_view host, std::wstring_view from, std::wstring_view target)
{
    std::wstring address = L"https://";
    address += host;
    address += L"/entry/";
    address += PercentEncode(AsciiLower(from));
    address += L'/';
    // Lower-casing comes before encoding, so the hex digits stay upper case: a task "\Tools\My
    // Task" ends as "my%20task".
    address += PercentEncode(AsciiLower(FileNamePart(target)));
    return address;
}

std::wstring EntrySearchQuery(std::wstring_view file, std::wstring_view description, std::wstring_view publisher,
                              std::wstring_view shownName)
{
    if (file.empty()) return std::wstring(shownName);
    std::wstring query(FileNamePart(file));
    // A description of nothing but blanks counts as missing and lets the publisher take its place.
    const std::wstring_view more = !Trim(description).empty() ? Trim(description) : Trim(publisher);
    if (!more.empty()) query.append(1, L' ').append(more);
    return query;
}

std::wstring SearchAddress(std::wstring_view pattern, std::wstring_view query)
{
    const std::size_t at = pattern.find(L"%s");
    // A pattern without "%s" is returned unchanged and the query is dropped. Otherwise only the
    // first "%s" is replaced.
    if (at == std::wstring_view::npos) return std::wstring(pattern);
    std::wstring address(pattern.substr(0, at));
    address += PercentEncode(query);
    address += pattern.substr(at + 2);
    return address;
}

}  // namespace vornetta
