#pragma once
// "Sign-in history": the chart of the user's recorded sign-ins, the chosen one's figures below it
// and, where the log of Windows' starts could not be read, why the durations are missing. The
// records are read on a thread of the window's own; it says "Reading…" until they arrive.

#include <functional>
#include <memory>

#include "ui/background_queue.h"
#include "ui/button.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/sign_in_chart.h"
#include "win/sign_in_history.h"

namespace vornetta {

// What the note under the chart says for the answer of the log of starts; empty when it was read.
std::wstring DurationsNote(DWORD error);
// What the chart says where no sign-in came, for why none did (see ReadSignIns).
std::wstring NoSignInsNote(DWORD error);

class TSignInHistoryWindow : public TForm {
public:
    // read runs on the window's reading thread.
    TSignInHistoryWindow(TComponent* owner, std::function<SignInHistory()> read);

    TSignInChart* ChartSignIns = nullptr;
    TLabel* LblChosen = nullptr;
    TLabel* LblNote = nullptr;
    TButton* BtnClose = nullptr;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void HandleCreated() override;

private:
    void Arrived();

    std::function<SignInHistory()> read_;
    std::unique_ptr<BackgroundQueue<int, SignInHistory>> queue_;
};

}  // namespace vornetta
