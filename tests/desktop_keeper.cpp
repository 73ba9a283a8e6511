// Holds Wine's desktop open for a test run (see scripts/wine-run): asks for the desktop, which
// starts its process with this program's output, says so by making the file its argument names,
// and stays until the Wine server ends it.
#include <windows.h>

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2 || GetDesktopWindow() == nullptr) return 1;
    const HANDLE ready = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready == INVALID_HANDLE_VALUE) return 1;
    CloseHandle(ready);
    for (;;) Sleep(INFINITE);
}
