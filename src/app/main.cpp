// Process entry of vornetta.exe: the program with its compiled-in service address.
#include <windows.h>

#include "app/program.h"
#include "service_config.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    const int code = vornetta::RunProgram(vornetta::kServiceUrl);
    // The window is gone; a lookup thread may still wait at a file. Ending here stops it before
    // static objects it may use are destroyed.
    ExitProcess(static_cast<UINT>(code));
}
