/*
 * Picks, by an entry's kind, the whitelist and the part of its Target that can keep it off the
 * list, and chooses the name a row shows. The empty-caption and switched-off tests come first, so
 * no list is searched for entries they already drop.
 */
#include "core/autorun_filter.h"

#include "core/text.h"

namespace vornetta {
namespace {

// Windows keeps its own tasks under "\Microsoft\": shown only when the whole list is asked for.
bool IsWindowsOwnTask(std::wstring_view target)
{
    constexpr std::wstring_view kWindowsFolder = L"\\Microsoft\\";
    return StartsWithIgnoringAsciiCase(target, kWindowsFolder);
}

}  // namespace

bool IsAutorunRowAdded(const TAutorunInfo& entry, const AutorunNameLists& lists, bool allList)
{
    if (entry.Caption.empty()) return false;
    if (!entry.Enabled && !allList) return false;
    switch (KindOf(entry.From)) {
    case AutorunKind::File: return !MatchesList(lists.FileWhite, entry.Target, MatchMode::File);
    case AutorunKind::Service: return !MatchesList(lists.NameWhite, entry.Target, MatchMode::Name);
    case AutorunKind::Task:
        // Tested on the whole path, because the name part matched below no longer tells which
        // folder the task is in.
        if (!allList && IsWindowsOwnTask(entry.Target)) return false;
        return !MatchesList(lists.NameWhite, FileNamePart(entry.Target), MatchMode::Name);
    case AutorunKind::Registry: return !MatchesList(lists.NameWhite, FileNamePart(entry.Target), MatchMode::Name);
    case AutorunKind::PackagedApp:
        // Without a backslash find returns npos and substr keeps the whole Target; "Family\App" is
        // matched as "Family".
        return !MatchesList(lists.NameWhite, std::wstring_view(entry.Target).substr(0, entry.Target.find(L'\\')),
                            MatchMode::Name);
    }
    return false;
}

std::wstring AutorunShownName(const TAutorunInfo& entry, const ProductNameLookup& productName)
{
    const AutorunKind kind = KindOf(entry.From);
    if ((kind == AutorunKind::File || kind == AutorunKind::Registry) && productName) {
        std::wstring product = productName(entry.FileName);
        if (!product.empty()) return product;
    }
    return entry.Caption;
}

}  // namespace vornetta
