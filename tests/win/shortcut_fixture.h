#pragma once
// A shell shortcut file as Explorer saves one.

#include <windows.h>
#include <shlobj.h>

#include <string>

namespace vornetta::test {

// Saves a shortcut at path to target with these arguments; false when it could not be saved.
inline bool SaveShortcut(const std::wstring& path, const std::wstring& target, const std::wstring& arguments)
{
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool saved = false;
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link)))) {
        link->SetPath(target.c_str());
        link->SetArguments(arguments.c_str());
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_PPV_ARGS(&file)))) {
            saved = file->Save(path.c_str(), TRUE) == S_OK;
            file->Release();
        }
        link->Release();
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return saved;
}

}  // namespace vornetta::test
