// The loopback server brings winsock2.h, which must come before windows.h.
#include "loopback_http_server.h"
#include "ui/main_window.h"
#include "ui/about_box.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/error_report.h"
#include "core/language.h"
#include "core/text.h"
#include "ui/application.h"
#include "ui/dpi.h"
#include "win/resource_module.h"
#include "win/translation.h"
#include "win/autorun_fixture.h"
#include "win/child_process.h"
#include "win/folders.h"
#include "win/test_program_folder.h"
#include "screenshot.h"
#include "window_test_support.h"

namespace vornetta {
namespace {

using testing_support::PumpMessages;

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tag_ = test::TestTag();
        for (const auto* name : {L"On", L"White"}) {
            test::SetString(HKEY_CURRENT_USER, test::kRunPath, tag_ + name, L"C:\\windows\\system32\\notepad.exe");
        }
    }

    void TearDown() override
    {
        for (const auto* name : {L"On", L"White"}) test::DeleteValue(HKEY_CURRENT_USER, test::kRunPath, tag_ + name);
    }

    void Answer(std::string body, unsigned delayMs = 0)
    {
        server_.SetResponder([body, delayMs](const HttpRequestRecord&) {
            HttpReply reply;
            reply.body = body;
            reply.delayMs = delayMs;
            return reply;
        });
    }

    // Pumps messages until the first load has filled the list, at most ten seconds.
    static bool WaitForRows(TFrmVornetta& form)
    {
        for (int i = 0; i < 1000 && form.Frame().ListAutorun->RowCount() == 0; ++i) {
            PumpMessages();
            Sleep(10);
        }
        return form.Frame().ListAutorun->RowCount() > 0;
    }

    bool Shows(TFrmVornetta& form, const std::wstring& name) const
    {
        return form.Frame().FindAutorunNode(L"HKCU\\" + std::wstring(test::kRunPath) + L"\\" + tag_ + name, L"HKCU") >= 0;
    }

    std::wstring tag_;
    LoopbackHttpServer server_{[](const HttpRequestRecord&) { return HttpReply{}; }};
};

TEST_F(MainWindowTest, TheListStaysEmptyUntilTheAnswerArrivesThenLoadsWithTheAnswersLists)
{
    const std::string tag(tag_.begin(), tag_.end());
    Answer("{\"name_white\":[\"" + tag + "White\"]}", 700);
    TFrmVornetta form(nullptr, server_.Url(L"/api.init.php"));
    form.Show();
    PumpMessages();
    EXPECT_EQ(form.Frame().ListAutorun->RowCount(), 0);
    EXPECT_EQ(ApplicationTitle(), form.Caption());
    EXPECT_FALSE(form.Caption().empty());
    EXPECT_TRUE(form.BtnHome->Down());
    EXPECT_EQ(form.PnlMain->ActiveCardIndex(), 0);
    // The list fills the card above the button strip.
    const HWND list = form.Frame().ListAutorun->Handle();
    EXPECT_TRUE(IsWindowVisible(list));
    RECT rect{};
    GetWindowRect(list, &rect);
    EXPECT_GT(rect.right - rect.left, 300);
    EXPECT_GT(rect.bottom - rect.top, 250);
    EXPECT_TRUE(IsWindowVisible(form.Frame().BtnAutorun->Handle()));

    ASSERT_TRUE(WaitForRows(form));
    EXPECT_TRUE(Shows(form, L"On"));
    EXPECT_FALSE(Shows(form, L"White"));
    EXPECT_TRUE(form.GetNameWhite().Contains(tag_ + L"WHITE"));
    EXPECT_EQ(server_.Requests().size(), 1u);
}

TEST_F(MainWindowTest, AnswersThatAreNotObjectsMergeNothingAndStillLoad)
{
    for (const char* body : {"{}", "[\"x\"]", "\"text\"", "null", "{\"name_white\":", ""}) {
        Answer(body);
        TFrmVornetta form(nullptr, server_.Url(L"/api.init.php"), UpdatePacing{1, [] {}});
        form.Show();
        ASSERT_TRUE(WaitForRows(form)) << body;
        EXPECT_TRUE(Shows(form, L"On")) << body;
        EXPECT_TRUE(Shows(form, L"White")) << body;
        EXPECT_EQ(form.GetFileWhite().Count(), 0u) << body;
    }
}

TEST_F(MainWindowTest, EachArrayOfTheAnswerGoesToItsOwnList)
{
    const std::string tag(tag_.begin(), tag_.end());
    const std::wstring file = GetKnownFolder(CSIDL_STARTUP) + L"\\" + tag_ + L".lnk";
    const std::wstring fileLine = tag_ + L".lnk*", whiteLine = tag_ + L"White", blackLine = tag_ + L"Black";
    test::SetString(HKEY_CURRENT_USER, test::kRunPath, blackLine, L"C:\\windows\\system32\\notepad.exe");
    CloseHandle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    Answer("{\"file_white\":[\"" + tag + ".lnk*\"],\"name_white\":[\"" + tag + "White\"],\"name_black\":[\"" + tag +
           "Black\"]}");
    {
        TFrmVornetta form(nullptr, server_.Url(L"/api.init.php"));
        form.Show();
        EXPECT_TRUE(WaitForRows(form));
        const NameList* lists[] = {&form.GetFileWhite(), &form.GetNameWhite(), &form.GetNameBlack()};
        const std::wstring lines[] = {fileLine, whiteLine, blackLine};
        for (int list = 0; list < 3; ++list)
            for (int line = 0; line < 3; ++line)
                EXPECT_EQ(lists[list]->Contains(lines[line]), list == line) << list << " " << line;
        // The frame judges with the same lists: the file and the white name are hidden, the
        // black name is shown (the blacklist hides nothing).
        EXPECT_EQ(form.Frame().FindAutorunNode(file, L"FILE"), -1);
        EXPECT_FALSE(Shows(form, L"White"));
        EXPECT_TRUE(Shows(form, L"Black"));
        EXPECT_TRUE(Shows(form, L"On"));
        EXPECT_NE(FindAutorunEntry(form.Frame().ListAutoObj(), L"FILE", file), nullptr) << "read, only not shown";
    }
    DeleteFileW(file.c_str());
    test::DeleteValue(HKEY_CURRENT_USER, test::kRunPath, blackLine);
}

TEST_F(MainWindowTest, AnAcceptedUpdateClosesTheWindowWithoutLoading)
{
    Answer("{}", 3000);
    TFrmVornetta form(nullptr, server_.Url(L"/api.init.php"));
    bool closed = false;
    form.OnClose = [&] { closed = true; };
    form.Show();
    PumpMessages();
    form.UpdateFinished(true, L"");
    EXPECT_TRUE(testing_support::WaitUntil([&] { return closed; }));
    EXPECT_EQ(form.HandleAllocated(), nullptr);
    EXPECT_EQ(form.Frame().ListAutorun->RowCount(), 0);
}

// The rows' entries (From and Target), top to bottom.
std::vector<std::wstring> RowEntries(TFrmVornetta& form)
{
    std::vector<std::wstring> entries;
    const auto& list = *form.Frame().ListAutorun;
    for (int row = 0; row < list.RowCount(); ++row) {
        const auto* item = list.RowRecord(row);
        entries.push_back(item->From + L"|" + item->Target);
    }
    return entries;
}

TEST_F(MainWindowTest, ALateAnswerReloadsTheListFromEmptyWithItsLists)
{
    const std::string tag(tag_.begin(), tag_.end());
    Answer("{\"name_white\":[\"" + tag + "White\"]}", 1500);
    TFrmVornetta form(nullptr, server_.Url(L"/api.init.php"), UpdatePacing{1000, {}, std::chrono::milliseconds(200)});
    form.Show();
    // The first wait is over long before the answer: the list shows the entry the answer hides.
    ASSERT_TRUE(WaitForRows(form));
    EXPECT_TRUE(Shows(form, L"On"));
    EXPECT_TRUE(Shows(form, L"White"));
    auto before = RowEntries(form);

    for (int i = 0; i < 2000 && Shows(form, L"White"); ++i) {
        PumpMessages();
        Sleep(10);
    }
    ASSERT_FALSE(Shows(form, L"White"));
    EXPECT_TRUE(Shows(form, L"On"));
    const std::wstring white = L"HKCU|HKCU\\" + std::wstring(test::kRunPath) + L"\\" + tag_ + L"White";
    std::erase_if(before, [&](const std::wstring& entry) { return EqualsIgnoringAsciiCase(entry, white); });
    EXPECT_EQ(RowEntries(form), before);
    EXPECT_EQ(server_.Requests().size(), 1u);
}

// Refuses, on this thread, the making of every window of one class, as an exhausted desktop heap
// would.
class RefusedWindowClass {
public:
    explicit RefusedWindowClass(const wchar_t* className)
    {
        refused_ = className;
        hook_ = SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId());
    }
    ~RefusedWindowClass()
    {
        if (hook_) UnhookWindowsHookEx(hook_);
        refused_ = nullptr;
    }
    RefusedWindowClass(const RefusedWindowClass&) = delete;
    RefusedWindowClass& operator=(const RefusedWindowClass&) = delete;

    bool Active() const { return hook_ != nullptr; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_CREATEWND && refused_) {
            wchar_t name[64]{};
            GetClassNameW(reinterpret_cast<HWND>(wParam), name, 64);
            if (std::wstring_view(name) == refused_) return 1;
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline const wchar_t* refused_ = nullptr;
    HHOOK hook_ = nullptr;
};

TEST_F(MainWindowTest, AStartupRequestThatCannotStartIsReportedAndTheListLoadsWithTheCompiledInLists)
{
    std::vector<std::string> reported;
    SetErrorReporter([&](const std::exception& error) { reported.push_back(error.what()); });
    {
        // The window through which the request would reach this thread.
        const RefusedWindowClass refused(L"VornettaUpdateCompletion");
        ASSERT_TRUE(refused.Active());
        TFrmVornetta form(nullptr, server_.Url(L"/api.init.php"));
        form.Show();
        EXPECT_TRUE(WaitForRows(form));
        EXPECT_TRUE(Shows(form, L"On"));
        EXPECT_TRUE(Shows(form, L"White"));
        EXPECT_EQ(form.GetFileWhite().Count(), 0u);
    }
    SetErrorReporter({});
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(MainWindowTest, WithoutAServiceTheListLoadsAtOnce)
{
    TFrmVornetta form(nullptr, L"");
    form.Show();
    ASSERT_TRUE(WaitForRows(form));
    EXPECT_TRUE(Shows(form, L"On"));
    EXPECT_TRUE(Shows(form, L"White"));
}

// The interface in one language, as the program starts in it: its phrases, read from the left or
// the right; none again afterwards.
class InLanguage {
public:
    explicit InLanguage(const std::wstring& language)
    {
        SetPhrases(LoadPhraseTable(ProgramModule().get()));
        SetCurrentLanguage(language);
        SetApplicationRightToLeft(ReadsRightToLeft(language));
    }
    ~InLanguage()
    {
        SetApplicationRightToLeft(false);
        SetPhrases({});
        SetCurrentLanguage({});
    }
    InLanguage(const InLanguage&) = delete;
    InLanguage& operator=(const InLanguage&) = delete;
};

// The logo's word is drawn whole in every language and at every DPI: a gap parts it from the
// mark, and its ink ends inside the logo, clear of the window's edge.
TEST_F(MainWindowTest, TheLogosWordIsDrawnWholeInEveryLanguageAndAtEveryDpi)
{
    for (const wchar_t* language : {L"ko", L"en", L"ja", L"zh", L"ru", L"it", L"fr", L"ar"}) {
        const InLanguage in(language);
        TFrmVornetta form(nullptr, L"");
        form.Show();
        SetWindowPos(form.Handle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);  // all of it on the screen
        for (const int dpi : {96, 120, 144, 192}) {
            const std::string where = testing::PrintToString(language) + " at " + std::to_string(dpi) + " dpi";
            if (dpi != form.Dpi()) {
                RECT frame;
                GetWindowRect(form.Handle(), &frame);
                RECT scaled{frame.left, frame.top, frame.left + MulDiv(frame.right - frame.left, dpi, form.Dpi()),
                            frame.top + MulDiv(frame.bottom - frame.top, dpi, form.Dpi())};
                SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&scaled));
            }
            PumpMessages();
            ASSERT_EQ(form.Dpi(), dpi);
            const testing_support::Capture head(form.PnlHead->Handle(), testing_support::Capture::Source::Screen);
            if (dpi == 96)
                testing_support::SaveScreenshot(form.PnlHead->Handle(), L"logo_" + std::wstring(language) + L".png");
            // Where the screen shows the logo; its picture is never mirrored.
            const RECT placed = form.ImgLogo->PlacedRect();
            const bool mirrored = ReadsRightToLeft(language);
            const int left = mirrored ? head.Width() - placed.right : placed.left;
            const int right = mirrored ? head.Width() - placed.left : placed.right;
            const Color background = head.At(left, 0);
            // Each column of the logo: the mark's is in the accent, the word's in neither.
            int markRight = -1;
            int wordLeft = -1;
            int wordRight = -1;
            for (int x = left; x < right; ++x) {
                bool mark = false;
                bool ink = false;
                for (int y = 0; y < head.Height(); ++y) {
                    const Color pixel = head.At(x, y);
                    mark = mark || pixel == kAccentColor;
                    ink = ink || pixel != background;
                }
                if (mark) {
                    markRight = x;
                } else if (ink && markRight >= 0) {
                    if (wordLeft < 0) wordLeft = x;
                    wordRight = x;
                }
            }
            ASSERT_GE(markRight, 0) << where << ": no mark";
            ASSERT_GT(wordLeft, markRight) << where << ": no word";
            const int gap = ScaleForDpi(2, dpi);
            EXPECT_GT(wordLeft - markRight, gap) << where << ": the word touches the mark";
            EXPECT_LT(wordRight, right - 1) << where << ": the word is cut at the logo's edge";
            EXPECT_GT(head.Width() - 1 - wordRight, ScaleForDpi(5, dpi))
                << where << ": the word reaches the window's edge";
        }
    }
}

// The texts of a window's static controls, in the order the window holds them.
std::vector<std::wstring> LabelTexts(HWND window)
{
    std::vector<std::wstring> texts;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[32]{};
        GetClassNameW(child, className, 32);
        if (_wcsicmp(className, L"Static") != 0) continue;
        wchar_t text[512]{};
        GetWindowTextW(child, text, 512);
        texts.emplace_back(text);
    }
    return texts;
}

// Without a product page the logo opens the About box: owned by the main window, showing the
// version CMake sets and that no web service is asked, its links opening the files beside the
// program; Escape closes it, as Enter does.
TEST_F(MainWindowTest, WithoutAProductPageTheLogoOpensTheAboutBox)
{
    TFrmVornetta form(nullptr, L"");
    form.ProductPage.clear();
    form.Show();
    ASSERT_TRUE(WaitForRows(form));
    for (const WPARAM key : {VK_ESCAPE, VK_RETURN}) {
        HWND box = nullptr;
        HWND owner = nullptr;
        std::vector<std::wstring> texts;
        std::thread user([&] {
            for (int i = 0; i < 500 && !box; ++i) {
                Sleep(10);
                for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
                    DWORD process = 0;
                    GetWindowThreadProcessId(window, &process);
                    if (process == GetCurrentProcessId() && window != form.Handle() && IsWindowVisible(window) &&
                        GetWindow(window, GW_OWNER) == form.Handle())
                        box = window;
                }
            }
            if (!box) return;
            owner = GetWindow(box, GW_OWNER);
            texts = LabelTexts(box);
            // The key as a user presses it, to the control that has the focus.
            const HWND focus = GetWindow(box, GW_CHILD);
            PostMessageW(GetDlgItem(box, IDOK) ? GetDlgItem(box, IDOK) : focus, WM_KEYDOWN, key, 1);
            PostMessageW(GetDlgItem(box, IDOK) ? GetDlgItem(box, IDOK) : focus, WM_KEYUP, key, 0xC0000001);
        });
        const ULONGLONG start = GetTickCount64();
        form.ImgLogoClick();  // returns once the box is closed
        user.join();
        ASSERT_NE(box, nullptr) << "no About box";
        EXPECT_LT(GetTickCount64() - start, 5000u) << "the key did not close the box";
        EXPECT_EQ(owner, form.Handle());
        EXPECT_FALSE(IsWindowVisible(box));
        ASSERT_EQ(texts.size(), 6u) << testing::PrintToString(texts);
        EXPECT_EQ(texts[0], L"Vornetta");
        EXPECT_TRUE(texts[1].ends_with(L" " VORNETTA_PROJECT_VERSION)) << testing::PrintToString(texts[1]);
        EXPECT_EQ(texts[2], L"\u00A9 The Vornetta developers");
        EXPECT_EQ(texts[5], L"\uC6F9 \uC11C\uBE44\uC2A4 \uC5C6\uC74C");  // no web service
    }
}

// The links open the licence and the notices beside the program, as text files Windows has a
// viewer for; a build with a service names it. From the keyboard: the box opens on OK, Tab
// reaches each link, Enter or Space opens it and leaves the box open, and Tab comes back to OK.
TEST(AboutBoxTest, TabReachesEachLinkWhichOpensItsTextFileBesideTheProgram)
{
    TAboutBox about(nullptr, L"1.2.3.4", L"https://api.example.org/api.init.php", L"C:\\Program Files\\Vornetta");
    std::vector<std::wstring> opened;
    about.OpenFile = [&](std::wstring_view path) { opened.emplace_back(path); };
    EXPECT_EQ(about.LblService->Caption(), L"\uC6F9 \uC11C\uBE44\uC2A4: https://api.example.org/api.init.php");
    EXPECT_EQ(about.LblVersion->Caption(), L"\uBC84\uC804 1.2.3.4");
    about.Show();
    SetForegroundWindow(about.Handle());
    testing_support::WaitUntil([&] { return GetFocus() == about.BtnOk->Handle(); });
    const auto press = testing_support::PressKey;
    std::vector<HWND> focused{GetFocus()};
    press(VK_TAB);
    focused.push_back(GetFocus());
    press(VK_RETURN);
    press(VK_TAB);
    focused.push_back(GetFocus());
    press(VK_SPACE);
    press(VK_TAB);
    focused.push_back(GetFocus());
    EXPECT_EQ(focused, (std::vector<HWND>{about.BtnOk->Handle(), about.LblLicence->Handle(),
                                          about.LblNotices->Handle(), about.BtnOk->Handle()}));
    EXPECT_EQ(opened, (std::vector<std::wstring>{L"C:\\Program Files\\Vornetta\\LICENSE.txt",
                                                 L"C:\\Program Files\\Vornetta\\THIRD-PARTY-NOTICES.txt"}));
    EXPECT_TRUE(IsWindowVisible(about.Handle())) << "a link's key closed the box";
    // A click on a link opens the same file.
    SendMessageW(about.Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(about.LblLicence->Handle()), STN_CLICKED),
                 reinterpret_cast<LPARAM>(about.LblLicence->Handle()));
    EXPECT_EQ(opened.back(), L"C:\\Program Files\\Vornetta\\LICENSE.txt");
    EXPECT_TRUE(testing_support::SaveScreenshot(about.Handle(), L"about-box.png"));
}

// Sends the window WM_NULL from another thread for about durationMs while this (its) thread runs
// its messages; answers how many sends did not get their reply within 100 ms, and the slowest reply.
struct Responsiveness {
    int missed = 0;
    double worstMs = 0;
    int sends = 0;
};

Responsiveness ProbeWhilePumping(HWND window, DWORD durationMs)
{
    Responsiveness result;
    std::atomic<bool> done{false};
    std::thread prober([&] {
        LARGE_INTEGER frequency{}, start{}, end{};
        QueryPerformanceFrequency(&frequency);
        const ULONGLONG limit = GetTickCount64() + durationMs;
        while (GetTickCount64() < limit) {
            DWORD_PTR reply = 0;
            QueryPerformanceCounter(&start);
            const bool answered = SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 100, &reply) != 0;
            QueryPerformanceCounter(&end);
            result.worstMs = std::max(result.worstMs, 1000.0 * (end.QuadPart - start.QuadPart) / frequency.QuadPart);
            ++result.sends;
            if (!answered) ++result.missed;
            Sleep(5);
        }
        done = true;
    });
    while (!done) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    prober.join();
    return result;
}

TEST_F(MainWindowTest, TheWindowAnswersWithin100MsWhileTheWorkerWaitsOnASlowService)
{
    struct Case {
        const char* name;
        HttpReply reply;
        int pauseSteps;  // of 10 ms
    };
    HttpReply hang;
    hang.kind = HttpReply::Kind::Hang;
    HttpReply trickle;
    trickle.body = "{\"name_white\":[]}" + std::string(40, ' ');
    trickle.byteIntervalMs = 1000;
    HttpReply cut;
    cut.kind = HttpReply::Kind::CloseMidBody;
    cut.body = trickle.body;
    for (const Case& test : {Case{"hang", hang, 1}, Case{"one byte a second", trickle, 1},
                             Case{"closes mid-body", cut, 50}}) {
        auto service = std::make_unique<LoopbackHttpServer>([&](const HttpRequestRecord&) { return test.reply; });
        // The list waits for the answer all the while here.
        TFrmVornetta form(nullptr, service->Url(L"/api.init.php"), UpdatePacing{test.pauseSteps, {}, std::chrono::hours(1)});
        form.Show();
        ASSERT_TRUE(testing_support::WaitUntil([&] { return !service->Requests().empty(); })) << test.name;

        const Responsiveness probed = ProbeWhilePumping(form.Handle(), 1500);
        std::printf("%s: %d sends, slowest reply %.1f ms\n", test.name, probed.sends, probed.worstMs);
        EXPECT_EQ(probed.missed, 0) << test.name;
        EXPECT_GT(probed.sends, 10) << test.name;
        EXPECT_EQ(form.Frame().ListAutorun->RowCount(), 0) << test.name << ": loaded before the answer";

        // Once the service is gone every attempt fails, and the list loads after the last one.
        service.reset();
        ASSERT_TRUE(WaitForRows(form)) << test.name;
        EXPECT_TRUE(Shows(form, L"On")) << test.name;
    }
}

// A second instance under the same logon ends at once, silently, with exit code 0.
TEST(SingleInstanceTest, ASecondInstanceEndsAtOnceWithExitCodeZero)
{
    const HANDLE mutex = CreateMutexW(nullptr, TRUE, L"VornettaMutex");
    ASSERT_NE(mutex, nullptr);
    {
        const test::ChildProcess child(TestProgramFolder() + L"\\" VORNETTA_PROGRAM_FROM_TESTS, L"");
        EXPECT_TRUE(child.Started()) << child.StartError();
        EXPECT_TRUE(child.WaitForExit(10000));
        EXPECT_EQ(child.ExitCode(), 0u);
    }
    CloseHandle(mutex);
}

}  // namespace
}  // namespace vornetta
