#include "core/autorun_filter.h"

#include "core/text.h"

namespace vornetta {

std::optional<std::wstring> ShownAutorunName(const TAutorunInfo& entry, const AutorunNameLists& lists,
                                             bool allList, const ProductNameLookup& productName)
{
    if (entry.Caption.empty()) return std::nullopt;
    if (!entry.Enabled && !allList) return std::nullopt;

    bool hasProgram = false;
    switch (KindOf(entry.From)) {
    case AutorunKind::File:
        if (MatchesList(lists.FileWhite, entry.Target, MatchMode::File)) return std::nullopt;
        hasProgram = true;
        break;
    case AutorunKind::Task:
        if (MatchesList(lists.NameWhite, FileNamePart(entry.Target), MatchMode::Name)) return std::nullopt;
        break;
    case AutorunKind::Service:
        if (MatchesList(lists.NameWhite, entry.Target, MatchMode::Name)) return std::nullopt;
        break;
    case AutorunKind::Registry:
        if (MatchesList(lists.NameWhite, FileNamePart(entry.Target), MatchMode::Name)) return std::nullopt;
        hasProgram = true;
        break;
    }
    if (hasProgram && productName) {
        std::wstring product = productName(entry.FileName);
        if (!product.empty()) return product;
    }
    return entry.Caption;
}

}  // namespace vornetta
