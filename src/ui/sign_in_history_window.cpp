#include "ui/sign_in_history_window.h"

#include "core/translation.h"
#include "win/sign_in_record.h"
#include "win/win32_error.h"

namespace vornetta {
namespace {

constexpr UINT kArrivedMessage = WM_APP + 1;

// Layout at 96 dpi.
constexpr int kWidth = 640;
constexpr int kHeight = 460;  // room below the chart for the chosen sign-in's figures and costliest processes
constexpr int kMargin = 12;
constexpr int kChartHeight = 290;
constexpr int kButtonWidth = 96;
constexpr int kButtonHeight = 25;

}  // namespace

std::wstring DurationsNote(DWORD error)
{
    switch (AnswerOf(error)) {
    case BootLogAnswer::Read: return {};
    case BootLogAnswer::NoLog:
        return Translate(L"\uC2DC\uC791 \uC18C\uC694 \uC2DC\uAC04 \uC5C6\uC74C: Windows\uAC00 \uC774 \uCEF4\uD4E8\uD130\uC758 \uC2DC\uC791 \uAE30\uB85D\uC744 \uB0A8\uAE30\uC9C0 \uC54A\uC2B5\uB2C8\uB2E4");  // 시작 소요 시간 없음: Windows가 이 컴퓨터의 시작 기록을 남기지 않습니다
    case BootLogAnswer::NoRights:
        return Translate(L"\uC2DC\uC791 \uC18C\uC694 \uC2DC\uAC04 \uC5C6\uC74C: \uC2DC\uC791 \uAE30\uB85D\uC744 \uC77D\uC744 \uAD8C\uD55C\uC774 \uC5C6\uC2B5\uB2C8\uB2E4");  // 시작 소요 시간 없음: 시작 기록을 읽을 권한이 없습니다
    case BootLogAnswer::Failed: break;
    }
    return WithValue(Translate(L"\uC2DC\uC791 \uC18C\uC694 \uC2DC\uAC04 \uC5C6\uC74C: \uC2DC\uC791 \uAE30\uB85D\uC744 \uC77D\uC744 \uC218 \uC5C6\uC2B5\uB2C8\uB2E4: %1"),  // 시작 소요 시간 없음: 시작 기록을 읽을 수 없습니다: %1
                     SystemErrorMessage(error));
}

std::wstring NoSignInsNote(DWORD error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
        return Translate(L"\uC77D\uC744 \uC218 \uC788\uB294 \uB85C\uADF8\uC778 \uAE30\uB85D\uC774 \uC5C6\uC2B5\uB2C8\uB2E4: \uAD00\uB9AC\uC790 \uAD8C\uD55C\uC774 \uD544\uC694\uD569\uB2C8\uB2E4");  // 읽을 수 있는 로그인 기록이 없습니다: 관리자 권한이 필요합니다
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return Translate(L"\uB85C\uADF8\uC778 \uAE30\uB85D \uC5C6\uC74C: Windows\uAC00 \uC774 \uC0AC\uC6A9\uC790\uC758 \uB85C\uADF8\uC778\uC744 \uAE30\uB85D\uD558\uC9C0 \uC54A\uC558\uC2B5\uB2C8\uB2E4");  // 로그인 기록 없음: Windows가 이 사용자의 로그인을 기록하지 않았습니다
    default:
        return WithValue(Translate(L"\uB85C\uADF8\uC778 \uAE30\uB85D\uC744 \uC77D\uC744 \uC218 \uC5C6\uC2B5\uB2C8\uB2E4: %1"),  // 로그인 기록을 읽을 수 없습니다: %1
                         SystemErrorMessage(error));
    }
}

TSignInHistoryWindow::TSignInHistoryWindow(TComponent* owner, std::function<SignInHistory()> read)
    : TForm(owner, L"SignInHistory", kWidth, kHeight), read_(std::move(read))
{
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetCaption(Translate(L"\uB85C\uADF8\uC778 \uAE30\uB85D"));  // 로그인 기록
    const int buttonsTop = kHeight - kMargin - kButtonHeight;

    // Made in Tab order: the chart, then the button.
    ChartSignIns = &Create<TSignInChart>(*this, L"ChartSignIns", this);
    ChartSignIns->SetBounds(kMargin, kMargin, kWidth - 2 * kMargin, kChartHeight);
    ChartSignIns->SetNotice(Translate(L"\uC77D\uB294 \uC911\u2026"));  // 읽는 중…
    ChartSignIns->OnChoose = [this] { LblChosen->SetCaption(ChartSignIns->Caption()); };
    LblChosen = &Create<TLabel>(*this, L"LblChosen", this);
    LblChosen->SetBounds(kMargin, 2 * kMargin + kChartHeight, kWidth - 2 * kMargin, buttonsTop - 3 * kMargin - kChartHeight);
    LblNote = &Create<TLabel>(*this, L"LblNote", this);
    LblNote->SetBounds(kMargin, buttonsTop, kWidth - 3 * kMargin - kButtonWidth, kButtonHeight);
    BtnClose = &Create<TButton>(*this, L"BtnClose", this, mrCancel);
    BtnClose->SetCaption(Translate(L"\uB2EB\uAE30"));  // 닫기
    BtnClose->SetBounds(kWidth - kMargin - kButtonWidth, buttonsTop, kButtonWidth, kButtonHeight);
}

void TSignInHistoryWindow::HandleCreated()
{
    TForm::HandleCreated();
    // The window's thread reads no record: the queue's thread does, and posts when it has.
    const HWND window = HandleAllocated();
    queue_ = std::make_unique<BackgroundQueue<int, SignInHistory>>(
        [read = read_](int&) { return read(); }, [](int&) { return SignInHistory{}; },
        [window] { PostMessageW(window, kArrivedMessage, 0, 0); }, false);
    queue_->Append({0});
}

LRESULT TSignInHistoryWindow::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kArrivedMessage) {
        Arrived();
        return 0;
    }
    return TForm::WndProc(message, wParam, lParam);
}

void TSignInHistoryWindow::Arrived()
{
    std::vector<SignInHistory> taken = queue_->Take();
    if (taken.empty()) return;
    SignInHistory& history = taken.back();
    if (history.SignIns.empty()) {
        ChartSignIns->SetNotice(NoSignInsNote(history.RecordsError));
        return;
    }
    ChartSignIns->SetSignIns(std::move(history.SignIns));
    LblNote->SetCaption(DurationsNote(history.DurationsError));
}

}  // namespace vornetta
