#include "ui/row_commands.h"

#include "core/error_report.h"
#include "core/translation.h"
#include "service_config.h"
#include "ui/autorun_frame.h"
#include "ui/recent_changes.h"
#include "win/autorun.h"
#include "win/history_file.h"
#include "win/shell_open.h"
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
                                                 RemovalStateText(*undo, true).value_or(
                                                     Translate(undo->After ? L"\uCF2C" : L"\uB054"))));  // 켬 / 끔
    } else {
        frame_.BtnUndo->SetCaption(Translate(L"\uC2E4\uD589 \uCDE8\uC18C"));  // 실행 취소
    }
    frame_.BtnRecent->Enabled = !frame_.HistoryPath.empty();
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
    if (!start) return;
    const bool started = frame_.StartTool ? frame_.StartTool(*start) : StartProgram(*start);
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
    if (HasFolder(file)) locations_.Append({file});
}

void RowCommands::TakeLocations()
{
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

std::optional<HistoryRecord> RowCommands::UndoRecord() const
{
    if (frame_.HistoryPath.empty()) return std::nullopt;
    auto records = ReadHistory(frame_.HistoryPath);
    const auto next = NextUndo(records);
    if (!next || !CanSwitchBack(records[*next])) return std::nullopt;
    return std::move(records[*next]);
}

bool RowCommands::CanSwitchBack(const HistoryRecord& record) const
{
    if (record.Removal) return removals_.CanPutBack(record);
    // A change of delay is set back by `vornetta-cli undo`; switching its entry here would set
    // nothing back.
    if (record.Delay) return false;
    const auto* entry = FindAutorunEntry(frame_.ListAutoObj(), record.From, record.Target);
    return entry && IsSwitchable(entry->Place) && (record.Before || !SwitchingOffRemoves(*entry));
}

void RowCommands::SwitchBack(const HistoryRecord& record)
{
    if (record.Removal) return removals_.PutBack(record);
    frame_.SwitchEntry(record.From, record.Target, record.Before, ReferenceTo(record));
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
    if (WaitsForUndo(ReadHistory(frame_.HistoryPath), ReferenceTo(shown)) && CanSwitchBack(shown)) SwitchBack(shown);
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
        frame_.SwitchEntry(record.From, record.Target, record.Before, std::nullopt);
        recent.SetRecords(ReadHistory(frame_.HistoryPath));
    };
    recent.SetRecords(ReadHistory(frame_.HistoryPath));
    removals_.AfterDone = [this, &recent] { recent.SetRecords(ReadHistory(frame_.HistoryPath)); };
    recent.ShowModal(GetAncestor(frame_.Handle(), GA_ROOT));
    removals_.AfterDone = nullptr;
}

void RowCommands::SortByImpact()
{
    frame_.SetSortByImpact(!frame_.SortedByImpact());
}

}  // namespace vornetta
