/*
 * Turns the texts of a sign-in record into numbers, and those numbers into a graded cost per
 * entry, per process and for the whole sign-in. The parsers give no value rather than a guess, so
 * a missing figure stays distinct from zero until it is summed. MeasureEntry marks an entry's own
 * processes through OwnProcesses, spreads that mark down the parent links ParentsOf finds, and
 * sums and grades what is marked. CostliestProcesses ranks single processes by the same grades and
 * uses OwnProcesses again to name them. The formatters at the end turn the sums into text.
 */
#include "core/startup_impact.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "core/command_line.h"
#include "core/locale.h"
#include "core/text.h"

namespace vornetta {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
// Stands for "no process" wherever an index into the record is expected, so it must be tested
// before indexing.
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// Programs that run what their arguments name, by their names without ".exe".
constexpr std::wstring_view kHostPrograms[] = {L"cmd",      L"powershell", L"pwsh",     L"wscript", L"cscript",
                                               L"rundll32", L"mshta",      L"explorer", L"regsvr32", L"svchost"};
constexpr std::wstring_view kServiceHost = L"svchost";

std::optional<std::uint64_t> Scaled(std::wstring_view number, std::uint64_t scale)
{
    const auto value = RecordNumber(number);
    // Dividing the limit instead of multiplying the value finds an overflow before it happens;
    // scale must not be zero.
    if (!value || *value > kMax / scale) return std::nullopt;
    return *value * scale;
}

std::uint64_t Add(std::uint64_t a, std::uint64_t b)
{
    // Sums stop at the largest number instead of wrapping, so a huge cost cannot turn into a small
    // one.
    return a > kMax - b ? kMax : a + b;
}

// One decimal below ten, none above: "1.4", "12".
std::wstring Decimal(std::uint64_t value, std::uint64_t unit)
{
    if (value >= 10 * unit) return std::to_wstring((value + unit / 2) / unit);
    // Works in rounded tenths: 1440000 with a unit of 1000000 gives 14, written "1.4".
    const std::uint64_t tenths = (value * 10 + unit / 2) / unit;
    return std::to_wstring(tenths / 10) + L"." + std::to_wstring(tenths % 10);
}

// A path's file name without ".exe".
std::wstring_view ProgramName(std::wstring_view path)
{
    std::wstring_view name = FileNamePart(Trim(path));
    // The length must exceed four, so a file named just ".exe" keeps its name rather than becoming
    // empty.
    if (name.size() > 4 && EqualsIgnoringAsciiCase(name.substr(name.size() - 4), L".exe")) name.remove_suffix(4);
    return name;
}

bool IsHostProgram(std::wstring_view name)
{
    return std::any_of(std::begin(kHostPrograms), std::end(kHostPrograms),
                       [&](std::wstring_view host) { return EqualsIgnoringAsciiCase(name, host); });
}

// A command split into its program and arguments. One that starts with a host program's name
// unquoted splits after it: "cmd /c start tray.bat" would split after ".bat".
CommandLine SplitCommand(std::wstring_view command)
{
    command = Trim(command);
    const std::wstring_view first = command.substr(0, command.find(L' '));
    // For "cmd /c start tray.bat" this gives "cmd" and "/c start tray.bat". A quoted program goes
    // to SplitCommandLine instead.
    if (!command.starts_with(L'"') && IsHostProgram(ProgramName(first)))
        return {std::wstring(first), std::wstring(Trim(command.substr(first.size())))};
    return SplitCommandLine(command);
}

// The arguments as the program receives them: split at blanks outside quotes, the quotes dropped.
std::vector<std::wstring> ArgumentWords(std::wstring_view arguments)
{
    std::vector<std::wstring> words;
    bool quoted = false, inWord = false;
    for (const wchar_t c : arguments) {
        if (c == L'"') {
            // A quote only toggles the state and never ends a word: a "b c"d gives the two words a
            // and b cd.
            quoted = !quoted;
        } else if (c <= L' ' && !quoted) {
            inWord = false;
            continue;
        }
        // A quote opens a word too, so an empty pair of quotes counts as an empty argument and
        // keeps the positions of the others.
        if (!inWord) words.emplace_back();
        inWord = true;
        if (c != L'"') words.back() += c;
    }
    return words;
}

bool SameWords(const std::vector<std::wstring>& a, const std::vector<std::wstring>& b)
{
    // Given both ends, std::equal also finds lists of different length unequal; order matters,
    // case does not.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const std::wstring& x, const std::wstring& y) { return CompareTextIgnoringCase(x, y) == 0; });
}

// The service a svchost command runs on its own ("-s Name"); empty for a shared host.
std::wstring_view HostedService(const std::vector<std::wstring>& words)
{
    // Stops one short of the end, so a trailing "-s" with no name after it gives no service.
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        if (EqualsIgnoringAsciiCase(words[i], L"-s") || EqualsIgnoringAsciiCase(words[i], L"/s")) return words[i + 1];
    return {};
}

// What marks a process of the record as one the entry started itself.
class OwnProcesses {
public:
    explicit OwnProcesses(const EntryProgram& program) : program_(program)
    {
        const CommandLine command = SplitCommand(program.Command);
        const std::wstring_view name = ProgramName(command.Program);
        // Leaving host_ empty makes Contain compare image paths; the arguments are needed only for
        // host programs.
        if (!IsHostProgram(name)) return;
        host_ = name;
        arguments_ = ArgumentWords(command.Arguments);
    }

    bool Contain(const SignInProcess& process) const
    {
        if (host_.empty()) return CompareTextIgnoringCase(process.Image, program_.File) == 0;
        // Hosts are compared by name alone, so a command that says just "cmd" matches an image
        // recorded with its full path.
        if (!EqualsIgnoringAsciiCase(ProgramName(process.Image), host_)) return false;
        const auto words = ArgumentWords(SplitCommand(process.CommandLine).Arguments);
        // A service host is told by service name, not by its whole argument list; an entry with no
        // service name matches none.
        if (EqualsIgnoringAsciiCase(host_, kServiceHost)) {
            const std::wstring_view service = HostedService(words);
            return !service.empty() && EqualsIgnoringAsciiCase(service, program_.Service);
        }
        return !arguments_.empty() && SameWords(words, arguments_);
    }

private:
    const EntryProgram& program_;
    std::wstring host_;  // the host program's name; empty for any other program
    std::vector<std::wstring> arguments_;
};

// The index of each process's parent in the record; kNone where the record does not hold it or it
// cannot be told which holder of the number it was.
std::vector<std::size_t> ParentsOf(const std::vector<SignInProcess>& processes)
{
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> byPid;
    // A list per number, because one number can have several holders in the same record.
    for (std::size_t i = 0; i < processes.size(); ++i) byPid[processes[i].Pid].push_back(i);
    std::vector<std::size_t> parents(processes.size(), kNone);
    for (std::size_t i = 0; i < processes.size(); ++i) {
        const SignInProcess& child = processes[i];
        const auto holders = child.ParentPid ? byPid.find(*child.ParentPid) : byPid.end();
        if (holders == byPid.end()) continue;
        std::size_t latest = kNone, only = kNone, possible = 0;
        for (const std::size_t at : holders->second) {
            const SignInProcess& holder = processes[at];
            // A process recorded with its own number as its parent's is not made its own parent.
            if (at == i) continue;
            // An exact match of start times settles the question, whatever the earlier holders
            // suggested.
            if (child.ParentStartTime && holder.StartTime == child.ParentStartTime) {
                latest = at;
                break;
            }
            const bool timed = holder.StartTime && child.StartTime;
            if (timed && *holder.StartTime > *child.StartTime) continue;  // a later holder of the number
            // Keeps the newest holder that did not start after the child. With holders started at
            // 100 and 300, a child started at 200 gets the first and one started at 400 the
            // second. latest is set here only for a holder with a time, so reading its StartTime
            // is valid.
            if (timed && (latest == kNone || *holder.StartTime > *processes[latest].StartTime)) latest = at;
            ++possible;
            only = at;
        }
        // Without a usable time a single candidate is accepted, but two leave the parent unknown
        // rather than picked by chance.
        parents[i] = latest != kNone ? latest : possible == 1 ? only : kNone;
    }
    return parents;
}

}  // namespace

std::optional<std::uint64_t> RecordNumber(std::wstring_view number)
{
    // Whitespace around the text of an element is no part of the number.
    while (!number.empty() && (number.front() == L' ' || number.front() == L'\t' || number.front() == L'\r' ||
                               number.front() == L'\n'))
        number.remove_prefix(1);
    while (!number.empty() && (number.back() == L' ' || number.back() == L'\t' || number.back() == L'\r' ||
                               number.back() == L'\n'))
        number.remove_suffix(1);
    // The largest 64-bit number has 20 digits, so longer text is refused outright, even when it
    // only has leading zeros.
    if (number.empty() || number.size() > 20) return std::nullopt;
    std::uint64_t value = 0;
    for (const wchar_t c : number) {
        if (c < L'0' || c > L'9') return std::nullopt;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - L'0');
        // Tested before multiplying: 18446744073709551615 still passes, while the same number
        // ending in 6 is refused at its last digit.
        if (value > (kMax - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::optional<std::uint64_t> CpuMicroseconds(std::wstring_view number, std::wstring_view units)
{
    const std::wstring unit = AsciiUpper(units);
    if (unit == L"US") return Scaled(number, 1);
    if (unit == L"MS") return Scaled(number, 1000);
    if (unit == L"S") return Scaled(number, 1000000);
    return std::nullopt;
}

std::optional<std::uint64_t> DiskBytes(std::wstring_view number, std::wstring_view units)
{
    const std::wstring unit = AsciiUpper(units);
    if (unit == L"BYTES" || unit == L"B") return Scaled(number, 1);
    if (unit == L"KB") return Scaled(number, 1024);
    if (unit == L"MB") return Scaled(number, 1024 * 1024);
    return std::nullopt;
}

// The result serves for comparing only. Because the radices leave gaps, for instance 13 for twelve
// months, the difference of two results is not a duration.
std::optional<std::uint64_t> RecordTime(std::wstring_view text)
{
    text = Trim(text);
    // Year, month, day, hour, minute, second, each with the separator before it and the bound it
    // stays below; each field is a digit of a number in mixed radix, which keeps the order.
    constexpr struct {
        wchar_t Before;
        std::size_t Digits;
        // Low is included and Bound is not, so a second of 60, a leap second, is accepted.
        std::uint64_t Low, Bound;
    } kFields[] = {{0, 4, 0, 10000},  {L'/', 2, 1, 13}, {L'/', 2, 1, 32},
                   {L':', 2, 0, 24}, {L':', 2, 0, 60}, {L':', 2, 0, 61}};
    std::uint64_t value = 0;
    std::size_t at = 0;
    const auto digits = [&](std::size_t count, std::uint64_t& number) {
        number = 0;
        for (std::size_t end = at + count; at < end; ++at) {
            if (at >= text.size() || text[at] < L'0' || text[at] > L'9') return false;
            number = number * 10 + static_cast<std::uint64_t>(text[at] - L'0');
        }
        return true;
    };
    for (const auto& field : kFields) {
        // The first field has no separator; for the others the test also steps past it.
        if (field.Before && (at >= text.size() || text[at++] != field.Before)) return std::nullopt;
        std::uint64_t number = 0;
        if (!digits(field.Digits, number) || number < field.Low || number >= field.Bound) return std::nullopt;
        value = value * field.Bound + number;
    }
    // Seven decimals of a second; fewer are padded.
    std::uint64_t fraction = 0;
    if (at < text.size()) {
        // All the text left after the point has to be decimals, so anything trailing is refused
        // here.
        const std::size_t count = text.size() - at - 1;
        if (text[at++] != L'.' || count == 0 || count > 7 || !digits(count, fraction)) return std::nullopt;
        // ".5" becomes 5000000 and so equals ".5000000".
        for (std::size_t i = count; i < 7; ++i) fraction *= 10;
    }
    // The largest possible result is about 3.7 times 10 to the 18th, which fits in 64 bits.
    return value * 10000000 + fraction;
}

ImpactLevel GradeImpact(std::uint64_t cpuUs, std::uint64_t diskBytes)
{
    // The limits themselves belong to the lower grade: exactly one second of CPU time with little
    // disk use is Medium.
    if (cpuUs > 1000000 || diskBytes > 3 * 1024 * 1024) return ImpactLevel::High;
    if (cpuUs > 300000 || diskBytes > 300 * 1024) return ImpactLevel::Medium;
    return ImpactLevel::Low;
}

// Works in three passes: mark the own processes, let every other process inherit an answer from
// its ancestors, then sum the marked ones. An entry that is off is answered before the record is
// looked at, so it reads None even without one.
EntryImpact MeasureEntry(const SignInRecord* record, const EntryProgram& program, bool enabled)
{
    if (!enabled) return {ImpactLevel::None};
    if (!record || program.File.empty()) return {};
    const auto& processes = record->Processes;
    // Which processes are the entry's own; then, along the parent chains, which descend from one.
    // Each chain is walked once: every process on it takes the answer, and a loop of parents ends
    // where it comes back on itself.
    enum : char { kUnknown, kBelongs, kOther, kOnPath };
    std::vector<char> state(processes.size(), kUnknown);
    const OwnProcesses own(program);
    bool any = false;
    for (std::size_t i = 0; i < processes.size(); ++i) {
        if (own.Contain(processes[i])) {
            state[i] = kBelongs;
            any = true;
        }
    }
    // Without an own process nothing can descend from one, so the parent links need not be built.
    if (!any) return {};
    const std::vector<std::size_t> parents = ParentsOf(processes);
    std::vector<std::size_t> path;
    for (std::size_t i = 0; i < processes.size(); ++i) {
        char answer = kOther;
        // Climbs from process i until it meets a known answer, a loop or the end of the chain. If
        // D came from C, C from B and B from own process A, starting at D puts D, C and B on the
        // path and all three become kBelongs.
        for (std::size_t at = i; at != kNone; at = parents[at]) {
            if (state[at] == kBelongs || state[at] == kOther) {
                answer = state[at];
                break;
            }
            // Meeting the current path again means a loop that holds no own process, as one would
            // have ended the climb earlier; the answer stays kOther.
            if (state[at] == kOnPath) break;
            state[at] = kOnPath;
            path.push_back(at);
        }
        // Own processes never enter the path, so their mark is not overwritten.
        for (const std::size_t on : path) state[on] = answer;
        path.clear();
    }
    EntryImpact impact;
    bool counted = false;
    for (std::size_t i = 0; i < processes.size(); ++i) {
        if (state[i] != kBelongs) continue;
        if (processes[i].CpuUs) impact.CpuUs = Add(impact.CpuUs, *processes[i].CpuUs);
        if (processes[i].DiskBytes) impact.DiskBytes = Add(impact.DiskBytes, *processes[i].DiskBytes);
        // A recorded zero counts as a measurement, so an entry whose figures are all zero is
        // graded Low, not left as not measured.
        counted = counted || processes[i].CpuUs || processes[i].DiskBytes;
    }
    if (!counted) return {};
    impact.Level = GradeImpact(impact.CpuUs, impact.DiskBytes);
    return impact;
}

bool CostsMore(const EntryImpact& a, const EntryImpact& b)
{
    // Relies on ImpactLevel being declared from None up to High; reordering the enum would change
    // the sort.
    if (a.Level != b.Level) return a.Level > b.Level;
    if (a.CpuUs != b.CpuUs) return a.CpuUs > b.CpuUs;
    return a.DiskBytes > b.DiskBytes;
}

std::vector<ProcessCost> CostliestProcesses(const SignInRecord& record, const std::vector<ListedProgram>& listed,
                                            std::size_t count)
{
    struct Ranked {
        std::size_t At;  // in the record
        EntryImpact Impact;
    };
    std::vector<Ranked> ranked;
    for (std::size_t i = 0; i < record.Processes.size(); ++i) {
        const SignInProcess& process = record.Processes[i];
        const std::uint64_t cpu = process.CpuUs.value_or(0), disk = process.DiskBytes.value_or(0);
        if (cpu == 0 && disk == 0) continue;
        ranked.push_back({i, {GradeImpact(cpu, disk), cpu, disk}});
    }
    const auto costsMore = [](const Ranked& a, const Ranked& b) {
        if (CostsMore(a.Impact, b.Impact)) return true;
        // partial_sort does not keep equal elements in order, so the position in the record
        // decides ties.
        return !CostsMore(b.Impact, a.Impact) && a.At < b.At;
    };
    // partial_sort needs a middle within the range, so a count above the number of ranked
    // processes is cut down.
    const std::size_t kept = std::min(count, ranked.size());
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(kept), ranked.end(), costsMore);
    ranked.resize(kept);

    // Only the few kept are named: matching every process against every entry would cost far more.
    std::vector<OwnProcesses> owners;
    owners.reserve(listed.size());
    std::vector<EntryProgram> programs;
    programs.reserve(listed.size());
    // The programs are complete before any owner is made, because each owner refers to its element
    // and a reallocation would leave that reference dangling.
    for (const auto& entry : listed) programs.push_back(entry.Program());
    for (const auto& program : programs) owners.emplace_back(program);
    std::vector<ProcessCost> costliest;
    for (const auto& [at, impact] : ranked) {
        const SignInProcess& process = record.Processes[at];
        std::wstring name(FileNamePart(Trim(process.Image)));
        for (std::size_t e = 0; e < listed.size(); ++e) {
            // An entry without a file is passed over, as MeasureEntry does not measure one either;
            // the first match in list order gives the name.
            if (programs[e].File.empty() || !owners[e].Contain(process)) continue;
            name = listed[e].Name;
            break;
        }
        costliest.push_back({std::move(name), impact});
    }
    return costliest;
}

SignInTotals TotalOf(const SignInRecord& record)
{
    SignInTotals totals;
    // Processes without figures are counted too, though they add nothing to the sums.
    totals.Processes = record.Processes.size();
    for (const auto& process : record.Processes) {
        totals.CpuUs = Add(totals.CpuUs, process.CpuUs.value_or(0));
        totals.DiskBytes = Add(totals.DiskBytes, process.DiskBytes.value_or(0));
    }
    return totals;
}

std::string_view ImpactName(ImpactLevel level)
{
    switch (level) {
    case ImpactLevel::None: return "none";
    case ImpactLevel::NotMeasured: return "not measured";
    case ImpactLevel::Low: return "low";
    case ImpactLevel::Medium: return "medium";
    case ImpactLevel::High: return "high";
    }
    // Reached only by a value that is none of the enumerators.
    return "not measured";
}

std::wstring ImpactWord(ImpactLevel level)
{
    const std::string_view name = ImpactName(level);
    // The names are plain ASCII, so widening them character by character gives the same text.
    return std::wstring(name.begin(), name.end());
}

std::wstring FormatCpuTime(std::uint64_t cpuUs)
{
    // From 999500 on, rounding would give "1000 ms", so the value is shown as "1.0 s" instead;
    // 999499 is still "999 ms".
    if (cpuUs < 999500) return std::to_wstring((cpuUs + 500) / 1000) + L" ms";
    return Decimal(cpuUs, 1000000) + L" s";
}

std::wstring FormatDiskBytes(std::uint64_t bytes)
{
    if (bytes < 1024) return std::to_wstring(bytes) + L" bytes";
    // The last 512 bytes below a megabyte would round to "1024 KB", so they are shown as "1.0 MB".
    if (bytes < 1024 * 1024 - 512) return std::to_wstring((bytes + 512) / 1024) + L" KB";
    return Decimal(bytes, 1024 * 1024) + L" MB";
}

}  // namespace vornetta
