// Started by the shell in place of a real handler: appends its command line to the file that
// VORNETTA_PROBE_OUT names.
#include <windows.h>

#include <cstdio>

int wmain()
{
    wchar_t out[MAX_PATH]{};
    if (!GetEnvironmentVariableW(L"VORNETTA_PROBE_OUT", out, MAX_PATH)) return 2;
    FILE* file = _wfopen(out, L"ab");
    if (!file) return 3;
    const wchar_t* line = GetCommandLineW();
    fwrite(line, sizeof(wchar_t), wcslen(line), file);
    fwrite(L"\n", sizeof(wchar_t), 1, file);
    fclose(file);
    return 0;
}
