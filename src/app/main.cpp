// Process entry of vornetta.exe: the program with its compiled-in service address.
#include <windows.h>

#include "app/program.h"
#include "service_config.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return vornetta::RunProgram(vornetta::kServiceUrl);
}
