#pragma once
// The name lists (file whitelist, name whitelist, name blacklist): sorted lines without
// duplicates, both judged ignoring case in the user's locale, and the one test that decides
// whether a value is on a list.

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

#include "core/locale.h"

namespace vornetta {

class NameList {
    struct Order {
        using is_transparent = void;
        bool operator()(std::wstring_view a, std::wstring_view b) const { return CompareTextIgnoringCase(a, b) < 0; }
    };
    using Lines = std::set<std::wstring, Order>;

public:
    // Adds the line unless the list holds it already, case ignored; true when it was added.
    bool Add(std::wstring_view line);
    [[nodiscard]] bool Contains(std::wstring_view line) const { return lines_.contains(line); }
    void Clear() { lines_.clear(); }
    [[nodiscard]] std::size_t Count() const { return lines_.size(); }

    Lines::const_iterator begin() const { return lines_.begin(); }
    Lines::const_iterator end() const { return lines_.end(); }

private:
    Lines lines_;
};

// File mode tests a path against file-name rules ("name.exe*") and path fragments; name mode
// tests a task, service or value name against name prefixes.
enum class MatchMode { File, Name };

bool MatchesList(const NameList& list, std::wstring_view value, MatchMode mode);

// Empties the list and adds each line of a UTF-8 text (byte order mark optional).
void LoadListText(NameList& list, std::string_view bytes);

}  // namespace vornetta
