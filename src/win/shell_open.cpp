#include "win/shell_open.h"

#include <windows.h>
#include <exdisp.h>
#include <shellapi.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shobjidl.h>

#include <string>

#include "win/com_use.h"
#include "win/unique_handle.h"

namespace vornetta {
namespace {

// The desktop's shell browser, its view's automation object and the shell application behind it,
// which starts what it is given from the desktop shell's process.
ComPtr<IShellDispatch2> DesktopShell(IShellWindows& shellWindows)
{
    VARIANT location;
    VariantInit(&location);
    VARIANT root;
    VariantInit(&root);
    long window = 0;
    IDispatch* found = nullptr;
    const HRESULT search = shellWindows.FindWindowSW(&location, &root, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH, &found);
    const ComPtr<IDispatch> desktop(found);
    if (search != S_OK || !desktop) return {};  // S_FALSE: no desktop shell

    const auto services = Query<IServiceProvider>(desktop);
    if (!services) return {};
    const auto browser = Obtain<IShellBrowser>([&](IShellBrowser** raw) {
        return services.get()->QueryService(SID_STopLevelBrowser, IID_PPV_ARGS(raw));
    });
    if (!browser) return {};
    const auto view = Obtain<IShellView>([&](IShellView** raw) { return browser.get()->QueryActiveShellView(raw); });
    if (!view) return {};
    const auto background = Obtain<IDispatch>(
        [&](IDispatch** raw) { return view.get()->GetItemObject(SVGIO_BACKGROUND, IID_PPV_ARGS(raw)); });
    const auto folderView = Query<IShellFolderViewDual>(background);
    if (!folderView) return {};
    const auto application = Obtain<IDispatch>([&](IDispatch** raw) { return folderView.get()->get_Application(raw); });
    return Query<IShellDispatch2>(application);
}

bool OpenThroughDesktop(IShellWindows& shellWindows, std::wstring_view target)
{
    const auto shell = DesktopShell(shellWindows);
    if (!shell) return false;
    const UniqueBstr file(SysAllocStringLen(target.data(), static_cast<UINT>(target.size())));
    const UniqueBstr open(SysAllocString(L"open"));
    if (!file || !open) return false;
    VARIANT none;
    VariantInit(&none);
    VARIANT verb;
    VariantInit(&verb);
    verb.vt = VT_BSTR;
    verb.bstrVal = open.get();
    VARIANT show;
    VariantInit(&show);
    show.vt = VT_I4;
    show.lVal = SW_SHOWNORMAL;
    // The window the shell opens may come to the front, as it would for this process.
    CoAllowSetForegroundWindow(shell.get(), nullptr);
    return SUCCEEDED(shell.get()->ShellExecute(file.get(), none, none, verb, show));
}

}  // namespace

void ShellOpen(std::wstring_view target, IShellWindows* shellWindows)
{
    // A NUL inside would hand the shell only the part before it, another target than asked for.
    if (target.find(L'\0') != std::wstring_view::npos) return;
    if (shellWindows && OpenThroughDesktop(*shellWindows, target)) return;
    ShellExecuteW(nullptr, L"open", std::wstring(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void ShellOpen(std::wstring_view target)
{
    const ComUse com;
    ComPtr<IShellWindows> shellWindows;
    if (com.Usable()) {
        shellWindows = Obtain<IShellWindows>([](IShellWindows** raw) {
            return CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_PPV_ARGS(raw));
        });
    }
    ShellOpen(target, shellWindows.get());
}

}  // namespace vornetta
