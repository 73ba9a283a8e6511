// The program as a process, observed only from outside as a user meets it: its windows by class
// and caption, the pixels on screen, keys typed into it, and the registry it changes. Also how many
// windows instances started together end up with, how fast it ends when its window closes while
// the start-up request waits, and when its first list shows whatever the service does.
#include "loopback_http_server.h"

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "color_settings.h"
#include "core/button_styles.h"
#include "core/color_mode.h"
#include "core/seen_catalogue.h"
#include "core/text.h"
#include "core/text_lines.h"
#include "screenshot.h"
#include "service_config.h"
#include "win/autorun.h"
#include "win/registry.h"
#include "win/autorun_fixture.h"
#include "win/clipboard_text.h"
#include "win/child_process.h"
#include "win/files.h"
#include "win/folders.h"
#include "win/history_file.h"
#include "win/own_history.h"
#include "win/seeded_package.h"
#include "win/sign_in_fixture.h"
#include "win/test_program_folder.h"
#include "window_test_support.h"

namespace vornetta {
namespace {

using test::ChildProcess;

// The program's top-level windows (its forms have no owner) that these processes have made.
std::vector<HWND> MainWindowsOf(const std::set<DWORD>& processes)
{
    struct Search {
        const std::set<DWORD>* processes;
        std::vector<HWND> found;
    } search{&processes, {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(data);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            wchar_t className[64]{};
            GetClassNameW(window, className, 64);
            if (search.processes->count(process) && std::wstring(className) == L"VornettaWindow" &&
                !GetWindow(window, GW_OWNER))
                search.found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

template <class Condition>
bool WaitFor(Condition condition, DWORD milliseconds)
{
    const ULONGLONG limit = GetTickCount64() + milliseconds;
    while (!condition()) {
        if (GetTickCount64() > limit) return false;
        Sleep(10);
    }
    return true;
}

bool MutexExists()
{
    const HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, L"VornettaMutex");
    if (mutex) CloseHandle(mutex);
    return mutex != nullptr;
}

enum class Schedule { Together, WhileTheFirstCreatesItsWindow };

class SingleInstanceRaceTest : public ::testing::TestWithParam<Schedule> {};

TEST_P(SingleInstanceRaceTest, ExactlyOneWindowAndTheOthersEndWithCodeZero)
{
    ASSERT_FALSE(MutexExists()) << "an instance is already running";
    const std::wstring program = TestProgramFolder() + L"\\" VORNETTA_PROGRAM_FROM_TESTS;
    std::vector<std::unique_ptr<ChildProcess>> children;
    if (GetParam() == Schedule::Together) {
        // Started suspended and let go one right after the other, so their starts overlap.
        for (int i = 0; i < 4; ++i) children.push_back(std::make_unique<ChildProcess>(program, L"", CREATE_SUSPENDED));
        for (const auto& child : children) child->Resume();
    } else {
        children.push_back(std::make_unique<ChildProcess>(program, L""));
        ASSERT_TRUE(WaitFor(MutexExists, 10000));
        const bool windowYet = !MainWindowsOf({children[0]->Id()}).empty();
        children.push_back(std::make_unique<ChildProcess>(program, L""));
        std::printf("the first instance %s its window when the second started\n", windowYet ? "had" : "had not yet");
    }
    std::set<DWORD> ids;
    for (const auto& child : children) {
        ASSERT_TRUE(child->Started());
        ids.insert(child->Id());
    }

    ASSERT_TRUE(WaitFor([&] { return !MainWindowsOf(ids).empty(); }, 20000));
    const auto running = [&] {
        return std::count_if(children.begin(), children.end(),
                             [](const auto& child) { return child->ExitCode() == STILL_ACTIVE; });
    };
    EXPECT_TRUE(WaitFor([&] { return running() <= 1; }, 10000));
    EXPECT_EQ(running(), 1);
    for (const auto& child : children) {
        if (child->ExitCode() != STILL_ACTIVE) {
            EXPECT_EQ(child->ExitCode(), 0u);
        }
    }
    // The windows of instances that ended go with them.
    std::vector<HWND> windows;
    WaitFor([&] { return (windows = MainWindowsOf(ids)).size() == 1; }, 5000);
    ASSERT_EQ(windows.size(), 1u);

    PostMessageW(windows[0], WM_CLOSE, 0, 0);
    for (const auto& child : children) {
        EXPECT_TRUE(child->WaitForExit(5000));
        EXPECT_EQ(child->ExitCode(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, SingleInstanceRaceTest,
                         ::testing::Values(Schedule::Together, Schedule::WhileTheFirstCreatesItsWindow),
                         [](const auto& info) {
                             return info.param == Schedule::Together ? "Together" : "WhileTheFirstCreatesItsWindow";
                         });

// Closing the window while the start-up request waits: between attempts (the service closes every
// connection at once) or inside one (the service never answers).
class CloseWhileWaitingTest : public ::testing::TestWithParam<HttpReply::Kind> {};

TEST_P(CloseWhileWaitingTest, TheProcessEndsWithinASecondAndAsksNoMore)
{
    HttpReply reply;
    reply.kind = GetParam();
    LoopbackHttpServer server([reply](const HttpRequestRecord&) { return reply; });
    ASSERT_TRUE(server.Listening());
    ChildProcess child(TestProgramFolder() + L"\\program_with_service.exe", server.Url(L"/api.init.php"));
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(server.WaitForRequests(1, 20000));
    std::vector<HWND> windows;
    ASSERT_TRUE(WaitFor([&] { return !(windows = MainWindowsOf({child.Id()})).empty(); }, 20000));
    // Well inside the ten seconds' pause after the first failed attempt.
    Sleep(500);
    ASSERT_EQ(child.ExitCode(), static_cast<DWORD>(STILL_ACTIVE));

    LARGE_INTEGER frequency{}, start{}, end{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    PostMessageW(windows[0], WM_CLOSE, 0, 0);
    const bool ended = child.WaitForExit(1000);
    QueryPerformanceCounter(&end);
    std::printf("ended %.0f ms after the close\n", 1000.0 * (end.QuadPart - start.QuadPart) / frequency.QuadPart);
    EXPECT_TRUE(ended);
    EXPECT_EQ(child.ExitCode(), 0u);
    EXPECT_EQ(server.Requests().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Service, CloseWhileWaitingTest,
                         ::testing::Values(HttpReply::Kind::CloseEarly, HttpReply::Kind::Hang),
                         [](const auto& info) {
                             return info.param == HttpReply::Kind::Hang ? "InsideAHangingRequest" : "DuringAPause";
                         });

// The descendants of a window of another process with this class, in the order Windows keeps them.
std::vector<HWND> ChildrenOfClass(HWND window, const wchar_t* className)
{
    std::vector<HWND> found;
    for (const HWND child : testing_support::ChildWindows(window)) {
        wchar_t name[64]{};
        GetClassNameW(child, name, 64);
        if (lstrcmpiW(name, className) == 0) found.push_back(child);
    }
    return found;
}

LONG_PTR ButtonType(HWND button)
{
    return GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK;
}

// The pieces of the main window a user sees, found the way an accessibility tool would.
struct MainWindowParts {
    HWND list = nullptr;
    HWND header = nullptr;
    HWND box = nullptr;           // the check box for the whole list
    HWND switchButton = nullptr;  // the owner-drawn button beside it
    HWND homeButton = nullptr;    // the owner-drawn button in the header

    explicit MainWindowParts(HWND main)
    {
        const auto lists = ChildrenOfClass(main, L"SysListView32");
        if (lists.size() == 1) list = lists[0];
        const auto headers = list ? ChildrenOfClass(list, L"SysHeader32") : std::vector<HWND>{};
        if (headers.size() == 1) header = headers[0];
        const auto buttons = ChildrenOfClass(main, L"Button");
        for (const HWND button : buttons)
            if (ButtonType(button) == BS_AUTOCHECKBOX) box = button;
        for (const HWND button : buttons) {
            if (ButtonType(button) != BS_OWNERDRAW) continue;
            (box && GetParent(button) == GetParent(box) ? switchButton : homeButton) = button;
        }
    }
    bool Complete() const { return list && header && box && switchButton && homeButton; }
};

// The rows of a list view in another process; its texts are read through memory of that process.
class RemoteList {
public:
    explicit RemoteList(HWND list) : list_(list)
    {
        DWORD id = 0;
        GetWindowThreadProcessId(list, &id);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, id);
        if (process_) memory_ = VirtualAllocEx(process_, nullptr, kSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~RemoteList()
    {
        if (memory_) VirtualFreeEx(process_, memory_, 0, MEM_RELEASE);
        if (process_) CloseHandle(process_);
    }
    RemoteList(const RemoteList&) = delete;
    RemoteList& operator=(const RemoteList&) = delete;

    int Count() const { return static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0)); }
    int Focused() const { return static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)); }
    std::wstring Text(int row, int column) const
    {
        if (!memory_) return L"?";
        auto* remoteText = reinterpret_cast<wchar_t*>(static_cast<char*>(memory_) + sizeof(LVITEMW));
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = remoteText;
        item.cchTextMax = kTextChars;
        WriteProcessMemory(process_, memory_, &item, sizeof item, nullptr);
        const auto length = SendMessageW(list_, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(memory_));
        std::wstring text(static_cast<std::size_t>(std::max<LRESULT>(length, 0)), L'\0');
        ReadProcessMemory(process_, remoteText, text.data(), text.size() * sizeof(wchar_t), nullptr);
        return text;
    }
    std::vector<std::wstring> Names() const
    {
        std::vector<std::wstring> names;
        for (int row = 0; row < Count(); ++row) names.push_back(Text(row, 0));
        return names;
    }

private:
    static constexpr int kTextChars = 260;
    static constexpr std::size_t kSize = sizeof(LVITEMW) + kTextChars * sizeof(wchar_t);
    HWND list_;
    HANDLE process_ = nullptr;
    void* memory_ = nullptr;
};

// The key events of chords as a user types them: each chord's keys go down in order and come up
// in reverse.
std::vector<INPUT> KeyInputs(std::initializer_list<std::initializer_list<WORD>> chords)
{
    std::vector<INPUT> inputs;
    for (const auto& chord : chords) {
        for (const WORD key : chord) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = key;
            inputs.push_back(input);
        }
        for (auto key = chord.end(); key != chord.begin();) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = *--key;
            input.ki.dwFlags = KEYEVENTF_KEYUP;
            inputs.push_back(input);
        }
    }
    return inputs;
}

void Send(std::vector<INPUT> inputs)
{
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// A click of the left button at a point of the screen.
void ClickAt(POINT at)
{
    SetCursorPos(at.x, at.y);
    INPUT inputs[2]{};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
}

std::wstring TextOf(HWND window)
{
    wchar_t text[256]{};
    GetWindowTextW(window, text, 256);
    return text;
}

HWND FocusOf(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    return info.hwndFocus;
}

// The same size and every pixel the same.
bool SamePixels(const testing_support::Capture& a, const testing_support::Capture& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.At(x, y) != b.At(x, y)) return false;
    return true;
}

// True while the window or one of its descendants waits for a WM_PAINT.
bool WaitsForPaint(HWND window)
{
    if (GetUpdateRect(window, nullptr, FALSE)) return true;
    bool waits = false;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) -> BOOL {
            if (!GetUpdateRect(child, nullptr, FALSE)) return TRUE;
            *reinterpret_cast<bool*>(data) = true;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&waits));
    return waits;
}

// The user's seen file, which the program replaces after each load of its list.
std::wstring SeenFilePath()
{
    return GetKnownFolder(CSIDL_LOCAL_APPDATA) + L"\\Vornetta\\seen.json";
}

// When the seen file was last written; 0 while there is none.
ULONGLONG SeenFileWritten()
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(SeenFilePath().c_str(), GetFileExInfoStandard, &data)) return 0;
    return static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime;
}

// Pixels of a child window of another process, in the client coordinates of its main window.
RECT PlaceIn(HWND main, HWND child)
{
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The program started against a loopback service, with Run values of its own for the list.
class ProgramWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(MutexExists()) << "an instance is already running";
        // The shipped name whitelist hides the program's own entries, whose names begin "Vornetta".
        tag_ = L"App" + test::TestTag();
    }

    void TearDown() override
    {
        for (const auto& name : values_) {
            test::DeleteValue(HKEY_CURRENT_USER, test::kRunPath, name);
            test::DeleteValue(HKEY_CURRENT_USER, test::kApprovedRunPath, name);
        }
    }

    // A Run value of the current user whose program is missing, so its row shows its name.
    std::wstring AddRunValue(const std::wstring& suffix, bool on = true)
    {
        const std::wstring name = tag_ + suffix;
        values_.push_back(name);
        test::SetString(HKEY_CURRENT_USER, test::kRunPath, name, L"C:\\nowhere\\" + name + L".exe");
        if (!on) test::SetBinary(HKEY_CURRENT_USER, test::kApprovedRunPath, name, test::Record(3));
        return name;
    }

    // An answer whose lists hide every entry of the catalogue except those named here.
    std::string AnswerHidingAllBut(const std::vector<std::wstring>& shown) const
    {
        TAutorunList catalogue;
        ReadAutorun(catalogue);
        nlohmann::json fileWhite = nlohmann::json::array();
        nlohmann::json nameWhite = nlohmann::json::array();
        for (const auto& entry : catalogue) {
            if (std::find(shown.begin(), shown.end(), entry->Caption) != shown.end()) continue;
            if (entry->From == L"FILE") {
                fileWhite.push_back(EncodeUtf8(entry->Target));
            } else if (entry->From == L"APPX") {
                // A packaged app's startup task by its package family.
                nameWhite.push_back(EncodeUtf8(entry->Target.substr(0, entry->Target.find(L'\\'))));
            } else {
                nameWhite.push_back(EncodeUtf8(entry->From == L"SERV" ? std::wstring_view(entry->Target)
                                                                      : FileNamePart(entry->Target)));
            }
        }
        return nlohmann::json{{"file_white", fileWhite}, {"name_white", nameWhite}}.dump();
    }

    void Start(HttpResponder responder)
    {
        server_ = std::make_unique<LoopbackHttpServer>(std::move(responder));
        ASSERT_TRUE(server_->Listening());
        ASSERT_NO_FATAL_FAILURE(StartWith(server_->Url(L"/api.init.php")));
    }

    // The program with this service address (empty: none), until its window shows.
    void StartWith(const std::wstring& serviceUrl)
    {
        child_ = std::make_unique<ChildProcess>(TestProgramFolder() + L"\\program_with_service.exe", serviceUrl);
        ASSERT_TRUE(child_->Started());
        std::vector<HWND> windows;
        ASSERT_TRUE(WaitFor([&] { return (windows = MainWindowsOf({child_->Id()})).size() == 1 &&
                                         IsWindowVisible(windows[0]); }, 20000));
        main_ = windows[0];
        shownAt_ = GetTickCount64();
    }

    // The main window's parts once its list shows this many rows, with the window in front.
    void WaitForRows(int count, MainWindowParts& parts)
    {
        ASSERT_TRUE(WaitFor([&] { return (parts = MainWindowParts(main_)).Complete(); }, 10000));
        const RemoteList rows(parts.list);
        ASSERT_TRUE(WaitFor([&] { return rows.Count() == count; }, 20000)) << rows.Count() << " rows";
        SetForegroundWindow(main_);
        ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == main_; }, 5000));
    }

    // Waits until the program's window thread has handled whatever reached it before, input
    // included: Windows makes a WM_PAINT only when no input or posted message waits, so the main
    // window's update region, made now, empties after them. False when it did not within ten seconds.
    bool Settled() const
    {
        InvalidateRect(main_, nullptr, FALSE);
        return WaitFor([&] { return !GetUpdateRect(main_, nullptr, FALSE); }, 10000);
    }

    // "Sign-in history..." from the list's menu by the keyboard, up past "Recent changes", "Undo",
    // the sort, "Copy", "Search online" and the two removals: its dialog, owned by the main window,
    // in any language; none when it did not show within five seconds.
    HWND OpenSignInHistory() const
    {
        Type({{VK_APPS}, {VK_UP}, {VK_UP}, {VK_UP}, {VK_UP}, {VK_UP}, {VK_UP}, {VK_UP}, {VK_UP}, {VK_RETURN}});
        HWND dialog = nullptr;
        WaitFor([&] {
            for (const HWND window : ShownWindows()) {
                if (!dialog && GetWindow(window, GW_OWNER) == main_ && window != ShownOfClass(TOOLTIPS_CLASSW)) dialog = window;
            }
            return dialog != nullptr;
        }, 5000);
        return dialog;
    }

    // Keys as a user types them, one chord after the other, each acted on before the next.
    void Type(std::initializer_list<std::initializer_list<WORD>> chords) const
    {
        for (const auto& chord : chords) {
            Send(KeyInputs({chord}));
            EXPECT_TRUE(Settled()) << "the program did not take key " << *(chord.end() - 1);
        }
    }

    // Waits until a switch from the button and the load after it are over: the button, disabled and
    // without the focus meanwhile, takes keys again. False when it did not within ten seconds.
    bool SwitchOver(const MainWindowParts& parts) const
    {
        return WaitFor([&] { return IsWindowEnabled(parts.switchButton) != FALSE; }, 10000);
    }

    // What the screen shows of a window of the program once it is drawn: the program has handled
    // what reached it, no part of the window waits for a WM_PAINT, and the screen there stays the
    // same for a moment. The last capture when that does not come within ten seconds.
    testing_support::Capture Drawn(HWND window, testing_support::Capture::Source source =
                                                     testing_support::Capture::Source::Screen) const
    {
        EXPECT_TRUE(Settled());
        testing_support::Capture last(window, source);
        for (const ULONGLONG limit = GetTickCount64() + 10000; GetTickCount64() < limit;) {
            Sleep(50);  // the moment it must stay the same
            if (WaitsForPaint(window)) continue;
            testing_support::Capture now(window, source);
            if (SamePixels(last, now)) break;
            last = std::move(now);
        }
        return last;
    }

    // The program's visible top-level windows besides the main one, topmost first: its dialogs,
    // menus and tips.
    std::vector<HWND> ShownWindows() const
    {
        std::vector<HWND> windows;
        for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process == child_->Id() && window != main_ && IsWindowVisible(window)) windows.push_back(window);
        }
        return windows;
    }

    // The first of them of that class (a tip, a menu); null for none.
    HWND ShownOfClass(const wchar_t* className) const
    {
        for (const HWND window : ShownWindows()) {
            wchar_t found[64]{};
            GetClassNameW(window, found, 64);
            if (std::wstring(found) == className) return window;
        }
        return nullptr;
    }

    // The update question: the one visible window of the program besides the main one with its
    // Yes and No buttons; null while there is none.
    HWND Question() const
    {
        std::vector<HWND> found;
        for (const HWND window : ShownWindows()) {
            const auto buttons = ChildrenOfClass(window, L"Button");
            if (std::count_if(buttons.begin(), buttons.end(), [](HWND button) { return ButtonType(button) <= BS_DEFPUSHBUTTON; }) == 2)
                found.push_back(window);
        }
        return found.size() == 1 ? found[0] : nullptr;
    }

    std::wstring tag_;
    std::vector<std::wstring> values_;
    std::unique_ptr<LoopbackHttpServer> server_;
    std::unique_ptr<ChildProcess> child_;
    HWND main_ = nullptr;
    ULONGLONG shownAt_ = 0;  // when the window showed
};

HttpResponder Answering(std::string body)
{
    return [body](const HttpRequestRecord&) {
        HttpReply reply;
        reply.body = body;
        return reply;
    };
}

// The whole frame is on screen from the first paint: the list with its header, the box and the
// switch button in its "Outline" look, before the service answers and after a load that adds no row.
enum class Moment { BeforeTheAnswer, AfterALoadWithoutRows };

class ProgramFrameTest : public ProgramWindowTest, public ::testing::WithParamInterface<Moment> {};

TEST_P(ProgramFrameTest, TheListTheBoxAndTheButtonAreOnScreen)
{
    const ULONGLONG seenBefore = SeenFileWritten();
    if (GetParam() == Moment::BeforeTheAnswer) {
        ASSERT_NO_FATAL_FAILURE(Start([](const HttpRequestRecord&) {
            HttpReply reply;
            reply.kind = HttpReply::Kind::Hang;
            return reply;
        }));
    } else {
        // Made when the request comes, after the program began its read: an entry that appears
        // meanwhile (Wine adds driver-host services now and then) is hidden too.
        ASSERT_NO_FATAL_FAILURE(Start([this](const HttpRequestRecord&) {
            HttpReply reply;
            reply.body = AnswerHidingAllBut({});
            return reply;
        }));
        ASSERT_TRUE(server_->WaitForRequests(1, 20000));
    }
    // The accent line is blue while the window is active.
    SetForegroundWindow(main_);
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == main_; }, 5000));

    MainWindowParts parts(main_);
    ASSERT_TRUE(WaitFor([&] { return (parts = MainWindowParts(main_)).Complete(); }, 10000));
    if (GetParam() == Moment::AfterALoadWithoutRows) {
        // A load writes the seen file once its rows are in the list. On a slow machine a first
        // load may come before the answer, with rows, and the answer's load empties the list after.
        const RemoteList rows(parts.list);
        EXPECT_TRUE(WaitFor([&] { return SeenFileWritten() != seenBefore && rows.Count() == 0; }, 20000))
            << (SeenFileWritten() == seenBefore ? "no load" : testing::PrintToString(rows.Names()));
    }
    for (const HWND part : {parts.list, parts.header, parts.box, parts.switchButton, parts.homeButton})
        EXPECT_TRUE(IsWindowVisible(part));
    const testing_support::Capture screen = Drawn(main_);
    if (GetParam() == Moment::BeforeTheAnswer) {
        EXPECT_TRUE(testing_support::SaveScreenshot(main_, L"program-before-answer.png"));
    }

    const RECT button = PlaceIn(main_, parts.switchButton);
    const int perimeter = 2 * (button.right - button.left + button.bottom - button.top);
    EXPECT_GT(screen.CountNear(button, kAccentColor, 12), perimeter / 2) << "the switch button's outline";
    const RECT header = PlaceIn(main_, parts.header);
    EXPECT_GT(header.bottom - header.top, 10);
    EXPECT_GT(header.right - header.left, 300);
    // The home button is shown down: the header look's selected fill.
    const RECT home = PlaceIn(main_, parts.homeButton);
    EXPECT_GT(screen.CountNear(home, LightenColor(kAccentColor, 10), 12), (home.right - home.left) * (home.bottom - home.top) / 2)
        << "the home button's look";
    const RECT accent{0, 0, screen.Width(), 2};
    EXPECT_GT(screen.CountNear(accent, kAccentColor, 12), screen.Width()) << "the accent line";

    PostMessageW(main_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(child_->WaitForExit(5000));
}

INSTANTIATE_TEST_SUITE_P(Moments, ProgramFrameTest,
                         ::testing::Values(Moment::BeforeTheAnswer, Moment::AfterALoadWithoutRows),
                         [](const auto& info) {
                             return info.param == Moment::BeforeTheAnswer ? "BeforeTheAnswer" : "AfterALoadWithoutRows";
                         });

// A keyboard user: focus starts in the list on the first row; Down, Tab, Tab, Space switches the
// second row off; Shift+Tab, Space ticks the box and the switched-off entries appear; Alt+F5 reloads.
TEST_F(ProgramWindowTest, TheKeyboardSwitchesAnEntryShowsTheWholeListAndReloads)
{
    const std::wstring first = AddRunValue(L"A");
    const std::wstring second = AddRunValue(L"B");
    const std::wstring off = AddRunValue(L"Off", false);
    ASSERT_NO_FATAL_FAILURE(Start(Answering(AnswerHidingAllBut({first, second, off}))));
    MainWindowParts parts(main_);
    ASSERT_NO_FATAL_FAILURE(WaitForRows(2, parts));
    const RemoteList rows(parts.list);
    EXPECT_EQ(FocusOf(main_), parts.list);
    EXPECT_EQ(rows.Focused(), 0);

    const std::wstring target = rows.Text(1, 0);
    const std::wstring other = target == first ? second : first;
    ASSERT_TRUE(target == first || target == second) << "row 2 shows " << std::string(target.begin(), target.end());
    Type({{VK_DOWN}, {VK_TAB}, {VK_TAB}});
    EXPECT_EQ(FocusOf(main_), parts.switchButton);
    Type({{VK_SPACE}});
    test::Bytes record;
    EXPECT_TRUE(WaitFor([&] { return test::GetValue(HKEY_CURRENT_USER, test::kApprovedRunPath, target, record) &&
                                     record.size() == 12 && record[0] == 3; }, 10000));
    EXPECT_FALSE(test::HasValue(HKEY_CURRENT_USER, test::kApprovedRunPath, other));
    EXPECT_EQ(rows.Count(), 2) << "the switched row stays, greyed";
    ASSERT_TRUE(SwitchOver(parts));

    Type({{VK_SHIFT, VK_TAB}, {VK_SPACE}});
    EXPECT_TRUE(WaitFor([&] { return SendMessageW(parts.box, BM_GETCHECK, 0, 0) == BST_CHECKED; }, 5000));
    EXPECT_TRUE(WaitFor([&] { return rows.Count() == 3; }, 10000));
    const auto names = rows.Names();
    EXPECT_NE(std::find(names.begin(), names.end(), off), names.end());
    // The switched-off entry's name is drawn in grey text: none of the black of a switched-on name.
    SetCursorPos(0, 0);
    {
        const testing_support::Capture screen = Drawn(main_);
        const RECT list = PlaceIn(main_, parts.list);
        const RECT header = PlaceIn(main_, parts.header);
        const auto rowText = [&](const std::wstring& name) {
            const int row = static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
            return RECT{list.left + 24, header.bottom + 24 * row + 2, list.right - 80, header.bottom + 24 * (row + 1) - 2};
        };
        const Color grey{static_cast<std::uint32_t>(GetSysColor(COLOR_GRAYTEXT))};
        std::printf("grey row: %d grey, %d black; on row: %d black\n", screen.CountNear(rowText(off), grey, 30),
                    screen.CountNear(rowText(off), Color::Rgb(0, 0, 0), 60),
                    screen.CountNear(rowText(other), Color::Rgb(0, 0, 0), 60));
        EXPECT_GT(screen.CountNear(rowText(off), grey, 30), 20) << "the switched-off name in grey";
        EXPECT_LT(screen.CountNear(rowText(off), Color::Rgb(0, 0, 0), 60), 3);
        EXPECT_GT(screen.CountNear(rowText(other), Color::Rgb(0, 0, 0), 60), 20) << "a switched-on name in black";
    }

    const std::wstring added = AddRunValue(L"New");
    Type({{VK_TAB}, {VK_TAB}, {VK_MENU, VK_F5}});
    EXPECT_EQ(FocusOf(main_), parts.list);
    EXPECT_TRUE(WaitFor([&] { return rows.Count() == 4; }, 10000)) << "Alt+F5 reloads";

    // The list's pop-up menu, from Shift+F10 and from the menu key.
    const auto menuShown = [&] { return ShownOfClass(L"#32768") != nullptr; };
    for (const auto chord : {std::initializer_list<WORD>{VK_SHIFT, VK_F10}, std::initializer_list<WORD>{VK_APPS}}) {
        Type({chord});
        EXPECT_TRUE(WaitFor(menuShown, 5000)) << "key " << *(chord.end() - 1);
        Type({{VK_ESCAPE}});
        EXPECT_TRUE(WaitFor([&] { return !menuShown(); }, 5000));
    }

    PostMessageW(main_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(child_->WaitForExit(5000));
}

// The user's seen file from outside: a run leaves what it showed there, and a Run value added
// before the next run is drawn in bold in it, beside one the previous run showed already.
TEST_F(ProgramWindowTest, AnEntryAddedSinceThePreviousRunIsDrawnInBold)
{
    const auto seenHolds = [&](const std::wstring& name) {
        try {
            const auto file = ParseSeenCatalogue(ReadFileBytes(SeenFilePath(), 1 << 26));
            const std::wstring target = L"HKCU\\" + std::wstring(test::kRunPath) + L"\\" + name;
            return file && std::any_of(file->Entries.begin(), file->Entries.end(),
                                       [&](const SeenEntry& entry) { return entry.Target == target; });
        } catch (const std::exception&) {
            return false;
        }
    };
    const std::wstring older = AddRunValue(L"A");
    ASSERT_NO_FATAL_FAILURE(Start(Answering(AnswerHidingAllBut({older}))));
    EXPECT_TRUE(WaitFor([&] { return seenHolds(older); }, 20000));
    PostMessageW(main_, WM_CLOSE, 0, 0);
    ASSERT_TRUE(child_->WaitForExit(5000));

    const std::wstring newer = AddRunValue(L"B");
    ASSERT_NO_FATAL_FAILURE(Start(Answering(AnswerHidingAllBut({older, newer}))));
    MainWindowParts parts(main_);
    ASSERT_NO_FATAL_FAILURE(WaitForRows(2, parts));
    const RemoteList rows(parts.list);
    EXPECT_TRUE(WaitFor([&] { return seenHolds(newer); }, 5000));
    SetCursorPos(0, 0);  // no row under the pointer
    // The selected row keeps black text once the focus is elsewhere, as the other rows have.
    Type({{VK_TAB}});

    // The names differ in their last letter only; the bold one has clearly more ink.
    const testing_support::Capture screen = Drawn(main_);
    const RECT list = PlaceIn(main_, parts.list);
    const RECT header = PlaceIn(main_, parts.header);
    const auto ink = [&](int row) {
        const RECT text{list.left + 24, header.bottom + 24 * row + 2, list.right - 80, header.bottom + 24 * (row + 1) - 2};
        return screen.CountNear(text, Color::Rgb(0, 0, 0), 100);
    };
    const int bold = rows.Text(0, 0) == newer ? 0 : 1;
    ASSERT_EQ(rows.Text(1 - bold, 0), older);
    std::printf("ink of the new row %d, of the older row %d\n", ink(bold), ink(1 - bold));
    EXPECT_GT(ink(1 - bold), 20) << "the older row's name";
    EXPECT_GT(ink(bold) * 10, ink(1 - bold) * 12) << "the new row's name in bold";
    PostMessageW(main_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(child_->WaitForExit(5000));
}

// Facts from outside: a row whose program is gone gets the warning mark once its facts are in,
// and the pop-up menu, as a keyboard user reaches it, copies the entry and sets the registry
// editor's key.
TEST_F(ProgramWindowTest, AGoneProgramIsMarkedAndTheMenuCopiesTheEntryAndOpensItsKey)
{
    const std::wstring gone = AddRunValue(L"Gone");
    const std::wstring here = tag_ + L"Here";
    values_.push_back(here);
    test::SetString(HKEY_CURRENT_USER, test::kRunPath, here, L"\"" + TestProgramFolder() + L"\\plain_program.exe\"");
    ASSERT_NO_FATAL_FAILURE(Start(Answering(AnswerHidingAllBut({gone, here}))));
    MainWindowParts parts(main_);
    ASSERT_NO_FATAL_FAILURE(WaitForRows(2, parts));
    const RemoteList rows(parts.list);
    SetCursorPos(0, 0);  // no row under the pointer
    const int goneRow = rows.Text(0, 0) == gone ? 0 : 1;
    ASSERT_EQ(rows.Text(1 - goneRow, 0), here);

    // The red of the mark, in the lower right quarter of the 16-pixel picture of the row.
    const RECT list = PlaceIn(main_, parts.list);
    const RECT header = PlaceIn(main_, parts.header);
    const auto markInk = [&](int row) {
        const testing_support::Capture screen(main_, testing_support::Capture::Source::Screen);
        const int top = header.bottom + 24 * row + 4;
        const RECT corner{list.left + 2 + 8, top + 8, list.left + 2 + 16, top + 16};
        return screen.CountNear(corner, Color::Rgb(240, 0, 0), 60);
    };
    EXPECT_TRUE(WaitFor([&] { return markInk(goneRow) >= 3; }, 20000)) << markInk(goneRow) << " red pixels";
    EXPECT_EQ(markInk(1 - goneRow), 0);

    // The menu key, then Up past "Recent changes", "Undo" and the sort to Copy.
    if (goneRow == 1) Type({{VK_DOWN}});
    ASSERT_TRUE(WaitFor([&] { return rows.Focused() == goneRow; }, 5000));
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    Type({{VK_APPS}, {VK_UP}, {VK_UP}, {VK_UP}, {VK_UP}, {VK_RETURN}});
    const std::wstring command = L"C:\\nowhere\\" + gone + L".exe";
    const std::wstring copied = L"Source: HKCU\r\nName: " + gone + L"\r\nTarget: HKCU\\" + std::wstring(test::kRunPath) +
                                L"\\" + gone + L"\r\nCommand: " + command + L"\r\nFile: " + command + L"\r\n";
    EXPECT_TRUE(WaitFor([&] { return test::ClipboardText() == copied; }, 5000))
        << testing::PrintToString(test::ClipboardText());

    // Down past "save list" and the file location to the registry editor.
    const std::wstring regedit = L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Regedit";
    test::DeleteValue(HKEY_CURRENT_USER, regedit, L"LastKey");
    Type({{VK_APPS}, {VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_RETURN}});
    const std::wstring key = L"Computer\\HKEY_CURRENT_USER\\" + std::wstring(test::kRunPath);
    std::wstring lastKey;
    EXPECT_TRUE(WaitFor([&] { return (lastKey = TReg::ReadString(HKEY_CURRENT_USER, L"\\" + regedit, L"LastKey", L"")) == key; }, 5000))
        << testing::PrintToString(lastKey);
    test::DeleteValue(HKEY_CURRENT_USER, regedit, L"LastKey");

    PostMessageW(main_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(child_->WaitForExit(5000));
}

// "Start later" from the keyboard: the menu key, down to "Start later", right into its choices and
// down to "1 minute". A Run value starts later from a task of ours, and Wine's scheduler registers
// none (it answers "Not implemented"; it would list none either, so the row could not show the
// delay: the in-process tests show it through the fake scheduler). What the real program must do
// with that answer is what a user sees here: Windows' reason in a message of the program's own,
// owned by the main window, not the crash report's; the entry as it was; the refusal remembered.
// The checked "Start at sign-in", the sub-menu's last choice, then changes nothing.
TEST_F(ProgramWindowTest, StartLaterIsReachedByTheKeyboardAndARefusalIsToldInWindowsWords)
{
    const test::OwnHistory history;
    const std::wstring name = AddRunValue(L"Later");
    ASSERT_NO_FATAL_FAILURE(Start(Answering(AnswerHidingAllBut({name}))));
    MainWindowParts parts(main_);
    ASSERT_NO_FATAL_FAILURE(WaitForRows(1, parts));
    const RemoteList rows(parts.list);
    SetCursorPos(0, 0);  // no row under the pointer
    const auto className = [](HWND window) {
        wchar_t name[64]{};
        GetClassNameW(window, name, 64);
        return std::wstring(name);
    };

    // Down past "Save list", the four ways to an entry's source and "Open Startup apps settings".
    Type({{VK_APPS}, {VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_RIGHT}, {VK_DOWN}});
    Type({{VK_RETURN}});
    HWND message = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        const auto windows = ShownWindows();
        message = windows.size() == 1 && className(windows[0]) == L"VornettaWindow" ? windows[0] : nullptr;
        return message != nullptr;
    }, 10000)) << "the program's own message, and no crash report beside it";
    EXPECT_EQ(GetWindow(message, GW_OWNER), main_);
    EXPECT_EQ(TextOf(message), L"Vornetta");
    const auto buttons = ChildrenOfClass(message, L"Button");
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(TextOf(buttons[0]), L"OK");
    {
        // The reason, right of the icon, reads on the dialog.
        const testing_support::Capture pixels = Drawn(message, testing_support::Capture::Source::Window);
        const RECT text{56, 8, pixels.Width() - 8, PlaceIn(message, buttons[0]).top - 8};
        EXPECT_GE(pixels.TextContrast(text), kReadableContrast);
        EXPECT_TRUE(testing_support::SaveScreenshot(message, L"program-delay-refused.png"));
    }
    EXPECT_FALSE(test::HasValue(HKEY_CURRENT_USER, test::kApprovedRunPath, name)) << "the entry as it was";
    EXPECT_EQ(rows.Text(0, 0), name);
    auto records = ReadHistory(history.Path());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Program, L"window");
    EXPECT_EQ(records[0].Caption, name);
    EXPECT_EQ(records[0].Delay, (DelayChange{0, 60, 0}));

    Type({{VK_RETURN}});
    EXPECT_TRUE(WaitFor([&] { return ShownWindows().empty(); }, 5000));
    // Up from the sub-menu's first choice is its last.
    Type({{VK_APPS}, {VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_RIGHT}, {VK_UP},
          {VK_RETURN}});
    // Nothing comes of it: no message, no record, within a second, where a write takes a tenth.
    EXPECT_FALSE(WaitFor([&] { return !ShownWindows().empty() || ReadHistory(history.Path()).size() != 1; }, 1000))
        << "the start at sign-in it had already";
    EXPECT_EQ(rows.Text(0, 0), name);

    PostMessageW(main_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(child_->WaitForExit(5000));
    EXPECT_EQ(child_->ExitCode(), 0u);
}

// "Remove" from the keyboard on a row whose program is gone: the menu key, up past "Recent
// changes", "Undo", the sort, "Copy", "Search online" and "Remove all…" to "Remove"; the
// confirmation the main window owns, with Yes first, answered by Enter; the row gone and the value
// with it; Ctrl+Z, and the row and the value back as they were.
TEST_F(ProgramWindowTest, AGoneProgramsRowIsRemovedFromTheKeyboardAndCtrlZBringsItBack)
{
    const test::OwnHistory history;
    const std::wstring name = AddRunValue(L"Gone");
    test::Bytes before;
    ASSERT_TRUE(test::GetValue(HKEY_CURRENT_USER, test::kRunPath, name, before));
    ASSERT_NO_FATAL_FAILURE(Start(Answering(AnswerHidingAllBut({name}))));
    MainWindowParts parts(main_);
    ASSERT_NO_FATAL_FAILURE(WaitForRows(1, parts));
    const RemoteList rows(parts.list);
    SetCursorPos(0, 0);  // no row under the pointer
    // "Remove" is offered once the row's facts have come: its picture then carries the red mark.
    const RECT list = PlaceIn(main_, parts.list);
    const RECT header = PlaceIn(main_, parts.header);
    const RECT corner{list.left + 2 + 8, header.bottom + 4 + 8, list.left + 2 + 16, header.bottom + 4 + 16};
    ASSERT_TRUE(WaitFor([&] {
        return testing_support::Capture(main_, testing_support::Capture::Source::Screen)
                   .CountNear(corner, Color::Rgb(240, 0, 0), 60) >= 3;
    }, 20000)) << "the program's file is found missing";

    Type({{VK_APPS}, {VK_UP}, {VK_UP}, {VK_UP}, {VK_UP}, {VK_UP}, {VK_UP}, {VK_UP}, {VK_RETURN}});
    HWND question = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        const auto windows = ShownWindows();
        question = windows.size() == 1 ? windows[0] : nullptr;
        return question != nullptr;
    }, 10000)) << "the confirmation";
    EXPECT_EQ(GetWindow(question, GW_OWNER), main_);
    EXPECT_EQ(TextOf(question), L"Vornetta");
    const auto buttons = ChildrenOfClass(question, L"Button");
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(TextOf(buttons[0]), L"&Yes");
    EXPECT_EQ(TextOf(buttons[1]), L"&No");
    EXPECT_TRUE(test::HasValue(HKEY_CURRENT_USER, test::kRunPath, name)) << "nothing removed before the answer";
    {
        // The entry's name and command, right of the icon, read on the dialog.
        const testing_support::Capture pixels = Drawn(question, testing_support::Capture::Source::Window);
        const RECT text{56, 8, pixels.Width() - 8, PlaceIn(question, buttons[0]).top - 8};
        EXPECT_GE(pixels.TextContrast(text), kReadableContrast);
        EXPECT_TRUE(testing_support::SaveScreenshot(question, L"program-remove-question.png"));
    }
    // Other tests' entries may come and go beside it: the row is looked for by its name.
    const auto listed = [&] {
        for (int row = 0; row < rows.Count(); ++row)
            if (rows.Text(row, 0) == name) return true;
        return false;
    };
    Type({{VK_RETURN}});
    EXPECT_TRUE(WaitFor([&] { return !listed(); }, 10000)) << "the row goes";
    EXPECT_FALSE(test::HasValue(HKEY_CURRENT_USER, test::kRunPath, name));
    auto records = ReadHistory(history.Path());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Program, L"window");
    ASSERT_TRUE(records[0].Removal.has_value());
    EXPECT_TRUE(records[0].Removal->Gone);

    Type({{VK_CONTROL, 'Z'}});
    EXPECT_TRUE(WaitFor([&] { return listed(); }, 10000)) << "the row is back";
    test::Bytes after;
    ASSERT_TRUE(test::GetValue(HKEY_CURRENT_USER, test::kRunPath, name, after));
    EXPECT_EQ(after, before);
    records = ReadHistory(history.Path());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[1].Undo);
    EXPECT_TRUE(ShownWindows().empty()) << "nothing to tell";

    PostMessageW(main_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(child_->WaitForExit(5000));
    EXPECT_EQ(child_->ExitCode(), 0u);
}

// An offered update asks in a dialog that the main window owns, which is disabled meanwhile; Tab
// moves from Yes to No and Space answers. An answer with a notice shows the notice bar.
TEST_F(ProgramWindowTest, TheUpdateQuestionIsOwnedByTheMainWindowAndTheNoticeBarShows)
{
    ASSERT_NO_FATAL_FAILURE(
        Start(Answering("{\"update\":\"https://127.0.0.1:9/update.exe\",\"notify\":\"https://127.0.0.1:9/notice\"}")));
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (dialog = Question()) != nullptr; }, 20000));
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), main_);
    EXPECT_EQ(GetWindowLongPtrW(dialog, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
    EXPECT_FALSE(IsWindowEnabled(main_));

    SetForegroundWindow(dialog);
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == dialog; }, 5000));
    Type({{VK_TAB}, {VK_SPACE}});
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog) || !IsWindow(dialog); }, 5000));
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(main_) != FALSE; }, 5000));
    EXPECT_EQ(child_->ExitCode(), static_cast<DWORD>(STILL_ACTIVE)) << "No keeps the program running";

    std::vector<HWND> bars;
    ASSERT_TRUE(WaitFor([&] { return (bars = ChildrenOfClass(main_, L"msctls_statusbar32")).size() == 1; }, 5000));
    EXPECT_TRUE(IsWindowVisible(bars[0]));
    const testing_support::Capture screen = Drawn(main_);
    const RECT bar = PlaceIn(main_, bars[0]);
    EXPECT_EQ(bar.bottom - bar.top, 28);
    EXPECT_GT(screen.CountNear(bar, Color::Rgb(255, 0, 0), 60), 20) << "the notice's red text";
    PostMessageW(main_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(child_->WaitForExit(5000));
}

// Closing the window while a switch and its load run: the close key queued with the switch key, or
// typed up to 300 ms after it. The program ends cleanly every time (no crash report, no error box
// holding it up) and the switch it made stays made.
TEST_F(ProgramWindowTest, ClosingRightAfterASwitchEndsTheProgramCleanlyAndKeepsTheSwitch)
{
    const std::wstring name = AddRunValue(L"A");
    server_ = std::make_unique<LoopbackHttpServer>(Answering(AnswerHidingAllBut({name})));
    ASSERT_TRUE(server_->Listening());
    const std::wstring reports = GetKnownFolder(CSIDL_LOCAL_APPDATA) + L"\\Vornetta\\crash-*.dmp";
    const auto reportCount = [&] {
        int count = 0;
        WIN32_FIND_DATAW found{};
        const HANDLE search = FindFirstFileW(reports.c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return 0;
        do ++count;
        while (FindNextFileW(search, &found));
        FindClose(search);
        return count;
    };
    const int reportsBefore = reportCount();
    for (const int delay : {-1, -1, 0, 30, 100, 300}) {  // -1: in the same batch of keys
        SCOPED_TRACE(delay);
        test::DeleteValue(HKEY_CURRENT_USER, test::kApprovedRunPath, name);  // on again
        ASSERT_NO_FATAL_FAILURE(StartWith(server_->Url(L"/api.init.php")));
        MainWindowParts parts(main_);
        ASSERT_NO_FATAL_FAILURE(WaitForRows(1, parts));
        // The user picks the entry with the mouse, then moves to the switch button.
        RECT header{};
        GetWindowRect(parts.header, &header);
        ClickAt({header.left + 40, header.bottom + 12});
        ASSERT_TRUE(Settled());
        Type({{VK_TAB}, {VK_TAB}});
        ASSERT_EQ(FocusOf(main_), parts.switchButton);
        auto keys = KeyInputs({{VK_SPACE}});
        const auto close = KeyInputs({{VK_MENU, VK_F4}});
        if (delay < 0) {
            keys.insert(keys.end(), close.begin(), close.end());
            Send(keys);
        } else {
            Send(keys);
            Sleep(static_cast<DWORD>(delay));
            Send(close);
        }
        EXPECT_TRUE(child_->WaitForExit(10000)) << "the program still runs";
        EXPECT_EQ(child_->ExitCode(), 0u);
        test::Bytes record;
        EXPECT_TRUE(test::GetValue(HKEY_CURRENT_USER, test::kApprovedRunPath, name, record) && record.size() == 12 &&
                    record[0] == 3)
            << "the switch was not kept";
        child_.reset();
    }
    EXPECT_EQ(reportCount(), reportsBefore) << "a crash report was written";
}

// A Japanese user: the captions come from the phrase table in Japanese, and a Run value written
// with %ProgramFiles% finds its program there, whose product name names the row. The program takes
// its language from the test's; CTest runs this case as a Japanese user.
TEST_F(ProgramWindowTest, AJapaneseUserSeesJapaneseCaptionsAndAProgramUnderProgramFilesIsFound)
{
    wchar_t locale[LOCALE_NAME_MAX_LENGTH]{};
    GetUserDefaultLocaleName(locale, LOCALE_NAME_MAX_LENGTH);
    if (std::wstring(locale) != L"ja-JP") GTEST_SKIP() << "runs as a Japanese user (LANG=ja_JP.UTF-8)";
    const std::wstring folder = GetKnownFolder(CSIDL_PROGRAM_FILES) + L"\\" + tag_;
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring program = folder + L"\\tool.exe";
    ASSERT_TRUE(CopyFileW((TestProgramFolder() + L"\\version_korean.exe").c_str(), program.c_str(), FALSE));
    const std::wstring name = tag_ + L"Tool";
    values_.push_back(name);
    test::SetString(HKEY_CURRENT_USER, test::kRunPath, name, L"\"%ProgramFiles%\\" + tag_ + L"\\tool.exe\" /tray");

    Start(Answering(AnswerHidingAllBut({name})));
    if (!HasFatalFailure()) {
        MainWindowParts parts(main_);
        ASSERT_NO_FATAL_FAILURE(WaitForRows(1, parts));
        EXPECT_EQ(TextOf(parts.box), L"\u5168\u30D7\u30ED\u30B0\u30E9\u30E0");  // 全プログラム
        const RemoteList rows(parts.list);
        EXPECT_TRUE(WaitFor([&] { return rows.Text(0, 0) == L"\uBCF4\uC548 \uB3C4\uAD6C"; }, 5000))
            << "the program's product name, once looked up";
        PostMessageW(main_, WM_CLOSE, 0, 0);
        EXPECT_TRUE(child_->WaitForExit(5000));
    }
    DeleteFileW(program.c_str());
    RemoveDirectoryW(folder.c_str());
}

// For a language read from right to left the window is mirrored: the home button stands at the
// right, the switch button left of the box, and the list reads from the right.
TEST_F(ProgramWindowTest, AnArabicUserSeesTheWindowMirrored)
{
    wchar_t locale[LOCALE_NAME_MAX_LENGTH]{};
    GetUserDefaultLocaleName(locale, LOCALE_NAME_MAX_LENGTH);
    if (!std::wstring(locale).starts_with(L"ar-")) GTEST_SKIP() << "runs as an Arabic user (LANG=ar_EG.UTF-8)";
    const std::wstring name = AddRunValue(L"Ar");
    ASSERT_NO_FATAL_FAILURE(Start(Answering(AnswerHidingAllBut({name}))));
    MainWindowParts parts(main_);
    ASSERT_NO_FATAL_FAILURE(WaitForRows(1, parts));
    const auto middle = [](HWND window) {
        RECT rect{};
        GetWindowRect(window, &rect);
        return (rect.left + rect.right) / 2;
    };
    EXPECT_GT(middle(parts.homeButton), middle(main_)) << "the home button at the right";
    EXPECT_LT(middle(parts.switchButton), middle(parts.box)) << "the switch button left of the box";
    EXPECT_LT(middle(parts.switchButton), middle(main_));
    EXPECT_TRUE(GetWindowLongW(main_, GWL_EXSTYLE) & WS_EX_LAYOUTRTL);
    EXPECT_TRUE(GetWindowLongW(parts.list, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) << "the list reads from the right";
    EXPECT_EQ(TextOf(parts.box), L"\u062C\u0645\u064A\u0639 \u0627\u0644\u0628\u0631\u0627\u0645\u062C");  // جميع البرامج
    PostMessageW(main_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(child_->WaitForExit(5000));
}

// Read from the right, the chart is mirrored: the oldest sign-in, here the costliest, stands at
// the right, its CPU bar the tallest of the right half on screen; a marker's tip is mirrored with it.
TEST_F(ProgramWindowTest, AnArabicUserSeesTheOldestSignInAtTheRightOfTheChart)
{
    wchar_t locale[LOCALE_NAME_MAX_LENGTH]{};
    GetUserDefaultLocaleName(locale, LOCALE_NAME_MAX_LENGTH);
    if (!std::wstring(locale).starts_with(L"ar-")) GTEST_SKIP() << "runs as an Arabic user (LANG=ar_EG.UTF-8)";
    const test::OwnHistory history;
    const std::wstring name = AddRunValue(L"ArChart");
    test::SignInRecords records;
    records.Write(1, {{L"C:\\Tools\\a.exe", 10, 4, L"3000000", L"0"}}, 2 * 3600);
    records.Write(2, {{L"C:\\Tools\\a.exe", 10, 4, L"1000000", L"0"}}, 3600);
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER then{{now.dwLowDateTime, now.dwHighDateTime}};
    then.QuadPart -= 90ull * 60 * 10000000;  // between the two sign-ins
    SYSTEMTIME utc{};
    FileTimeToSystemTime(reinterpret_cast<const FILETIME*>(&then), &utc);
    ASSERT_TRUE(AppendHistory(history.Path(), {{utc.wYear, utc.wMonth, utc.wDay, utc.wHour, utc.wMinute, utc.wSecond},
                                               L"cli", L"HKCU", L"HKCU\\" + std::wstring(test::kRunPath) + L"\\" + name,
                                               name, true, false, false}));
    ASSERT_NO_FATAL_FAILURE(Start(Answering(AnswerHidingAllBut({name}))));
    MainWindowParts parts(main_);
    ASSERT_NO_FATAL_FAILURE(WaitForRows(1, parts));
    SetCursorPos(0, 0);  // no sign-in under the pointer

    const HWND dialog = OpenSignInHistory();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_LAYOUTRTL);
    // The records are in once the chart's name holds the newest sign-in's CPU time.
    HWND chart = nullptr;
    ASSERT_TRUE(WaitFor([&] { return TextOf(chart = FocusOf(dialog)).find(L"1.0 s") != std::wstring::npos; }, 10000))
        << testing::PrintToString(TextOf(chart));

    // On screen, the columns of the CPU time's blue, left to right: each sign-in's bar, and the
    // square of its name above them (a few pixels high).
    const testing_support::Capture screen = Drawn(chart);
    const Color cpu = Color::Rgb(0x1F, 0x6F, 0xD1);
    const auto inkAt = [&](int x) { return screen.CountNear({x, 0, x + 1, screen.Height()}, cpu, 24); };
    int tallestX = -1, tallest = 0, tallestLeft = 0;
    for (int x = 0; x < screen.Width(); ++x) {
        const int ink = inkAt(x);
        if (ink > tallest) {
            tallest = ink;
            tallestX = x;
        }
        if (x < screen.Width() / 2) tallestLeft = std::max(tallestLeft, ink);
    }
    EXPECT_GT(tallestX, screen.Width() / 2) << "the oldest, costliest sign-in at the right";
    EXPECT_GT(tallestLeft, 20) << "the newest's bar at the left";
    EXPECT_LT(tallestLeft * 2, tallest) << "a third of the oldest's";

    // The marker between them, by its colour; under the pointer its tip shows, read from the right.
    const Color markerColour = Color::Rgb(0xB0, 0x30, 0x60);
    POINT marker{-1, -1};
    for (int y = 0; y < screen.Height() && marker.x < 0; ++y)
        for (int x = 0; x < screen.Width() && marker.x < 0; ++x)
            if (screen.CountNear({x, y, x + 1, y + 1}, markerColour, 16) == 1 &&
                screen.CountNear({x, y, x + 1, y + 6}, markerColour, 16) == 6)
                marker = {x, y + 3};
    ASSERT_GE(marker.x, 0) << "a marker on screen";
    RECT place{};
    GetWindowRect(chart, &place);
    SetCursorPos(place.left + marker.x, place.top + marker.y);
    HWND tip = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (tip = ShownOfClass(TOOLTIPS_CLASSW)) != nullptr; }, 5000)) << "a tip";
    if (tip) {
        EXPECT_TRUE(GetWindowLongW(tip, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) << "the tip mirrored";
    }
    SetCursorPos(0, 0);
    Type({{VK_ESCAPE}});
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 5000));
}

// A user whose Windows is set to dark gets a dark window, every text on it readable, and the light
// one back the moment the setting changes, without a restart.
TEST_F(ProgramWindowTest, InTheDarkEveryTextReadsAndTheLightComesBackLive)
{
    test::AppsTheme theme;
    theme.SetLight(false);
    const std::wstring on = AddRunValue(L"On");
    const std::wstring off = AddRunValue(L"Off");
    ASSERT_NO_FATAL_FAILURE(Start(Answering(AnswerHidingAllBut({on, off}))));
    MainWindowParts parts(main_);
    ASSERT_NO_FATAL_FAILURE(WaitForRows(2, parts));
    const RemoteList rows(parts.list);
    Type({{VK_DOWN}, {VK_TAB}, {VK_TAB}, {VK_SPACE}});
    test::Bytes record;
    ASSERT_TRUE(WaitFor([&] { return test::GetValue(HKEY_CURRENT_USER, test::kApprovedRunPath, rows.Text(1, 0), record) &&
                                     record.size() == 12 && record[0] == 3; }, 10000));
    ASSERT_TRUE(SwitchOver(parts));
    SetCursorPos(0, 0);
    Drawn(main_);
    testing_support::SaveScreenshot(main_, L"program_dark.png");

    const RECT list = PlaceIn(main_, parts.list);
    const RECT header = PlaceIn(main_, parts.header);
    const int rowHeight = 24;  // at 96 dpi
    const auto rowText = [&](int row) {
        return RECT{list.left + 30, header.bottom + row * rowHeight + 2, (list.left + list.right) / 2,
                    header.bottom + (row + 1) * rowHeight - 2};
    };
    const RECT empty{list.left + 4, list.bottom - 30, list.right - 4, list.bottom - 4};
    {
        const testing_support::Capture screen(main_, testing_support::Capture::Source::Screen);
        EXPECT_EQ(screen.Background(empty), kDarkSurface) << "the list";
        EXPECT_EQ(screen.At((list.left + list.right) / 2, list.top - 10), kDarkSurface) << "the window";
        EXPECT_GE(screen.TextContrast(rowText(0)), kReadableContrast) << "a row switched on";
        EXPECT_GE(screen.TextContrast(rowText(1)), kReadableContrast) << "a row switched off";
        const RECT headerText{header.left + 2, header.top + 2, header.left + 80, header.bottom - 2};
        EXPECT_LT(RelativeLuminance(screen.Background(headerText)), 0.05) << "the header";
        EXPECT_GE(screen.TextContrast(headerText), kReadableContrast) << "the header";
        for (const HWND button : {parts.homeButton, parts.switchButton, parts.box}) {
            // Inside the focus rectangle, and beside the box: the caption alone.
            RECT caption = PlaceIn(main_, button);
            InflateRect(&caption, -4, -4);
            if (button == parts.box) caption.left += 13;
            EXPECT_GE(screen.TextContrast(caption), kReadableContrast) << testing::PrintToString(TextOf(button));
        }
    }

    theme.SetLight(true);
    test::AppsTheme::Broadcast();
    EXPECT_TRUE(WaitFor([&] {
        const testing_support::Capture screen(main_, testing_support::Capture::Source::Screen);
        return screen.Background(empty) == Color::Rgb(255, 255, 255);
    }, 5000)) << "the list is light again";
    testing_support::SaveScreenshot(main_, L"program_light_again.png");
    EXPECT_EQ(child_->ExitCode(), STILL_ACTIVE) << "the same process";
    PostMessageW(main_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(child_->WaitForExit(5000));
}

// A packaged app's startup task is a row of its own, switched off and on again from the keyboard
// as Settings switches it.
TEST_F(ProgramWindowTest, APackagedAppsStartupTaskIsARowTheKeyboardSwitches)
{
    const std::wstring name = tag_ + L"Pkg";
    const test::SeededPackage package(name, L"1.0.0.0",
                                      test::ManifestXml(EncodeUtf8(name), test::StartupTaskXml("Tray", true, "Seeded Tray")));
    ASSERT_NO_FATAL_FAILURE(Start(Answering(AnswerHidingAllBut({L"Seeded Tray"}))));
    MainWindowParts parts(main_);
    ASSERT_NO_FATAL_FAILURE(WaitForRows(1, parts));
    EXPECT_EQ(RemoteList(parts.list).Text(0, 0), L"Seeded Tray");
    Type({{VK_TAB}, {VK_TAB}});
    ASSERT_EQ(FocusOf(main_), parts.switchButton);
    const std::wstring offersOff = TextOf(parts.switchButton);
    Type({{VK_SPACE}});
    EXPECT_TRUE(WaitFor([&] { return package.Dword(L"Tray", L"State") == 1; }, 10000)) << "switched off";
    EXPECT_TRUE(WaitFor([&] { return TextOf(parts.switchButton) != offersOff; }, 5000));
    Type({{VK_SPACE}});
    EXPECT_TRUE(WaitFor([&] { return package.Dword(L"Tray", L"State") == 2; }, 10000)) << "switched on again";
    EXPECT_EQ(package.Dword(L"Tray", L"UserEnabledStartupOnce"), 1);
    PostMessageW(main_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(child_->WaitForExit(5000));
}

// The console companion run to its end; its exit code.
DWORD RunCli(const std::wstring& arguments)
{
    const ChildProcess cli(TestProgramFolder() + L"\\" + VORNETTA_CLI_FROM_TESTS, arguments, CREATE_NO_WINDOW);
    return cli.Started() && cli.WaitForExit(60000) ? cli.ExitCode() : 0xFFFFFFFF;
}

// "Sign-in history..." from the list's menu by the keyboard: the chart has the focus, names the
// newest sign-in, Left names the one before, Esc closes the window.
TEST_F(ProgramWindowTest, SignInHistoryOpensFromTheMenuAndTheArrowsGoBetweenSignIns)
{
    const std::wstring name = AddRunValue(L"Chart");
    test::SignInRecords records;
    records.Write(1, {{L"C:\\Tools\\a.exe", 10, 4, L"3000000", L"2097152"}}, 2 * 3600);
    records.Write(2, {{L"C:\\Tools\\a.exe", 10, 4, L"1000000", L"1048576"}, {L"C:\\Tools\\b.exe", 11, 4, L"0", L"0"}}, 3600);
    ASSERT_NO_FATAL_FAILURE(Start(Answering(AnswerHidingAllBut({name}))));
    MainWindowParts parts(main_);
    ASSERT_NO_FATAL_FAILURE(WaitForRows(1, parts));
    SetCursorPos(0, 0);  // no sign-in under the pointer

    const HWND dialog = OpenSignInHistory();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), main_);
    // The chart has the focus once the records are read; its name is the newest sign-in's figures.
    std::wstring chart;
    EXPECT_TRUE(WaitFor([&] { return (chart = TextOf(FocusOf(dialog))).find(L"2 processes") != std::wstring::npos; }, 10000))
        << testing::PrintToString(chart);
    EXPECT_NE(chart.find(L"CPU 1.0 s, disk 1.0 MB"), std::wstring::npos) << testing::PrintToString(chart);
    Type({{VK_LEFT}});
    EXPECT_TRUE(WaitFor([&] { return (chart = TextOf(FocusOf(dialog))).find(L"CPU 3.0 s, disk 2.0 MB, 1 processes") != std::wstring::npos; }, 5000))
        << testing::PrintToString(chart);
    Type({{VK_ESCAPE}});
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 5000));
    EXPECT_TRUE(IsWindowEnabled(main_)) << "the list is the user's again";
}

// The newest sign-in's costliest processes are in the chart's name: the process of a row's entry
// under the row's name, another under its file's.
TEST_F(ProgramWindowTest, SignInHistoryNamesTheCostliestProcessesAsTheListNamesTheirEntries)
{
    const std::wstring name = AddRunValue(L"Costly");
    test::SignInRecords records;
    records.Write(1, {{L"C:\\Tools\\other.exe", 10, 4, L"1000000", L"0"}, {L"C:\\nowhere\\" + name + L".exe", 11, 4, L"3000000", L"0"}},
                  3600);
    ASSERT_NO_FATAL_FAILURE(Start(Answering(AnswerHidingAllBut({name}))));
    MainWindowParts parts(main_);
    ASSERT_NO_FATAL_FAILURE(WaitForRows(1, parts));
    SetCursorPos(0, 0);  // no sign-in under the pointer
    // At once, before the row's own facts may have come in.
    const HWND dialog = OpenSignInHistory();
    ASSERT_NE(dialog, nullptr);
    std::wstring chart;
    EXPECT_TRUE(WaitFor([&] { return (chart = TextOf(FocusOf(dialog))).find(L"2 processes") != std::wstring::npos; }, 10000))
        << testing::PrintToString(chart);
    EXPECT_NE(chart.find(L"Costliest processes: " + name + L" (CPU 3.0 s, disk 0 bytes), other.exe (CPU 1.0 s, disk 0 bytes)"),
              std::wstring::npos)
        << testing::PrintToString(chart);
    Type({{VK_ESCAPE}});
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 5000));
}

// One history for both programs: the window's undo (the menu's item, Ctrl+Z) switches back what
// the console companion switched as well as its own switches, the companion's undo what the
// window switched; the recent changes window lists every switch with the way back.
TEST_F(ProgramWindowTest, EachProgramUndoesTheOthersSwitchAndRecentChangesSwitchesBack)
{
    const test::OwnHistory history;
    const std::wstring first = AddRunValue(L"First");
    const std::wstring second = AddRunValue(L"Second");
    const auto state = [&](const std::wstring& name) {
        test::Bytes record;
        return test::GetValue(HKEY_CURRENT_USER, test::kApprovedRunPath, name, record) ? record.at(0) : -1;
    };
    const std::wstring runKey = L"HKCU\\" + std::wstring(test::kRunPath) + L"\\";
    ASSERT_EQ(RunCli(L"disable HKCU \"" + runKey + first + L"\""), 0u);
    ASSERT_EQ(state(first), 3);
    ASSERT_NO_FATAL_FAILURE(Start(Answering(AnswerHidingAllBut({first, second}))));
    MainWindowParts parts(main_);
    ASSERT_NO_FATAL_FAILURE(WaitForRows(1, parts));
    const RemoteList rows(parts.list);
    ASSERT_EQ(rows.Text(0, 0), second);

    // The menu's last items: "Undo: ...", then "Recent changes...".
    Type({{VK_APPS}, {VK_UP}, {VK_UP}, {VK_RETURN}});
    EXPECT_TRUE(WaitFor([&] { return state(first) == 2; }, 10000)) << "the companion's switch undone";
    EXPECT_TRUE(WaitFor([&] { return rows.Count() == 2; }, 10000)) << "the entry switched on shows";

    // Switched off on the button and undone by Ctrl+Z, where the switch leaves the keyboard;
    // switched off again and undone by the companion.
    Type({{VK_TAB}, {VK_TAB}});
    ASSERT_EQ(FocusOf(main_), parts.switchButton);
    // The button takes no key while a switch and its load are under way: each key waits for it.
    Type({{VK_SPACE}});
    EXPECT_TRUE(WaitFor([&] { return state(second) == 3; }, 10000)) << "switched off in the window";
    ASSERT_TRUE(SwitchOver(parts));
    Type({{VK_CONTROL, 'Z'}});
    EXPECT_TRUE(WaitFor([&] { return state(second) == 2; }, 10000)) << "Ctrl+Z";
    ASSERT_TRUE(SwitchOver(parts));
    Type({{VK_SPACE}});
    EXPECT_TRUE(WaitFor([&] { return state(second) == 3; }, 10000)) << "switched off again";
    EXPECT_TRUE(WaitFor([&] { return ReadHistory(history.Path()).size() == 5; }, 5000));
    EXPECT_EQ(RunCli(L"undo"), 0u);
    EXPECT_EQ(state(second), 2) << "the window's switch undone by the companion";
    EXPECT_EQ(RunCli(L"undo"), 2u) << "each switch undone once";
    auto records = ReadHistory(history.Path());
    ASSERT_EQ(records.size(), 6u);
    const std::pair<const wchar_t*, bool> made[] = {{L"cli", false},   {L"window", true},  {L"window", false},
                                                    {L"window", true}, {L"window", false}, {L"cli", true}};
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].Program, made[i].first) << i;
        EXPECT_EQ(records[i].Undo, made[i].second) << i;
        EXPECT_EQ(records[i].Caption, i < 2 ? first : second) << i;
    }

    // Back on the list, the menu's last item.
    Type({{VK_SHIFT, VK_TAB}, {VK_SHIFT, VK_TAB}, {VK_APPS}, {VK_UP}, {VK_RETURN}});
    HWND recent = nullptr;
    EXPECT_TRUE(WaitFor([&] {
        for (const HWND window : ShownWindows()) {
            if (!recent && TextOf(window) == L"Recent changes") recent = window;
        }
        return recent != nullptr;
    }, 5000));
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(GetWindow(recent, GW_OWNER), main_);
    const auto lists = ChildrenOfClass(recent, L"SysListView32");
    ASSERT_EQ(lists.size(), 1u);
    const RemoteList changes(lists[0]);
    EXPECT_EQ(changes.Count(), 6);
    // Newest first: the companion's undo of the second entry.
    EXPECT_EQ(changes.Text(0, 1), second);
    EXPECT_EQ(changes.Text(0, 2), L"off \u2192 on");
    EXPECT_EQ(changes.Text(0, 3), L"vornetta-cli");
    EXPECT_EQ(changes.Text(1, 3), L"Vornetta");
    EXPECT_EQ(changes.Text(5, 1), first);
    EXPECT_EQ(changes.Text(5, 2), L"on \u2192 off");
    EXPECT_EQ(changes.Text(5, 3), L"vornetta-cli");
    EXPECT_EQ(FocusOf(recent), lists[0]);
    // The newest record is selected: "Switch back" turns the second entry off again, though the
    // window has not seen the companion switch it on.
    Type({{VK_TAB}, {VK_SPACE}});
    EXPECT_TRUE(WaitFor([&] { return state(second) == 3; }, 10000));
    EXPECT_TRUE(WaitFor([&] { return changes.Count() == 7; }, 5000)) << "the switch back is listed";
    Type({{VK_ESCAPE}});
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(recent) || !IsWindowVisible(recent); }, 5000));
    records = ReadHistory(history.Path());
    ASSERT_EQ(records.size(), 7u);
    EXPECT_FALSE(records[6].Undo);
    EXPECT_TRUE(records[6].Before) << "the state as it was, not as the window last saw it";
    EXPECT_FALSE(records[6].After);

    PostMessageW(main_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(child_->WaitForExit(5000));
}

// With one row as with several, a press on the switch button switches the row the button names:
// the first row after the first load; after F5, the row the user had moved to.
enum class Rows { One, SecondAfterF5 };

class SwitchButtonTest : public ProgramWindowTest, public ::testing::WithParamInterface<Rows> {};

TEST_P(SwitchButtonTest, ThePressSwitchesTheRowTheButtonNames)
{
    const std::wstring first = AddRunValue(L"A");
    const std::wstring second = AddRunValue(L"B");
    const bool one = GetParam() == Rows::One;
    ASSERT_NO_FATAL_FAILURE(Start(Answering(AnswerHidingAllBut(one ? std::vector{first} : std::vector{first, second}))));
    MainWindowParts parts(main_);
    ASSERT_NO_FATAL_FAILURE(WaitForRows(one ? 1 : 2, parts));
    const RemoteList rows(parts.list);
    if (!one) {
        Type({{VK_DOWN}, {VK_F5}});
        ASSERT_TRUE(WaitFor([&] { return rows.Count() == 2; }, 10000));
    }
    const std::wstring chosen = rows.Text(one ? 0 : 1, 0);
    Type({{VK_TAB}, {VK_TAB}});
    ASSERT_EQ(FocusOf(main_), parts.switchButton);
    const std::wstring offers = TextOf(parts.switchButton);
    Type({{VK_SPACE}});
    test::Bytes record;
    EXPECT_TRUE(WaitFor([&] { return test::GetValue(HKEY_CURRENT_USER, test::kApprovedRunPath, chosen, record) &&
                                     record.size() == 12 && record[0] == 3; }, 10000))
        << "the row the button named was not switched";
    for (const auto& name : {first, second}) {
        if (name != chosen) {
            EXPECT_FALSE(test::HasValue(HKEY_CURRENT_USER, test::kApprovedRunPath, name));
        }
    }
    // The switched row now offers switching on again.
    EXPECT_TRUE(WaitFor([&] { return TextOf(parts.switchButton) != offers; }, 5000));
    PostMessageW(main_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(child_->WaitForExit(5000));
}

INSTANTIATE_TEST_SUITE_P(Rows, SwitchButtonTest, ::testing::Values(Rows::One, Rows::SecondAfterF5),
                         [](const auto& info) { return info.param == Rows::One ? "OneRow" : "SecondRowAfterF5"; });

// The update question as a user sees it in the real program, with and without the answer's
// extra line: drawn (title bar, background, buttons and text), not a black box. The list that
// shows after "No" is read then, not when the program started.
enum class Question { Plain, WithHoldBox };

class UpdateQuestionTest : public ProgramWindowTest, public ::testing::WithParamInterface<Question> {};

TEST_P(UpdateQuestionTest, TheQuestionIsDrawnAndTheListAfterItIsReadAfresh)
{
    const std::wstring before = AddRunValue(L"A");
    const std::wstring added = tag_ + L"B";
    auto answer = nlohmann::json::parse(AnswerHidingAllBut({before, added}));
    answer["update"] = "https://vornetta.test/new.exe";
    if (GetParam() == Question::WithHoldBox) answer["info"] = {{"style", "hold"}, {"text", "Do not ask again"}};
    ASSERT_NO_FATAL_FAILURE(Start(Answering(answer.dump())));
    HWND question = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (question = Question()) != nullptr; }, 20000));
    SetCursorPos(0, 0);
    const testing_support::Capture screen = Drawn(question, testing_support::Capture::Source::ScreenFrame);
    RECT frame{};
    GetWindowRect(question, &frame);
    const auto inFrame = [&](HWND window, bool client) {
        RECT rect{};
        if (client) {
            GetClientRect(window, &rect);
            MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
        } else {
            GetWindowRect(window, &rect);
        }
        OffsetRect(&rect, -frame.left, -frame.top);
        return rect;
    };
    const auto area = [](const RECT& rect) { return (rect.right - rect.left) * (rect.bottom - rect.top); };
    const RECT whole{0, 0, screen.Width(), screen.Height()};
    const RECT client = inFrame(question, true);
    const RECT title{0, 0, screen.Width(), client.top};
    const Color black = Color::Rgb(0, 0, 0);
    EXPECT_LT(screen.CountNear(whole, black, 8), area(whole) / 4) << "the question is a black box";
    EXPECT_GT(area(title), 0);
    EXPECT_LT(screen.CountNear(title, black, 8), area(title) / 2) << "the title bar is black";
    EXPECT_GT(screen.CountNear(client, Color::Rgb(255, 255, 255), 4), area(client) / 3) << "the white background";
    EXPECT_GT(screen.CountNear(client, black, 100), 30) << "the question's text";
    for (const HWND button : ChildrenOfClass(question, L"Button")) {
        if (ButtonType(button) > BS_DEFPUSHBUTTON) continue;
        const RECT place = inFrame(button, false);
        EXPECT_LT(screen.CountNear(place, black, 8), area(place) / 4) << "a black button";
        EXPECT_GT(screen.CountNear(place, black, 100), 10) << "a button's caption";
    }
    EXPECT_TRUE(testing_support::SaveScreenshot(
        question, GetParam() == Question::Plain ? L"program-update-question.png" : L"program-update-question-hold.png"));

    // Added while the question waits; "No" is the second push button.
    values_.push_back(added);
    test::SetString(HKEY_CURRENT_USER, test::kRunPath, added, L"C:\\nowhere\\" + added + L".exe");
    std::vector<HWND> buttons;
    for (const HWND button : ChildrenOfClass(question, L"Button"))
        if (ButtonType(button) <= BS_DEFPUSHBUTTON) buttons.push_back(button);
    ASSERT_EQ(buttons.size(), 2u);
    RECT no{};
    GetWindowRect(buttons[1], &no);
    ClickAt({(no.left + no.right) / 2, (no.top + no.bottom) / 2});
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(question) || !IsWindow(question); }, 5000));
    MainWindowParts parts(main_);
    ASSERT_NO_FATAL_FAILURE(WaitForRows(2, parts)) << testing::PrintToString(RemoteList(parts.list).Names());
    const auto names = RemoteList(parts.list).Names();
    EXPECT_NE(std::find(names.begin(), names.end(), added), names.end());
    PostMessageW(main_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(child_->WaitForExit(5000));
}

INSTANTIATE_TEST_SUITE_P(Answers, UpdateQuestionTest, ::testing::Values(Question::Plain, Question::WithHoldBox),
                         [](const auto& info) { return info.param == Question::Plain ? "Plain" : "WithHoldBox"; });

// The first list, with entries "...On" and "...White" of the test's own, read from the program's
// window: how long after the window it shows, and what it and the notice bar show later.
class FirstListTest : public ProgramWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProgramWindowTest::SetUp());
        on_ = AddRunValue(L"On");
        white_ = AddRunValue(L"White");
    }

    bool Shows(const std::wstring& name) const
    {
        const auto lists = ChildrenOfClass(main_, L"SysListView32");
        if (lists.size() != 1) return false;
        const auto names = RemoteList(lists[0]).Names();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    // Milliseconds from the window's showing to its first list, or -1 when the list has not shown
    // within 20 s.
    double FirstListAfter() const
    {
        if (!WaitFor([&] { return Shows(on_); }, 20000)) return -1;
        return static_cast<double>(GetTickCount64() - shownAt_);
    }
    bool ShowsNoticeBar() const
    {
        const auto bars = ChildrenOfClass(main_, L"msctls_statusbar32");
        return bars.size() == 1 && IsWindowVisible(bars[0]);
    }
    void Close()
    {
        PostMessageW(main_, WM_CLOSE, 0, 0);
        EXPECT_TRUE(child_->WaitForExit(10000));
    }

    std::wstring on_;
    std::wstring white_;
};

TEST_F(FirstListTest, WithoutAServiceTheListShowsAtOnceAndNothingIsAsked)
{
    // A request would make the installation identifier; the development service's port (the
    // build's default address) would hear it.
    constexpr wchar_t kTessarin[] = L"Software\\Tessarin";
    test::Bytes savedId;
    DWORD savedType = REG_SZ;
    const bool hadId = test::GetValue(HKEY_CURRENT_USER, kTessarin, L"TUID", savedId, &savedType);
    test::DeleteValue(HKEY_CURRENT_USER, kTessarin, L"TUID");
    LoopbackHttpServer devService([](const HttpRequestRecord&) { return HttpReply{}; }, kDevServicePort);
    if (!devService.Listening()) std::printf("the development service's port is taken; nobody listens there\n");

    ASSERT_NO_FATAL_FAILURE(StartWith(L""));
    const double firstList = FirstListAfter();
    std::printf("first list %.0f ms after the window showed\n", firstList);
    EXPECT_GE(firstList, 0);
    // At once: well under the three seconds' wait for a service (a cold Wine server takes 1.4 s
    // here, a warm one 0.2 s).
    EXPECT_LE(firstList, 2500);
    EXPECT_TRUE(Shows(white_));
    EXPECT_FALSE(ShowsNoticeBar());
    Close();

    EXPECT_FALSE(test::HasValue(HKEY_CURRENT_USER, kTessarin, L"TUID"));
    EXPECT_TRUE(devService.Requests().empty());
    if (hadId)
        test::SetValue(HKEY_CURRENT_USER, kTessarin, L"TUID", savedType, savedId.data(), static_cast<DWORD>(savedId.size()));
}

enum class SlowService { NeverAnswers, RefusesConnections, AnswersAfterEightSeconds };

class SlowServiceTest : public FirstListTest, public ::testing::WithParamInterface<SlowService> {};

// The first list waits at most three seconds for the answer; a late answer still hides what its
// lists name and shows its notice.
TEST_P(SlowServiceTest, TheFirstListShowsWithoutTheAnswerAndALateAnswerStillCounts)
{
    HttpReply reply;
    switch (GetParam()) {
    case SlowService::NeverAnswers: reply.kind = HttpReply::Kind::Hang; break;
    case SlowService::RefusesConnections: break;
    case SlowService::AnswersAfterEightSeconds:
        reply.body = "{\"name_white\":[\"" + EncodeUtf8(white_) + "\"],\"notify\":\"https://news.example/\"}";
        reply.delayMs = 8000;
        break;
    }
    server_ = std::make_unique<LoopbackHttpServer>([reply](const HttpRequestRecord&) { return reply; });
    ASSERT_TRUE(server_->Listening());
    if (GetParam() == SlowService::RefusesConnections) server_->Refuse();

    ASSERT_NO_FATAL_FAILURE(StartWith(server_->Url(L"/api.init.php")));
    const double firstList = FirstListAfter();
    std::printf("first list %.0f ms after the window showed\n", firstList);
    EXPECT_GE(firstList, 0);
    // Three seconds' wait, counted from before the window showed, and the load itself; the margin
    // is for a loaded machine.
    EXPECT_LE(firstList, 6000);
    EXPECT_TRUE(Shows(white_)) << "the first list has the answer's lists";
    EXPECT_FALSE(ShowsNoticeBar());
    if (GetParam() != SlowService::RefusesConnections) {
        EXPECT_EQ(server_->Requests().size(), 1u);
    }
    if (GetParam() == SlowService::AnswersAfterEightSeconds) {
        // The list is emptied and loaded again: the entry the answer's lists name is gone, the other back.
        EXPECT_TRUE(WaitFor([&] { return Shows(on_) && !Shows(white_); }, 20000));
        std::printf("the answer's lists applied %.0f ms after the window showed\n",
                    static_cast<double>(GetTickCount64() - shownAt_));
        EXPECT_TRUE(WaitFor([&] { return ShowsNoticeBar(); }, 5000));
    }
    Close();
}

INSTANTIATE_TEST_SUITE_P(Start, SlowServiceTest,
                         ::testing::Values(SlowService::NeverAnswers, SlowService::RefusesConnections,
                                           SlowService::AnswersAfterEightSeconds),
                         [](const auto& info) {
                             switch (info.param) {
                             case SlowService::NeverAnswers: return "NeverAnswers";
                             case SlowService::RefusesConnections: return "RefusesConnections";
                             case SlowService::AnswersAfterEightSeconds: return "AnswersAfterEightSeconds";
                             }
                             return "";
                         });

// F5 during the first wait loads the list; the answer that comes after it, still within the wait,
// empties and reloads it, so the entry its lists hide leaves without another F5.
TEST_F(FirstListTest, RowsLoadedByTheUserBeforeTheAnswerGiveWayToItsLists)
{
    HttpReply reply;
    reply.body = "{\"name_white\":[\"" + EncodeUtf8(white_) + "\"]}";
    reply.delayMs = 2000;
    ASSERT_NO_FATAL_FAILURE(Start([reply](const HttpRequestRecord&) { return reply; }));
    MainWindowParts parts(main_);
    ASSERT_TRUE(WaitFor([&] { return (parts = MainWindowParts(main_)).Complete(); }, 10000));
    SetForegroundWindow(main_);
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == main_; }, 5000));
    Type({{VK_F5}});
    EXPECT_TRUE(WaitFor([&] { return Shows(on_) && Shows(white_); }, 5000)) << "F5 loaded the list";
    EXPECT_TRUE(WaitFor([&] { return Shows(on_) && !Shows(white_); }, 10000)) << "the answer's name list did not apply";
    Close();
}

TEST_F(FirstListTest, ABrokenEscapeInTheNoticeShowsNoErrorAndNoNoticeAndTheListLoads)
{
    ASSERT_NO_FATAL_FAILURE(Start(Answering(R"({"notify":"https://news.example/\u00zz"})")));
    ASSERT_TRUE(server_->WaitForRequests(1, 20000));
    EXPECT_GE(FirstListAfter(), 0);
    // The completion runs before the list loads: a message box or the bar would be there once the
    // program has handled what came before.
    ASSERT_TRUE(Settled());
    for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        EXPECT_FALSE(process == child_->Id() && window != main_ && IsWindowVisible(window)) << "a window besides the main one";
    }
    EXPECT_FALSE(ShowsNoticeBar());
    EXPECT_TRUE(Shows(white_)) << "an answer that is not JSON merges nothing";
    Close();
}

// Asked by the environment, as the start-up benchmark asks, the program writes its start marks
// when it ends, not before: its entry first, then the main window, the first load and the filled
// list in the order they came, each step once.
TEST_F(FirstListTest, AskedForItsStartMarksTheProgramWritesThemWhenItEnds)
{
    wchar_t temp[MAX_PATH]{};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring path = std::wstring(temp) + L"VornettaProgramStartMarks.txt";
    DeleteFileW(path.c_str());
    struct Asked {
        explicit Asked(const std::wstring& path) : path(path) { SetEnvironmentVariableW(L"VORNETTA_START_MARKS", path.c_str()); }
        ~Asked()
        {
            SetEnvironmentVariableW(L"VORNETTA_START_MARKS", nullptr);
            DeleteFileW(path.c_str());
        }
        std::wstring path;
    };
    {
        const Asked asked(path);
        ASSERT_NO_FATAL_FAILURE(StartWith(L""));
        EXPECT_GE(FirstListAfter(), 0);
        EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << "written before the end";
        Close();

        std::vector<std::pair<std::string, long long>> marks;  // step, clock
        for (const auto& line : SplitLines(DecodeUtf8(ReadFileBytes(path, 1 << 20)))) {
            long long ticks = 0;
            unsigned long long workingSet = 0, peak = 0;
            int used = 0;
            const std::string text = EncodeUtf8(line);
            if (std::sscanf(text.c_str(), "%lld %llu %llu %n", &ticks, &workingSet, &peak, &used) == 3 && used > 0) {
                EXPECT_GT(workingSet, 0u) << text;
                marks.emplace_back(text.substr(static_cast<std::size_t>(used)), ticks);
            }
        }
        ASSERT_FALSE(marks.empty());
        EXPECT_EQ(marks.front().first, "entry");
        const auto at = [&](const std::string& step) {
            const auto count = std::count_if(marks.begin(), marks.end(), [&](const auto& m) { return m.first == step; });
            EXPECT_EQ(count, 1) << step;
            const auto found = std::find_if(marks.begin(), marks.end(), [&](const auto& m) { return m.first == step; });
            return found == marks.end() ? -1 : found->second;
        };
        const long long entry = at("entry"), window = at("window made: Application.FrmVornetta"),
                        list = at("window made: FrmAutorun.ListAutorun"), load = at("first load begun"),
                        filled = at("list filled");
        EXPECT_LE(entry, window);
        EXPECT_LT(window, list);
        EXPECT_LT(list, load);
        EXPECT_LT(load, filled);
    }
}

}  // namespace
}  // namespace vornetta
