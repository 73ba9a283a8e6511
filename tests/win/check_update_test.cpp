/*
 * Tests the update check over real HTTP and compares what it did as one ordered list of event
 * strings. A typical test sets the server's reply, calls Start, pumps messages in WaitForWorker
 * until the request has let go of its callback, and then reads events_, data_ and the server's
 * request list. Pauses between attempts are counted and not slept, so retries show up as step
 * totals. SetUp installs process-wide hooks that point back into the fixture, and TearDown has to
 * undo them before the next test.
 */
#include "loopback_http_server.h"

#include "win/update.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/error_report.h"
#include "core/language.h"
#include "core/termination.h"
#include "core/update_answer.h"
#include "win/refusing_key.h"

namespace vornetta {
namespace {

HttpReply Answer(std::string body, int status = 200)
{
    HttpReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

// Makes an attempt fail after the server has seen the request. Such attempts still appear in
// Requests(), unlike those turned away by Refuse().
HttpReply CloseEarly()
{
    HttpReply reply;
    reply.kind = HttpReply::Kind::CloseEarly;
    return reply;
}

// Runs this (user-interface) thread's messages until done() holds; the limit only keeps a broken
// build from hanging.
template <class Done>
bool PumpUntil(Done done)
{
    const ULONGLONG limit = GetTickCount64() + 120000;
    while (!done()) {
        if (GetTickCount64() > limit) return false;
        // The 5 ms timeout matters: done() may depend on something another thread changes without
        // posting a message, so it is tested again even when no input arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    return true;
}

// Drives CheckUpdate against the loopback server, with the windows, the shell and the pause steps
// replaced by stand-ins that record what happened, in order.
class CheckUpdateTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The header test expects this language back in User-Language.
        SetCurrentLanguage(L"ko");
        SetUpdateWindows({
            [this](const std::wstring&) {
                Record(L"dialog");
                return answerYes_;
            },
            [this](const std::wstring& target) { Record(L"notice:" + target); },
            [this](std::wstring_view target) { Record(L"open:" + std::wstring(target)); },
        });
        // Any reported error becomes an event, so a test that compares the whole list also proves
        // that nothing was reported. The pointer form of dynamic_cast gives null for other error
        // types instead of throwing.
        SetErrorReporter([this](const std::exception& error) {
            Record(L"error:" + std::wstring(dynamic_cast<const ConversionError*>(&error) ? L"conversion" : L"other"));
        });
    }
    void TearDown() override
    {
        // One test leaves this flag set. If it stayed set, the workers of later tests would stop
        // at their first pause.
        SetApplicationTerminating(false);
        SetUpdateWindows({});
        SetErrorReporter({});
        SetCurrentLanguage(L"");
    }

    void Record(std::wstring event)
    {
        // events_ has no lock and relies on every event arriving on the thread that built the
        // fixture. An event from another thread fails the test but is still recorded.
        EXPECT_EQ(GetCurrentThreadId(), uiThread_) << "not on the user-interface thread";
        events_.push_back(std::move(event));
    }

    // Starts the request with pauses of pauseSteps counted steps; onStep runs at each step with
    // the number of steps so far. The end of the first wait (firstWait_) is recorded as "wait over".
    void Start(int pauseSteps, std::function<void(int)> onStep = {})
    {
        UpdatePacing pacing;
        pacing.pauseSteps = pauseSteps;
        pacing.firstWait = firstWait_;
        // Counts instead of sleeping, so even long pauses take almost no time. onStep is captured
        // by value because steps run after Start has returned. steps_ is not reset here and keeps
        // adding up over several Start calls in one test.
        pacing.sleepStep = [this, onStep] {
            const int step = ++steps_;
            if (onStep) onStep(step);
        };
        // The callback holds the only lasting reference to this token, since the local one goes
        // when Start returns. workerAlive_ therefore expires once the last copy of the callback is
        // destroyed, which also works when the callback is never called.
        auto alive = std::make_shared<int>(0);
        workerAlive_ = alive;
        called_ = false;
        CheckUpdate(server_.Url(L"/api.init.php"),
                    [this, alive](bool launched, const std::wstring& data) {
                        Record(std::wstring(L"callback:") + (launched ? L"true" : L"false") + L" after " +
                               std::to_wstring(steps_) + L" steps");
                        data_ = data;
                        called_ = true;
                    },
                    10, std::move(pacing), [this] { Record(L"wait over"); });
    }

    // Waits until the worker has ended and let go of its request.
    void WaitForWorker()
    {
        // A failed ASSERT leaves only this helper, so after a timeout the calling test still runs
        // its own checks.
        ASSERT_TRUE(PumpUntil([this] { return workerAlive_.expired(); }));
        PumpUntil([] { return true; });
    }

    LoopbackHttpServer server_{[](const HttpRequestRecord&) { return Answer("{}"); }};
    const DWORD uiThread_ = GetCurrentThreadId();
    std::vector<std::wstring> events_;
    std::weak_ptr<int> workerAlive_;
    std::atomic<int> steps_{0};
    std::wstring data_;
    bool called_ = false;
    bool answerYes_ = false;
    // Longer than PumpUntil's two-minute limit, so "wait over" cannot turn up in a test that does
    // not shorten it.
    std::chrono::milliseconds firstWait_{std::chrono::minutes(10)};
};

TEST_F(CheckUpdateTest, SendsTheStartupHeadersAndTheSameIdentifierEveryTime)
{
    Start(1);
    WaitForWorker();
    Start(1);
    WaitForWorker();
    EXPECT_EQ(ServiceURL(), server_.Url(L"/api.init.php"));
    EXPECT_EQ(DialogTrim(), 10);

    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        EXPECT_EQ(request.requestLine, "GET /api.init.php HTTP/1.1");
        std::vector<std::string> names;
        for (const auto& header : request.headers) {
            // User-Agent shares the prefix and is left out. The names keep the order in which they
            // were sent, so the comparison below checks order as well as presence.
            if (header.first.starts_with("User-") && header.first != "User-Agent") names.push_back(header.first);
        }
        EXPECT_EQ(names, (std::vector<std::string>{"User-Version", "User-Language", "User-Debug", "User-Union"}));
        EXPECT_EQ(request.Header("User-Version"), "3.12.500.65535");  // this program's file version
        EXPECT_EQ(request.Header("User-Language"), "ko");
        EXPECT_EQ(request.Header("User-Debug"), "false");
        EXPECT_EQ(request.Header("User-Union").size(), 32u);
    }
    EXPECT_EQ(requests[0].Header("User-Union"), requests[1].Header("User-Union"));
    EXPECT_EQ(events_, (std::vector<std::wstring>{L"callback:false after 0 steps", L"callback:false after 0 steps"}));
    EXPECT_EQ(data_, L"{}");
}

TEST_F(CheckUpdateTest, HoldRequestCarriesVersionAndCommand)
{
    // The check runs first because the hold requests take no address of their own and go to the
    // one given here. Its request is number 0, which is why the loop below starts at 1.
    Start(1);
    WaitForWorker();
    SendHoldRequest();
    StartHoldRequest();
    // Hold requests have no callback to follow, so the test waits for the server to have seen all
    // three.
    ASSERT_TRUE(server_.WaitForRequests(3, 60000));
    const auto requests = server_.Requests();
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(requests[i].requestLine, "GET /api.init.php HTTP/1.1");
        std::vector<std::pair<std::string, std::string>> user;
        for (const auto& header : requests[i].headers) {
            if (header.first.starts_with("User-") && header.first != "User-Agent") user.push_back(header);
        }
        EXPECT_EQ(user, (std::vector<std::pair<std::string, std::string>>{{"User-Version", "3.12.500.65535"},
                                                                          {"User-Command", "hold"}}));
    }
}

TEST_F(CheckUpdateTest, ErrorStatusWithABodyIsTheAnswer)
{
    // A retry would show as 3 steps and a second request. Zero steps and one request prove that a
    // 500 with a body is accepted at once.
    server_.SetResponder([](const HttpRequestRecord&) { return Answer("{\"name_white\":[\"x\"]}", 500); });
    Start(3);
    WaitForWorker();
    EXPECT_EQ(events_, std::vector<std::wstring>{L"callback:false after 0 steps"});
    EXPECT_EQ(data_, L"{\"name_white\":[\"x\"]}");
    EXPECT_EQ(server_.Requests().size(), 1u);
}

TEST_F(CheckUpdateTest, ThreeRefusalsThenTheAnswerOnTheFourthAttempt)
{
    server_.SetResponder([](const HttpRequestRecord&) { return Answer("fourth"); });
    server_.Refuse();
    // Two steps per pause: the third pause begins at step 5, and the port opens then.
    Start(2, [this](int step) {
        // Steps 1-2, 3-4 and 5-6 are the three pauses. Opening the port at step 5 leaves the third
        // attempt refused and lets the fourth through after step 6. The refused attempts never
        // reach the server, hence one recorded request.
        if (step == 5) server_.Listen();
    });
    WaitForWorker();
    EXPECT_EQ(events_, std::vector<std::wstring>{L"callback:false after 6 steps"});
    EXPECT_EQ(data_, L"fourth");
    EXPECT_EQ(server_.Requests().size(), 1u);
}

TEST_F(CheckUpdateTest, SixFailuresGiveAnEmptyAnswerAfterSixPauses)
{
    server_.SetResponder([](const HttpRequestRecord&) { return CloseEarly(); });
    Start(3);
    WaitForWorker();
    // Six attempts with a 3-step pause after each, the last included, make 18 steps.
    EXPECT_EQ(events_, std::vector<std::wstring>{L"callback:false after 18 steps"});
    EXPECT_EQ(data_, L"");
    EXPECT_EQ(server_.Requests().size(), 6u);
}

TEST_F(CheckUpdateTest, TerminatingDuringAPauseEndsTheWorkerWithoutCallback)
{
    server_.SetResponder([](const HttpRequestRecord&) { return CloseEarly(); });
    // With 1000 steps to a pause, step 3 lies well inside the first one. The count staying at 3
    // shows that the flag is looked at between steps, not just at the end of a pause.
    Start(1000, [](int step) {
        if (step == 3) SetApplicationTerminating(true);
    });
    WaitForWorker();
    EXPECT_EQ(steps_, 3);
    EXPECT_TRUE(events_.empty());
    EXPECT_FALSE(called_);
    EXPECT_EQ(server_.Requests().size(), 1u);
}

TEST_F(CheckUpdateTest, CompletionOffersUpdateAndNoticeBeforeTheCallback)
{
    server_.SetResponder([](const HttpRequestRecord&) {
        return Answer(R"({"update":"https://dl.example/setup.exe","notify":"https://news.example/"})");
    });
    answerYes_ = true;
    Start(1);
    WaitForWorker();
    EXPECT_EQ(events_, (std::vector<std::wstring>{L"dialog", L"open:https://dl.example/setup.exe",
                                                  L"notice:https://news.example/", L"callback:true after 0 steps"}));

    events_.clear();
    answerYes_ = false;
    Start(1);
    WaitForWorker();
    EXPECT_EQ(events_, (std::vector<std::wstring>{L"dialog", L"notice:https://news.example/",
                                                  L"callback:false after 0 steps"}));
}

TEST_F(CheckUpdateTest, ValuesThatAreNotHttpsAddressesAreIgnored)
{
    server_.SetResponder([](const HttpRequestRecord&) {
        return Answer(R"({"update":"C:\\Windows\\System32\\calc.exe","notify":"file:///C:/Windows/win.ini"})");
    });
    // Yes is preset so that a wrongly offered value would be opened and show up in the events.
    answerYes_ = true;
    Start(1);
    WaitForWorker();
    EXPECT_EQ(events_, std::vector<std::wstring>{L"callback:false after 0 steps"});
}

TEST_F(CheckUpdateTest, BrokenEscapesEmptyTheirValuesAndTheCallbackStillRuns)
{
    // Both values begin as valid https addresses, so the absence of events shows that the part
    // before the broken escape is not used either.
    server_.SetResponder([](const HttpRequestRecord&) {
        return Answer(R"({"update":"https://dl.example/\u00zz","notify":"https://news.example/\uqq"})");
    });
    answerYes_ = true;
    Start(1);
    WaitForWorker();
    EXPECT_EQ(events_, std::vector<std::wstring>{L"callback:false after 0 steps"});
    EXPECT_TRUE(called_);
}

TEST_F(CheckUpdateTest, TheFirstWaitEndsBeforeALateAnswerOnly)
{
    using std::chrono::milliseconds;
    struct Case {
        const char* name;
        unsigned answerDelayMs;
        milliseconds firstWait;
        std::vector<std::wstring> expected;
    };
    const Case cases[] = {
        {"late answer", 2000, milliseconds(200),
         {L"wait over", L"dialog", L"notice:https://news.example/", L"callback:false after 0 steps"}},
        // The question stays open past the first wait, which the answer had already ended.
        {"answer in time", 0, milliseconds(2000),
         {L"dialog", L"notice:https://news.example/", L"callback:false after 0 steps"}},
    };
    ULONGLONG started = 0;
    milliseconds firstWait{};
    SetUpdateWindows({
        [&](const std::wstring&) {
            Record(L"dialog");
            // For the late answer this moment, 200 + 500 = 700 ms after the start, has passed
            // before the answer comes at 2000 ms, so the dialog closes at once. For the answer in
            // time the dialog stays open until 2500 ms, past the 2000 ms wait, and pumps messages
            // so that a wrongly pending "wait over" could still be recorded.
            const ULONGLONG until = started + firstWait.count() + 500;
            PumpUntil([until] { return GetTickCount64() > until; });
            return false;
        },
        [this](const std::wstring& target) { Record(L"notice:" + target); },
        [this](std::wstring_view target) { Record(L"open:" + std::wstring(target)); },
    });
    for (const Case& test : cases) {
        events_.clear();
        server_.SetResponder([delay = test.answerDelayMs](const HttpRequestRecord&) {
            HttpReply reply = Answer(R"({"update":"https://dl.example/","notify":"https://news.example/"})");
            reply.delayMs = delay;
            return reply;
        });
        firstWait_ = firstWait = test.firstWait;
        started = GetTickCount64();
        Start(1);
        WaitForWorker();
        EXPECT_EQ(events_, test.expected) << test.name;
    }
}

TEST_F(CheckUpdateTest, ARefusedIdentifierKeyStillSendsTheRequestWithAnEmptyIdentifier)
{
    HKEY created = nullptr;
    // Makes sure the key exists before access to it is refused. Only its existence is needed, so
    // the handle is closed straight away.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Tessarin", 0, nullptr, 0, KEY_READ | KEY_WOW64_64KEY,
                              nullptr, &created, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(created);
    {
        // The refusal must last until the worker has finished, so WaitForWorker belongs inside
        // this block.
        const test::RefusingKey refused(L"Software\\Tessarin", KEY_QUERY_VALUE | KEY_SET_VALUE);
        ASSERT_TRUE(refused.Applied());
        Start(1);
        WaitForWorker();
    }
    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // Presence is checked apart from the value, so a header left out cannot pass for an empty one.
    EXPECT_TRUE(requests[0].HasHeader("User-Union"));
    EXPECT_EQ(requests[0].Header("User-Union"), "");
    EXPECT_EQ(requests[0].Header("User-Version"), "3.12.500.65535");
    EXPECT_EQ(events_, std::vector<std::wstring>{L"callback:false after 0 steps"});
}

TEST_F(CheckUpdateTest, BadAnswersGiveDefaults)
{
    std::string unbalanced;
    for (int i = 0; i < 10000; ++i) unbalanced += "{\"update\":\"\\\"}}\"{\"notify\":{";
    const std::string answers[] = {
        "",
        std::string("\xFF\xFE\x00\x80 \"update\":\"https://x.example/\xC3", 34),
        std::string(50 * 1000 * 1000, '{'),
        unbalanced,
    };
    answerYes_ = true;
    for (const auto& answer : answers) {
        events_.clear();
        server_.SetResponder([answer](const HttpRequestRecord&) { return Answer(answer); });
        Start(1);
        WaitForWorker();
        // Zero steps even for the empty body: a completed reply without content is an answer, not
        // a failed attempt to repeat. The size names the failing case, as the content may run to
        // 50 million characters.
        EXPECT_EQ(events_, std::vector<std::wstring>{L"callback:false after 0 steps"}) << answer.size();
        EXPECT_TRUE(called_);
    }
}

}  // namespace
}  // namespace vornetta
