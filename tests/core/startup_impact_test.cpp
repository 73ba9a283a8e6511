/*
 * Checks how a sign-in's recorded processes become the impact of a startup entry: figures and
 * times are read from text, processes are assigned to entries, their costs are added and graded,
 * and the results are ranked, named and formatted. Process, Hosted and Timed build process records
 * with just the fields a rule needs, and MeasureFile measures an entry known by its file alone. In
 * the tests of assignment each process has a CPU time of its own, chosen so that a sum shows which
 * processes were counted. Two rankings are covered, one of entries with their descendants and one
 * of single processes.
 */
#include "core/startup_impact.h"

#include <gtest/gtest.h>

#include <string>

namespace vornetta {

// Found by the test macros beside the type: a failed comparison then shows the names and figures.
void PrintTo(const ProcessCost& cost, std::ostream* out)
{
    *out << testing::PrintToString(cost.Name) << " " << ImpactName(cost.Impact.Level) << " " << cost.Impact.CpuUs << " us "
         << cost.Impact.DiskBytes << " bytes";
}

namespace {

// Leaving out the disk bytes gives a measured zero, not a missing figure. A process with no
// figures at all must be given nullopt for both.
SignInProcess Process(std::wstring image, std::uint32_t pid, std::optional<std::uint32_t> parent,
                      std::optional<std::uint64_t> cpuUs, std::optional<std::uint64_t> diskBytes = 0)
{
    return {std::move(image), pid, parent, cpuUs, diskBytes};
}

// A process of a host program, known by its command line.
SignInProcess Hosted(std::wstring image, std::wstring commandLine, std::uint32_t pid, std::optional<std::uint32_t> parent,
                     std::uint64_t cpuUs)
{
    SignInProcess process = Process(std::move(image), pid, parent, cpuUs);
    // The command line is set afterwards because Process leaves it out; the tests that use Process
    // alone match by file.
    process.CommandLine = std::move(commandLine);
    return process;
}

// A process with the start times the record keeps; a time is the second of a minute.
SignInProcess Timed(std::wstring image, std::uint32_t pid, std::uint32_t parent, std::uint64_t cpuUs,
                    std::optional<std::uint64_t> started, std::optional<std::uint64_t> parentStarted)
{
    SignInProcess process = Process(std::move(image), pid, parent, cpuUs);
    // Either time may be missing, which is how the tests reach the fallback from the parent's
    // recorded start to the child's own.
    process.StartTime = started;
    process.ParentStartTime = parentStarted;
    return process;
}

// Only the file is filled in, with no command line and no service name. The record may be null,
// which means that nothing was measured.
EntryImpact MeasureFile(const SignInRecord* record, std::wstring_view file, bool enabled = true)
{
    return MeasureEntry(record, {file}, enabled);
}

TEST(StartupImpactTest, FiguresAreReadInTheirOwnUnits)
{
    EXPECT_EQ(CpuMicroseconds(L"1400", L"us"), 1400u);
    // Space around the number is ignored and the unit is read in any case: 12 ms becomes 12000
    // microseconds.
    EXPECT_EQ(CpuMicroseconds(L" 12\r\n", L"MS"), 12000u);
    EXPECT_EQ(CpuMicroseconds(L"2", L"s"), 2000000u);
    EXPECT_EQ(DiskBytes(L"4096", L"bytes"), 4096u);
    // A kilobyte is 1024 bytes here, so 3 KB is 3072.
    EXPECT_EQ(DiskBytes(L"3", L"KB"), 3072u);
    EXPECT_EQ(DiskBytes(L"18446744073709551615", L"bytes"), 18446744073709551615u);
    // Signs, decimals, hexadecimal and unknown units are refused. So are two kinds of overflow:
    // the number after the largest 64-bit one, and one that fits until it is multiplied by a
    // million to turn seconds into microseconds.
    for (const auto& [number, units] : {std::pair<const wchar_t*, const wchar_t*>{L"5", L"hours"}, {L"5", L""},
                                        {L"-5", L"us"}, {L"1.5", L"us"}, {L"", L"us"}, {L"0x10", L"us"},
                                        {L"18446744073709551616", L"us"}, {L"99999999999999999", L"s"}})
        EXPECT_FALSE(CpuMicroseconds(number, units)) << testing::PrintToString(std::wstring(number));
    // The number fits, but times 1048576 it comes to about 2.1 * 10^19, above the 64-bit limit of
    // about 1.8 * 10^19.
    EXPECT_FALSE(DiskBytes(L"20000000000000", L"MB"));
    // A process number is read the same way, without units.
    EXPECT_EQ(RecordNumber(L" 4294967296\n"), 4294967296u);
    // The whole text must be a number; leading digits are not taken on their own.
    EXPECT_FALSE(RecordNumber(L"12a"));
}

// Times order and equal as the moments do; fewer decimals are the same moment padded.
TEST(StartupImpactTest, RecordTimesOrderAsTheMomentsDo)
{
    // Neighbours differ by as little as one ten-millionth of a second, or carry over into the next
    // minute, hour, day, month or year, so one misjudged field would break the order.
    const wchar_t* ascending[] = {
        L"2019/12/31:23:59:59.9999999", L"2020/09/11:18:12:30.2666535", L"2020/09/11:18:12:48",
        L"2020/09/11:18:12:48.0000001", L"2020/09/11:18:12:48.6685573", L"2020/09/11:18:13:00.1",
        L"2020/09/11:19:00:00.0",       L"2020/09/12:00:00:00.0",       L"2020/10/01:00:00:00.0",
    };
    for (std::size_t i = 0; i < std::size(ascending); ++i) {
        const auto earlier = RecordTime(ascending[i]);
        ASSERT_TRUE(earlier) << testing::PrintToString(std::wstring(ascending[i]));
        // Every later time is compared, not just the next one. A time that cannot be read becomes
        // 0 and fails the comparison instead of stopping the test.
        for (std::size_t j = i + 1; j < std::size(ascending); ++j)
            EXPECT_LT(*earlier, RecordTime(ascending[j]).value_or(0)) << i << " " << j;
    }
    EXPECT_EQ(RecordTime(L"\r\n 2020/09/11:18:12:48.5 "), RecordTime(L"2020/09/11:18:12:48.5000000"));
    // Fields must have their full width and lie in range, and a point must be followed by one to
    // seven digits: eight are refused, not cut.
    for (const wchar_t* bad : {L"", L"2020-09-11T18:12:48Z", L"2020/9/11:18:12:48.1", L"2020/13/11:18:12:48.1",
                               L"2020/00/11:18:12:48.1", L"2020/09/32:18:12:48.1", L"2020/09/11:24:12:48.1",
                               L"2020/09/11:18:60:48.1", L"2020/09/11:18:12:48.", L"2020/09/11:18:12:48.12345678",
                               L"2020/09/11:18:12:48.1x", L"2020/09/11:18:12", L"2020/09/11 18:12:48"})
        EXPECT_FALSE(RecordTime(bad)) << testing::PrintToString(std::wstring(bad));
}

TEST(StartupImpactTest, GradesAsTaskManagerDoes)
{
    // Either figure alone can raise the grade, and a limit itself still belongs to the lower one.
    // 300 ms with 300 KB is low, and one microsecond or one byte more is medium; 1 s with 3 MB is
    // medium, and the next unit of either is high.
    const struct {
        std::uint64_t cpuUs, diskBytes;
        ImpactLevel level;
    } cases[] = {
        {0, 0, ImpactLevel::Low},
        {300000, 300 * 1024, ImpactLevel::Low},
        {300001, 0, ImpactLevel::Medium},
        {0, 300 * 1024 + 1, ImpactLevel::Medium},
        {1000000, 3 * 1024 * 1024, ImpactLevel::Medium},
        {1000001, 0, ImpactLevel::High},
        {0, 3 * 1024 * 1024 + 1, ImpactLevel::High},
    };
    for (const auto& c : cases) EXPECT_EQ(GradeImpact(c.cpuUs, c.diskBytes), c.level) << c.cpuUs << " " << c.diskBytes;
}

// The processes of the entry's file add up with those they started, down the chain; others,
// and chains that loop, count nothing.
TEST(StartupImpactTest, AnEntryCountsItsFilesProcessesAndTheirDescendants)
{
    // The parent numbers form the chains: 10 started 12, which started 13, while 30 and 31 name
    // each other. Number 4 is a parent that has no process in the record, so sharing it links
    // nothing.
    const SignInRecord record{{2026, 12, 14, 8, 0, 0},
                              {
                                  Process(L"C:\\Tools\\Tray.exe", 10, 4, 800000, 1000),
                                  Process(L"c:\\tools\\tray.EXE", 11, 4, 100000, 0),  // the same file again
                                  Process(L"C:\\Tools\\helper.exe", 12, 10, 300000, 2000),  // a child
                                  Process(L"C:\\Tools\\deeper.exe", 13, 12, 1000, std::nullopt),  // a grandchild
                                  Process(L"C:\\Other\\other.exe", 20, 4, 5000000, 0),
                                  Process(L"C:\\Loop\\a.exe", 30, 31, 1, 0),
                                  Process(L"C:\\Loop\\b.exe", 31, 30, 1, 0),
                                  Process(L"C:\\Odd\\odd.exe", 40, std::nullopt, std::nullopt, std::nullopt),
                              }};
    const EntryImpact tray = MeasureFile(&record, L"C:\\TOOLS\\TRAY.EXE");
    EXPECT_EQ(tray.Level, ImpactLevel::High);
    // Both processes of the file count, compared without regard to case, then the child and the
    // grandchild: 800000 + 100000 + 300000 + 1000. The grandchild's missing disk figure adds
    // nothing to 1000 + 2000.
    EXPECT_EQ(tray.CpuUs, 1201000u);
    EXPECT_EQ(tray.DiskBytes, 3000u);
    const EntryImpact helper = MeasureFile(&record, L"C:\\Tools\\helper.exe");
    EXPECT_EQ(helper.Level, ImpactLevel::Medium);
    // Measured from the child, the chain runs only downwards: 300000 + 1000, without the tray that
    // started it.
    EXPECT_EQ(helper.CpuUs, 301000u);
    EXPECT_EQ(MeasureFile(&record, L"C:\\Loop\\a.exe").CpuUs, 2u) << "a loop counts each process once";
    // The process is in the record but has neither figure, so it is not measured; calling it low
    // would claim a cost that nobody recorded.
    EXPECT_EQ(MeasureFile(&record, L"C:\\Odd\\odd.exe").Level, ImpactLevel::NotMeasured) << "no figure";
    EXPECT_EQ(MeasureFile(&record, L"C:\\New\\new.exe").Level, ImpactLevel::NotMeasured);
    EXPECT_EQ(MeasureFile(&record, L"").Level, ImpactLevel::NotMeasured);
    EXPECT_EQ(MeasureFile(nullptr, L"C:\\Tools\\Tray.exe").Level, ImpactLevel::NotMeasured);
    // An entry that is switched off has no impact, even though its file's processes are in the
    // record.
    EXPECT_EQ(MeasureFile(&record, L"C:\\Tools\\Tray.exe", false).Level, ImpactLevel::None);
    EXPECT_EQ(ImpactName(ImpactLevel::NotMeasured), "not measured");

    // The totals take each process once, whichever entry it belongs to, and the one without
    // figures still counts among the eight: 1201000 + 5000000 + 2.
    const SignInTotals totals = TotalOf(record);
    EXPECT_EQ(totals.Processes, 8u);
    EXPECT_EQ(totals.CpuUs, 6201002u);
    EXPECT_EQ(totals.DiskBytes, 3000u);
}

// A number used again within the sign-in: each child goes to the holder of its parent's number that
// started it, by the parent's start time it recorded, else by its own start time; where nothing
// tells the holders apart the child goes to none.
TEST(StartupImpactTest, AChildGoesToTheHolderOfItsParentsNumberThatStartedIt)
{
    // After the image come the number, the parent's number, the CPU time, the process's own start
    // and its parent's start. The CPU times are powers of ten, so each digit of a sum stands for
    // one process.
    const SignInRecord record{{2026, 12, 14, 8, 0, 0},
                              {
                                  Timed(L"C:\\A\\first.exe", 10, 4, 1, 1, 0),
                                  Timed(L"C:\\A\\child.exe", 20, 10, 10, 2, 1),
                                  Timed(L"C:\\B\\second.exe", 10, 4, 100, 5, 0),  // 10 again, once first.exe ended
                                  Timed(L"C:\\B\\child.exe", 21, 10, 1000, 6, 5),
                                  Timed(L"C:\\A\\late.exe", 22, 10, 10000, 7, 1),  // first.exe's, recorded late
                                  Timed(L"C:\\B\\untold.exe", 23, 10, 100000, 8, std::nullopt),  // the latest before it
                                  Timed(L"C:\\A\\between.exe", 24, 10, 1000000, 3, std::nullopt),
                                  Timed(L"C:\\X\\orphan.exe", 25, 10, 10000000, 0, 9),  // before either
                                  // Two holders of 30 and a child: no time to tell them apart.
                                  Timed(L"C:\\C\\c.exe", 30, 4, 1, std::nullopt, std::nullopt),
                                  Timed(L"C:\\D\\d.exe", 30, 4, 2, std::nullopt, std::nullopt),
                                  Timed(L"C:\\C\\child.exe", 31, 30, 4, std::nullopt, std::nullopt),
                              }};
    // This is first.exe with child, late and between: 1 + 10 + 10000 + 1000000. late.exe began at
    // 7, when second.exe held the number, but its recorded parent start of 1 outranks that.
    // between.exe has no parent start, and at 3 only the first holder had begun.
    EXPECT_EQ(MeasureFile(&record, L"C:\\A\\first.exe").CpuUs, 1010011u);
    // This is second.exe with its child and untold.exe: 100 + 1000 + 100000. untold.exe began at
    // 8, after both holders, so it goes to the later one. orphan.exe, whose 10000000 would show in
    // either sum, is counted in neither.
    EXPECT_EQ(MeasureFile(&record, L"C:\\B\\second.exe").CpuUs, 101100u);
    // The child's 4 appears in neither this sum nor the next: without times it could belong to
    // either holder, and counting it for both would charge it twice.
    EXPECT_EQ(MeasureFile(&record, L"C:\\C\\c.exe").CpuUs, 1u);
    EXPECT_EQ(MeasureFile(&record, L"C:\\D\\d.exe").CpuUs, 2u);
}

// A host program's processes are told apart by their command lines: a service in svchost by the
// name it runs for, any other host by its arguments. What cannot be told apart is not measured
// rather than shown with another program's cost.
TEST(StartupImpactTest, AHostProgramsProcessesGoToTheEntryWithTheirCommand)
{
    const std::wstring svchost = L"C:\\Windows\\System32\\svchost.exe";
    const std::wstring cmd = L"C:\\Windows\\System32\\cmd.exe";
    const std::wstring rundll = L"C:\\Windows\\System32\\rundll32.exe";
    const std::wstring powershell = L"C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe";
    // The CPU times are powers of two, so any sum can be taken apart again: 48 can only be the cmd
    // process of 16 and the tray of 32 that it started. Several processes share a host's file and
    // differ only in their command lines, so matching by file alone would add strangers together.
    const SignInRecord record{
        {2026, 12, 14, 8, 0, 0},
        {
            Hosted(svchost, svchost + L" -k netsvcs -p -s Schedule", 100, 4, 1),
            Hosted(L"C:\\Windows\\System32\\taskhostw.exe", L"taskhostw.exe", 110, 100, 2),
            Hosted(svchost, svchost + L" -k netsvcs -p -s Themes", 101, 4, 4),
            Hosted(svchost, svchost + L" -k LocalService", 102, 4, 8),  // several services in one
            Hosted(cmd, L"\"" + cmd + L"\" /c \"C:\\Tools\\start tray.bat\"", 200, 50, 16),
            Hosted(L"C:\\Tools\\tray.exe", L"tray.exe", 210, 200, 32),
            Hosted(cmd, cmd + L" /c C:\\Tools\\other.bat", 201, 50, 64),
            Hosted(rundll, L"\"" + rundll + L"\" shell32.dll,Control_RunDLL  desk.cpl", 300, 50, 128),
            Hosted(rundll, L"\"" + rundll + L"\" other.dll,Entry", 301, 50, 256),
            Hosted(powershell, L"powershell.exe -File \"C:\\Scripts\\x.ps1\"", 400, 50, 512),
            Hosted(powershell, L"powershell.exe -File C:\\Scripts\\y.ps1", 401, 50, 1024),
            Hosted(L"C:\\Windows\\explorer.exe", L"C:\\Windows\\Explorer.EXE", 50, 4, 2048),  // the shell
            Hosted(L"C:\\Tools\\agent.exe", L"\"C:\\Tools\\agent.exe\"", 500, 50, 4096),
            Hosted(L"C:\\Windows\\System32\\mshta.exe", L"mshta.exe", 600, 50, 8192),  // without arguments
        }};
    // The command is compared by its arguments, with quoting, letter case and repeated spaces
    // making no difference: the rundll32 process has two spaces before desk.cpl, the entry one.
    // For that entry the file is the DLL, so the host has to be recognised from the command. A
    // service in svchost is found by the name after -s; a process without that name may hold
    // several services and is given to none. Explorer is the parent of many processes here, so
    // measuring it would sweep them all in. agent.exe is no host, so its differing arguments do
    // not matter.
    const struct {
        const wchar_t* what;
        std::wstring file, command, service;
        std::optional<std::uint64_t> cpuUs;  // none: not measured
    } cases[] = {
        {L"a service run alone", svchost, svchost + L" -k netsvcs -p", L"Schedule", 3},
        {L"its name in any case", svchost, L"C:\\WINDOWS\\system32\\SVCHOST.EXE -k netsvcs -p", L"schedule", 3},
        {L"another of the group", svchost, svchost + L" -k netsvcs -p", L"Themes", 4},
        {L"a service in a shared host", svchost, svchost + L" -k LocalService", L"Dnscache", std::nullopt},
        {L"svchost not as a service", svchost, svchost + L" -k LocalService", L"", std::nullopt},
        {L"a task through cmd", cmd, L"\"" + cmd + L"\" /c \"C:\\Tools\\start tray.bat\"", L"", 48},
        {L"the same words quoted otherwise", cmd, L"cmd /C \"C:\\TOOLS\\start tray.bat\"", L"", 48},
        {L"other words", cmd, L"cmd /c C:\\Tools\\third.bat", L"", std::nullopt},
        {L"a rundll32 Run value", L"shell32.dll", L"rundll32.exe shell32.dll,Control_RunDLL desk.cpl", L"", 128},
        {L"a rundll32 call not run", L"shell32.dll", L"rundll32.exe shell32.dll,Options_RunDLL", L"", std::nullopt},
        {L"PowerShell", powershell, L"powershell -File \"C:\\Scripts\\x.ps1\"", L"", 512},
        {L"explorer alone is the shell", L"C:\\Windows\\explorer.exe", L"explorer.exe", L"", std::nullopt},
        {L"a host without arguments", L"C:\\Windows\\System32\\mshta.exe", L"mshta.exe", L"", std::nullopt},
        {L"a program of its own", L"C:\\Tools\\agent.exe", L"\"C:\\Tools\\agent.exe\" /tray", L"", 4096},
    };
    for (const auto& c : cases) {
        // The entry is given as file, command and service. Whether it was measured at all is
        // checked first, and the sum is compared only where one is expected.
        const EntryImpact impact = MeasureEntry(&record, {c.file, c.command, c.service}, true);
        EXPECT_EQ(impact.Measured(), c.cpuUs.has_value()) << testing::PrintToString(std::wstring(c.what));
        if (c.cpuUs) {
            EXPECT_EQ(impact.CpuUs, *c.cpuUs) << testing::PrintToString(std::wstring(c.what));
        }
    }
}

TEST(StartupImpactTest, SortedByImpactTheCostliestComeFirst)
{
    // Within one grade CPU time decides, then disk bytes. The medium entry has 900 of each against
    // a high one's 2 and 0, which shows that the grade comes before both. An entry not measured
    // stands ahead of one that is switched off.
    const EntryImpact high{ImpactLevel::High, 2, 0}, highMore{ImpactLevel::High, 3, 0},
        highDisk{ImpactLevel::High, 3, 9}, medium{ImpactLevel::Medium, 900, 900}, low{ImpactLevel::Low, 0, 0},
        unmeasured{ImpactLevel::NotMeasured}, none{ImpactLevel::None};
    const EntryImpact order[] = {highDisk, highMore, high, medium, low, unmeasured, none};
    for (std::size_t i = 0; i < std::size(order); ++i) {
        // All pairs are tried, both ways round and each entry with itself. The comparison must be
        // false for equals, as std::sort relies on a strict order.
        for (std::size_t j = 0; j < std::size(order); ++j)
            EXPECT_EQ(CostsMore(order[i], order[j]), i < j) << i << " " << j;
    }
}

// Builds an expected result with its grade written out, so the grading is checked along with the
// order.
ProcessCost Cost(std::wstring name, ImpactLevel level, std::uint64_t cpuUs, std::uint64_t diskBytes)
{
    return {std::move(name), {level, cpuUs, diskBytes}};
}

// A sign-in's costliest processes stand in the order of a sort by impact: by grade, then CPU time,
// then disk bytes; what ties keeps the record's order, and only what cost something is ranked.
TEST(StartupImpactTest, TheCostliestProcessesRankAsEntriesDo)
{
    const std::wstring a = L"C:\\Tools\\a.exe", b = L"C:\\Tools\\b.exe", c = L"C:\\Tools\\c.exe";
    // The parent number 0 belongs to no process here, so no case depends on chains. In the tie
    // case all four have 5000 of CPU time: the two with 20 bytes come first, b before the second
    // a, then the two with 10, the first a before c, each pair in the record's order. In the last
    // case p2 and p1 fall outside the five.
    const struct {
        const char* what;
        std::vector<SignInProcess> processes;
        std::vector<ProcessCost> expected;
    } cases[] = {
        {"none", {}, {}},
        {"fewer than five, nothing measured passed over",
         {Process(a, 1, 0, 200000, 0), Process(b, 2, 0, std::nullopt, std::nullopt), Process(c, 3, 0, 0, 0),
          Process(L"C:\\Tools\\d.exe", 4, 0, 0, 4096)},
         {Cost(L"a.exe", ImpactLevel::Low, 200000, 0), Cost(L"d.exe", ImpactLevel::Low, 0, 4096)}},
        {"the grade before the CPU time: 4 MB of disk is high, 900 ms is medium",
         {Process(a, 1, 0, 900000, 0), Process(b, 2, 0, 1000, 4u << 20), Process(c, 3, 0, 1000, 1000)},
         {Cost(L"b.exe", ImpactLevel::High, 1000, 4u << 20), Cost(L"a.exe", ImpactLevel::Medium, 900000, 0),
          Cost(L"c.exe", ImpactLevel::Low, 1000, 1000)}},
        {"ties in the record's order, disk bytes deciding an equal CPU time",
         {Process(a, 1, 0, 5000, 10), Process(b, 2, 0, 5000, 20), Process(c, 3, 0, 5000, 10), Process(a, 4, 0, 5000, 20)},
         {Cost(L"b.exe", ImpactLevel::Low, 5000, 20), Cost(L"a.exe", ImpactLevel::Low, 5000, 20),
          Cost(L"a.exe", ImpactLevel::Low, 5000, 10), Cost(L"c.exe", ImpactLevel::Low, 5000, 10)}},
        {"five of seven, a huge one first",
         {Process(L"p1.exe", 1, 0, 10), Process(L"p2.exe", 2, 0, 20), Process(L"p3.exe", 3, 0, 30),
          Process(L"huge.exe", 4, 0, UINT64_MAX, UINT64_MAX), Process(L"p5.exe", 5, 0, 50), Process(L"p6.exe", 6, 0, 60),
          Process(L"p7.exe", 7, 0, 70)},
         {Cost(L"huge.exe", ImpactLevel::High, UINT64_MAX, UINT64_MAX), Cost(L"p7.exe", ImpactLevel::Low, 70, 0),
          Cost(L"p6.exe", ImpactLevel::Low, 60, 0), Cost(L"p5.exe", ImpactLevel::Low, 50, 0),
          Cost(L"p3.exe", ImpactLevel::Low, 30, 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No entries are listed, so each process is named after its file, without the folder. The
        // last argument is the most that may be returned.
        EXPECT_EQ(CostliestProcesses({{2026, 12, 14, 8, 0, 0}, c.processes}, {}, 5), c.expected);
    }
}

// A process the impact of a listed entry counts as the entry's own takes the entry's name: by its
// file, or by a host's command or service; its children and any other process keep their file's.
TEST(StartupImpactTest, TheCostliestProcessesAreNamedAfterTheirEntries)
{
    const std::wstring svchost = L"C:\\Windows\\System32\\svchost.exe";
    // The disk bytes are all zero and the CPU times fall by 1000 each, so the expected order is
    // the record's own and only the names are in question.
    const SignInRecord record{{2026, 12, 14, 8, 0, 0},
                              {Process(L"C:\\Tools\\Tray.exe", 10, 4, 5000),
                               Process(L"C:\\Tools\\helper.exe", 11, 10, 4000),  // started by the tray
                               Hosted(svchost, svchost + L" -k netsvcs -p -s Schedule", 12, 4, 3000),
                               Hosted(svchost, svchost + L" -k LocalService", 13, 4, 2000),
                               Process(L"  C:\\Other\\unlisted.exe ", 14, 4, 1000)}};
    // Two entries have the tray's file, and the one listed first gives the name. The svchost entry
    // must claim only the process that runs Schedule; the one with LocalService keeps the name
    // svchost.exe.
    const std::vector<ListedProgram> listed = {
        {L"No file", L"", svchost + L" -k netsvcs -p", L"Schedule"},  // whose file is not known: owns nothing
        {L"Tray", L"c:\\tools\\tray.exe", L"\"C:\\Tools\\Tray.exe\" /quiet", L""},
        {L"Task Scheduler", svchost, svchost + L" -k netsvcs -p", L"Schedule"},
        {L"Tray again", L"C:\\Tools\\Tray.exe", L"C:\\Tools\\Tray.exe", L""},
    };
    // Each figure is the process's own. The tray stays at 5000 although it started the helper,
    // which has a place of its own with 4000; measuring the entry would add the two. Spaces around
    // the last path are dropped before the file name is taken.
    const std::vector<ProcessCost> expected = {
        Cost(L"Tray", ImpactLevel::Low, 5000, 0), Cost(L"helper.exe", ImpactLevel::Low, 4000, 0),
        Cost(L"Task Scheduler", ImpactLevel::Low, 3000, 0), Cost(L"svchost.exe", ImpactLevel::Low, 2000, 0),
        Cost(L"unlisted.exe", ImpactLevel::Low, 1000, 0)};
    EXPECT_EQ(CostliestProcesses(record, listed, 5), expected);
}

TEST(StartupImpactTest, FiguresAreShownInTheirSize)
{
    // Below ten there is one decimal, from ten on none: 1.4 s, but 12 s for 12.4. Disk sizes in
    // megabytes follow the same rule.
    EXPECT_EQ(FormatCpuTime(1400000), L"1.4 s");
    EXPECT_EQ(FormatCpuTime(12400000), L"12 s");
    EXPECT_EQ(FormatCpuTime(400000), L"400 ms");
    // The unit is chosen with rounding in mind: 999.6 ms would round to 1000 ms, so it moves up to
    // seconds.
    EXPECT_EQ(FormatCpuTime(999600), L"1.0 s");
    EXPECT_EQ(FormatCpuTime(0), L"0 ms");
    EXPECT_EQ(FormatDiskBytes(12 * 1024 * 1024 + 1), L"12 MB");
    EXPECT_EQ(FormatDiskBytes(2 * 1024 * 1024), L"2.0 MB");
    EXPECT_EQ(FormatDiskBytes(300 * 1024), L"300 KB");
    EXPECT_EQ(FormatDiskBytes(512), L"512 bytes");
}

}  // namespace
}  // namespace vornetta
