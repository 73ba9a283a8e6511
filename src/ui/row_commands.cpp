#include "ui/row_commands.h"

#include "core/error_report.h"
#include "core/translation.h"
#include "service_config.h"
#include "ui/aside.h"
#include "ui/autorun_frame.h"
#include "ui/delay_text.h"
#include "ui/recent_changes.h"
#include "win/autorun.h"
#include "win/history_file.h"
#include "win/shell_open.h"
#include "win/windows_version.h"
#include "win/win32_error.h"

namespace vornetta {
namespace {

// Explorer can be asked for it from the path alone: the file named in full, not a bare name that
// only a search of the program folders would find.
bool HasFolder(const std::wstring& file)
{
    return file.find_first_of(L"\\/") != std::wstring::npos;
}

}  // namespace

RowProgram ProgramOf(const KnownRow& row)
{
    // The facts replace the catalogue's values as a whole, never field by field. Until they come,
    // the description is empty and the file name stands in for an empty command.
    if (row.Facts)
        return {row.Facts->Command, row.Facts->File, row.Facts->Facts.Description, row.Facts->Facts.Publisher};
    const TAutorunInfo& entry = row.Entry;
    return {entry.RawData.empty() ? entry.FileName : entry.RawData, entry.FileName, {}, entry.Publisher};
}

RowCommands::RowCommands(TFrmAutorun& frame)
    : frame_(frame),
      locations_([](std::wstring& file) { return FileLocationStart(file); },
                 [](std::wstring&) { return std::optional<ProgramStart>(); },
                 [&frame] { PostMessageW(frame.HandleAllocated(), kLocationsMessage, 0, 0); }, false),
      removals_(frame)
{
}

void RowCommands::Popup()
{
    const auto row = frame_.FocusedRow();
    const AutorunKind kind = row ? KindOf(row->Entry.From) : AutorunKind::File;
    frame_.BtnFileLocation->Enabled = row && HasFolder(ProgramOf(*row).File);
    frame_.BtnRegistry->Enabled = row && kind == AutorunKind::Registry;
    frame_.BtnServices->Enabled = row && kind == AutorunKind::Service;
    frame_.BtnTasks->Enabled = row && kind == AutorunKind::Task;
    frame_.BtnStartupApps->Enabled = row && kind == AutorunKind::PackagedApp;
    frame_.BtnSearch->Enabled = row.has_value();
    frame_.BtnCopy->Enabled = row.has_value();
    frame_.BtnSortImpact->Checked = frame_.SortedByImpact();
    PopupStartLater(row);
    removals_.Popup(row);
    // The history is read only now, when the menu opens, never at start-up.
    bool readable = true;
    try {
        shownUndo_ = UndoRecord();
    } catch (const Win32Error&) {
        shownUndo_.reset();
        readable = false;
    }
    const auto& undo = shownUndo_;
    frame_.BtnUndo->Enabled = undo.has_value();
    if (!readable) {
        frame_.BtnUndo->SetCaption(  // 실행 취소: 기록을 읽을 수 없음
            Translate(L"\uC2E4\uD589 \uCDE8\uC18C: \uAE30\uB85D\uC744 \uC77D\uC744 \uC218 \uC5C6\uC74C"));
    } else if (undo) {
        frame_.BtnUndo->SetCaption(WithValue(Translate(L"\uC2E4\uD589 \uCDE8\uC18C: %1"),  // 실행 취소: %1
                                             (undo->Caption.empty() ? undo->Target : undo->Caption) + L" " +
                                                 RecordedState(*undo, true)));
    } else {
        frame_.BtnUndo->SetCaption(Translate(L"\uC2E4\uD589 \uCDE8\uC18C"));  // 실행 취소
    }
    frame_.BtnRecent->Enabled = !frame_.HistoryPath.empty();
}

void RowCommands::PopupStartLater(const std::optional<KnownRow>& row)
{
    const DelayWay way = row ? DelayWayOf(row->Entry, IsWindows10OrLater()) : DelayWay{};
    const bool possible = way.Place != DelayPlace::None;
    const std::wstring caption = Translate(L"\uB098\uC911\uC5D0 \uC2DC\uC791");  // 나중에 시작
    frame_.BtnStartLater->Enabled = possible;
    // A menu has no tips: a grey item says itself why it is grey.
    frame_.BtnStartLater->SetCaption(row && !possible ? WithValue(Translate(L"\uB098\uC911\uC5D0 \uC2DC\uC791: %1"),  // 나중에 시작: %1
                                                                  NoDelayReason(way.Why))
                                                        : caption);
    // Windows keeps no number for a delayed service: it starts some two minutes after the
    // automatic ones, which the one choice it can have says. The others stay in their places, grey,
    // so the keys reach the same choices on every row.
    const bool service = way.Place == DelayPlace::ServiceFlag;
    const bool twice = row && row->Entry.StartsTwice;
    const std::uint32_t current = row ? CurrentDelay(row->Entry) : 0;
    for (std::size_t i = 0; i < kDelayChoices.size(); ++i) {
        TMenuItem& item = *frame_.BtnDelays[i];
        const bool serviceChoice = kDelayChoices[i] == kDelayedServiceSeconds;
        item.Enabled = !service || serviceChoice;
        item.Checked = !twice && current == kDelayChoices[i];
        item.SetCaption(service && serviceChoice
                            ? WithValue(Translate(L"%1 (\uC790\uB3D9 \uC2DC\uC791 \uC11C\uBE44\uC2A4 \uB2E4\uC74C)"),  // %1 (자동 시작 서비스 다음)
                                        DelayChoiceCaption(i))
                            : DelayChoiceCaption(i));
    }
    frame_.BtnStartAtSignIn->Checked = !twice && current == 0;
    frame_.BtnStartAtSignIn->SetCaption(Translate(L"\uB85C\uADF8\uC778 \uC2DC \uC2DC\uC791"));  // 로그인 시 시작
}

void RowCommands::StartLater(std::uint32_t seconds)
{
    if (frame_.Switching()) return;
    const auto row = frame_.FocusedRow();
    // The checked choice changes nothing, unless the entry would start twice.
    if (!row || (!row->Entry.StartsTwice && DelayHeld(row->Entry, seconds))) return;
    frame_.DelayEntry(row->Entry.From, row->Entry.Target, seconds, std::nullopt);
}

void RowCommands::Open(std::wstring_view address) const
{
    if (frame_.OpenAddress) {
        frame_.OpenAddress(address);
    } else {
        ShellOpen(address);
    }
}

void RowCommands::Start(const std::optional<ProgramStart>& start) const
{
    // An empty start is passed over without an error, so callers can hand on an optional result
    // unchecked.
    if (!start) return;
    const bool started = frame_.StartTool ? frame_.StartTool(*start) : StartProgram(*start);
    // The error code is read right after the attempt, before another call can change it. A
    // StartTool callback that returns false has to leave its reason there too.
    if (!started) ReportError(Win32Error(GetLastError()));
}

void RowCommands::OpenEntry(const KnownRow& row)
{
    if (!frame_.EntryHost.empty()) {
        Open(EntryPageAddress(frame_.EntryHost, row.Item.From, row.Item.Target));
        return;
    }
    SearchFor(row);
}

void RowCommands::Search()
{
    if (const auto row = frame_.FocusedRow()) SearchFor(*row);
}

void RowCommands::SearchFor(const KnownRow& row) const
{
    const RowProgram program = ProgramOf(row);
    Open(SearchAddress(kSearchUrl,
                       EntrySearchQuery(program.File, program.Description, program.Publisher, row.Item.FileName)));
}

void RowCommands::Copy()
{
    const auto row = frame_.FocusedRow();
    if (!row) return;
    const RowProgram program = ProgramOf(*row);
    // The labels are fixed and do not pass through Translate. Command and File come from
    // ProgramOf, so the same row can give other text once its facts have come.
    const std::wstring text = L"Source: " + row->Entry.From + L"\r\nName: " + row->Item.FileName + L"\r\nTarget: " +
                              row->Entry.Target + L"\r\nCommand: " + program.Command + L"\r\nFile: " + program.File +
                              L"\r\n";
    if (!SetClipboardText(frame_.ListAutorun->Handle(), text)) ReportError(Win32Error(GetLastError()));
}

void RowCommands::FileLocation()
{
    const auto row = frame_.FocusedRow();
    if (!row) return;
    const std::wstring file = ProgramOf(*row).File;
    // Popup disables the item by the same test, but the focused row is read afresh here and is
    // tested again.
    if (HasFolder(file)) locations_.Append({file});
}

void RowCommands::TakeLocations()
{
    // One call may find several answers; a failed one is reported and the rest are still opened.
    for (const auto& start : locations_.Take()) {
        // No folder of the path is there any more (a share whose server is gone).
        if (!start) {
            ReportError(Win32Error(ERROR_PATH_NOT_FOUND));
            continue;
        }
        Start(start);
    }
}

void RowCommands::Registry()
{
    const auto row = frame_.FocusedRow();
    if (row && KindOf(row->Entry.From) == AutorunKind::Registry) Start(RegistryEditorStart(row->Entry));
}

void RowCommands::Console()
{
    if (const auto row = frame_.FocusedRow()) Start(ConsoleStart(KindOf(row->Entry.From)));
}

void RowCommands::StartupApps()
{
    const auto row = frame_.FocusedRow();
    if (row && KindOf(row->Entry.From) == AutorunKind::PackagedApp) Open(L"ms-settings:startupapps");
}

std::vector<HistoryRecord> RowCommands::History() const
{
    return Aside([this] { return ReadHistory(frame_.HistoryPath); });
}

std::optional<HistoryRecord> RowCommands::UndoRecord() const
{
    if (frame_.HistoryPath.empty()) return std::nullopt;
    auto records = History();
    const auto next = NextUndo(records);
    if (!next || !CanSwitchBack(records[*next])) return std::nullopt;
    return std::move(records[*next]);
}

bool RowCommands::CanSwitchBack(const HistoryRecord& record) const
{
    if (record.Removal) return removals_.CanPutBack(record);
    const auto* entry = FindAutorunEntry(frame_.ListAutoObj(), record.From, record.Target);
    if (!entry) return false;
    if (record.Delay) return DelayWayOf(*entry, IsWindows10OrLater()).Place != DelayPlace::None;
    return IsSwitchable(entry->Place) && (record.Before || !SwitchingOffRemoves(*entry));
}

void RowCommands::SetBack(const HistoryRecord& record, std::optional<HistoryReference> undoes)
{
    if (record.Delay) {
        frame_.DelayEntry(record.From, record.Target, record.Delay->Before, std::move(undoes));
    } else {
        frame_.SwitchEntry(record.From, record.Target, record.Before, std::move(undoes));
    }
}

void RowCommands::SwitchBack(const HistoryRecord& record)
{
    if (record.Removal) return removals_.PutBack(record);
    SetBack(record, ReferenceTo(record));
}

void RowCommands::Undo()
{
    if (frame_.Switching() || removals_.Busy()) return;
    // Another program may have switched since the last load: the undo acts on what is there now.
    frame_.LoadAutorun();
    if (!frame_.Handle()) return;
    if (const auto record = UndoRecord()) SwitchBack(*record);
}

void RowCommands::UndoShown()
{
    if (frame_.Switching() || removals_.Busy() || !shownUndo_) return;
    const HistoryRecord shown = *std::exchange(shownUndo_, std::nullopt);
    frame_.LoadAutorun();
    if (!frame_.Handle()) return;
    // Read again: another undo may have taken it back since the menu opened.
    if (WaitsForUndo(History(), ReferenceTo(shown)) && CanSwitchBack(shown)) SwitchBack(shown);
}

void RowCommands::Recent()
{
    TRecentChanges recent(&frame_);
    recent.CanSwitchBack = [this](const HistoryRecord& record) { return CanSwitchBack(record); };
    // A record switched back is a switch of its own, which the next undo would switch again. As
    // an undo, it acts on what is there now.
    recent.OnSwitchBack = [this, &recent](const HistoryRecord& record) {
        // A removal is put back as an undo of it, off the window's thread; the records are given
        // again once it is done.
        if (record.Removal) return removals_.PutBack(record);
        frame_.LoadAutorun();
        if (!frame_.Handle()) return;
        SetBack(record, std::nullopt);
        recent.SetRecords(History());
    };
    recent.SetRecords(History());
    removals_.AfterDone = [this, &recent] { recent.SetRecords(History()); };
    recent.ShowModal(GetAncestor(frame_.Handle(), GA_ROOT));
    removals_.AfterDone = nullptr;
}

void RowCommands::SortByImpact()
{
    frame_.SetSortByImpact(!frame_.SortedByImpact());
}

}  // namespace vornetta
