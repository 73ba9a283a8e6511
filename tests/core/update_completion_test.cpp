/*
 * Checks the step that runs once an update answer has arrived: ask about the update, open its
 * address, show the notice, call back. The fixture replaces the windows and the callback with
 * functions that append to one list, so each test compares both what happened and in which order.
 * Answers without a usable offer must still reach the callback, with launched false.
 */
#include "core/update_completion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>


namespace vornetta {
namespace {

// Records, in order, what the completion step showed, opened and called back.
class UpdateCompletionTest : public testing::Test {
protected:
    // The functions are given in the order question, notice, opener. They hold a pointer to the
    // fixture, so they must not be used after the test has ended.
    UpdateWindows Windows(bool answerYes)
    {
        return {
            [this, answerYes](const std::wstring& data) {
                calls_.push_back(L"dialog:" + data);
                return answerYes;
            },
            [this](const std::wstring& target) { calls_.push_back(L"notice:" + target); },
            [this](std::wstring_view target) { calls_.push_back(L"open:" + std::wstring(target)); },
        };
    }
    // Logs the launched flag along with the answer, which makes a wrong flag show up as a
    // differing entry.
    UpdateProc Proc()
    {
        return [this](bool launched, const std::wstring& data) {
            calls_.push_back(std::wstring(L"callback:") + (launched ? L"true:" : L"false:") + data);
        };
    }

    // The one log all the functions write to. The fixture is new for each test, but a test that
    // runs the step more than once has to clear it in between.
    std::vector<std::wstring> calls_;
};

TEST_F(UpdateCompletionTest, YesOpensTheUpdateThenShowsTheNoticeThenCallsBack)
{
    const std::wstring data = LR"({"update":"https://dl.example/setup.exe","notify":"https:\/\/news.example\/"})";
    CompleteUpdate(data, Proc(), Windows(true));
    const std::vector<std::wstring> expected{
        L"dialog:" + data,
        L"open:https://dl.example/setup.exe",
        L"notice:https://news.example/",
        L"callback:true:" + data,
    };
    EXPECT_EQ(calls_, expected);
}

TEST_F(UpdateCompletionTest, NoLeavesLaunchedFalse)
{
    const std::wstring data = LR"({"update":"https://dl.example/setup.exe","notify":"https://news.example/"})";
    // Declining skips the opener only; the notice does not depend on the reply.
    CompleteUpdate(data, Proc(), Windows(false));
    const std::vector<std::wstring> expected{
        L"dialog:" + data,
        L"notice:https://news.example/",
        L"callback:false:" + data,
    };
    EXPECT_EQ(calls_, expected);
}

TEST_F(UpdateCompletionTest, AnswersWithoutOffersOnlyCallBack)
{
    for (const std::wstring& data : {
             std::wstring(LR"({"file_white":["a.exe*"],"name_white":[],"name_black":[]})"),
             std::wstring(LR"({"update":null,"notify":5})"),
             std::wstring(LR"({"update": "https://dl.example/"})"),
             std::wstring(L""),
             std::wstring(L"\xfffd\xfffd not json {\"\"\"}}}{"),
         }) {
        calls_.clear();
        // The question would be answered with yes, so an offer wrongly taken from such an answer
        // would show up as additional entries.
        CompleteUpdate(data, Proc(), Windows(true));
        EXPECT_EQ(calls_, std::vector<std::wstring>{L"callback:false:" + data}) << testing::PrintToString(data);
    }
}

TEST_F(UpdateCompletionTest, ValuesThatAreNotHttpsAddressesAreIgnored)
{
    // The values are escaped twice, for C++ and for JSON. Four backslashes here are two in the
    // answer and one in the value; \\\" is an escaped quote in the answer, so the value goes on
    // past it and is refused as a whole.
    for (const std::wstring value : {L"C:\\\\Windows\\\\System32\\\\calc.exe", L"calc.exe", L"file:///C:/x.exe",
                                     L"http://dl.example/setup.exe", L"https://dl.example/a b",
                                     L"https://dl.example/\\\" --flag", L"\\\\\\\\server\\\\share\\\\x.exe"}) {
        calls_.clear();
        // The same value stands under both keys, so one run shows that neither the question nor
        // the notice appears.
        const std::wstring data = L"{\"update\":\"" + value + L"\",\"notify\":\"" + value + L"\"}";
        CompleteUpdate(data, Proc(), Windows(true));
        EXPECT_EQ(calls_, std::vector<std::wstring>{L"callback:false:" + data}) << testing::PrintToString(value);
    }
}

TEST_F(UpdateCompletionTest, ABrokenEscapeEmptiesItsValueAndTheStepGoesOn)
{
    // In "update": no question, the notice still shows. In "notify": the update is offered, no notice.
    const std::wstring badUpdate = LR"({"update":"https://dl.example/\u00zz","notify":"https://news.example/"})";
    CompleteUpdate(badUpdate, Proc(), Windows(true));
    EXPECT_EQ(calls_, (std::vector<std::wstring>{L"notice:https://news.example/", L"callback:false:" + badUpdate}));

    calls_.clear();
    const std::wstring badNotify = LR"({"update":"https://dl.example/","notify":"\uqqqq"})";
    CompleteUpdate(badNotify, Proc(), Windows(true));
    const std::vector<std::wstring> expected{L"dialog:" + badNotify, L"open:https://dl.example/",
                                             L"callback:true:" + badNotify};
    EXPECT_EQ(calls_, expected);
}

}  // namespace
}  // namespace vornetta
