#pragma once
// Marks on the program's way to its first filled list, for the start-up benchmark: the
// high-resolution clock and the working set at each step, written when the program ends to the
// file that the environment variable VORNETTA_START_MARKS names. Without it nothing is kept or
// written, and each mark costs one test of a flag.

#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vornetta {

// The marks of one run. A step is marked the first time it is reached only; any thread may mark.
class StartMarks {
public:
    // An empty path keeps no marks.
    explicit StartMarks(std::wstring path);

    bool Active() const { return !path_.empty(); }
    // The step's name is its parts in their order.
    void Mark(std::initializer_list<std::wstring_view> step);
    // The file, UTF-8: "frequency F", then one line a mark in the order taken, "TICKS BYTES PEAK
    // STEP" (QueryPerformanceCounter, the working set and its peak so far, in bytes). False when
    // it cannot be written.
    [[nodiscard]] bool Write() const;

private:
    struct Entry {
        long long ticks;
        unsigned long long workingSet;
        unsigned long long peakWorkingSet;
        std::wstring step;
    };
    std::wstring path_;
    mutable std::mutex lock_;
    std::vector<Entry> entries_;
};

// The process's marks: BeginStartMarks at its entry (reads the variable, marks "entry"),
// MarkStart on the way, EndStartMarks when it ends (writes the file if asked).
void BeginStartMarks();
void MarkStart(std::initializer_list<std::wstring_view> step);
inline void MarkStart(std::wstring_view step)
{
    MarkStart({step});
}
void EndStartMarks();

}  // namespace vornetta
