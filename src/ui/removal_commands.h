#pragma once
// The list menu's removals: "Remove" on a row whose program is gone and "Remove all whose program
// is gone (N)…", each asked once in the window, and the putting back of a removal by undo. The
// removals and puttings back run on a queue of their own: they look at the entry's file again
// (which may be on a share whose server is gone), read the bytes of a startup file and wait for
// the history's lock, none of which the window's thread may do. The window's thread hands them over
// and, when they are done, loads the list again and tells what was refused.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/history_record.h"
#include "ui/background_queue.h"
#include "win/entry_removal.h"

namespace vornetta {

class TFrmAutorun;
struct KnownRow;

// What a record's change left for "Recent changes" and the undo item: "removed" for a removal that
// held; none for a record that is no removal.
std::optional<std::wstring> RemovalStateText(const HistoryRecord& record, bool after);

class RemovalCommands {
public:
    // Posted to the frame when removals or puttings back are done.
    static constexpr UINT kDoneMessage = WM_APP + 4;

    explicit RemovalCommands(TFrmAutorun& frame);
    ~RemovalCommands();
    RemovalCommands(const RemovalCommands&) = delete;
    RemovalCommands& operator=(const RemovalCommands&) = delete;

    // Enables and names "Remove" for the row (grey with the reason where it cannot be removed) and
    // "Remove all whose program is gone (N)…" for the rows listed now.
    void Popup(const std::optional<KnownRow>& row);
    // The focused row's entry, once the user agreed.
    void Remove();
    // Every listed row's entry whose program is gone, once the user agreed to the list; each a
    // removal and a record of its own.
    void RemoveMissing();
    // Puts the removal back as an undo that names it.
    void PutBack(const HistoryRecord& removal);
    // A removal record the window can put back now: it held, and nothing of its name is listed.
    bool CanPutBack(const HistoryRecord& removal) const;
    // Removals or puttings back handed over and not yet taken.
    bool Busy() const { return pending_ > 0; }
    // On the window's thread: takes what is done; once all is, loads the list again and tells
    // what was refused.
    void TakeDone();
    // Runs once everything handed over is done and the list is loaded again; "Recent changes"
    // shows its records again then.
    std::function<void()> AfterDone;

private:
    struct Job {
        std::optional<TAutorunInfo> Entry;  // a removal's; none for a putting back
        HistoryRecord Removal;              // a putting back's
        std::wstring Caption;               // the name the user saw
        std::wstring History;
    };
    struct Done {
        Job Asked;
        RemovalResult Result;
    };

    // The listed rows whose entry may be removed, as the window knows them now.
    std::vector<KnownRow> Removable() const;
    bool Confirmed(const std::wstring& text) const;
    void Hand(std::vector<Job> jobs);

    TFrmAutorun& frame_;
    int pending_ = 0;
    std::vector<std::wstring> refusals_;  // told when all is done
    BackgroundQueue<Job, Done> queue_;
};

}  // namespace vornetta
