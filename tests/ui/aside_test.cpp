// Work done aside: on a thread of its own, its result or exception given back as if called in
// place, while the caller's windows answer other threads, are painted unless held, and a quit
// asked meanwhile is kept.
#include "ui/aside.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>

#include "window_test_support.h"

namespace vornetta {
namespace {

using testing_support::PumpMessages;

// A top-level window of the test's thread that counts its paints.
class PaintedWindow {
public:
    PaintedWindow()
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Proc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"VornettaAsideTest";
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(0, L"VornettaAsideTest", L"Aside", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        PumpMessages();
    }
    ~PaintedWindow() { DestroyWindow(window_); }
    HWND Handle() const { return window_; }
    std::atomic<int> Paints{0};

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<PaintedWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_PAINT && self) {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            ++self->Paints;
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    HWND window_ = nullptr;
};

// Waits on the work's thread, up to two seconds, for the condition.
template <class Condition>
bool WaitOnWorkThread(Condition condition)
{
    for (int i = 0; i < 200 && !condition(); ++i) Sleep(10);
    return condition();
}

TEST(AsideTest, TheWorkRunsOnAThreadOfItsOwnAndGivesBackItsResultOrItsError)
{
    const DWORD caller = GetCurrentThreadId();
    DWORD worker = 0;
    const std::wstring read = Aside([&] {
        worker = GetCurrentThreadId();
        return std::wstring(L"read");
    });
    EXPECT_EQ(read, L"read");
    EXPECT_NE(worker, 0u);
    EXPECT_NE(worker, caller);
    EXPECT_THROW(Aside([]() -> int { throw std::runtime_error("refused"); }), std::runtime_error);
}

// Another thread's message (what another program's window sends) is answered while the work
// lasts; the windows are painted, unless the painting is held until the work is done.
TEST(AsideTest, TheCallersWindowsAnswerMeanwhileAndArePaintedUnlessHeld)
{
    PaintedWindow window;
    for (const AsidePaint paint : {AsidePaint::Served, AsidePaint::Held}) {
        SCOPED_TRACE(paint == AsidePaint::Served ? "served" : "held");
        PumpMessages();
        const int paintsBefore = window.Paints;
        bool answered = false;
        bool painted = false;
        Aside(
            [&] {
                wchar_t caption[16]{};
                DWORD_PTR length = 0;
                answered = SendMessageTimeoutW(window.Handle(), WM_GETTEXT, 16, reinterpret_cast<LPARAM>(caption),
                                               SMTO_BLOCK, 2000, &length) != 0 &&
                           std::wstring(caption) == L"Aside";
                InvalidateRect(window.Handle(), nullptr, TRUE);
                painted = WaitOnWorkThread([&] { return window.Paints > paintsBefore; });
            },
            paint);
        EXPECT_TRUE(answered);
        EXPECT_EQ(painted, paint == AsidePaint::Served);
        PumpMessages();
        EXPECT_GT(window.Paints, paintsBefore) << "painted once the work is done";
    }
}

// A quit posted while the work lasts ends the caller's message loop after it, not inside it.
TEST(AsideTest, AQuitAskedMeanwhileIsKeptForTheMessageLoop)
{
    const DWORD caller = GetCurrentThreadId();
    Aside([&] {
        PostThreadMessageW(caller, WM_QUIT, 7, 0);
        Sleep(50);
    });
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 7u);
}

}  // namespace
}  // namespace vornetta
