#include "ui/removal_commands.h"

#include "core/translation.h"
#include "ui/application.h"
#include "ui/autorun_frame.h"
#include "ui/message_dialog.h"
#include "ui/row_commands.h"
#include "win/win32_error.h"

namespace vornetta {
namespace {

// The confirmation names this many entries; the rest are counted.
constexpr std::size_t kNamedInConfirmation = 20;
// How long a closing window waits for a removal that has begun its changes: they take moments,
// the startup file's bytes read, the registry, the scheduler and the history's line.
constexpr DWORD kWritesWaitMs = 10000;

std::wstring NoRemovalText(NoRemoval why)
{
    switch (why) {
    case NoRemoval::Possible: break;
    case NoRemoval::FileUnknown:  // 프로그램 파일을 확인하는 중
        return Translate(L"\uD504\uB85C\uADF8\uB7A8 \uD30C\uC77C\uC744 \uD655\uC778\uD558\uB294 \uC911");
    case NoRemoval::FileThere:  // 프로그램 파일이 있음
        return Translate(L"\uD504\uB85C\uADF8\uB7A8 \uD30C\uC77C\uC774 \uC788\uC74C");
    case NoRemoval::Service:  // 서비스는 여기서 제거하지 않음
        return Translate(L"\uC11C\uBE44\uC2A4\uB294 \uC5EC\uAE30\uC11C \uC81C\uAC70\uD558\uC9C0 \uC54A\uC74C");
    case NoRemoval::PackagedApp:  // 패키지 앱은 여기서 제거하지 않음
        return Translate(L"\uD328\uD0A4\uC9C0 \uC571\uC740 \uC5EC\uAE30\uC11C \uC81C\uAC70\uD558\uC9C0 \uC54A\uC74C");
    case NoRemoval::SignInShell:  // Windows 로그인은 제거하지 않음
        return Translate(L"Windows \uB85C\uADF8\uC778\uC740 \uC81C\uAC70\uD558\uC9C0 \uC54A\uC74C");
    case NoRemoval::StartsLater:  // 나중에 시작하도록 설정됨
        return Translate(L"\uB098\uC911\uC5D0 \uC2DC\uC791\uD558\uB3C4\uB85D \uC124\uC815\uB428");
    }
    return {};
}

// Why a removal or putting back did not hold, in the user's words.
std::wstring ReasonText(const RemovalResult& result, bool puttingBack)
{
    switch (result.Fault) {
    // Never told: the window is gone once the program ends.
    case RemovalFault::None:
    case RemovalFault::Ending: break;
    case RemovalFault::NotRemovable: return NoRemovalText(result.Why);
    case RemovalFault::Windows: return Win32Error(result.Code).Message();
    case RemovalFault::TooLarge:  // 실행 취소를 위해 보관하기에 너무 큼
        return Translate(L"\uC2E4\uD589 \uCDE8\uC18C\uB97C \uC704\uD574 \uBCF4\uAD00\uD558\uAE30\uC5D0 \uB108\uBB34 \uD07C");
    case RemovalFault::NotExact:  // 실행 취소를 위해 그대로 보관할 수 없음
        return Translate(L"\uC2E4\uD589 \uCDE8\uC18C\uB97C \uC704\uD574 \uADF8\uB300\uB85C \uBCF4\uAD00\uD560 \uC218 \uC5C6\uC74C");
    case RemovalFault::NeedsPassword:  // 저장된 암호로 실행되는 작업이라 되돌릴 수 없음
        return Translate(L"\uC800\uC7A5\uB41C \uC554\uD638\uB85C \uC2E4\uD589\uB418\uB294 \uC791\uC5C5\uC774\uB77C \uB418\uB3CC\uB9B4 \uC218 \uC5C6\uC74C");
    case RemovalFault::History:
        return WithValue(puttingBack
                             ? Translate(L"\uAE30\uB85D\uC744 \uC77D\uAC70\uB098 \uC4F8 \uC218 \uC5C6\uC74C: %1")  // 기록을 읽거나 쓸 수 없음: %1
                             : Translate(L"\uAE30\uB85D\uC744 \uC4F8 \uC218 \uC5C6\uC5B4 \uC81C\uAC70\uD558\uC9C0 \uC54A\uC74C: %1"),  // 기록을 쓸 수 없어 제거하지 않음: %1
                         Win32Error(result.Code).Message());
    case RemovalFault::Undone: return Translate(L"\uC774\uBBF8 \uB418\uB3CC\uB824\uC9D0");  // 이미 되돌려짐
    case RemovalFault::Damaged:  // 기록이 손상되었거나 되돌릴 위치가 아님
        return Translate(L"\uAE30\uB85D\uC774 \uC190\uC0C1\uB418\uC5C8\uAC70\uB098 \uB418\uB3CC\uB9B4 \uC704\uCE58\uAC00 \uC544\uB2D8");
    case RemovalFault::NoVoucher:  // 관리자 권한의 프로그램이 기록한 제거가 아님
        return Translate(L"\uAD00\uB9AC\uC790 \uAD8C\uD55C\uC758 \uD504\uB85C\uADF8\uB7A8\uC774 \uAE30\uB85D\uD55C \uC81C\uAC70\uAC00 \uC544\uB2D8");
    case RemovalFault::CopyLost:  // 보관한 파일 사본이 없거나 바뀜
        return Translate(L"\uBCF4\uAD00\uD55C \uD30C\uC77C \uC0AC\uBCF8\uC774 \uC5C6\uAC70\uB098 \uBC14\uB01C");
    case RemovalFault::PlaceTaken:  // 같은 자리에 다른 항목이 있음
        return Translate(L"\uAC19\uC740 \uC790\uB9AC\uC5D0 \uB2E4\uB978 \uD56D\uBAA9\uC774 \uC788\uC74C");
    }
    return {};
}

}  // namespace

std::optional<std::wstring> RemovalStateText(const HistoryRecord& record, bool after)
{
    if (!record.Removal) return std::nullopt;
    // A removal's entry is gone after it, an undo's before it; a refused one left it as it was.
    const bool gone = record.Undo ? !after || record.Removal->Gone : after && record.Removal->Gone;
    if (gone) return Translate(L"\uC81C\uAC70\uB428");  // 제거됨
    return Translate(record.Before ? L"\uCF2C" : L"\uB054");  // 켬 / 끔
}

RemovalCommands::~RemovalCommands()
{
    // The window closes: a removal handed over is not left half done when the program ends.
    if (Busy()) WaitForRemovalWrites(kWritesWaitMs);
}

RemovalCommands::RemovalCommands(TFrmAutorun& frame)
    : frame_(frame),
      queue_(
          [](Job& job) {
              const RemovalResult result = job.Entry ? RemoveAutorunEntry(*job.Entry, L"window", job.History)
                                                     : PutBackAutorunEntry(job.Removal, L"window", job.History);
              return Done{std::move(job), result};
          },
          [](Job& job) { return Done{std::move(job), {RemovalFault::Windows, NoRemoval::Possible, ERROR_GEN_FAILURE}}; },
          [&frame] { PostMessageW(frame.HandleAllocated(), kDoneMessage, 0, 0); }, false)
{
}

std::vector<KnownRow> RemovalCommands::Removable() const
{
    std::vector<KnownRow> rows;
    const auto& list = *frame_.ListAutorun;
    for (int row = 0; row < list.RowCount(); ++row) {
        const TAutorunItem* item = list.RowRecord(row);
        const TAutorunInfo* entry = item ? FindAutorunEntry(frame_.ListAutoObj(), item->From, item->Target) : nullptr;
        const EntryFacts* facts = item ? frame_.KnownFacts(*item) : nullptr;
        if (entry && facts && RemovalRefusal(*entry, facts->FileGone()) == NoRemoval::Possible)
            rows.push_back({*entry, *item, facts});
    }
    return rows;
}

void RemovalCommands::Popup(const std::optional<KnownRow>& row)
{
    const std::wstring remove = Translate(L"\uC81C\uAC70");  // 제거
    const NoRemoval why =
        row ? RemovalRefusal(row->Entry, row->Facts ? std::optional(row->Facts->FileGone()) : std::nullopt)
            : NoRemoval::FileUnknown;
    const bool free = !Busy() && !frame_.HistoryPath.empty();
    frame_.BtnRemove->Enabled = row && free && why == NoRemoval::Possible;
    // A menu has no tips: a grey item says itself why it is grey.
    frame_.BtnRemove->SetCaption(row && why != NoRemoval::Possible
                                     ? WithValue(Translate(L"\uC81C\uAC70: %1"), NoRemovalText(why))  // 제거: %1
                                     : remove);
    const std::size_t count = Removable().size();
    frame_.BtnRemoveMissing->Enabled = free && count > 0;
    frame_.BtnRemoveMissing->SetCaption(WithValue(  // 프로그램이 없는 항목 모두 제거 (%1)…
        Translate(L"\uD504\uB85C\uADF8\uB7A8\uC774 \uC5C6\uB294 \uD56D\uBAA9 \uBAA8\uB450 \uC81C\uAC70 (%1)\u2026"),
        std::to_wstring(count)));
}

void RemovalCommands::Remove()
{
    const auto row = frame_.FocusedRow();
    if (Busy() || !row || !row->Facts || RemovalRefusal(row->Entry, row->Facts->FileGone()) != NoRemoval::Possible)
        return;
    const std::wstring text =
        Translate(L"\uC774 \uD56D\uBAA9\uC758 \uD504\uB85C\uADF8\uB7A8 \uD30C\uC77C\uC774 \uC5C6\uC2B5\uB2C8\uB2E4. "  // 이 항목의 프로그램 파일이 없습니다. 항목을 제거할까요?
                  L"\uD56D\uBAA9\uC744 \uC81C\uAC70\uD560\uAE4C\uC694?") +
        L"\r\n\r\n" + row->Item.FileName + L"\r\n" + ProgramOf(*row).Command + L"\r\n\r\n" +
        Translate(L"\uC2E4\uD589 \uCDE8\uC18C(Ctrl+Z)\uB85C \uB418\uB3CC\uB9B4 \uC218 \uC788\uC2B5\uB2C8\uB2E4.");  // 실행 취소(Ctrl+Z)로 되돌릴 수 있습니다.
    // The entry as the load showed it: the dialog's time may have let the row go.
    Job job{row->Entry, {}, row->Item.FileName, frame_.HistoryPath};
    if (!Confirmed(text)) return;
    Hand({std::move(job)});
}

void RemovalCommands::RemoveMissing()
{
    if (Busy()) return;
    const auto rows = Removable();
    if (rows.empty()) return;
    std::wstring text = WithValue(  // 프로그램 파일이 없는 항목 %1개를 제거할까요?
        Translate(L"\uD504\uB85C\uADF8\uB7A8 \uD30C\uC77C\uC774 \uC5C6\uB294 \uD56D\uBAA9 %1\uAC1C\uB97C \uC81C\uAC70\uD560\uAE4C\uC694?"),
        std::to_wstring(rows.size()));
    text += L"\r\n";
    std::vector<Job> jobs;
    for (const auto& row : rows) {
        if (jobs.size() < kNamedInConfirmation) text += L"\r\n" + row.Item.FileName + L"  \u2014  " + ProgramOf(row).Command;
        jobs.push_back({row.Entry, {}, row.Item.FileName, frame_.HistoryPath});
    }
    if (rows.size() > kNamedInConfirmation)
        text += L"\r\n" + WithValue(Translate(L"\uC678 %1\uAC1C"), std::to_wstring(rows.size() - kNamedInConfirmation));  // 외 %1개
    text += L"\r\n\r\n" +  // 각 항목은 실행 취소(Ctrl+Z)로 하나씩 되돌릴 수 있습니다.
            Translate(L"\uAC01 \uD56D\uBAA9\uC740 \uC2E4\uD589 \uCDE8\uC18C(Ctrl+Z)\uB85C \uD558\uB098\uC529 "
                      L"\uB418\uB3CC\uB9B4 \uC218 \uC788\uC2B5\uB2C8\uB2E4.");
    if (!Confirmed(text)) return;
    Hand(std::move(jobs));
}

void RemovalCommands::PutBack(const HistoryRecord& removal)
{
    if (Busy() || frame_.HistoryPath.empty()) return;
    Hand({{std::nullopt, removal, removal.Caption.empty() ? removal.Target : removal.Caption, frame_.HistoryPath}});
}

bool RemovalCommands::CanPutBack(const HistoryRecord& removal) const
{
    return removal.Removal && removal.Removal->Gone && removal.Removal->Kept && !removal.Undo &&
           !FindAutorunEntry(frame_.ListAutoObj(), removal.From, removal.Target);
}

void RemovalCommands::Hand(std::vector<Job> jobs)
{
    pending_ += static_cast<int>(jobs.size());
    queue_.Append(std::move(jobs));
}

void RemovalCommands::TakeDone()
{
    for (auto& done : queue_.Take()) {
        --pending_;
        if (done.Result.Done()) continue;
        const bool puttingBack = !done.Asked.Entry;
        refusals_.push_back(WithValues(puttingBack ? Translate(L"%1 \uD56D\uBAA9\uC744 \uB418\uB3CC\uB9B4 \uC218 \uC5C6\uC74C: %2")  // %1 항목을 되돌릴 수 없음: %2
                                                   : Translate(L"%1 \uD56D\uBAA9\uC744 \uC81C\uAC70\uD560 \uC218 \uC5C6\uC74C: %2"),  // %1 항목을 제거할 수 없음: %2
                                       {done.Asked.Caption, ReasonText(done.Result, puttingBack)}));
    }
    if (pending_ > 0 || !frame_.Handle()) return;
    frame_.LoadAutorun();
    if (!frame_.Handle()) return;  // closed meanwhile
    if (AfterDone) AfterDone();
    if (refusals_.empty()) return;
    std::wstring text;
    for (const auto& refusal : std::exchange(refusals_, {})) text += (text.empty() ? L"" : L"\r\n") + refusal;
    frame_.Tell(text);
}

bool RemovalCommands::Confirmed(const std::wstring& text) const
{
    if (frame_.Confirm) return frame_.Confirm(text);
    TMessageDialog dialog(nullptr, text, TMsgDlgType::mtConfirmation, {mrYes, mrNo});
    dialog.SetCaption(Translate(ApplicationTitle()));
    return dialog.ShowModal(GetLastActivePopup(GetAncestor(frame_.Handle(), GA_ROOT))) == mrYes;
}


}  // namespace vornetta
