#include "shell_probe.h"

#include <windows.h>

#include <fstream>
#include <iterator>

#include "test_program_folder.h"

namespace vornetta::testing_support {
namespace {

void SetString(const std::wstring& key, const wchar_t* name, const std::wstring& value)
{
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), name, REG_SZ, value.c_str(),
                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

}  // namespace

ShellProbe::ShellProbe(std::wstring_view name)
    : scheme_(L"vornetta-" + std::wstring(name)),
      key_(L"Software\\Classes\\" + scheme_),
      out_(TestProgramFolder() + L"\\" + std::wstring(name) + L".probe.out")
{
    DeleteFileW(out_.c_str());
    SetString(key_, L"", L"URL:Vornetta test");
    SetString(key_, L"URL Protocol", L"");
    // The output file is on the command line: a probe that the desktop shell starts has the
    // shell's environment, not the test's.
    SetString(key_ + L"\\shell\\open\\command", L"",
              L"\"" + TestProgramFolder() + L"\\shell_open_probe.exe\" \"" + out_ + L"\" \"%1\"");
}

ShellProbe::~ShellProbe()
{
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, key_.c_str());
    DeleteFileW(out_.c_str());
}

std::wstring ShellProbe::WaitFor(std::wstring_view text) const
{
    // The probe runs on its own, after the shell call returned; started by the desktop shell's
    // process, it may wait behind whatever else that process starts beside the tests.
    std::wstring output;
    for (int i = 0; i < 800; ++i) {
        std::ifstream in(out_.c_str(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        output.assign(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
        if (output.find(text) != std::wstring::npos) break;
        Sleep(25);
    }
    return output;
}

}  // namespace vornetta::testing_support
