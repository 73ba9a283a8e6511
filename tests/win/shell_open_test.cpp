#include "win/shell_open.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace vornetta {
namespace {

std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH]{};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

// Registers the probe program, machine-wide, as the handler of a private URL scheme, as a browser registers
// itself for "https", and collects what the shell starts it with.
class ShellOpenTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The cases share the scheme and the probe's output file: CTest may run them at once.
        lock_ = CreateMutexW(nullptr, FALSE, L"VornettaShellOpenTest");
        if (lock_) WaitForSingleObject(lock_, 60000);
        out_ = ProgramFolder() + L"\\shell_open_probe.out";
        DeleteFileW(out_.c_str());
        SetEnvironmentVariableW(L"VORNETTA_PROBE_OUT", out_.c_str());
        const std::wstring command = L"\"" + ProgramFolder() + L"\\shell_open_probe.exe\" \"%1\"";
        SetString(kScheme, L"", L"URL:Vornetta test");
        SetString(kScheme, L"URL Protocol", L"");
        SetString(std::wstring(kScheme) + L"\\shell\\open\\command", L"", command);
    }
    void TearDown() override
    {
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kScheme);
        DeleteFileW(out_.c_str());
        if (lock_) {
            ReleaseMutex(lock_);
            CloseHandle(lock_);
        }
    }

    static void SetString(const std::wstring& key, const wchar_t* name, const std::wstring& value)
    {
        RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), name, REG_SZ, value.c_str(),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }

    // What the probe wrote, once it has run (it runs on its own, after ShellOpen returned).
    std::wstring ProbeOutput() const
    {
        for (int i = 0; i < 200; ++i) {
            std::ifstream in(out_.c_str(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            if (bytes.size() >= 2 && bytes.size() % 2 == 0 && bytes[bytes.size() - 2] == '\n')
                return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
            Sleep(25);
        }
        return {};
    }

    static constexpr wchar_t kScheme[] = L"Software\\Classes\\vornetta-test";
    std::wstring out_;
    HANDLE lock_ = nullptr;
};

TEST_F(ShellOpenTest, HandsTheAddressToItsRegisteredHandler)
{
    ShellOpen(L"vornetta-test://entry/SERV/BITS");
    const auto line = ProbeOutput();
    EXPECT_NE(line.find(L"\"vornetta-test://entry/SERV/BITS\""), std::wstring::npos) << testing::PrintToString(line);
}

TEST_F(ShellOpenTest, TextWithNulIsNotCutShort)
{
    ShellOpen(std::wstring(L"vornetta-test://a\0b", 19));
    ShellOpen(L"vornetta-test://after");
    const auto line = ProbeOutput();
    EXPECT_EQ(line.find(L"vornetta-test://a\""), std::wstring::npos) << testing::PrintToString(line);
    EXPECT_NE(line.find(L"vornetta-test://after"), std::wstring::npos) << testing::PrintToString(line);
}

}  // namespace
}  // namespace vornetta
