#pragma once
// What each entry cost at the last sign-in, from the record Windows keeps of the processes that
// started in its first minutes: CPU time and disk bytes summed over the entry's own processes and
// the processes they started, graded as Task Manager grades them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/utc_time.h"

namespace vornetta {

// One process of the record; a figure whose units were unknown or whose number was no number is
// missing.
struct SignInProcess {
    std::wstring Image;  // the image path as Windows recorded it
    std::uint32_t Pid = 0;
    std::optional<std::uint32_t> ParentPid;
    std::optional<std::uint64_t> CpuUs;
    std::optional<std::uint64_t> DiskBytes;
    std::wstring CommandLine{};  // as the process was started; empty when not recorded
    // As RecordTime reads them. A process number is used again within a sign-in; the start times
    // tell which of its holders started a process.
    std::optional<std::uint64_t> StartTime{};
    std::optional<std::uint64_t> ParentStartTime{};
};

struct SignInRecord {
    UtcTime When;  // the sign-in it measured: the file's time
    std::vector<SignInProcess> Processes;
};

enum class ImpactLevel { None, NotMeasured, Low, Medium, High };

struct EntryImpact {
    ImpactLevel Level = ImpactLevel::NotMeasured;
    std::uint64_t CpuUs = 0;
    std::uint64_t DiskBytes = 0;

    bool Measured() const { return Level != ImpactLevel::None && Level != ImpactLevel::NotMeasured; }
};

// A whole non-negative decimal of the record (a figure, a process number), whitespace around it
// allowed; none for anything else or a number too large to hold.
std::optional<std::uint64_t> RecordNumber(std::wstring_view number);
// A figure's number in the units its element names: CPU time in "us", "ms" or "s", disk in
// "bytes", "KB" or "MB" (case ignored). None for other units, a number that is not a whole
// non-negative decimal, or one too large to hold.
std::optional<std::uint64_t> CpuMicroseconds(std::wstring_view number, std::wstring_view units);
std::optional<std::uint64_t> DiskBytes(std::wstring_view number, std::wstring_view units);
// A time of the record, "2020/09/11:18:12:48.6685573" (up to seven decimals, whitespace around it
// allowed), as a number that orders and equals as the times do; none for any other text.
std::optional<std::uint64_t> RecordTime(std::wstring_view text);

// Task Manager's grades: High above 1 s of CPU or 3 MB of disk, Medium above 300 ms or 300 KB,
// else Low.
ImpactLevel GradeImpact(std::uint64_t cpuUs, std::uint64_t diskBytes);

// What tells an entry's processes apart in the record.
struct EntryProgram {
    std::wstring_view File{};     // the file the command runs (a rundll32 call's DLL)
    std::wstring_view Command{};  // the whole command, environment variables expanded
    std::wstring_view Service{};  // a service's name; empty for the other kinds
};

// The entry's own processes: those that ran its file (path compared with case ignored). A command
// that starts a host program (cmd, PowerShell, a script host, rundll32, mshta, explorer, regsvr32)
// owns the processes of that program started with the same arguments, and a service in svchost
// those started for its name ("-s Name"): the host's image says nothing of whose work it does, so
// a host without arguments, or a shared svchost, owns none.
// The parent of a process is the one with its parent's number whose start time is the parent's
// start time it recorded; failing that the last with that number to start before it; where the
// record keeps no times, the only one with that number.
// The impact: None when the entry is off; Not measured without a record, without a file, or when
// no own process has a figure to count; else the sums over its own processes and every process
// whose parent chain, within the record, leads to one of them.
EntryImpact MeasureEntry(const SignInRecord* record, const EntryProgram& program, bool enabled);

// The order a sort by impact shows: High, Medium, Low, Not measured, None; within a grade the more
// CPU time, then the more disk bytes, first.
bool CostsMore(const EntryImpact& a, const EntryImpact& b);

// A listed entry beside what tells its processes apart, holding the texts an EntryProgram views.
struct ListedProgram {
    std::wstring Name;  // as the list shows the entry
    std::wstring File;
    std::wstring Command;
    std::wstring Service;

    EntryProgram Program() const { return {File, Command, Service}; }
    bool operator==(const ListedProgram&) const = default;
};

// What one process of a record cost, by its own figures.
struct ProcessCost {
    std::wstring Name;  // the first listed entry whose own process it is; else the file name of its image
    EntryImpact Impact;

    bool operator==(const ProcessCost& other) const
    {
        return Name == other.Name && Impact.Level == other.Impact.Level && Impact.CpuUs == other.Impact.CpuUs &&
               Impact.DiskBytes == other.Impact.DiskBytes;
    }
};

// The record's costliest processes, at most count, in the order a sort by impact shows entries
// (CostsMore on each one's own figures, graded as an entry's), ties in the record's order. A
// process that cost nothing (no figure, or zero of both) is not among them. An entry's own
// process is told as MeasureEntry tells it, so it takes the name the list gives that entry.
std::vector<ProcessCost> CostliestProcesses(const SignInRecord& record, const std::vector<ListedProgram>& listed,
                                            std::size_t count);

// The whole sign-in: every process's figures summed.
struct SignInTotals {
    std::uint64_t CpuUs = 0;
    std::uint64_t DiskBytes = 0;
    std::size_t Processes = 0;
};
SignInTotals TotalOf(const SignInRecord& record);

// "high", "medium", "low", "not measured", "none": the console companion's words, for JSON and for
// its lines.
std::string_view ImpactName(ImpactLevel level);
std::wstring ImpactWord(ImpactLevel level);

// "1.4 s", "400 ms"; "12 MB", "2.0 MB", "300 KB", "512 bytes".
std::wstring FormatCpuTime(std::uint64_t cpuUs);
std::wstring FormatDiskBytes(std::uint64_t bytes);

}  // namespace vornetta
