#pragma once
// What the catalogue's tests share: raw registry access that does not go through the code under
// test, the Windows version seam, and the entries of a list that a test made.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/autorun_info.h"
#include "win/windows_version.h"

namespace vornetta::test {

using Bytes = std::vector<std::uint8_t>;

inline constexpr wchar_t kRunPath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kRun32Path[] = L"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kApprovedRunPath[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
inline constexpr wchar_t kApprovedRun32Path[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run32";
inline constexpr wchar_t kApprovedFolderPath[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\StartupFolder";

inline constexpr wchar_t kWinlogonPath[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";

// A prefix for names a test makes in shared places (Run keys, startup folders, services), so
// tests running side by side never see each other's entries.
inline std::wstring TestTag()
{
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    return L"Vornetta" + std::wstring(name.begin(), name.end());
}

inline void SetValue(HKEY root, const std::wstring& key, const std::wstring& name, DWORD type, const void* data,
                     DWORD size)
{
    HKEY opened = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE | KEY_WOW64_64KEY, nullptr, &opened,
                              nullptr),
              ERROR_SUCCESS);
    // A guard after the data: the registry counts in a string's NUL when one follows it in memory.
    std::vector<BYTE> guarded(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
    guarded.insert(guarded.end(), sizeof(wchar_t) + 1, 0xFF);
    EXPECT_EQ(RegSetValueExW(opened, name.c_str(), 0, type, guarded.data(), size), ERROR_SUCCESS);
    RegCloseKey(opened);
}

inline void SetString(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& text)
{
    SetValue(root, key, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

inline void SetBinary(HKEY root, const std::wstring& key, const std::wstring& name, const Bytes& bytes)
{
    SetValue(root, key, name, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
}

// Reads a value's data (and type); false when the key or the value is missing.
inline bool GetValue(HKEY root, const std::wstring& key, const std::wstring& name, Bytes& data,
                     DWORD* type = nullptr)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &opened) != ERROR_SUCCESS) return false;
    DWORD size = 0;
    bool found = RegQueryValueExW(opened, name.c_str(), nullptr, type, nullptr, &size) == ERROR_SUCCESS;
    if (found) {
        data.resize(size);
        found = RegQueryValueExW(opened, name.c_str(), nullptr, type, data.data(), &size) == ERROR_SUCCESS;
    }
    RegCloseKey(opened);
    return found;
}

inline bool HasValue(HKEY root, const std::wstring& key, const std::wstring& name)
{
    Bytes data;
    return GetValue(root, key, name, data);
}

inline void DeleteValue(HKEY root, const std::wstring& key, const std::wstring& name)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_WRITE | KEY_WOW64_64KEY, &opened) != ERROR_SUCCESS) return;
    RegDeleteValueW(opened, name.c_str());
    RegCloseKey(opened);
}

inline void DeleteTree(HKEY root, const std::wstring& key)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, L"", 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &opened) != ERROR_SUCCESS) return;
    RegDeleteTreeW(opened, key.c_str());
    RegCloseKey(opened);
}

inline Bytes Record(std::uint8_t first, std::size_t size = 12)
{
    Bytes record(size, 0);
    if (size > 0) record[0] = first;
    return record;
}

// Sets the Windows major version the code under test sees, for one scope.
class ScopedWindowsVersion {
public:
    explicit ScopedWindowsVersion(unsigned major) : previous_(WindowsMajorVersion())
    {
        SetWindowsMajorVersion(major);
    }
    ~ScopedWindowsVersion() { SetWindowsMajorVersion(previous_); }
    ScopedWindowsVersion(const ScopedWindowsVersion&) = delete;
    ScopedWindowsVersion& operator=(const ScopedWindowsVersion&) = delete;

private:
    unsigned previous_;
};

// A value with a fixed name that tests in other processes write too (the user's Winlogon "Shell",
// a Run key's default value), for one scope: a test in another process that takes the same value
// waits until this one is done, and what the value held before is put back at the end, however
// the test ends.
class ScopedSharedValue {
public:
    ScopedSharedValue(HKEY root, std::wstring key, std::wstring name)
        : root_(root), key_(std::move(key)), name_(std::move(name)), taken_(CreateMutexW(nullptr, FALSE, MutexName().c_str()))
    {
        // Abandoned by a test that died holding it: ours now all the same.
        if (taken_) WaitForSingleObject(taken_, INFINITE);
        had_ = GetValue(root_, key_, name_, saved_, &type_);
    }
    ~ScopedSharedValue()
    {
        if (had_)
            SetValue(root_, key_, name_, type_, saved_.data(), static_cast<DWORD>(saved_.size()));
        else
            DeleteValue(root_, key_, name_);
        if (taken_) {
            ReleaseMutex(taken_);
            CloseHandle(taken_);
        }
    }
    ScopedSharedValue(const ScopedSharedValue&) = delete;
    ScopedSharedValue& operator=(const ScopedSharedValue&) = delete;

    void Set(const std::wstring& text) { SetString(root_, key_, name_, text); }

private:
    // One name per value; a backslash would name a namespace.
    std::wstring MutexName() const
    {
        std::wstring name = L"Local\\VornettaTestValue " + std::to_wstring(reinterpret_cast<std::uintptr_t>(root_)) +
                            L" " + key_ + L" " + name_;
        for (std::size_t at = 6; at < name.size(); ++at)
            if (name[at] == L'\\') name[at] = L'/';
        return name;
    }

    HKEY root_;
    std::wstring key_;
    std::wstring name_;
    HANDLE taken_;
    bool had_ = false;
    Bytes saved_;
    DWORD type_ = REG_SZ;
};

// The user's sign-in shell (Winlogon "Shell"), which has one fixed name.
class ScopedUserShell : public ScopedSharedValue {
public:
    ScopedUserShell() : ScopedSharedValue(HKEY_CURRENT_USER, kWinlogonPath, L"Shell") {}
};

// An entry of a startup folder, a task or a service, which switching finds by From and Target.
inline TAutorunInfo Entry(std::wstring from, std::wstring target)
{
    TAutorunInfo entry;
    entry.From = std::move(from);
    entry.Target = std::move(target);
    return entry;
}

// The entry with this From and Target, or null.
inline const TAutorunInfo* Find(const TAutorunList& list, std::wstring_view from, std::wstring_view target)
{
    for (const auto& entry : list)
        if (entry->From == from && entry->Target == target) return entry.get();
    return nullptr;
}

// The current UTC time as a FILETIME count.
inline std::uint64_t UtcNow()
{
    FILETIME time{};
    GetSystemTimeAsFileTime(&time);
    return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

// A record's FILETIME, least significant byte first.
inline std::uint64_t RecordTime(const Bytes& record)
{
    std::uint64_t time = 0;
    for (std::size_t i = 0; i < 8 && 4 + i < record.size(); ++i) time |= std::uint64_t{record[4 + i]} << (8 * i);
    return time;
}

}  // namespace vornetta::test
