#pragma once
// What the list's menu, double click and Enter do with a row: its entry page or a web search, a
// copy of its text, the ways to its source, its start after sign-in, undo and the recent changes,
// the order by impact.
// They use what the window knows of the row now and never look at its file on the window's
// thread: a file on a share whose server is gone must not freeze the window. Where a command
// needs the disk (the nearest folder of a file that is not there) it is asked of a queue and
// the command completes when the answer comes.

#include <optional>
#include <string>
#include <string_view>

#include "core/autorun_rows.h"
#include "core/history_record.h"
#include "ui/background_queue.h"
#include "ui/removal_commands.h"
#include "win/entry_facts.h"
#include "win/entry_source.h"

namespace vornetta {

class TFrmAutorun;

// A row as the window knows it now.
struct KnownRow {
    const TAutorunInfo& Entry;  // of the last load
    const TAutorunItem& Item;
    const EntryFacts* Facts;  // whole facts of this very command; null until they have come
};

// The program a row's commands name: the facts' once they have come, else what the catalogue says.
struct RowProgram {
    std::wstring Command;
    std::wstring File;
    std::wstring Description;
    std::wstring Publisher;
};
RowProgram ProgramOf(const KnownRow& row);

class RowCommands {
public:
    // Posted to the frame when folders found for "Open file location" wait to be opened.
    static constexpr UINT kLocationsMessage = WM_APP + 3;

    explicit RowCommands(TFrmAutorun& frame);

    // Enables and names the menu's items for the focused row.
    void Popup();
    // The entry page of the row's entry, or a web search for it without an entry host.
    void OpenEntry(const KnownRow& row);
    void Search();
    void Copy();
    void FileLocation();
    void Registry();
    void Console();
    void StartupApps();
    // Starts the focused row's entry this many seconds after sign-in; 0 at sign-in again. The
    // delay it has already is left as it is, unless the entry would start twice.
    void StartLater(std::uint32_t seconds);
    // Switches back the newest switch of the user's history that no undo has switched back,
    // whichever run or program made it, when its entry is still listed; recorded as an undo
    // that names it.
    void Undo();
    // The menu's item: switches back the switch it named when the menu opened, if no undo has
    // switched it back since, whatever another program switched meanwhile.
    void UndoShown();
    void Recent();
    // The first choice orders the rows by startup impact, costliest first, and keeps that order
    // through reloads; the second puts the catalogue's order back.
    void SortByImpact();
    // The folders found since the last call are opened; on the window's thread.
    void TakeLocations();
    // "Remove" and "Remove all whose program is gone (N)…"; see RemovalCommands.
    void Remove() { removals_.Remove(); }
    void RemoveMissing() { removals_.RemoveMissing(); }
    // The removals and puttings back done since the last call; on the window's thread.
    void TakeRemovals() { removals_.TakeDone(); }

private:
    // "Start later": grey with the reason where the row's entry can have no delay; its choices
    // with the delay in force checked, none for an entry that would start twice.
    void PopupStartLater(const std::optional<KnownRow>& row);
    void Open(std::wstring_view address) const;
    void SearchFor(const KnownRow& row) const;
    void Start(const std::optional<ProgramStart>& start) const;
    // The user's history, read off the window's thread; throws Win32Error when it cannot be read.
    std::vector<HistoryRecord> History() const;
    // The history's record the next undo switches back, when its entry is listed and switchable.
    // Throws Win32Error when the history cannot be read.
    std::optional<HistoryRecord> UndoRecord() const;
    // Its entry is listed, Windows keeps its state, and switching it back destroys nothing (before
    // Windows 10 switching a Run value or startup file off removes it); for a delay change, the
    // entry can have a delay now; a removal, when it can be put back (RemovalCommands::CanPutBack).
    bool CanSwitchBack(const HistoryRecord& record) const;
    void SwitchBack(const HistoryRecord& record);
    // Puts the record's entry back as it found it: its state, or its delay.
    void SetBack(const HistoryRecord& record, std::optional<HistoryReference> undoes);

    TFrmAutorun& frame_;
    std::optional<HistoryRecord> shownUndo_;  // what the menu's undo item named when it opened
    // Explorer's start at a file or its nearest folder, found off the window's thread.
    BackgroundQueue<std::wstring, std::optional<ProgramStart>> locations_;
    RemovalCommands removals_;
};

}  // namespace vornetta
