#pragma once
// The built program, vornetta.exe, loaded as a data file so tests read the resources it ships.

#include <windows.h>

#include <string>

#include "win/resource_data.h"
#include "win/unique_handle.h"

namespace vornetta {

inline std::wstring TestProgramFolder()
{
    wchar_t path[MAX_PATH]{};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

inline const UniqueModule& ProgramModule()
{
    static const UniqueModule module(LoadLibraryExW((TestProgramFolder() + L"\\" VORNETTA_PROGRAM_FROM_TESTS).c_str(),
                                                    nullptr, LOAD_LIBRARY_AS_DATAFILE));
    return module;
}

}  // namespace vornetta
