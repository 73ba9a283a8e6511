#include "ui/recent_changes.h"

#include <algorithm>

#include "core/translation.h"
#include "ui/delay_text.h"
#include "ui/removal_commands.h"
#include "win/seen_file.h"

namespace vornetta {
namespace {

// Layout at 96 dpi.
constexpr int kWidth = 520;
constexpr int kHeight = 320;
constexpr int kMargin = 12;
constexpr int kButtonWidth = 96;
constexpr int kButtonHeight = 25;

// The program a record names, as the user knows it.
std::wstring ProgramText(const std::wstring& program)
{
    if (program == L"window") return L"Vornetta";
    if (program == L"cli") return L"vornetta-cli";
    return program;
}

}  // namespace

std::wstring RecordedState(const HistoryRecord& record, bool after)
{
    if (auto removal = RemovalStateText(record, after)) return *removal;
    if (record.Delay)
        return DelayWord(KindOf(record.From) == AutorunKind::Service, after ? record.Delay->After : record.Delay->Before);
    return Translate((after ? record.After : record.Before) ? L"\uCF2C" : L"\uB054");  // 켬 / 끔
}

TRecentChanges::TRecentChanges(TComponent* owner) : TForm(owner, L"RecentChanges", kWidth, kHeight)
{
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetCaption(Translate(L"\uCD5C\uADFC \uBCC0\uACBD \uB0B4\uC6A9"));  // 최근 변경 내용
    const int buttonsTop = kHeight - kMargin - kButtonHeight;

    // Made in Tab order: the list, then the buttons.
    ListChanges = &Create<TListView<HistoryRecord>>(*this, L"ListChanges", this);
    ListChanges->SetBounds(kMargin, kMargin, kWidth - 2 * kMargin, buttonsTop - 2 * kMargin);
    ListChanges->SetColumns({{Translate(L"\uC2DC\uAC04"), 130},  // 시간
                             {Translate(L"\uD504\uB85C\uADF8\uB7A8 \uC774\uB984"), 100},  // 프로그램 이름
                             {Translate(L"\uBCC0\uACBD"), 90},  // 변경
                             {Translate(L"\uC0AC\uC6A9\uD55C \uB3C4\uAD6C"), 90}},  // 사용한 도구
                            1);
    ListChanges->OnGetText = [](const HistoryRecord& record, int column) -> std::wstring {
        switch (column) {
        case 0: return LocalDateTimeText(record.Time);
        case 1: return record.Caption.empty() ? record.Target : record.Caption;
        case 2: return RecordedState(record, false) + L" \u2192 " + RecordedState(record, true);
        default: return ProgramText(record.Program);
        }
    };
    ListChanges->OnClick = [this] { ListChangesClick(); };

    BtnSwitchBack = &Create<TButton>(*this, L"BtnSwitchBack", this);
    BtnSwitchBack->SetCaption(Translate(L"\uB418\uB3CC\uB9AC\uAE30"));  // 되돌리기
    BtnSwitchBack->SetBounds(kWidth - 2 * (kMargin + kButtonWidth) + kMargin / 2, buttonsTop, kButtonWidth, kButtonHeight);
    BtnSwitchBack->OnClick = [this] { BtnSwitchBackClick(); };
    BtnClose = &Create<TButton>(*this, L"BtnClose", this, mrCancel);
    BtnClose->SetCaption(Translate(L"\uB2EB\uAE30"));  // 닫기
    BtnClose->SetBounds(kWidth - kMargin - kButtonWidth, buttonsTop, kButtonWidth, kButtonHeight);
}

void TRecentChanges::SetRecords(const std::vector<HistoryRecord>& records)
{
    ListChanges->BeginUpdate();
    ListChanges->Clear();
    const std::size_t shown = std::min(records.size(), kShown);
    // The newest record is the last one: of 60 records, rows 0 to 49 show indexes 59 down to 10.
    // The limit on shown also keeps the unsigned index from wrapping below zero.
    for (std::size_t i = 0; i < shown; ++i) ListChanges->AddRow(records[records.size() - 1 - i]);
    ListChanges->EndUpdate();
    if (shown > 0) ListChanges->SelectRow(0);
    // Called even when no row was selected, so that an empty list disables the button.
    ListChangesClick();
}

const HistoryRecord* TRecentChanges::Selected() const
{
    // The pointer leads into the list's own rows and must not be used after they are replaced.
    const int row = ListChanges->FirstSelectedRow();
    return row < 0 ? nullptr : ListChanges->RowRecord(row);
}

void TRecentChanges::ListChangesClick()
{
    const HistoryRecord* record = Selected();
    // A removal changes no state: whether it can be put back is CanSwitchBack's to say.
    const bool changed = record && (record->Removal || (record->Delay ? record->Delay->Before != record->Delay->After
                                                                      : record->Before != record->After));
    const bool can = changed && (!CanSwitchBack || CanSwitchBack(*record));
    const HWND button = BtnSwitchBack->Handle();
    // A disabled button that has the focus would leave the keyboard nowhere.
    if (!can && GetFocus() == button) SetFocus(ListChanges->Handle());
    EnableWindow(button, can);
}

void TRecentChanges::BtnSwitchBackClick()
{
    const HistoryRecord* record = Selected();
    if (!record || !OnSwitchBack) return;
    const HistoryRecord chosen = *record;  // the rows are given again while it switches
    OnSwitchBack(chosen);
}

}  // namespace vornetta
