// Process entry of the console companion: reads the command line, runs one command, and ends
// with its exit code.
#include <windows.h>

#include <exception>
#include <string>
#include <vector>

#include "cli/cli_arguments.h"
#include "cli/cli_commands.h"
#include "core/text_lines.h"
#include "win/folders.h"

int wmain(int argc, wchar_t* argv[])
{
    using namespace vornetta::cli;
    ConsoleStream out(STD_OUTPUT_HANDLE);
    ConsoleStream err(STD_ERROR_HANDLE);

    const std::vector<std::wstring> args(argv + 1, argv + argc);
    std::wstring error;
    const auto arguments = ParseArguments(args, error);
    if (!arguments) {
        err.Write(L"vornetta-cli: " + error + L" (see vornetta-cli --help)\r\n");
        return kExitUsage;
    }
    // Whitelist lines may start with a folder placeholder.
    vornetta::LoadFolderPlaceholders();
    try {
        return RunCommand(*arguments, out, err);
    } catch (const std::exception& failure) {
        err.Write(L"vornetta-cli: " + vornetta::DecodeUtf8(failure.what()) + L"\r\n");
        return kExitFailed;
    }
}
