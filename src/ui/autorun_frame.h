#pragma once
// The autorun list frame: the filtered catalogue as a two-column list, the switch button, the box
// for the whole list, switching, reloading and saving; the menu's commands are RowCommands'.
// What each entry runs, its maker, signature and impact come in after the rows.

#include <array>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/autorun_rows.h"
#include "core/history_record.h"
#include "core/name_list.h"
#include "core/start_delay.h"
#include "ui/check_box.h"
#include "ui/facts_lookup.h"
#include "ui/image_collection.h"
#include "ui/list_view.h"
#include "ui/menu.h"
#include "ui/panel.h"
#include "ui/row_commands.h"
#include "ui/row_looks.h"
#include "ui/styled_button.h"
#include "win/entry_source.h"
#include "win/icon_cache.h"
#include "win/seen_file.h"

namespace vornetta {

class TFrmAutorun : public TPanel {
public:
    TFrmAutorun(TComponent* owner, TWinControl* parent);
    ~TFrmAutorun() override;

    bool HasCaption() const override { return false; }

    // Lent by the main window; never freed here.
    void SetFileWhite(const NameList* list) { FFileWhite = list; }
    void SetNameWhite(const NameList* list) { FNameWhite = list; }
    void SetNameBlack(const NameList* list) { FNameBlack = list; }

    // A catalogue being read (ReadAutorunAhead) that the next load takes instead of reading again:
    // the main window's first load waits for the start-up answer, and the catalogue is read meanwhile.
    // A load more than a few seconds later, or after a modal form showed, reads afresh instead.
    void PrefetchAutorun(std::future<TAutorunList> catalogue);
    // Reads the catalogue and brings the rows up to date. A load that finds the window closed
    // (by a message it served) stops.
    void LoadAutorun();
    // Empties the list and loads it again, so rows take the order of the catalogue; files found
    // missing are looked at again.
    void ReloadAutorun();
    // Brings the rows up to date with a catalogue already read, which becomes the last load; the
    // focused row is then the selected one, and the switch button describes it.
    void MergeAutorun(TAutorunList catalogue);
    // Whether rows have been loaded since the frame was made.
    bool Loaded() const { return FLoaded; }
    // The first row showing the entry (ASCII case ignored), or -1.
    int FindAutorunNode(std::wstring_view target, std::wstring_view from) const;
    // Writes the saved list of the last load; throws Win32Error when the file cannot be written.
    void SaveList(const std::wstring& path) const;
    // Keeps the catalogue of every load in this file, and for the rest of the run draws in bold
    // the rows of entries that the file did not hold when this was called (the previous run's).
    void RememberSeen(std::wstring path);
    // The row's tip: a line for each part that has something to say about the row; "" for none.
    std::wstring RowHint(const TAutorunItem& item) const;
    // What is known of the row's entry as the last load read it; null until its facts have come in.
    const EntryFacts* KnownFacts(const TAutorunItem& item) const;
    // The focused row with what is known of it now, or none.
    std::optional<KnownRow> FocusedRow() const;
    // Switches the entry of the last load and loads again; the switch is remembered as the load
    // reads it back. Its names are copies: the load may free the row they came from. A refused
    // switch leaves the list as it was and throws its Win32Error. An undo names the switch it
    // switches back.
    void SwitchEntry(std::wstring from, std::wstring target, bool enabled, std::optional<HistoryReference> undoes);
    // Sets how long after sign-in the entry of the last load starts (0: at sign-in again) and loads
    // again, remembered as a switch is, with the delay read back. A refusal is Windows' answer, not
    // a fault: the list shows what the load reads back and ShowMessage tells Windows' reason.
    void DelayEntry(std::wstring from, std::wstring target, std::uint32_t seconds, std::optional<HistoryReference> undoes);
    // A message for the user (ShowMessage), over the window the user acted in.
    void Tell(const std::wstring& text);
    // A switch and its load are under way.
    bool Switching() const { return FSwitching; }
    // Rows ordered by startup impact, costliest first, through reloads; else the catalogue's order.
    void SetSortByImpact(bool sorted);
    bool SortedByImpact() const { return FSortByImpact; }

    void ListAutorunClick();
    void BtnAutorunClick();
    void ListAutorunDblClick();
    void ListAutorunKeyDown(WORD key, int shift);
    void ChkAllListClick();
    void BtnSaveClick();
    // Ctrl+Z: the newest switch not yet undone; see RowCommands::Undo.
    void Undo() { FCommands.Undo(); }

    TListView<TAutorunItem>* ListAutorun = nullptr;
    TPanel* PnlAutorun = nullptr;
    TStyledButton* BtnAutorun = nullptr;
    TCheckBox* ChkAllList = nullptr;
    TImageList* ListIcon = nullptr;
    TImageCollection* DataIcon = nullptr;
    TPopupMenu* Menu = nullptr;
    TMenuItem* BtnSave = nullptr;
    TMenuItem* BtnFileLocation = nullptr;
    TMenuItem* BtnRegistry = nullptr;
    TMenuItem* BtnServices = nullptr;
    TMenuItem* BtnTasks = nullptr;
    TMenuItem* BtnStartupApps = nullptr;
    // "Start later" and its choices: kDelayChoices in their order, then the start at sign-in.
    TMenuItem* BtnStartLater = nullptr;
    std::array<TMenuItem*, kDelayChoices.size()> BtnDelays{};
    TMenuItem* BtnStartAtSignIn = nullptr;
    TMenuItem* BtnSearch = nullptr;
    TMenuItem* BtnCopy = nullptr;
    TMenuItem* BtnSortImpact = nullptr;
    TMenuItem* BtnUndo = nullptr;
    TMenuItem* BtnRecent = nullptr;
    TMenuItem* BtnRemove = nullptr;
    TMenuItem* BtnRemoveMissing = nullptr;
    TMenuItem* BtnSignIns = nullptr;

    const TAutorunList& ListAutoObj() const { return *FListAutoObj; }

    // Where the entry web page goes; ShellOpen unless a test looks at the address.
    std::function<void(std::wstring_view address)> OpenAddress;
    // Where every switch is remembered (the user's history file); empty: nowhere.
    std::wstring HistoryPath;
    // The host of the entry pages a row's double click or Enter opens; empty: a web search for the
    // entry instead. The build's host unless a test sets another.
    std::wstring EntryHost;
    // Where the ways to an entry's source start their program; StartProgram unless a test looks
    // at what would start.
    std::function<bool(const ProgramStart& start)> StartTool;
    // Asks the user to agree to a removal: the message dialog over the window unless a test answers.
    std::function<bool(const std::wstring& text)> Confirm;
    // Where a message for the user goes; a message dialog over the window unless a test reads it.
    std::function<void(const std::wstring& text)> ShowMessage;

protected:
    void ScaleChanged() override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    class Rows;
    void ClearRows();
    // "Sign-in history…": the recorded sign-ins with the switches of the frame's history between.
    void ShowSignIns();
    // A switch to `enabled`, or with a delay the change of the delay, of the entry of the last load,
    // then a load; remembered with what the load reads back. A Win32Error leaves it: a refused
    // switch keeps the list as it was (read aside for the history), a refused delay shows the load.
    void ChangeEntry(const std::wstring& from, const std::wstring& target, bool enabled,
                     std::optional<std::uint32_t> delay, std::optional<HistoryReference> undoes);
    // The switch button offers the opposite of the row's state, and only where Windows keeps one.
    void SetButtonFor(const TAutorunItem& item);
    std::wstring ShownOnlyHint(const TAutorunItem& item) const;
    // Focuses and selects the row of the entry the user chose, else the focused row, else the first.
    void PlaceFocus();
    // The record of the row the switch button acts on, or null.
    const TAutorunItem* SelectedItem() const;
    RowLook DescribeEntry(const TAutorunInfo& entry);
    // What is known of a file's name and picture now, from earlier loads; the rest is asked of the
    // lookup thread and fills the row in when it comes (TakeLooks).
    RowLook KnownLook(const std::wstring& file, bool named, std::int32_t picture);
    void TakeLooks();
    bool IsNewRow(const TAutorunItem& item) const;
    std::wstring NewSinceHint(const TAutorunItem& item) const;
    std::wstring FactsHint(const TAutorunItem& item) const;
    std::wstring ImpactHint(const TAutorunItem& item) const;
    // The facts that have come in for the row's command, its impact at least; null before.
    const FactsLookup::Found* ArrivedFacts(const TAutorunItem& item) const;
    // The row's impact as far as its facts have come in; not measured before.
    EntryImpact RowImpact(const TAutorunItem& item) const;
    void SortByImpact();
    void TakeFacts();
    // The list's font, in Consolas and/or bold.
    HFONT RowFont(bool consolas, bool bold);

    const NameList* FFileWhite = nullptr;
    const NameList* FNameWhite = nullptr;
    const NameList* FNameBlack = nullptr;
    // Never changed, only replaced: the facts lookup holds the entries it has yet to look at.
    std::shared_ptr<const TAutorunList> FListAutoObj = std::make_shared<const TAutorunList>();
    std::future<TAutorunList> FPrefetched;
    ULONGLONG FPrefetchedAt = 0;  // GetTickCount64 when the read began
    int FPrefetchedModals = 0;    // ApplicationModalShows then
    std::uint64_t FLoadsAsked = 0;  // loads begun: one that a later load overtook merges nothing
    bool FLoaded = false;
    bool FSwitching = false;  // a switch and its load are under way: the button stays disabled
    bool FSortByImpact = false;  // the user chose the order by startup impact
    bool FLookAgain = false;     // the load under way asks again about files found missing
    std::wstring FChosen;  // AutorunIdentity of the row the user clicked or moved to last
    IconCache FListIconObj;
    AutorunRowIndex FRowIndex;
    std::optional<SeenFile> FSeenFile;
    std::array<UniqueFont, 4> FRowFonts;  // made from FRowFontsFrom as they are needed
    HFONT FRowFontsFrom = nullptr;
    std::unordered_map<std::wstring, FactsLookup::Found> FEntryFacts;  // by AutorunIdentity
    FactsLookup FFactsLookup;
    std::unordered_map<std::wstring, std::wstring> FProductNames;  // by file; "" for a file without one
    // By file, what its look found, a missing file's picture too, so a reload shows it at once.
    std::unordered_map<std::wstring, std::int32_t> FPictures;
    std::unordered_set<std::wstring> FAskedLooks;                 // files asked for and not yet come
    std::vector<RowLooks::Request> FNewLooks;                     // what the load under way asks for
    RowLooks FRowLooks;
    RowCommands FCommands;

    // Since when the row's entry is off, whether it runs now, and that off waits for the next
    // sign-in while it runs.
    std::wstring StateHint(const TAutorunItem& item) const;
    EntriesNow FNow;  // what the last load found of the moment, once it came in
};

}  // namespace vornetta
