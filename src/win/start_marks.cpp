#include "win/start_marks.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <optional>

#include "core/text_lines.h"
#include "win/files.h"

namespace vornetta {
namespace {

constexpr wchar_t kMarksVariable[] = L"VORNETTA_START_MARKS";

std::atomic<StartMarks*> processMarks{nullptr};

std::wstring VariableValue(const wchar_t* name)
{
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return {};
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
    value.resize(length < size ? length : 0);
    return value;
}

}  // namespace

StartMarks::StartMarks(std::wstring path) : path_(std::move(path))
{
    if (Active()) entries_.reserve(128);
}

void StartMarks::Mark(std::initializer_list<std::wstring_view> step)
{
    if (!Active()) return;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    std::wstring name;
    for (const auto part : step) name += part;
    const std::lock_guard hold(lock_);
    if (std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.step == name; })) return;
    entries_.push_back({now.QuadPart, memory.WorkingSetSize, memory.PeakWorkingSetSize, std::move(name)});
}

bool StartMarks::Write() const
{
    if (!Active()) return false;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    std::string text = "frequency " + std::to_string(frequency.QuadPart) + "\r\n";
    {
        const std::lock_guard hold(lock_);
        for (const auto& entry : entries_)
            text += std::to_string(entry.ticks) + " " + std::to_string(entry.workingSet) + " " +
                    std::to_string(entry.peakWorkingSet) + " " + EncodeUtf8(entry.step) + "\r\n";
    }
    try {
        WriteFileBytes(path_, text);
        return true;
    } catch (const Win32Error&) {
        return false;
    }
}

void BeginStartMarks()
{
    std::wstring path = VariableValue(kMarksVariable);
    if (path.empty()) return;
    static std::optional<StartMarks> marks;
    marks.emplace(std::move(path));
    processMarks.store(&*marks, std::memory_order_release);
    marks->Mark({L"entry"});
}

void MarkStart(std::initializer_list<std::wstring_view> step)
{
    if (StartMarks* marks = processMarks.load(std::memory_order_acquire)) marks->Mark(step);
}

void EndStartMarks()
{
    if (StartMarks* marks = processMarks.load(std::memory_order_acquire)) (void)marks->Write();
}

}  // namespace vornetta
