// Reads the catalogue once, as the first thing a new process does, and exits with 0 when it holds
// the service named by the first argument, else 1: the service read meets the task scheduler's
// first call in that process.
#include <cstdio>

#include "core/autorun_info.h"
#include "win/autorun.h"

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) return 2;
    // Tells the caller that this process got past Wine's own start-up.
    std::fputws(L"started\n", stderr);
    vornetta::TAutorunList catalogue;
    vornetta::ReadAutorun(catalogue);
    if (vornetta::FindAutorunEntry(catalogue, vornetta::kFromService, argv[1])) return 0;
    // Which read lost it: none at all is the list, some is one service's own.
    std::size_t services = 0;
    for (const auto& entry : catalogue) services += vornetta::KindOf(entry->From) == vornetta::AutorunKind::Service;
    std::fwprintf(stderr, L"%zu services, %ls not among them\n", services, argv[1]);
    return 1;
}
