#pragma once
// The build puts the programs that tests start or read beside the test programs.

#include <windows.h>

#include <string>

namespace vornetta {

inline std::wstring TestProgramFolder()
{
    wchar_t path[MAX_PATH]{};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

}  // namespace vornetta
