// The loopback server brings winsock2.h, which must come before windows.h.
#include "loopback_http_server.h"
#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "win/autorun_fixture.h"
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

// A second instance under the same logon ends at once, silently, with exit code 0.
TEST(SingleInstanceTest, ASecondInstanceEndsAtOnceWithExitCodeZero)
{
    const HANDLE mutex = CreateMutexW(nullptr, TRUE, L"VornettaMutex");
    ASSERT_NE(mutex, nullptr);
    wchar_t self[MAX_PATH]{};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring program(self);
    program = program.substr(0, program.find_last_of(L'\\')) + L"\\" VORNETTA_PROGRAM_FROM_TESTS;
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process));
    const DWORD waited = WaitForSingleObject(process.hProcess, 10000);
    if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(mutex);
    EXPECT_EQ(waited, WAIT_OBJECT_0);
    EXPECT_EQ(exitCode, 0u);
}

}  // namespace
}  // namespace vornetta
