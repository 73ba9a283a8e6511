#include "win/process_snapshot.h"

#include <windows.h>
#include <tlhelp32.h>

#include <string>

#include "win/unique_handle.h"

namespace vornetta {

RunningProcesses TakeProcessSnapshot()
{
    RunningProcesses running;
    const HANDLE taken = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    const UniqueFileHandle snapshot(taken == INVALID_HANDLE_VALUE ? nullptr : taken);
    if (!snapshot) return running;
    // Room for the longest path Windows gives: the snapshot itself holds only file names.
    std::wstring image(32768, L'\0');
    PROCESSENTRY32W process{};
    process.dwSize = sizeof process;
    for (BOOL more = Process32FirstW(snapshot.get(), &process); more; more = Process32NextW(snapshot.get(), &process)) {
        // The idle process has no image and cannot be opened.
        if (process.th32ProcessID == 0) continue;
        // Limited information is granted for protected processes too, and to an elevated program
        // for every user's.
        const UniqueFileHandle opened(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process.th32ProcessID));
        if (!opened) continue;
        DWORD length = static_cast<DWORD>(image.size());
        if (QueryFullProcessImageNameW(opened.get(), 0, image.data(), &length))
            running.Add(std::wstring_view(image.data(), length));
    }
    return running;
}

}  // namespace vornetta
