/*
 * Fills the registry, the startup folder and the service manager with numbered entries, so that a
 * test can work on a large catalogue. Construction clears leftovers, the test then calls Seed
 * itself, and the destructor clears again. Seed and Remove pass no list of what was made between
 * them: both rebuild the names from the tag, the counts and the index. The public name helpers
 * give a test the same strings for looking an entry up.
 */
#pragma once
// Many catalogue entries at once, in the real places: Run values of the user, files of the user's
// startup folder and services, every tenth of each switched off, all named with a test's prefix
// and removed again when the test lets go of them, whatever happened in between.

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>

#include "win/autorun_fixture.h"
#include "win/folders.h"

namespace vornetta::test {

class SeededCatalogue {
public:
    // The clean-up reaches only this tag and indexes below these counts, so leftovers of a larger
    // earlier run stay. Two live objects must not share a tag, or one removes the other's entries.
    SeededCatalogue(std::wstring tag, int runValues, int files, int services)
        : tag_(std::move(tag)), runValues_(runValues), files_(files), services_(services),
          folder_(GetKnownFolder(CSIDL_STARTUP))
    {
        Remove();  // what a test that crashed may have left
    }
    ~SeededCatalogue() { Remove(); }
    // A copy's destructor would remove the entries while the original still needs them.
    SeededCatalogue(const SeededCatalogue&) = delete;
    SeededCatalogue& operator=(const SeededCatalogue&) = delete;

    // Indexes 0, 10, 20 and so on are off: of 25 entries 3 are off, and a lone entry is off.
    static bool SeededOn(int i) { return i % 10 != 0; }

    std::wstring RunName(int i) const { return tag_ + L"Run" + Number(i); }
    std::wstring RunTarget(int i) const { return L"HKCU\\" + std::wstring(kRunPath) + L"\\" + RunName(i); }
    std::wstring RunData(int i) const { return L"\"C:\\VornettaLoad\\program" + Number(i) + L".exe\" /start"; }
    std::wstring FileName(int i) const { return tag_ + L"File" + Number(i) + L".lnk"; }
    std::wstring FilePath(int i) const { return folder_ + L"\\" + FileName(i); }
    std::wstring ServiceName(int i) const { return tag_ + L"Service" + Number(i); }
    std::wstring ServiceCaption(int i) const { return tag_ + L" service " + Number(i); }

    // Writes everything; a failure is reported to the test, and what was made is still removed.
    void Seed() const
    {
        HKEY run = nullptr;
        // A failed ASSERT leaves Seed only; the calling test goes on unless it checks for a fatal
        // failure.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kRunPath, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_64KEY,
                                  nullptr, &run, nullptr),
                  ERROR_SUCCESS);
        HKEY approved = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kApprovedRunPath, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_64KEY,
                                  nullptr, &approved, nullptr),
                  ERROR_SUCCESS);
        // Run values and files stay in place when off; this record, stored under the same name in
        // the approved key, marks them. Services use their start type instead.
        const Bytes off = Record(3);
        for (int i = 0; i < runValues_; ++i) {
            const std::wstring data = RunData(i);
            // The size is in bytes and counts the terminating NUL: 10 characters make 22 bytes.
            EXPECT_EQ(RegSetValueExW(run, RunName(i).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                     static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))),
                      ERROR_SUCCESS);
            if (!SeededOn(i))
                RegSetValueExW(approved, RunName(i).c_str(), 0, REG_BINARY, off.data(), static_cast<DWORD>(off.size()));
        }
        RegCloseKey(approved);
        RegCloseKey(run);

        // The result is ignored because an existing folder also makes the call fail; a folder that
        // is really missing shows at the first CreateFileW.
        CreateDirectoryW(folder_.c_str(), nullptr);
        for (int i = 0; i < files_; ++i) {
            const HANDLE file = CreateFileW(FilePath(i).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(file, INVALID_HANDLE_VALUE) << i;
            CloseHandle(file);
            if (!SeededOn(i)) SetBinary(HKEY_CURRENT_USER, kApprovedFolderPath, FileName(i), off);
        }

        const SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CREATE_SERVICE);
        ASSERT_NE(manager, nullptr);
        for (int i = 0; i < services_; ++i) {
            const std::wstring binary = L"C:\\VornettaLoad\\service" + Number(i) + L".exe";
            // Off is demand start here, not disabled. Creating the service does not start it, and
            // the binary need not exist.
            const SC_HANDLE service =
                CreateServiceW(manager, ServiceName(i).c_str(), ServiceCaption(i).c_str(), SERVICE_QUERY_CONFIG,
                               SERVICE_WIN32_OWN_PROCESS, SeededOn(i) ? SERVICE_AUTO_START : SERVICE_DEMAND_START,
                               SERVICE_ERROR_IGNORE, binary.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
            EXPECT_NE(service, nullptr) << i << " " << GetLastError();
            if (service) CloseServiceHandle(service);
        }
        CloseServiceHandle(manager);
    }

private:
    static std::wstring Number(int i)
    {
        std::wstring text = std::to_wstring(i);
        // Pads to five digits, 42 to 00042; longer numbers stay whole, and the size check keeps
        // the unsigned subtraction from wrapping.
        return std::wstring(text.size() < 5 ? 5 - text.size() : 0, L'0') + text;
    }

    // Runs before anything is seeded as well as after, so missing entries are expected and failed
    // deletions are ignored.
    void Remove() const
    {
        HKEY run = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunPath, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, &run) == ERROR_SUCCESS) {
            for (int i = 0; i < runValues_; ++i) RegDeleteValueW(run, RunName(i).c_str());
            RegCloseKey(run);
        }
        HKEY approved = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kApprovedRunPath, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, &approved) ==
            ERROR_SUCCESS) {
            // Covers every index, not just those seeded off, so a record written for another entry
            // during the test goes too.
            for (int i = 0; i < runValues_; ++i) RegDeleteValueW(approved, RunName(i).c_str());
            RegCloseKey(approved);
        }
        for (int i = 0; i < files_; ++i) {
            DeleteFileW(FilePath(i).c_str());
            DeleteValue(HKEY_CURRENT_USER, kApprovedFolderPath, FileName(i));
        }
        if (const SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT)) {
            for (int i = 0; i < services_; ++i) {
                if (const SC_HANDLE service = OpenServiceW(manager, ServiceName(i).c_str(), DELETE)) {
                    // This only marks the service for deletion; it disappears once the last open
                    // handle to it is closed.
                    DeleteService(service);
                    CloseServiceHandle(service);
                }
            }
            CloseServiceHandle(manager);
        }
    }

    std::wstring tag_;
    int runValues_;
    int files_;
    int services_;
    std::wstring folder_;
};

}  // namespace vornetta::test
