// vornetta.exe as it ships, except that its command line names the web service it asks at
// start-up, so a test can stand its loopback server in.
#include <windows.h>

#include "app/program.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int)
{
    return vornetta::RunProgram(commandLine);
}
