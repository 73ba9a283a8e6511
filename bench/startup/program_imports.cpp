// Linked into the bare window, makes it start as the program does before its first line: the
// program's DLLs are in its import table (one function of each, never called), so the loader
// maps each and runs its start, and the common controls 6 its manifest asks for are started
// before the window is made, by a static object's construction ahead of wWinMain.

#include <windows.h>
#include <commctrl.h>
#include <dwmapi.h>
#include <objbase.h>
#include <oleauto.h>
#include <shellapi.h>
#include <shlwapi.h>
#include <uxtheme.h>
#include <winver.h>

namespace {

// Beyond the bare window's kernel32, user32 and the C runtime: the program's imports, as
// `objdump -p vornetta.exe` lists them.
void* const kImports[] = {
    reinterpret_cast<void*>(&RegCloseKey),             // advapi32
    reinterpret_cast<void*>(&InitCommonControlsEx),    // comctl32
    reinterpret_cast<void*>(&DwmSetWindowAttribute),   // dwmapi
    reinterpret_cast<void*>(&GetStockObject),          // gdi32
    reinterpret_cast<void*>(&CoInitializeEx),          // ole32
    reinterpret_cast<void*>(&SysFreeString),           // oleaut32
    reinterpret_cast<void*>(&ShellExecuteW),           // shell32
    reinterpret_cast<void*>(&PathFileExistsW),         // shlwapi
    reinterpret_cast<void*>(&SetWindowTheme),          // uxtheme
    reinterpret_cast<void*>(&GetFileVersionInfoSizeW)  // version
};

struct StartLikeProgram {
    StartLikeProgram()
    {
        // Read through a volatile, so the table, and with it the import of each DLL, stays.
        for (void* const& function : kImports) sink = function;
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
    }
    void* volatile sink = nullptr;
};

const StartLikeProgram startLikeProgram;

}  // namespace
