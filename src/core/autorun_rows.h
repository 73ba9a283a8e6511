#pragma once
// The rows of the autorun list as plain data: the row record, the index that finds a row by kind
// code and target, the merge of a freshly read catalogue into the rows, the rule that decides
// whether a new entry gets a row, and the two texts made from entries (saved list, entry page).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/autorun_info.h"
#include "core/name_list.h"

namespace vornetta {

struct TAutorunItem {
    std::wstring FileName;  // first column: product name, else the entry's caption
    std::wstring Target;
    std::wstring From;  // second column
    std::int32_t Icon = 0;
    bool Enabled = true;
    AutorunPlace Place = AutorunPlace::Run;  // whether a switch can write its state depends on it
    std::wstring Command;  // the entry's command as the last load read it: what the row's facts describe
    std::uint32_t Delay = 0;  // how long after sign-in it starts, as CurrentDelay counts it; 0 for none
    bool StartsTwice = false;  // at sign-in and again from a task of ours
};

// The rows as the merge sees them; the list window keeps the records, in row order.
class AutorunRowStore {
public:
    virtual ~AutorunRowStore() = default;
    virtual int RowCount() const = 0;
    virtual TAutorunItem& Row(int row) = 0;
    virtual void AppendRow(TAutorunItem item) = 0;
    virtual void DeleteRow(int row) = 0;
};

// Finds the first row with a kind code and target, ASCII case ignored, without a scan: keyed by
// both ASCII-lower-cased. Kept in step with the rows by its users.
class AutorunRowIndex {
public:
    void Rebuild(AutorunRowStore& rows);
    // Records a row just appended; an earlier row with the same key keeps the key.
    void Appended(const TAutorunItem& item, int row);
    void Clear() { rows_.clear(); }
    std::optional<int> Find(std::wstring_view from, std::wstring_view target) const;
    // The same, by the AutorunIdentity of the kind code and target, for a caller that has it made.
    std::optional<int> Find(const std::wstring& identity) const;

private:
    std::unordered_map<std::wstring, int> rows_;
};

// Which entries without a row get one.
struct AutorunFilter {
    bool ShowSwitchedOff = false;  // the box for the whole list
    const NameList* FileWhite = nullptr;
    const NameList* NameWhite = nullptr;
};

// What a new row shows: its product name (empty for none) and picture.
struct RowLook {
    std::wstring ProductName;
    std::int32_t Icon = 0;
};
using DescribeEntry = std::function<RowLook(const TAutorunInfo& entry)>;

// Brings the rows up to date with the catalogue: an entry that has a row only lends it its
// state, place, command and delay; an entry that IsAutorunRowAdded lets through is described and appended; a row whose entry
// is no longer in the catalogue is deleted. Rows keep their order; the index follows.
void MergeAutorunRows(AutorunRowStore& rows, AutorunRowIndex& index, const TAutorunList& catalogue,
                      const AutorunFilter& filter, const DescribeEntry& describe);

// The maker's web page about an entry: https://host/entry/ and the key, kind code "/" file-name
// part of the target, ASCII-lower-cased and percent-encoded (UTF-8) outside the unreserved
// characters, so a name cannot break out of the address.
std::wstring EntryPageAddress(std::wstring_view host, std::wstring_view from, std::wstring_view target);

// What a web search for an entry asks: the file name of its program, then the file's description,
// else its publisher, when known; the entry's shown name when no program is known.
std::wstring EntrySearchQuery(std::wstring_view file, std::wstring_view description, std::wstring_view publisher,
                              std::wstring_view shownName);

// The search address: pattern with its "%s" replaced by the query, percent-encoded (UTF-8)
// outside the unreserved characters, so the query can add nothing to the address but itself.
std::wstring SearchAddress(std::wstring_view pattern, std::wstring_view query);

}  // namespace vornetta
