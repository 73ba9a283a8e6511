// The starts of Windows as its Diagnostics-Performance log tells them: the rendered events read
// through the seam the event log's reader stands behind, and the real log, which Wine does not keep.
#include "win/boot_events.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win/hang_guard.h"

namespace vornetta {
namespace {

// Checks how rendered boot events become start times and durations, first one event at a time and
// then as a list. A builder fills a complete event from default figures, and each test overrides
// only the figures it is about, so a failure points at that field. The list test passes its own
// reader in place of the real log, and the last test calls the same function with no reader. Reads
// that might not end run under a time limit, which adds an outer optional around their result.
struct BootFigures {
    std::wstring EventId = L"100";
    // The seven-digit fraction is half a second on purpose: it shows whether the reader drops or
    // rounds it.
    std::wstring BootStart = L"2026-12-14T07:58:10.5000000Z";
    // The default total is the sum of the two parts below: 19621 + 23000 = 42621.
    std::wstring BootTime = L"42621";
    std::wstring MainPath = L"19621";
    std::wstring PostBoot = L"23000";
};

// An event 100 as EvtRender gives it (EvtRenderEventXml), its fields those of the event's template
// in the provider's published manifest, in its order; an empty figure is left out.
std::wstring BootEventXml(const BootFigures& figures)
{
    const auto data = [](const wchar_t* name, const std::wstring& value) {
        // An empty value yields no element at all, so a test sees a missing field and not an empty
        // one.
        return value.empty() ? std::wstring() : L"<Data Name='" + std::wstring(name) + L"'>" + value + L"</Data>";
    };
    // Values go in unescaped, so a figure must not hold markup characters such as < or &. The
    // event's own creation time, 08:04:31, differs from the default start, 07:58:10, so a reader
    // that took the wrong one would fail.
    return L"<Event xmlns='http://schemas.microsoft.com/win/2004/08/events/event'><System>"
           L"<Provider Name='Microsoft-Windows-Diagnostics-Performance' Guid='{CFC18EC0-96B1-4EBA-961B-622CAEE05B0A}'/>"
           L"<EventID>" + figures.EventId + L"</EventID><Version>2</Version><Level>2</Level><Task>4002</Task>"
           L"<Opcode>34</Opcode><Keywords>0x8000000000010000</Keywords>"
           L"<TimeCreated SystemTime='2026-12-14T08:04:31.2345678Z'/><EventRecordID>117</EventRecordID>"
           L"<Correlation ActivityID='{6E1E3D2B-1F5A-0001-5B3D-1E6E5A1FDB01}'/>"
           L"<Execution ProcessID='2964' ThreadID='4532'/>"
           L"<Channel>Microsoft-Windows-Diagnostics-Performance/Operational</Channel><Computer>PC</Computer>"
           L"<Security UserID='S-1-5-19'/></System><EventData>" +
           data(L"BootTsVersion", L"2") + data(L"BootStartTime", figures.BootStart) +
           data(L"BootEndTime", L"2026-12-14T08:01:20.4495121Z") + data(L"SystemBootInstance", L"16") +
           data(L"UserBootInstance", L"14") + data(L"BootTime", figures.BootTime) +
           data(L"MainPathBootTime", figures.MainPath) + data(L"BootKernelInitTime", L"27") +
           data(L"BootDriverInitTime", L"1338") + data(L"BootDevicesInitTime", L"1075") +
           data(L"BootPrefetchInitTime", L"0") + data(L"BootPrefetchBytes", L"0") + data(L"BootAutoChkTime", L"0") +
           data(L"BootSmssInitTime", L"4470") + data(L"BootCriticalServicesInitTime", L"393") +
           data(L"BootUserProfileProcessingTime", L"3617") + data(L"BootMachineProfileProcessingTime", L"3") +
           data(L"BootExplorerInitTime", L"3917") + data(L"BootNumStartupApps", L"20") +
           data(L"BootPostBootTime", figures.PostBoot) + data(L"BootIsRebootAfterInstall", L"false") +
           data(L"BootRootCauseStepImprovementBits", L"0") + data(L"BootRootCauseGradualImprovementBits", L"0") +
           data(L"BootRootCauseStepDegradationBits", L"0") + data(L"BootRootCauseGradualDegradationBits", L"0") +
           data(L"BootIsDegradation", L"false") + data(L"BootIsStepDegradation", L"false") +
           data(L"BootIsGradualDegradation", L"false") + data(L"BootImprovementDelta", L"0") +
           data(L"BootDegradationDelta", L"0") + data(L"BootIsRootCauseIdentified", L"false") +
           data(L"OSLoaderDuration", L"655") + data(L"BootPNPInitStartTimeMS", L"27") +
           data(L"BootPNPInitDuration", L"1372") + data(L"OtherKernelInitDuration", L"364") +
           data(L"SystemPNPInitStartTimeMS", L"1725") + data(L"SystemPNPInitDuration", L"1041") +
           data(L"SessionInitStartTimeMS", L"2773") + data(L"Session0InitDuration", L"2067") +
           data(L"Session1InitDuration", L"1211") + data(L"SessionInitOtherDuration", L"1191") +
           data(L"WinLogonStartTimeMS", L"7244") + data(L"OtherLogonInitActivityDuration", L"736") +
           data(L"UserLogonWaitDuration", L"7520") +
           L"</EventData></Event>";
}

TEST(BootEventsTest, AnEvent100TellsWhenTheStartBeganAndHowLongItTook)
{
    const auto read = ReadBootEvent(BootEventXml({}));
    ASSERT_TRUE(read);
    // 07:58:10.5 is expected as second 10: the fraction is cut off, not rounded up to 11.
    EXPECT_EQ(read->BootStart, (UtcTime{2026, 12, 14, 7, 58, 10}));
    EXPECT_EQ(read->BootMs, 42621u);
    EXPECT_EQ(read->MainPathMs, 19621u);
    EXPECT_EQ(read->PostBootMs, 23000u);
    // The parts are extras: a start without them still has its duration.
    const auto whole = ReadBootEvent(BootEventXml({.MainPath = L"", .PostBoot = L""}));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->BootMs, 42621u);
    // A missing part comes back as 0 and does not make the whole read fail.
    EXPECT_EQ(whole->MainPathMs, 0u);
}

TEST(BootEventsTest, AnEventThatTellsNoStartIsPassedOver)
{
    // Kept whole so that one case can cut it just before the name MainPathBootTime. The id, start
    // time and duration all come earlier in the text, so only the broken XML can be the reason to
    // reject that case.
    const std::wstring whole = BootEventXml({});
    const struct {
        const char* What;
        std::wstring Xml;
    } cases[] = {
        {"another event", BootEventXml({.EventId = L"101"})},
        {"no start time", BootEventXml({.BootStart = L""})},
        {"a start time that is no time", BootEventXml({.BootStart = L"14.12.2026 07:58"})},
        {"no duration", BootEventXml({.BootTime = L""})},
        {"a duration that is no number", BootEventXml({.BootTime = L"-5"})},
        {"cut short", whole.substr(0, whole.find(L"MainPathBootTime"))},
        {"not XML", L"BootTime=42621"},
        {"empty", L""},
    };
    for (const auto& c : cases) {
        // The lambda owns a copy of the text, so it does not lean on the loop's variable should it
        // outlast the wait.
        const auto read = test::EndedWithin(test::kGenerousWait, [xml = c.Xml] { return ReadBootEvent(xml); });
        ASSERT_TRUE(read) << c.What << ": the read did not end";
        // The outer optional says the read ended; the inner one, tested here, must be empty
        // because no start was found.
        EXPECT_FALSE(*read) << c.What;
    }
}

TEST(BootEventsTest, TheNewestTenAreAskedAndWhatWasReadBeforeAnErrorStays)
{
    // Starts at 0, so the 10 expected below can only come from the call.
    std::size_t asked = 0;
    const BootDurations read = ReadBootDurations([&](std::size_t count, std::vector<std::wstring>& events) {
        asked = count;
        events.push_back(BootEventXml({.BootStart = L"2026-12-14T07:58:10Z", .BootTime = L"30000"}));
        events.push_back(BootEventXml({.EventId = L"200"}));
        events.push_back(BootEventXml({.BootStart = L"2026-12-13T07:50:00.1Z", .BootTime = L"50000"}));
        // The error arrives after three events were already handed over, as when a log fails
        // partway through.
        return static_cast<DWORD>(ERROR_ACCESS_DENIED);
    });
    EXPECT_EQ(asked, 10u);
    EXPECT_EQ(read.Error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // Three events went in and the one with id 200 is dropped, leaving two. The assertion stops
    // the test before the indexing below could run past the end.
    ASSERT_EQ(read.Durations.size(), 2u);
    EXPECT_EQ(read.Durations[0].BootMs, 30000u);
    // The reader's order is kept, and a one-digit fraction is accepted as well as seven digits or
    // none.
    EXPECT_EQ(read.Durations[1].BootStart, (UtcTime{2026, 12, 13, 7, 50, 0}));
}

bool UnderWine()
{
    // This call takes no reference on the module, so there is nothing to release.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    // Wine's ntdll exports this function and the one in Windows does not, so finding it is enough;
    // it is never called.
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Wine keeps no Diagnostics-Performance log: the read says why and ends; on Windows every start
// it reads is whole.
TEST(BootEventsTest, TheRealLogIsReadOrSaysWhyNot)
{
    const auto read = test::EndedWithin(test::kGenerousWait, [] { return ReadBootDurations(); });
    ASSERT_TRUE(read) << "the read did not end";
    if (UnderWine()) {
        // An empty list alone would look like a log without starts, so the error must be set too.
        EXPECT_NE(read->Error, static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_TRUE(read->Durations.empty());
    }
    // Windows file times count from 1601, so a year left at zero fails here. With no starts the
    // loop checks nothing, and an error on Windows does not fail the test.
    for (const auto& duration : read->Durations) EXPECT_GT(duration.BootStart.Year, 1600);
    // Printed because the test can pass with or without starts; the output shows which it was.
    std::printf("the event log answered %lu with %zu starts\n", static_cast<unsigned long>(read->Error),
                read->Durations.size());
}

}  // namespace
}  // namespace vornetta
