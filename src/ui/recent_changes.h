#pragma once
// "Recent changes": the newest switches and delay changes of the user's history, newest first, with
// the time in the user's locale, the entry, the state or delay before and after, and the program
// that changed it; "Switch back" puts the selected record's entry back as it was before.

#include <functional>
#include <vector>

#include "core/history_record.h"
#include "ui/button.h"
#include "ui/form.h"
#include "ui/list_view.h"

namespace vornetta {

// What a record's change found, or with `after` what it left: "on" or "off" for a switch, the
// delay ("at sign-in", "2 min later") for a delay change.
std::wstring RecordedState(const HistoryRecord& record, bool after);

class TRecentChanges : public TForm {
public:
    // How many records the window lists.
    static constexpr std::size_t kShown = 50;

    explicit TRecentChanges(TComponent* owner);

    // The records of the whole history, oldest first, as the file holds them; the newest kShown
    // are listed, newest first, and the first row is selected.
    void SetRecords(const std::vector<HistoryRecord>& records);
    // Enables "Switch back" for the selected row as CanSwitchBack says.
    void ListChangesClick();
    void BtnSwitchBackClick();

    TListView<HistoryRecord>* ListChanges = nullptr;
    TButton* BtnSwitchBack = nullptr;
    TButton* BtnClose = nullptr;

    // Whether the record's entry can be switched back now (it exists, and Windows keeps its state).
    std::function<bool(const HistoryRecord&)> CanSwitchBack;
    // Switches the record's entry back to its state before the record; the caller then gives the
    // window the records again.
    std::function<void(const HistoryRecord&)> OnSwitchBack;

private:
    const HistoryRecord* Selected() const;
};

}  // namespace vornetta
