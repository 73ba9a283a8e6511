#pragma once
// The built program, vornetta.exe, loaded as a data file so tests read the resources it ships.

#include <windows.h>

#include <string>

#include "win/resource_data.h"
#include "win/test_program_folder.h"
#include "win/unique_handle.h"

namespace vornetta {

inline const UniqueModule& ProgramModule()
{
    static const UniqueModule module(LoadLibraryExW((TestProgramFolder() + L"\\" VORNETTA_PROGRAM_FROM_TESTS).c_str(),
                                                    nullptr, LOAD_LIBRARY_AS_DATAFILE));
    return module;
}

}  // namespace vornetta
