#include "win/entries_now.h"

#include "win/history_file.h"
#include "win/process_snapshot.h"
#include "win/win32_error.h"

namespace vornetta {

EntriesNow ReadEntriesNow(const std::wstring& historyPath)
{
    EntriesNow now;
    now.Running = TakeProcessSnapshot();
    try {
        now.SwitchedOff = HistorySwitchOffs(ReadHistory(historyPath));
    } catch (const Win32Error& error) {
        // What Windows keeps still tells; only the history's times are missing.
        now.HistoryError = error.Message();
    }
    return now;
}

}  // namespace vornetta
