#include "win/shell_open.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/text.h"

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
        // A scheme and a file of its own for each test: tests may run at the same time.
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        const std::wstring name = AsciiLower(std::wstring(test.begin(), test.end()));
        scheme_ = L"vornetta-" + name;
        key_ = L"Software\\Classes\\" + scheme_;
        out_ = ProgramFolder() + L"\\" + name + L".probe.out";
        DeleteFileW(out_.c_str());
        SetEnvironmentVariableW(L"VORNETTA_PROBE_OUT", out_.c_str());
        const std::wstring command = L"\"" + ProgramFolder() + L"\\shell_open_probe.exe\" \"%1\"";
        SetString(key_, L"", L"URL:Vornetta test");
        SetString(key_, L"URL Protocol", L"");
        SetString(key_ + L"\\shell\\open\\command", L"", command);
    }
    void TearDown() override
    {
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, key_.c_str());
        DeleteFileW(out_.c_str());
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

    std::wstring scheme_;
    std::wstring key_;
    std::wstring out_;
};

TEST_F(ShellOpenTest, HandsTheAddressToItsRegisteredHandler)
{
    ShellOpen(scheme_ + L"://entry/SERV/BITS");
    const auto line = ProbeOutput();
    EXPECT_NE(line.find(L"\"" + scheme_ + L"://entry/SERV/BITS\""), std::wstring::npos) << testing::PrintToString(line);
}

TEST_F(ShellOpenTest, TextWithNulIsNotCutShort)
{
    ShellOpen(scheme_ + std::wstring(L"://a\0b", 6));
    ShellOpen(scheme_ + L"://after");
    const auto line = ProbeOutput();
    EXPECT_EQ(line.find(scheme_ + L"://a\""), std::wstring::npos) << testing::PrintToString(line);
    EXPECT_NE(line.find(scheme_ + L"://after"), std::wstring::npos) << testing::PrintToString(line);
}

}  // namespace
}  // namespace vornetta
