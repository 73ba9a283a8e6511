// Winsock wants to come before <windows.h>.
#include "loopback_http_server.h"

#include "ui/update_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/language.h"
#include "ui/application.h"
#include "ui/form.h"
#include "ui/label.h"
#include "window_test_support.h"
#include "win/shell_probe.h"
#include "win/update.h"

namespace vornetta {
namespace {

using testing_support::PumpMessages;
using testing_support::WaitUntil;

// ActOnDialog finds the dialog by this title alone, so no other top-level window may carry it
// during the tests.
constexpr wchar_t kTitle[] = L"Vornetta dialog test";

// A copy of what a child window looked like while the dialog was open. The texts and styles can
// still be checked after it closes, when the handle is no longer good.
struct Child {
    HWND window;
    std::wstring className;
    std::wstring text;
    LONG_PTR style;
};

// Lists the children in the order ChildWindows gives, which the tests rely on when they expect
// "Yes" before "No". A text longer than 511 characters is cut.
std::vector<Child> ChildrenOf(HWND parent)
{
    std::vector<Child> children;
    for (const HWND child : testing_support::ChildWindows(parent)) {
        wchar_t className[64]{};
        GetClassNameW(child, className, 64);
        wchar_t text[512]{};
        GetWindowTextW(child, text, 512);
        children.push_back({child, className, text, GetWindowLongPtrW(child, GWL_STYLE)});
    }
    return children;
}

// Finds the first child whose whole text matches, case included, or null. Some tests use the null
// to show that a control was not offered.
HWND FindChild(HWND parent, std::wstring_view text)
{
    for (const auto& child : ChildrenOf(parent)) {
        if (child.text == text) return child.window;
    }
    return nullptr;
}

// What a test does with the dialog once it shows; runs from a timer inside its modal loop.
std::function<void(HWND dialog)>& OnDialog()
{
    // A timer callback is a plain function and cannot capture anything, so the action waits for it
    // here.
    static std::function<void(HWND)> action;
    return action;
}

// Called every 50 ms until the dialog is visible; earlier ticks leave the timer running and try
// again.
void CALLBACK ActOnDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    const HWND dialog = FindWindowW(nullptr, kTitle);
    if (!dialog || !IsWindowVisible(dialog)) return;
    // Killed before the action runs, as the action may pump messages and another tick would then
    // start it a second time.
    KillTimer(nullptr, timer);
    OnDialog()(dialog);
}

class UpdateDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetCurrentLanguage(L"en");
        SetApplicationTitle(kTitle);
        // The hold request goes where the start-up request went.
        bool done = false;
        // The server answers "{}", which offers no update, so no dialog opens here. This is also
        // the first request in the server's record, which later counts have to allow for.
        CheckUpdate(server_.Url(L"/api.init.php"), [&](bool, const std::wstring&) { done = true; }, 10, {0, [] {}});
        ASSERT_TRUE(WaitUntil([&] { return done; }));
    }
    void TearDown() override
    {
        // The action holds references to variables of the test that has just ended.
        OnDialog() = nullptr;
        SetApplicationMainForm(nullptr);
        // The same goes for a window function set by a test, which may write to that test's
        // variables.
        SetUpdateWindows({});
    }

    // Shows the dialog with this data, lets the action work on it and returns true for "Yes". The
    // timer has to be set first, because UpdateDialog returns only once the dialog is closed. The
    // action therefore must close it, or the call does not come back.
    bool Run(const std::wstring& data, std::function<void(HWND)> action)
    {
        OnDialog() = std::move(action);
        SetTimer(nullptr, 0, 50, ActOnDialog);
        return UpdateDialog(data);
    }

    // Counts by the User-Command header, so the start-up request from SetUp is left out.
    std::size_t HoldRequests() const
    {
        std::size_t count = 0;
        for (const auto& request : server_.Requests()) count += request.Header("User-Command") == "hold";
        return count;
    }

    LoopbackHttpServer server_{[](const HttpRequestRecord&) { return HttpReply{.body = "{}"}; }};
};

TEST_F(UpdateDialogTest, PlainQuestionWithoutInfo)
{
    std::vector<Child> seen;
    std::wstring caption;
    const bool yes = Run(L"{\"update\":\"https://example.com/setup.exe\"}", [&](HWND dialog) {
        // Collected before the click below, which closes the dialog and destroys its children.
        seen = ChildrenOf(dialog);
        wchar_t text[128]{};
        GetWindowTextW(dialog, text, 128);
        caption = text;
        EXPECT_TRUE(GetWindowLongPtrW(dialog, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
        EXPECT_FALSE(GetWindowLongPtrW(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST);
        SendMessageW(FindChild(dialog, L"Yes"), BM_CLICK, 0, 0);
    });
    EXPECT_TRUE(yes);
    EXPECT_EQ(caption, kTitle);
    ASSERT_EQ(seen.size(), 2u) << "only the two buttons";
    EXPECT_EQ(seen[0].text, L"Yes");
    EXPECT_TRUE(seen[0].style & BS_DEFPUSHBUTTON);
    EXPECT_EQ(seen[1].text, L"No");
}

// The whole way of an answer that offers an update: the start-up request's completion asks in
// this dialog, answered there with a click on a button or a key, and on "Yes" the update's
// address goes to the shell and the caller hears that it did; on "No" nothing opens.
TEST_F(UpdateDialogTest, YesInTheDialogOpensTheUpdateAndTellsTheCaller)
{
    const auto click = [](const wchar_t* caption) {
        return [=](HWND dialog) { SendMessageW(FindChild(dialog, caption), BM_CLICK, 0, 0); };
    };
    // The key is not aimed at a window: it goes to whatever has the focus, so these rows also show
    // that the dialog takes the focus when it opens.
    const auto press = [](WORD key) {
        return [=](HWND) { testing_support::PressKey(key); };
    };
    struct Case {
        const char* name;
        std::function<void(HWND)> answer;
        bool yes;
    };
    const Case cases[] = {
        {"a click on Yes", click(L"Yes"), true},
        {"Enter, the dialog opening on Yes", press(VK_RETURN), true},
        {"a click on No", click(L"No"), false},
        {"Escape", press(VK_ESCAPE), false},
    };
    constexpr wchar_t kUpdate[] = L"https://example.com/setup.exe";
    // A server of its own, since the fixture's one never offers an update.
    LoopbackHttpServer service([](const HttpRequestRecord&) {
        return HttpReply{.body = "{\"update\":\"https://example.com/setup.exe\"}"};
    });
    for (const Case& test : cases) {
        std::vector<std::wstring> opened;
        // The dialog and the notice bar are the real ones; only the opening of the address is
        // replaced, so the test records it and no browser starts.
        SetUpdateWindows({UpdateDialog, ShowUpdateStatus, [&](std::wstring_view target) { opened.emplace_back(target); }});
        OnDialog() = test.answer;
        // Needed again for each row, because ActOnDialog kills its timer once it has found a
        // dialog.
        SetTimer(nullptr, 0, 50, ActOnDialog);
        // Empty until the caller is told, which keeps "not answered yet" apart from an answer of
        // "No".
        std::optional<bool> launched;
        CheckUpdate(service.Url(L"/api.init.php"), [&](bool yes, const std::wstring&) { launched = yes; }, 10, {0, [] {}});
        ASSERT_TRUE(WaitUntil([&] { return launched.has_value(); })) << test.name;
        EXPECT_EQ(*launched, test.yes) << test.name;
        EXPECT_EQ(opened, test.yes ? std::vector<std::wstring>{kUpdate} : std::vector<std::wstring>{}) << test.name;
    }
}

TEST_F(UpdateDialogTest, TickedHoldSendsOneHoldRequestWhateverTheAnswer)
{
    const std::wstring data =
        L"{\"update\":\"https://example.com/a\",\"info\":{\"style\":\"hold\",\"text\":\"Do not ask again\","
        L"\"flag\":\"stayontop\"}}";
    bool topmost = false;
    const bool yes = Run(data, [&](HWND dialog) {
        // Read while the dialog is open; the "stayontop" flag in the data is what makes it
        // topmost.
        topmost = GetWindowLongPtrW(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST;
        SendMessageW(FindChild(dialog, L"Do not ask again"), BM_CLICK, 0, 0);
        SendMessageW(FindChild(dialog, L"No"), BM_CLICK, 0, 0);
    });
    EXPECT_FALSE(yes);
    EXPECT_TRUE(topmost);
    // Two requests: the one from SetUp and the hold. The hold may arrive after the dialog has
    // closed, hence the wait.
    ASSERT_TRUE(server_.WaitForRequests(2, 30000));
    EXPECT_EQ(HoldRequests(), 1u);

    // Not ticked: nothing is sent.
    Run(data, [&](HWND dialog) { SendMessageW(FindChild(dialog, L"No"), BM_CLICK, 0, 0); });
    // There is no event to wait for when nothing should come, so a stray request gets half a
    // second to show up. The count stays at the 1 from the first run.
    Sleep(500);
    EXPECT_EQ(HoldRequests(), 1u);
}

TEST_F(UpdateDialogTest, ExtraAreaLiesAboveTheBottomEdgeByTheTrim)
{
    RECT plain{};
    // The size without extra info is the measure for the grown dialog below.
    Run(L"{}", [&](HWND dialog) {
        GetWindowRect(dialog, &plain);
        SendMessageW(FindChild(dialog, L"No"), BM_CLICK, 0, 0);
    });
    RECT grown{};
    RECT box{};
    Run(L"{\"info\":{\"style\":\"hold\",\"text\":\"Later\"}}", [&](HWND dialog) {
        GetWindowRect(dialog, &grown);
        GetWindowRect(FindChild(dialog, L"Later"), &box);
        // The box's place is now relative to the client area, while the heights below are those of
        // the whole window.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&box), 2);
        SendMessageW(FindChild(dialog, L"No"), BM_CLICK, 0, 0);
    });
    const int outerHeight = grown.bottom - grown.top;
    EXPECT_EQ(outerHeight, plain.bottom - plain.top + 30);
    EXPECT_EQ(box.left, 10);
    // With a plain height of 150, for example, the grown dialog is 180 high and the box starts at
    // 124 in the client area. The 56 thus includes the title bar and frame as well as the room
    // below the box's top.
    EXPECT_EQ(box.top, outerHeight - 56);
    EXPECT_EQ(box.right - box.left, grown.right - grown.left);
}

TEST_F(UpdateDialogTest, OtherStylesShowOnlyTheSeparatorAndNoteLinksStayOpen)
{
    std::vector<Child> seen;
    int separatorPixels = 0;
    int width = 0;
    // "Hold" with a capital is not the style "hold": the comparison minds the case, so no check
    // box appears.
    Run(L"{\"info\":{\"style\":\"Hold\",\"text\":\"Later\"}}", [&](HWND dialog) {
        seen = ChildrenOf(dialog);
        const testing_support::Capture shot(dialog);
        width = shot.Width();
        // The last argument of 0 asks for exactly this grey.
        separatorPixels = shot.CountNear({0, 0, shot.Width(), shot.Height()}, Color::Rgb(0xCC, 0xCC, 0xCC), 0);
        SendMessageW(FindChild(dialog, L"No"), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(seen.size(), 2u) << "the buttons; the dialog paints the separator itself";
    EXPECT_GE(separatorPixels, width) << "a line across the dialog";

    bool stillOpen = false;
    const std::wstring note =
        L"{\"info\":{\"style\":\"note\",\"text\":\"What is new\",\"url\":\"https://example.com/notes\"}}";
    Run(note, [&](HWND dialog) {
        const HWND link = FindChild(dialog, L"What is new");
        ASSERT_NE(link, nullptr);
        // A link's click is STN_CLICKED from the label; the shell then opens the address.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(link), STN_CLICKED), reinterpret_cast<LPARAM>(link));
        // Lets the messages that followed the click run, so that a dialog about to close would
        // have closed before the check.
        PumpMessages();
        stillOpen = IsWindowVisible(dialog);
        SendMessageW(FindChild(dialog, L"No"), BM_CLICK, 0, 0);
    });
    EXPECT_TRUE(stillOpen);

    // From the keyboard: Tab goes from Yes to No to the link, and Enter there opens it instead of
    // answering the question.
    std::vector<HWND> focused;
    std::vector<HWND> yesNoLink;
    Run(note, [&](HWND dialog) {
        // Taken while the dialog is open; after it closes the handles are only compared with each
        // other, not used.
        yesNoLink = {FindChild(dialog, L"Yes"), FindChild(dialog, L"No"), FindChild(dialog, L"What is new")};
        const auto press = testing_support::PressKey;
        // The action runs on the dialog's own thread, the one whose focus GetFocus reports. The
        // first entry shows that the dialog opens on "Yes".
        focused.push_back(GetFocus());
        press(VK_TAB);
        focused.push_back(GetFocus());
        press(VK_TAB);
        focused.push_back(GetFocus());
        press(VK_RETURN);
        stillOpen = IsWindowVisible(dialog);
        SendMessageW(FindChild(dialog, L"No"), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(focused, yesNoLink);
    EXPECT_TRUE(stillOpen);

    // A link to anything but an https address is not offered, nor one whose address has a broken
    // escape (it counts as empty).
    for (const wchar_t* url : {L"C:\\\\Windows\\\\notepad.exe", L"https://example.com/\\u00zz"}) {
        Run(std::wstring(L"{\"info\":{\"style\":\"note\",\"text\":\"Run me\",\"url\":\"") + url + L"\"}}",
            [&](HWND dialog) {
                EXPECT_EQ(FindChild(dialog, L"Run me"), nullptr);
                SendMessageW(FindChild(dialog, L"No"), BM_CLICK, 0, 0);
            });
    }
}

TEST_F(UpdateDialogTest, KoreanTextsAndEscapeCountsAsNo)
{
    SetCurrentLanguage(L"ko");
    std::wstring yesCaption;
    const bool yes = Run(L"{}", [&](HWND dialog) {
        wchar_t text[32]{};
        // Found by its id, since the caption is what is being checked and changes with the
        // language.
        GetWindowTextW(GetDlgItem(dialog, IDYES), text, 32);
        yesCaption = text;
        // Posted, so the dialog closes only after this action has returned. Closing it without a
        // button counts as "No".
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    });
    EXPECT_FALSE(yes);
    EXPECT_EQ(yesCaption, L"\uc608");
}

TEST_F(UpdateDialogTest, NoticeBarAtTheBottomOfTheMainWindow)
{
    ShowUpdateStatus(L"https://example.com/notice");  // no main window: nothing

    TForm main(nullptr, L"FrmVornetta", 412, 432);
    main.Show();
    SetApplicationMainForm(&main);
    RECT before;
    GetClientRect(main.Handle(), &before);
    ShowUpdateStatus(L"https://example.com/notice");
    PumpMessages();

    TStatusBar* bar = nullptr;
    // Keeps the first status bar found among the form's components.
    for (auto* component : main.Components()) bar = bar ? bar : dynamic_cast<TStatusBar*>(component);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Name(), L"StatusBar");
    RECT after;
    GetClientRect(main.Handle(), &after);
    // The form grows by the bar's height, so the bar covers nothing that was visible before.
    EXPECT_EQ(after.bottom, before.bottom + 28);
    RECT place;
    GetWindowRect(bar->Handle(), &place);
    MapWindowPoints(nullptr, main.Handle(), reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(place.bottom, after.bottom);
    EXPECT_EQ(place.bottom - place.top, 28);
    ASSERT_EQ(bar->Panels().size(), 1u);
    EXPECT_EQ(bar->Panels()[0], L"Update available");
    EXPECT_EQ(bar->Hint(), L"https://example.com/notice");
    EXPECT_EQ(bar->FontColor(), Color::Rgb(255, 0, 0));
    LOGFONTW font{};
    GetObjectW(bar->Font(), sizeof font, &font);
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    const testing_support::Capture shot(bar->Handle());
    // Shows that the red text is really drawn, beyond the colour and weight the bar reports.
    EXPECT_GT(shot.CountNear({0, 0, shot.Width(), shot.Height()}, Color::Rgb(255, 0, 0), 60), 20);
}

TEST_F(UpdateDialogTest, NoticeBarAndNoteLinkOpenTheirAddressesWhenClicked)
{
    const testing_support::ShellProbe probe(L"notice");
    SetCurrentLanguage(L"ko");
    TForm main(nullptr, L"FrmVornetta", 412, 432);
    main.Show();
    SetApplicationMainForm(&main);
    // The address uses the probe's own scheme, so the probe can tell when it is opened.
    ShowUpdateStatus(probe.Scheme() + L"://notice");
    PumpMessages();
    TStatusBar* bar = nullptr;
    for (auto* component : main.Components()) bar = bar ? bar : dynamic_cast<TStatusBar*>(component);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Panels()[0], L"\uc5c5\ub370\uc774\ud2b8 \uac00\ub2a5");  // "업데이트 가능"
    // A click is the button going down and up at the same point, here inside the 28-pixel bar.
    SendMessageW(bar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 10));
    SendMessageW(bar->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(100, 10));
    EXPECT_NE(probe.WaitFor(L"://notice").find(probe.Scheme() + L"://notice"), std::wstring::npos);

    // Needs neither owner nor parent: OpenURL takes the address from the label's Hint.
    TLabel link(nullptr, L"Note", nullptr);
    link.Hint = probe.Scheme() + L"://notes";
    TFormHelper::OpenURL(&link);
    EXPECT_NE(probe.WaitFor(L"://notes").find(probe.Scheme() + L"://notes"), std::wstring::npos);
}

}  // namespace
}  // namespace vornetta
