// Appends records to a history file as fast as it can, as a program switching in a loop would:
//
//   history_probe PATH COUNT TAG [CAPTION]   appends COUNT records whose target is TAG and their
//                                            number, with captions of CAPTION characters (5 if not
//                                            given): long ones make the file be cut often
#include <string>

#include "win/history_file.h"
#include "win/seen_file.h"

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4 && argc != 5) return 2;
    const int count = _wtoi(argv[2]);
    const std::wstring caption(argc == 5 ? static_cast<std::size_t>(_wtoi(argv[4])) : 5u, L'c');
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        const vornetta::HistoryRecord record{vornetta::CurrentUtcTime(), L"cli", L"HKCU",
                                             std::wstring(argv[3]) + L"\\" + std::to_wstring(i), caption,
                                             i % 2 == 0, i % 2 != 0, i % 2 != 0};
        failed += !vornetta::AppendHistory(argv[1], record);
    }
    return failed == 0 ? 0 : 1;
}
