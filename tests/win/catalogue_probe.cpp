// Reads the catalogue once, as the first thing a new process does, and exits with 0 when it holds
// the service named by the first argument, else 1: the service read meets the task scheduler's
// first call in that process.
#include "core/autorun_info.h"
#include "win/autorun.h"

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) return 2;
    vornetta::TAutorunList catalogue;
    vornetta::ReadAutorun(catalogue);
    return vornetta::FindAutorunEntry(catalogue, vornetta::kFromService, argv[1]) ? 0 : 1;
}
